#pragma once

// Small helpers of tests that write and read real files and read the application log.
#include "platform/engine/log.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The whole file, or nothing when it cannot be read.
inline QByteArray BytesDe(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

inline void EscribeBytes(const QString& ruta, const QByteArray& bytes)
{
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly)) << ruta.toStdString();
    archivo.write(bytes);
}

// The error lines of the log since it was last cleared.
inline QStringList ErroresDelRegistro()
{
    QStringList errores;
    for (const platform::LogLine& linea : platform::Log::lines())
        if (linea.level == platform::LogLevel::error)
            errores << linea.message;
    return errores;
}
