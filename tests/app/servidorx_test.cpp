// The application on a real X server: a novel of two thousand scenes, read and edited, asks
// the server for no shared-memory buffer it refuses and maps no window but the main one.
#include "tests/support/corrida.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An X server of the test's own, on the display it picks and tells through -displayfd.
class ServidorX {
public:
    ServidorX()
    {
        m_servidor.start(QStringLiteral("Xvfb"),
                         {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x720x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
        if (!m_servidor.waitForStarted())
            return;
        // The server writes its display number and a line feed once it takes clients.
        QByteArray dicho;
        while (!dicho.contains('\n') && m_servidor.waitForReadyRead(30000))
            dicho += m_servidor.readAllStandardOutput();
        if (dicho.contains('\n'))
            pantalla = QStringLiteral(":") + QString::fromLatin1(dicho.trimmed());
    }
    ~ServidorX()
    {
        m_servidor.terminate();
        m_servidor.waitForFinished();
    }
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    // Empty when the server did not start.
    QString pantalla;

private:
    QProcess m_servidor;
};

// The top-level windows of the display, and how many of them are mapped.
struct Ventanas {
    int creadas = 0;
    int mapeadas = 0;
};

QByteArray Xwininfo(const QString& pantalla, const QStringList& argumentos)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   QStringList{QStringLiteral("-display"), pantalla} + argumentos);
    xwininfo.waitForFinished();
    return xwininfo.readAllStandardOutput();
}

Ventanas CuentaVentanas(const QString& pantalla)
{
    Ventanas ventanas;
    const QRegularExpression hija(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
    for (const QByteArray& linea :
         Xwininfo(pantalla, {QStringLiteral("-root"), QStringLiteral("-children")}).split('\n')) {
        const auto encontrada = hija.match(QString::fromLatin1(linea));
        if (!encontrada.hasMatch())
            continue;
        ++ventanas.creadas;
        // Only a few are looked at one by one; more than a few fail the count anyway.
        if (ventanas.creadas <= 64 && Xwininfo(pantalla, {QStringLiteral("-id"), encontrada.captured(1)})
                                          .contains("Map State: IsViewable"))
            ++ventanas.mapeadas;
    }
    return ventanas;
}

// A novel of `escenas` scenes in a row, each leading to the next and showing one of the sample's
// pictures, built by kolma-cli beside a copy of those pictures.
QString EscribeNovela(const QTemporaryDir& carpeta, int escenas)
{
    const QDir muestra(QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/img"));
    QDir(carpeta.path()).mkdir(QStringLiteral("img"));
    const QStringList imagenes = muestra.entryList(QDir::Files, QDir::Name);
    for (const QString& imagen : imagenes)
        QFile::copy(muestra.filePath(imagen), carpeta.filePath(QStringLiteral("img/") + imagen));
    QStringList lista;
    for (int escena = 0; escena < escenas; ++escena)
        lista.append(QStringLiteral(R"({"id": %1, "position": [%2, %3], "activity": "narration",
            "narrator": "Ana", "title": "Scene %1", "dialogue": "The tide turns, scene %1.",
            "picture": "img/%4", "exits": [{"to": %5, "label": null}]})")
                         .arg(escena)
                         .arg(escena % 40 * 240)
                         .arg(escena / 40 * 180)
                         .arg(imagenes[escena % imagenes.size()])
                         .arg((escena + 1) % escenas));
    const QString json = carpeta.filePath(QStringLiteral("novel%1.json").arg(escenas));
    QFile archivo(json);
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(QStringLiteral(R"({"title": "Sea", "author": "Ana", "version": "1", "created": "2024-03-07",
        "id": "aa", "published": false, "protected": false, "start": 0, "scenes": [%1]})")
                      .arg(lista.join(QStringLiteral(",\n")))
                      .toUtf8());
    archivo.close();
    const QString novela = carpeta.filePath(QStringLiteral("novel%1.kolma").arg(escenas));
    const Corrida construida =
        Corre(QStringLiteral("kolma-cli"), {QStringLiteral("build"), json, QStringLiteral("-o"), novela});
    EXPECT_EQ(construida.salida, 0) << construida.errores.toStdString();
    return novela;
}

// The application started on the display, read until `hasta` is in its log (or it ends), with
// its windows counted then; it is ended after.
struct Ejecucion {
    Ventanas ventanas;
    QByteArray errores;
};

Ejecucion EjecutaHasta(const QString& pantalla, const QTemporaryDir& datos, const QStringList& argumentos,
                       const QByteArray& hasta)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), pantalla);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.remove(QStringLiteral("WAYLAND_DISPLAY"));
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), datos.path());
    QProcess kolma;
    kolma.setProcessEnvironment(entorno);
    kolma.setProcessChannelMode(QProcess::MergedChannels);
    kolma.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma"),
                QStringList{QStringLiteral("--data"), datos.path()} + argumentos);
    Ejecucion ejecucion;
    EXPECT_TRUE(kolma.waitForStarted());
    while (!ejecucion.errores.contains(hasta) && kolma.state() == QProcess::Running)
        if (kolma.waitForReadyRead(120000))
            ejecucion.errores += kolma.readAll();
        else
            break;
    ejecucion.ventanas = CuentaVentanas(pantalla);
    kolma.terminate();
    kolma.waitForFinished();
    ejecucion.errores += kolma.readAll();
    return ejecucion;
}

struct Caso {
    const char* nombre;
    QStringList argumentos;
};

void PrintTo(const Caso& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

class EnServidorX : public testing::TestWithParam<Caso> {};

TEST_P(EnServidorX, ATwoThousandSceneNovelMapsOnlyTheMainWindowAndAsksForNoRefusedBuffer)
{
    const ServidorX servidor;
    ASSERT_FALSE(servidor.pantalla.isEmpty()) << "Xvfb did not start";
    QTemporaryDir carpeta;
    // The start scene's background, or a node's thumbnail, is fetched once the novel is loaded.
    const auto abre = [&](int escenas) {
        QTemporaryDir datos;
        return EjecutaHasta(servidor.pantalla, datos,
                            GetParam().argumentos + QStringList{EscribeNovela(carpeta, escenas)},
                            "Loaded file file://");
    };
    const Ejecucion una = abre(1);
    const Ejecucion abierta = abre(2000);
    ASSERT_TRUE(abierta.errores.contains("Loaded file file://")) << abierta.errores.toStdString();
    EXPECT_FALSE(abierta.errores.contains("xcb_shm")) << abierta.errores.left(2000).toStdString();
    // The application's own windows (the main one and the toolkit's unmapped helpers) are as
    // many as with one scene: no scene makes one.
    EXPECT_EQ(abierta.ventanas.creadas, una.ventanas.creadas);
    EXPECT_EQ(una.ventanas.mapeadas, 1) << "the main window is mapped";
    EXPECT_EQ(abierta.ventanas.mapeadas, 1) << abierta.ventanas.creadas << " top-level windows made";
}

INSTANTIATE_TEST_SUITE_P(Modos, EnServidorX,
                         testing::Values(Caso{"Read", {}}, Caso{"Edit", {QStringLiteral("--edit")}}),
                         [](const testing::TestParamInfo<Caso>& info) {
                             return std::string(info.param.nombre);
                         });

} // namespace
