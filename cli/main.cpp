// kolma-cli: the command-line companion, for authors and tests without a window.
#include "cli/codifica.h"
#include "cli/construye.h"
#include "cli/decodifica.h"
#include "cli/empaqueta.h"
#include "cli/exporta.h"
#include "cli/importa.h"
#include "cli/muestra.h"
#include "cli/publica.h"
#include "cli/recorre.h"
#include "cli/revisa.h"
#include "platform/engine/log.h"
#include "platform/resources/network.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// main looks a command up by the name it reports and the usage text lists them in this order, so a
// command can be run only once it is added here.
std::vector<std::unique_ptr<Cli::Comando>> Comandos()
{
    std::vector<std::unique_ptr<Cli::Comando>> comandos;
    comandos.push_back(std::make_unique<Cli::Codifica>());
    comandos.push_back(std::make_unique<Cli::Decodifica>());
    comandos.push_back(std::make_unique<Cli::Muestra>());
    comandos.push_back(std::make_unique<Cli::Construye>());
    comandos.push_back(std::make_unique<Cli::Empaqueta>());
    comandos.push_back(std::make_unique<Cli::Revisa>());
    comandos.push_back(std::make_unique<Cli::Recorre>());
    comandos.push_back(std::make_unique<Cli::Publica>());
    comandos.push_back(std::make_unique<Cli::Importa>());
    comandos.push_back(std::make_unique<Cli::Exporta>());
    return comandos;
}

QString Uso(const std::vector<std::unique_ptr<Cli::Comando>>& comandos)
{
    QString uso = QStringLiteral("usage: kolma-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    // The width -8 pads a name on the right to eight columns: "show" gets four spaces more, so the
    // summaries line up. A longer name is not cut but pushes its own summary to the right.
    for (const auto& comando : comandos)
        uso += QStringLiteral("  %1  %2\n").arg(comando->nombre(), -8).arg(comando->resumen());
    uso += QStringLiteral("\nkolma-cli COMMAND --help tells more about a command.\n");
    return uso;
}

// The flag counts at any position after the command name, so "show FILE --help" prints the help
// and reads no file.
bool PideAyuda(const QStringList& argumentos)
{
    return argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    // Declared after the application object, the guard runs before that object is destroyed, on
    // each return below.
    const auto redTerminaAntes = qScopeGuard(platform::Network::shut_down);
    // Each command says on standard error, in one line, what went wrong; the log would repeat it.
    platform::Log::set_standard_error(false);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    const auto comandos = Comandos();
    // Without a command the usage is an error and goes to standard error; when asked for, it goes
    // to standard output with success.
    if (argumentos.isEmpty()) {
        std::fputs(qUtf8Printable(Uso(comandos)), stderr);
        return static_cast<int>(Cli::Salida::erronea);
    }
    // Taking the name off the list leaves the command only its own arguments.
    const QString nombre = argumentos.takeFirst();
    if (nombre == u"--help" || nombre == u"-h" || nombre == u"help") {
        std::fputs(qUtf8Printable(Uso(comandos)), stdout);
        return static_cast<int>(Cli::Salida::correcta);
    }
    for (const auto& comando : comandos) {
        if (comando->nombre() != nombre)
            continue;
        // Help is looked for before the command runs, so it works even when required arguments are
        // missing.
        if (PideAyuda(argumentos)) {
            std::fputs(qUtf8Printable(comando->ayuda()), stdout);
            return static_cast<int>(Cli::Salida::correcta);
        }
        return static_cast<int>(comando->Corre(argumentos));
    }
    // Reached only when no command's name equals the word given; the comparison respects case.
    std::fprintf(stderr, "kolma-cli: unknown command %s\n\n%s", qUtf8Printable(nombre),
                 qUtf8Printable(Uso(comandos)));
    return static_cast<int>(Cli::Salida::erronea);
}
