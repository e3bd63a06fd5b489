#pragma once

#include <QString>

#include <optional>

// A holder of one text, shared by reference between the operation that opens the file
// panel and the panel, which writes the chosen path into it.
struct Texto {
    std::optional<QString> texto;
};
