#pragma once

#include <utility>

// A scene's picture or sound path as its node offers it: a holder whose `texto` reads and writes
// the scene's record in the novel's model.
template <typename Campo> class RutaEscena {
public:
    template <typename... Argumentos>
    explicit RutaEscena(Argumentos&&... argumentos) : texto(std::forward<Argumentos>(argumentos)...)
    {
    }

    RutaEscena* operator->() { return this; }
    const RutaEscena* operator->() const { return this; }

    Campo texto;
};
