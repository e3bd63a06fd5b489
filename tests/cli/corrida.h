#pragma once

// Runs the built command-line companion as a separate process, as a person or a script would.
#include "tests/support/corrida.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pruebas {

using ::Corrida;

// Runs kolma-cli with the arguments, feeding it the bytes on standard input.
inline Corrida Corre(const QStringList& argumentos, const QByteArray& entrada = {})
{
    return ::Corre(QStringLiteral("kolma-cli"), argumentos, entrada);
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
