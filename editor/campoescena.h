#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>

// One value of a scene as its node offers it: read from the novel's model and written back to it,
// so that whoever sets it through the node changes the one record of the scene. Duenno is the
// node; lee and pone take the value out of it and put it in, for exit or label k where there are
// five of them.
template <typename Duenno, typename Valor, Valor (*lee)(const Duenno&, size_t),
          void (*pone)(Duenno&, size_t, const Valor&)>
class CampoEscena {
public:
    CampoEscena(Duenno& duenno, size_t k = 0) : m_duennoYSalida(reinterpret_cast<quintptr>(&duenno) | k)
    {
        Q_ASSERT(k < alignof(Duenno) && (reinterpret_cast<quintptr>(&duenno) & (alignof(Duenno) - 1)) == 0);
    }
    CampoEscena(const CampoEscena&) = delete;

    CampoEscena& operator=(const Valor& valor)
    {
        pone(Propio(), Salida(), valor);
        return *this;
    }
    CampoEscena& operator=(const CampoEscena& otro) { return *this = otro.get(); }

    Valor get() const { return lee(Propio(), Salida()); }
    operator Valor() const { return get(); }

    friend bool operator==(const CampoEscena& campo, const Valor& valor) { return campo.get() == valor; }

    // What a text or an optional value is asked for.
    bool isEmpty() const { return get().isEmpty(); }
    bool isNull() const { return get().isNull(); }
    void clear() { *this = Valor(); }
    bool has_value() const { return get().has_value(); }
    template <typename Otro> auto value_or(Otro&& otro) const
    {
        return get().value_or(std::forward<Otro>(otro));
    }
    auto operator*() const { return *get(); }
    bool operator!() const { return !get(); }

private:
    static constexpr quintptr bitsSalida = alignof(Duenno) - 1;
    Duenno& Propio() const { return *reinterpret_cast<Duenno*>(m_duennoYSalida & ~bitsSalida); }
    size_t Salida() const { return size_t(m_duennoYSalida & bitsSalida); }

    // A node holds some twenty of these: the exit number rides in the low bits of the node's
    // address, which its alignment leaves empty, so that each costs one word.
    quintptr m_duennoYSalida;
};
