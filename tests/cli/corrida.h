#pragma once

// Runs the built command-line companion as a separate process, as a person or a script would.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pruebas {

struct Corrida {
    int salida = -1;
    QByteArray salidaEstandar;
    QByteArray errores;
};

// Runs kolma-cli with the arguments, feeding it the bytes on standard input.
inline Corrida Corre(const QStringList& argumentos, const QByteArray& entrada = {})
{
    QProcess proceso;
    proceso.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma-cli"), argumentos);
    EXPECT_TRUE(proceso.waitForStarted());
    proceso.write(entrada);
    proceso.closeWriteChannel();
    EXPECT_TRUE(proceso.waitForFinished(60000));
    return {proceso.exitCode(), proceso.readAllStandardOutput(), proceso.readAllStandardError()};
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
