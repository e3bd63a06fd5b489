#include "cli/comando.h"

#include <QFile>

#include <cstdio>

namespace Cli {

platform::Expected<QByteArray> Comando::LeeEntrada(const QStringList& argumentos) const
{
    if (argumentos.size() > 1)
        return platform::unexpected(QStringLiteral("takes one input file at most; see --help"));
    const QString ruta = argumentos.value(0, QStringLiteral("-"));
    if (ruta != u"-" && ruta.startsWith(u'-'))
        return platform::unexpected(QStringLiteral("unknown option %1; see --help").arg(ruta));
    QFile archivo;
    const bool abierto = ruta == u"-" ? archivo.open(stdin, QIODevice::ReadOnly)
                                      : (archivo.setFileName(ruta), archivo.open(QIODevice::ReadOnly));
    if (!abierto)
        return platform::unexpected(QStringLiteral("cannot read %1: %2").arg(ruta, archivo.errorString()));
    return archivo.readAll();
}

void Comando::EscribeSalida(const QByteArray& bytes) const
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

Salida Comando::Falla(Salida salida, const QString& problema) const
{
    std::fprintf(stderr, "kolma-cli %s: %s\n", qUtf8Printable(nombre()), qUtf8Printable(problema));
    return salida;
}

} // namespace Cli
