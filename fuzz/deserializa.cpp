// Feeds arbitrary text to the serialized-text reader: as UTF-8 and as raw 16-bit units, as a
// whole text and, with its checksum made right, as a body, so that the body reader is
// reached. Whatever reads must write and read back.
#include "document/serializacion.h"
#include "quelt/textos.h"

#include <cstddef>
#include <cstdint>

namespace {

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

// A read value writes; the text reads again; from then on writing and reading are stable.
void ReleeLoLeido(const std::optional<Quelt::Valor>& leido)
{
    if (!leido)
        return;
    const platform::Expected<QString> primero = Quelt::Serializacion::Serializa(*leido);
    Comprueba(primero.has_value());
    const std::optional<Quelt::Valor> releido = Quelt::Serializacion::Deserializa(*primero);
    Comprueba(releido.has_value());
    const platform::Expected<QString> segundo = Quelt::Serializacion::Serializa(*releido);
    Comprueba(segundo.has_value());
    const std::optional<Quelt::Valor> tercero = Quelt::Serializacion::Deserializa(*segundo);
    Comprueba(tercero.has_value());
    Comprueba(Quelt::Serializacion::Serializa(*tercero).value() == *segundo);
}

void Lee(const QString& texto)
{
    ReleeLoLeido(Quelt::Serializacion::Deserializa(texto));
    ReleeLoLeido(Quelt::Serializacion::Deserializa(Quelt::Textos::MD5(texto) + u'\n' + texto));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    Lee(QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(cantidad)));
    Lee(QString(reinterpret_cast<const QChar*>(datos), static_cast<qsizetype>(cantidad / 2)));
    return 0;
}
