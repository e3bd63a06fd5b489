#pragma once

// The text of a novel file of the measurements' novel, enciphered with a key of its own, as the
// editor reads it from a file.
#include "bench/novela_banco.h"
#include "document/textonovela.h"

#include <QDate>

namespace Banco {

inline const QString& Llave()
{
    static const QString llave = Documento::TextoNovela::Llave(
        QStringLiteral("Tq7\u00b7#LupRk;.mwd?"), QString(), QStringLiteral("\u00b7hiyGrtN=+[)kb.>"));
    return llave;
}

inline QString TextoNovela(qint32 escenas)
{
    const Documento::CabeceraNovela cabecera{QString(64, u'a'), QStringLiteral("Sea"), QStringLiteral("Ana"),
                                             QStringLiteral("1"), QStringLiteral("2024-03-07")};
    const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate::currentDate()};
    return Documento::TextoNovela::Escribe(Quelt::Valor(Novela(escenas)), cabecera, firma,
                                           Documento::UsoNovela::archivo, Documento::Proteccion::libre,
                                           Llave())
        .value();
}

} // namespace Banco
