// Feeds the Novel JSON reader with any bytes. What it reads is a novel that build can write: its
// novel text is written (no header text breaks a line) and reads back the same table and header
// texts, and its Novel JSON, as show prints it, reads back the same novel and prints alike.
#include "cli/jsonnovela.h"
#include "document/textonovela.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using Documento::CabeceraNovela;
using Documento::TextoNovela;

const QString llave =
    TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(), QStringLiteral("·hiyGrtN=+[)kb.>"));

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

// A header text written as none reads back as an empty one.
bool MismoTexto(const std::optional<QString>& escrito, const std::optional<QString>& leido)
{
    return leido == std::optional<QString>(escrito.value_or(QString()));
}

bool MismaCabecera(const CabeceraNovela& escrita, const CabeceraNovela& leida)
{
    return MismoTexto(escrita.identidad, leida.identidad) && MismoTexto(escrita.titulo, leida.titulo) &&
           MismoTexto(escrita.autor, leida.autor) && MismoTexto(escrita.version, leida.version) &&
           MismoTexto(escrita.creacion, leida.creacion);
}

// The novel text build writes, read as show reads it.
Documento::LecturaNovela Escribe(const Cli::NovelaJson& novela)
{
    const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
    const platform::Expected<QString> texto =
        TextoNovela::Escribe(Quelt::Valor(novela.tabla), novela.cabecera, firma,
                             Documento::UsoNovela::archivo, novela.proteccion, llave);
    Comprueba(texto.has_value());
    Documento::LecturaNovela lectura = TextoNovela::Lee(*texto, llave);
    Comprueba(lectura.tabla.has_value() && *lectura.tabla == novela.tabla);
    Comprueba(MismaCabecera(novela.cabecera, lectura.cabecera));
    Comprueba(lectura.proteccion == novela.proteccion);
    return lectura;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    const QByteArray json(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(cantidad));
    const platform::Expected<Cli::NovelaJson> novela = Cli::JsonNovela::Lee(json);
    if (!novela) {
        Comprueba(!novela.error().isEmpty() && !novela.error().contains(u'\n'));
        return 0;
    }
    const Documento::LecturaNovela lectura = Escribe(*novela);
    const platform::Expected<QByteArray> mostrada =
        Cli::JsonNovela::Escribe(lectura, *lectura.tabla, std::nullopt);
    Comprueba(mostrada.has_value());
    const platform::Expected<Cli::NovelaJson> releida = Cli::JsonNovela::Lee(*mostrada);
    Comprueba(releida.has_value());
    Comprueba(releida->tabla == novela->tabla && releida->proteccion == novela->proteccion);
    const Documento::LecturaNovela segunda = Escribe(*releida);
    const platform::Expected<QByteArray> otra =
        Cli::JsonNovela::Escribe(segunda, *segunda.tabla, std::nullopt);
    Comprueba(otra.has_value() && *otra == *mostrada);
    return 0;
}
