#pragma once

// Runs the built command-line companion as a separate process, as a person or a script would.
#include "tests/support/corrida.h"
#include "tests/support/proceso_hijo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Pruebas {

using ::Corrida;

// Runs kolma-cli with the arguments, feeding it the bytes on standard input.
inline Corrida Corre(const QStringList& argumentos, const QByteArray& entrada = {})
{
    return ::Corre(QStringLiteral("kolma-cli"), argumentos, entrada);
}

// Runs kolma-cli in a child whose files may each grow to bytesPorArchivo at most, as on a full
// disk (writes past it fail with EFBIG), with standard input empty and standard output written
// to the file salidaEstandar, or thrown away when it is empty. What it says on standard error
// comes back (a few lines, which the pipe holds until the child ends; a pipe knows no file-size
// limit).
inline Corrida CorreConLimite(const QStringList& argumentos, std::optional<off_t> bytesPorArchivo,
                              const QString& salidaEstandar = {})
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> textos = {KOLMA_BINARY_DIR "/bin/kolma-cli"};
    for (const QString& argumento : argumentos)
        textos.push_back(QFile::encodeName(argumento).toStdString());
    std::vector<char*> argv;
    for (std::string& texto : textos)
        argv.push_back(texto.data());
    argv.push_back(nullptr);
    const std::string destino =
        salidaEstandar.isEmpty() ? std::string("/dev/null") : QFile::encodeName(salidaEstandar).toStdString();
    int tuberia[2] = {-1, -1};
    EXPECT_EQ(pipe(tuberia), 0);
    Corrida corrida;
    corrida.salida = CorreEnHijo({.bytesPorArchivo = bytesPorArchivo}, [&] {
        const int entrada = open("/dev/null", O_RDONLY);
        const int salida = open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (entrada < 0 || salida < 0 || dup2(entrada, 0) < 0 || dup2(salida, 1) < 0 ||
            dup2(tuberia[1], 2) < 0)
            return 126;
        close(tuberia[0]);
        execv(argv[0], argv.data());
        return 127;
    });
    close(tuberia[1]);
    char pedazo[4096];
    for (ssize_t leidos = 0; (leidos = read(tuberia[0], pedazo, sizeof pedazo)) > 0;)
        corrida.errores.append(pedazo, leidos);
    close(tuberia[0]);
    corrida.estado = corrida.salida < 0 ? QProcess::CrashExit : QProcess::NormalExit;
    return corrida;
}

// A temporary folder for the files a command reads and writes.
class CarpetaCli : public testing::Test {
public:
    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    void Escribe(const QString& nombre, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Ruta(nombre)).path());
        QFile archivo(Ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }

    QByteArray Lee(const QString& nombre) const
    {
        QFile archivo(Ruta(nombre));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    QTemporaryDir carpeta;
};

} // namespace Pruebas
