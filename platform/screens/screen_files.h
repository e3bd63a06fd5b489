#pragma once

#include <QString>

namespace platform {

// Where the files of the screen description are read from: the copy built into the
// binary, or the folder given at start (--screens DIR) for whoever edits the layout.
class ScreenFiles {
public:
    static void set_folder(const QString& folder);
    static const QString& folder();

    // The path of a file of the screen description in `folder`, or in the process-wide
    // folder when `folder` is empty, or in the built-in copy when both are.
    static QString path(const QString& name, const QString& folder = {});
};

} // namespace platform
