// Feeds the typed JSON reader with any bytes. What it refuses it refuses with a reason; what it
// reads prints, the print reads back as the same value, and printing that gives the same bytes.
#include "cli/json_tipado.h"

#include <cstddef>
#include <cstdint>

namespace {

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    const QByteArray json(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(cantidad));
    const platform::Expected<Quelt::Valor> valor = Cli::JsonTipado::Lee(json);
    if (!valor) {
        Comprueba(!valor.error().isEmpty());
        return 0;
    }
    const QByteArray impreso = Cli::JsonTipado::Escribe(*valor);
    const platform::Expected<Quelt::Valor> releido = Cli::JsonTipado::Lee(impreso);
    Comprueba(releido.has_value());
    Comprueba(*releido == *valor);
    Comprueba(Cli::JsonTipado::Escribe(*releido) == impreso);
    return 0;
}
