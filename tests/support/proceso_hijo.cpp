#include "tests/support/proceso_hijo.h"

#include "platform/modules/format_module.h"

#include <QThreadPool>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int CorreEnHijo(const LimitesHijo& limites, const std::function<int()>& cuerpo)
{
    // The child may not be able to enter the build folder once it is another user (a
    // checkout in a home folder of mode 0700), so the formats module is loaded before.
    if (limites.usuario == UsuarioHijo::nadie)
        platform::FormatModule::installed().backend();
    // A worker thread of Qt's pool that is busy at the fork does not exist in the child, which
    // would wait for it for ever.
    QThreadPool::globalInstance()->waitForDone();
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
    int estado = 0;
    if (waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado))
        return -1;
    return WEXITSTATUS(estado);
}
