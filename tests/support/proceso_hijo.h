#pragma once

// Runs part of a test in a child process whose writes fail for real: past a file-size limit
// (every write beyond it fails with EFBIG, the signal that would end the child ignored), or as
// an ordinary user, for whom a folder of root's refuses new files.
#include <sys/types.h>

#include <functional>
#include <optional>

enum class UsuarioHijo { elMismo, nadie };

struct LimitesHijo {
    // Largest size in bytes that any file the child writes may reach.
    std::optional<off_t> bytesPorArchivo;
    UsuarioHijo usuario = UsuarioHijo::elMismo;
};

// Exit codes the child itself gives when it could not be set up.
constexpr int salidaSinLimite = 120;
constexpr int salidaSinUsuario = 121;

// The child's exit code, or -1 when it did not exit by itself (a crash, a signal). cuerpo's
// result is the child's exit code.
int CorreEnHijo(const LimitesHijo& limites, const std::function<int()>& cuerpo);
