#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// One run of a built program: how it ended and what it wrote.
struct Corrida {
    int salida = -1;
    QProcess::ExitStatus estado = QProcess::CrashExit;
    QByteArray salidaEstandar;
    QByteArray errores;
};

// Runs a program of the build (bin/<programa>) with the arguments, feeding it the bytes.
inline Corrida Corre(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {},
                     const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/") + programa, argumentos);
    EXPECT_TRUE(proceso.waitForStarted());
    proceso.write(entrada);
    proceso.closeWriteChannel();
    EXPECT_TRUE(proceso.waitForFinished(60000));
    return {proceso.exitCode(), proceso.exitStatus(), proceso.readAllStandardOutput(),
            proceso.readAllStandardError()};
}
