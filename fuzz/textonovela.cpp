// Feeds the novel-text reader with every kind of text under a fixed key. The first byte picks
// the form of the rest: a whole novel text as it is, or header lines followed by a body that is
// enciphered rightly (with or without its checksum made right), so that the checksum and the
// table reading are reached. Whatever reads as a novel table must write and read back the same.
#include "document/textonovela.h"
#include "document/rijndael.h"
#include "quelt/textos.h"

#include <cstddef>
#include <cstdint>

namespace {

using Documento::TextoNovela;

const QString llave =
    TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(), QStringLiteral("·hiyGrtN=+[)kb.>"));

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

Documento::LecturaNovela Reescribe(const Documento::LecturaNovela& lectura)
{
    const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
    const platform::Expected<QString> escrito =
        TextoNovela::Escribe(*lectura.tabla, lectura.cabecera, firma, lectura.uso, lectura.proteccion, llave);
    Comprueba(escrito.has_value());
    Documento::LecturaNovela releida = TextoNovela::Lee(*escrito, llave);
    Comprueba(releida.tabla.has_value());
    Comprueba(releida.uso == lectura.uso && releida.proteccion == lectura.proteccion);
    return releida;
}

// A read table writes and reads again; from then on writing and reading are stable. (The first
// writing may still change a text: a lone surrogate has no UTF-8 form.)
void ReleeLoLeido(const Documento::LecturaNovela& lectura)
{
    if (!lectura.tabla)
        return;
    const Documento::LecturaNovela segunda = Reescribe(lectura);
    const Documento::LecturaNovela tercera = Reescribe(segunda);
    Comprueba(*tercera.tabla == *segunda.tabla);
    // A header text with a line feed is cut on reading, so only one without comes back whole.
    const auto Igual = [](const std::optional<QString>& antes, const std::optional<QString>& despues) {
        return !antes || antes->contains(u'\n') || antes == despues;
    };
    Comprueba(Igual(segunda.cabecera.identidad, tercera.cabecera.identidad));
    Comprueba(Igual(segunda.cabecera.titulo, tercera.cabecera.titulo));
    Comprueba(Igual(segunda.cabecera.creacion, tercera.cabecera.creacion));
}

QString Cifrado(const QString& cuerpo)
{
    return Quelt::Rijndael::EncryptData(cuerpo, llave).value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    if (cantidad == 0)
        return 0;
    const QString resto =
        QString::fromUtf8(reinterpret_cast<const char*>(datos + 1), qsizetype(cantidad - 1));
    // Header lines, then the body after the last "\n\n" (or the whole rest without one).
    const qsizetype corte = resto.lastIndexOf(QStringLiteral("\n\n"));
    const QString cabecera = corte < 0 ? QString() : resto.left(corte + 2);
    const QString cuerpo = corte < 0 ? resto : resto.mid(corte + 2);
    switch (datos[0] % 3) {
    case 0:
        ReleeLoLeido(TextoNovela::Lee(resto, llave));
        break;
    case 1:
        ReleeLoLeido(TextoNovela::Lee(cabecera + Cifrado(cuerpo), llave));
        break;
    default:
        ReleeLoLeido(
            TextoNovela::Lee(cabecera + Cifrado(Quelt::Textos::MD5(cuerpo) + u'\n' + cuerpo), llave));
        break;
    }
    return 0;
}
