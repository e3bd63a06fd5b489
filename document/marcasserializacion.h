#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quelt {

// The search for the marks of the serialized format (the units below 4), shared by the writer,
// which escapes them in texts, and the reader, which finds the end of every item.
class MarcasSerializacion {
public:
    // The position of the first unit below 4 (a mark of the format) from `desde`, or `fin`.
    static qsizetype PrimeraMarca(const char16_t* datos, qsizetype desde, qsizetype fin)
    {
        qsizetype posicion = desde;
#if defined(__SSE2__)
        // Eight units at a time: subtracting 3 without going below zero leaves zero exactly for
        // the marks, and the mask gives two bits to every unit.
        const __m128i tres = _mm_set1_epi16(3);
        for (; posicion + 8 <= fin; posicion += 8) {
            const __m128i ocho = _mm_loadu_si128(reinterpret_cast<const __m128i*>(datos + posicion));
            const auto marcas = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(ocho, tres), _mm_setzero_si128())));
            if (marcas != 0)
                return posicion + std::countr_zero(marcas) / 2;
        }
#else
        // Four units to a word: a lane below 4 makes its borrow reach the lane's top bit.
        constexpr std::uint64_t unos = 0x0001000100010001ULL;
        const auto hayMarca = [](std::uint64_t cuatro) {
            return (cuatro - unos * 4) & ~cuatro & (unos * 0x8000);
        };
        for (; posicion + 8 <= fin; posicion += 8) {
            std::uint64_t cuatro[2] = {};
            std::memcpy(cuatro, datos + posicion, sizeof cuatro);
            if (hayMarca(cuatro[0]) | hayMarca(cuatro[1]))
                break;
        }
#endif
        for (; posicion < fin; ++posicion)
            if (datos[posicion] < 4)
                return posicion;
        return fin;
    }

    // The position of the first unit equal to the mark from `desde`, or `fin`.
    static qsizetype ProximaMarca(const char16_t* datos, qsizetype desde, qsizetype fin, char16_t marca)
    {
        qsizetype posicion = PrimeraMarca(datos, desde, fin);
        while (posicion < fin && datos[posicion] != marca)
            posicion = PrimeraMarca(datos, posicion + 1, fin);
        return posicion;
    }
};

} // namespace Quelt
