#pragma once

// The novel the measurements read and write: every scene with a picture path, a sound path,
// five labels and every exit connected, as a large novel has them. Given pictures and sounds
// (paths relative to the novel file), the scenes share them in turn, as a novel shares its few
// backgrounds among many scenes.
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/valor.h"

#include <QStringList>

namespace Banco {

inline Quelt::Tabla Novela(qint32 escenas, const QStringList& imagenes = {}, const QStringList& sonidos = {})
{
    Quelt::Lista lista;
    lista.reserve(std::size_t(escenas));
    for (qint32 escena = 0; escena < escenas; ++escena) {
        Quelt::Lista siguientes;
        Quelt::Lista etiquetas;
        for (qint32 salida = 0; salida < Documento::TablaEscena::salidas; ++salida) {
            siguientes.emplace_back((escena + salida + 1) % escenas);
            etiquetas.emplace_back(QStringLiteral("Option %1 of scene %2").arg(salida).arg(escena));
        }
        Quelt::Tabla tabla;
        tabla.Pon(Documento::TablaEscena::identidad, escena);
        tabla.Pon(Documento::TablaEscena::posicion,
                  Quelt::Lista{float(escena % 40) * 240.5f + 40.f, float(escena / 40) * 180.25f + 100.f});
        tabla.Pon(Documento::TablaEscena::actividad, escena % 4);
        tabla.Pon(Documento::TablaEscena::titulo, QStringLiteral("Scene %1").arg(escena));
        tabla.Pon(Documento::TablaEscena::nombre, QStringLiteral("Ana"));
        tabla.Pon(Documento::TablaEscena::dialogo,
                  QStringLiteral("The tide came in slowly, %name%, and the lanterns of the "
                                 "harbour were lit one by one. ¿Volverá el barco? 物語は続く。"));
        tabla.Pon(Documento::TablaEscena::aleatorizandoSeleccion, escena % 2 == 0);
        tabla.Pon(Documento::TablaEscena::variablePregunta,
                  escena % 4 == 2 ? Quelt::Valor(QStringLiteral("name")) : Quelt::Valor());
        tabla.Pon(Documento::TablaEscena::rutaImagen,
                  imagenes.isEmpty() ? QStringLiteral("img/harbour %1.png").arg(escena % 50)
                                     : imagenes[escena % imagenes.size()]);
        tabla.Pon(Documento::TablaEscena::rutaSonido,
                  sonidos.isEmpty() ? QStringLiteral("../Music/waves %1.ogg").arg(escena % 20)
                                    : sonidos[escena % sonidos.size()]);
        tabla.Pon(Documento::TablaEscena::retrasoSonido, 0.5f);
        tabla.Pon(Documento::TablaEscena::ciclandoSonido, true);
        tabla.Pon(Documento::TablaEscena::siguientes, std::move(siguientes));
        tabla.Pon(Documento::TablaEscena::etiquetas, std::move(etiquetas));
        lista.emplace_back(std::move(tabla));
    }
    Quelt::Tabla novela;
    novela.Pon(Documento::TablaNovela::version, Documento::TablaNovela::versionNovela);
    novela.Pon(Documento::TablaNovela::publicada, false);
    novela.Pon(Documento::TablaNovela::escenas, std::move(lista));
    novela.Pon(Documento::TablaNovela::escenaInicio, 0);
    return novela;
}

} // namespace Banco
