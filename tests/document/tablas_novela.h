/*
 * Builds novel and scene tables in memory, so that tests can start from known contents. A test
 * describes each scene with Escena, changes the fields it cares about, and passes the list to
 * TablaNovela, which calls TablaEscena for each scene and puts the results into one table.
 */
#pragma once

// Novel and scene tables as the editor writes them, for tests of the file layouts.
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/valor.h"

#include <QList>
#include <QString>

#include <optional>

namespace Pruebas {

// Keeps an absent text as none, apart from an empty text, which stays a text.
inline Quelt::Valor TextoONada(const std::optional<QString>& texto)
{
    return texto ? Quelt::Valor(*texto) : Quelt::Valor();
}

struct EscenaDePrueba {
    qint32 identidad = 0;
    std::optional<QString> imagen;
    std::optional<QString> sonido;
    // Round brackets make five entries of -1; braces would make a list of two, 5 and -1.
    QList<qint32> siguientes = QList<qint32>(5, -1);
    QList<std::optional<QString>> etiquetas = {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt};
    qint32 actividad = 0;
    QString dialogo = QStringLiteral("Hello %name%!");
};

inline EscenaDePrueba Escena(qint32 identidad, std::optional<QString> imagen = std::nullopt,
                             std::optional<QString> sonido = std::nullopt)
{
    EscenaDePrueba escena;
    escena.identidad = identidad;
    escena.imagen = std::move(imagen);
    escena.sonido = std::move(sonido);
    return escena;
}

inline Quelt::Tabla TablaEscena(const EscenaDePrueba& escena)
{
    using Documento::TablaEscena;
    Quelt::Lista siguientes;
    for (const qint32 siguiente : escena.siguientes)
        siguientes.emplace_back(siguiente);
    Quelt::Lista etiquetas;
    for (const std::optional<QString>& etiqueta : escena.etiquetas)
        etiquetas.push_back(TextoONada(etiqueta));
    Quelt::Tabla tabla;
    // A table keeps its keys in the order they are put in, so the order of these calls is also the
    // order in which they are written out.
    tabla.Pon(TablaEscena::identidad, escena.identidad);
    tabla.Pon(TablaEscena::posicion, Quelt::Lista{120.0f, -40.5f});
    tabla.Pon(TablaEscena::actividad, escena.actividad);
    tabla.Pon(TablaEscena::titulo, QString());
    tabla.Pon(TablaEscena::nombre, QStringLiteral("Ana"));
    tabla.Pon(TablaEscena::dialogo, escena.dialogo);
    tabla.Pon(TablaEscena::aleatorizandoSeleccion, false);
    tabla.Pon(TablaEscena::variablePregunta, Quelt::Valor());
    tabla.Pon(TablaEscena::rutaImagen, TextoONada(escena.imagen));
    tabla.Pon(TablaEscena::rutaSonido, TextoONada(escena.sonido));
    tabla.Pon(TablaEscena::retrasoSonido, 0.0f);
    tabla.Pon(TablaEscena::ciclandoSonido, false);
    tabla.Pon(TablaEscena::siguientes, std::move(siguientes));
    tabla.Pon(TablaEscena::etiquetas, std::move(etiquetas));
    return tabla;
}

inline Quelt::Tabla TablaNovela(const QList<EscenaDePrueba>& escenas, qint32 inicio = 0,
                                bool publicada = false,
                                qint32 version = Documento::TablaNovela::versionNovela)
{
    Quelt::Lista lista;
    for (const EscenaDePrueba& escena : escenas) {
        Quelt::Tabla tabla = TablaEscena(escena);
        // Versions before versionIdentidades get scenes without this key. It is taken out here, so
        // TablaEscena need not know the version.
        if (version < Documento::TablaNovela::versionIdentidades)
            tabla.Quita(Documento::TablaEscena::identidad);
        lista.emplace_back(std::move(tabla));
    }
    Quelt::Tabla novela;
    novela.Pon(Documento::TablaNovela::version, version);
    novela.Pon(Documento::TablaNovela::publicada, publicada);
    novela.Pon(Documento::TablaNovela::escenas, std::move(lista));
    // Stored as given, with no check against the list, so a test can also name a scene that is not
    // there.
    novela.Pon(Documento::TablaNovela::escenaInicio, inicio);
    return novela;
}

} // namespace Pruebas
