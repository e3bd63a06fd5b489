#include "editor/referenciaescena.h"

#include "editor/escena.h"

#include <vector>

namespace {

struct Lugar {
    Escena* escena = nullptr;
    quint32 generacion = 1;
    bool vigente = false;
};

// Place 0 is never handed out: a reference to it is the empty reference.
std::vector<Lugar>& Lugares()
{
    static std::vector<Lugar> lugares(1);
    return lugares;
}

std::vector<quint32>& LugaresLibres()
{
    static std::vector<quint32> libres;
    return libres;
}

} // namespace

ReferenciaEscena::ReferenciaEscena(Escena* escena)
{
    if (!escena)
        return;
    m_lugar = escena->Lugar();
    m_generacion = Lugares()[m_lugar].generacion;
}

Escena* ReferenciaEscena::get() const
{
    const Lugar& lugar = Lugares()[m_lugar];
    return lugar.vigente && lugar.generacion == m_generacion ? lugar.escena : nullptr;
}

quint32 ReferenciaEscena::Registra(Escena& escena)
{
    std::vector<Lugar>& lugares = Lugares();
    std::vector<quint32>& libres = LugaresLibres();
    quint32 indice = 0;
    if (libres.empty()) {
        indice = quint32(lugares.size());
        lugares.emplace_back();
    } else {
        indice = libres.back();
        libres.pop_back();
    }
    lugares[indice].escena = &escena;
    lugares[indice].vigente = true;
    return indice;
}

void ReferenciaEscena::Anula(quint32 lugar)
{
    if (lugar != 0 && lugar < Lugares().size())
        Lugares()[lugar].vigente = false;
}

void ReferenciaEscena::Libera(quint32 lugar)
{
    if (lugar == 0 || lugar >= Lugares().size())
        return;
    Lugar& libre = Lugares()[lugar];
    libre.escena = nullptr;
    libre.vigente = false;
    // A new generation: references to the scene that held the place stay empty.
    ++libre.generacion;
    LugaresLibres().push_back(lugar);
}
