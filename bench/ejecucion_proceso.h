#pragma once

// A whole process started and waited for, as the benchmarks of whole processes time them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

struct Ejecucion {
    int salida = -1;
    double segundos = 0;
    // The system's account of the ended process, in KiB. It takes in the peak of the program
    // that started it before the child's start, so it tells the child's own only while that
    // program is small.
    double picoKiB = 0;
};

// Starts the program with its arguments and waits for it, its output thrown away and its
// standard error written to `errores`; empty when it cannot start or ends by a signal. The
// time runs from just before the start to just after the end.
inline std::optional<Ejecucion> Ejecuta(const std::vector<std::string>& argumentos,
                                        const std::string& errores = "/dev/null")
{
    std::vector<char*> punteros;
    for (const std::string& argumento : argumentos)
        punteros.push_back(const_cast<char*>(argumento.c_str()));
    punteros.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t proceso = 0;
    const int iniciado =
        posix_spawn(&proceso, punteros.front(), &acciones, nullptr, punteros.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (iniciado != 0)
        return std::nullopt;
    int estado = 0;
    rusage uso{};
    if (wait4(proceso, &estado, 0, &uso) != proceso)
        return std::nullopt;
    const std::chrono::duration<double> tiempo = std::chrono::steady_clock::now() - inicio;
    if (!WIFEXITED(estado))
        return std::nullopt;
    // ru_maxrss is in KiB on Linux.
    return Ejecucion{WEXITSTATUS(estado), tiempo.count(), static_cast<double>(uso.ru_maxrss)};
}
