#pragma once

#include <array>
#include <cstddef>

// The five values of a scene's exits as its node offers them, each read from and written to the
// novel's model; set all at once from five plain values.
template <typename Parte, typename Valor, std::size_t cuenta> class SalidasEscena : public std::array<Parte, cuenta> {
public:
    SalidasEscena& operator=(const std::array<Valor, cuenta>& valores)
    {
        for (std::size_t k = 0; k < cuenta; ++k)
            (*this)[k] = valores[k];
        return *this;
    }
};
