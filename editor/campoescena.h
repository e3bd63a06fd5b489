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
    CampoEscena(Duenno& duenno, size_t k = 0) : m_duenno(&duenno), m_k(k) {}
    CampoEscena(const CampoEscena&) = delete;

    CampoEscena& operator=(const Valor& valor)
    {
        pone(*m_duenno, m_k, valor);
        return *this;
    }
    CampoEscena& operator=(const CampoEscena& otro) { return *this = otro.get(); }

    Valor get() const { return lee(*m_duenno, m_k); }
    operator Valor() const { return get(); }

    friend bool operator==(const CampoEscena& campo, const Valor& valor) { return campo.get() == valor; }

    // What a text or an optional value is asked for.
    bool isEmpty() const { return get().isEmpty(); }
    bool isNull() const { return get().isNull(); }
    void clear() { *this = Valor(); }
    bool has_value() const { return get().has_value(); }
    template <typename Otro> auto value_or(Otro&& otro) const { return get().value_or(std::forward<Otro>(otro)); }
    auto operator*() const { return *get(); }
    bool operator!() const { return !get(); }

private:
    Duenno* m_duenno;
    size_t m_k;
};
