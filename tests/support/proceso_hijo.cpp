#include "tests/support/proceso_hijo.h"

#include "platform/modules/format_module.h"

#include <QThreadPool>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a child may take before it counts as stuck.
constexpr auto plazoHijo = std::chrono::seconds(60);

// The child's exit code, -1 when it did not exit by itself, or none when it was still running
// at the deadline and was killed.
std::optional<int> CorreUnaVez(const LimitesHijo& limites, const std::function<int()>& cuerpo)
{
    const pid_t hijo = fork();
    if (hijo == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (limites.bytesPorArchivo) {
            const rlimit limite{rlim_t(*limites.bytesPorArchivo), rlim_t(*limites.bytesPorArchivo)};
            if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
                _exit(salidaSinLimite);
        }
        constexpr uid_t nadie = 65534;
        if (limites.usuario == UsuarioHijo::nadie && geteuid() == 0 &&
            (setgid(nadie) != 0 || setuid(nadie) != 0))
            _exit(salidaSinUsuario);
        _exit(cuerpo());
    }
    if (hijo < 0)
        return -1;
    const auto plazo = std::chrono::steady_clock::now() + plazoHijo;
    int estado = 0;
    for (;;) {
        const pid_t terminado = waitpid(hijo, &estado, WNOHANG);
        if (terminado == hijo)
            return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        if (terminado < 0)
            return -1;
        if (std::chrono::steady_clock::now() > plazo) {
            kill(hijo, SIGKILL);
            waitpid(hijo, &estado, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int CorreEnHijo(const LimitesHijo& limites, const std::function<int()>& cuerpo)
{
    // The child may not be able to enter the build folder once it is another user (a
    // checkout in a home folder of mode 0700), so the formats module is loaded before.
    if (limites.usuario == UsuarioHijo::nadie)
        platform::FormatModule::installed().backend();
    // A worker thread of Qt's pool that is busy at the fork does not exist in the child, which
    // would wait for it for ever.
    QThreadPool::globalInstance()->waitForDone();
    if (const std::optional<int> salida = CorreUnaVez(limites, cuerpo))
        return *salida;
    // A lock that another of Qt's threads held at the fork (the sanitizers' allocator's, say)
    // stays held for ever in the child, which has only the forking thread: that child is
    // stuck through no fault of what it runs, so it runs once more.
    std::fprintf(stderr, "The test's child process was stuck for %lld s and runs again\n",
                 static_cast<long long>(plazoHijo.count()));
    return CorreUnaVez(limites, cuerpo).value_or(-1);
}
