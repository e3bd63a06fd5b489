#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Cli {

// How a command ends, as its exit status.
enum class Salida {
    correcta = 0,
    // The input is well formed but unreadable: a serialized text that reads as nothing.
    ilegible = 1,
    // The input or the arguments are wrong: bad JSON, an unknown option, a missing file.
    erronea = 2,
};

// One command of kolma-cli. Each reads its arguments after the command name, writes its
// result on standard output and one line per problem on standard error.
class Comando {
public:
    virtual ~Comando() = default;

    virtual QString nombre() const = 0;
    // One line for the list of commands.
    virtual QString resumen() const = 0;
    // The whole help text of the command.
    virtual QString ayuda() const = 0;
    virtual Salida Ejecuta(const QStringList& argumentos) = 0;

protected:
    // The bytes of the file named by the only argument, or of standard input without one
    // (or with "-"). "--help" is handled before; other options are refused.
    platform::Expected<QByteArray> LeeEntrada(const QStringList& argumentos) const;
    void EscribeSalida(const QByteArray& bytes) const;
    // "kolma-cli COMMAND: problem" on standard error.
    Salida Falla(Salida salida, const QString& problema) const;
};

} // namespace Cli
