#pragma once

#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// A fresh engine with an awake identity object (the host of fetch routines), a loopback
// server, a temporary folder and an empty log. Every fetch must have given its slot back
// by the end of a test.
class FetchFixture : public testing::Test {
protected:
    void SetUp() override
    {
        platform::Engine::instance().reset();
        ASSERT_EQ(Quelt::Archivos::cargasSimultaneas, 0);
        aplicacion = new Quelt::Aplicacion(window);
        platform::Engine::instance().wake_components();
        ASSERT_EQ(Quelt::Aplicacion::_, aplicacion);
        ASSERT_TRUE(folder.isValid());
        platform::Log::clear();
    }

    void TearDown() override
    {
        platform::Engine::instance().reset();
        EXPECT_EQ(Quelt::Archivos::cargasSimultaneas, 0) << "every fetch gives its slot back";
        Quelt::Archivos::cargasSimultaneas = 0;
    }

    // A route whose answers wait until the test releases them.
    void route_held(const QByteArray& path, const QByteArray& body)
    {
        LoopbackServer::Answer answer;
        answer.body = body;
        answer.held = true;
        server.route(path, answer);
    }

    // Writes a file into the temporary folder and gives its path.
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString address(const QString& path) const { return server.url(path).toString(); }

    static QStringList log() { return platform::Log::messages(); }
    static qsizetype logged(const QString& message) { return platform::Log::messages().count(message); }
    static qsizetype logged_starting(const QString& prefix)
    {
        const QStringList messages = platform::Log::messages();
        return std::count_if(messages.begin(), messages.end(),
                             [&](const QString& message) { return message.startsWith(prefix); });
    }

    QWidget window;
    Quelt::Aplicacion* aplicacion = nullptr;
    LoopbackServer server;
    QTemporaryDir folder;
};
