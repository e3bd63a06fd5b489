// The Android classes, seen through the calls they make to the Android runtime.
#include "quelt/android/aplicacion.h"
#include "quelt/android/compartir.h"
#include "quelt/android/galeria.h"
#include "quelt/android/mensaje.h"
#include "quelt/compartir.h"

#include "platform/device/android_names.h"
#include "platform/device/desktop_android_runtime.h"
#include "platform/device/recording_android_runtime.h"
#include "platform/engine/engine.h"
#include "platform/screens/screen_service.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using platform::AndroidCall;
using platform::AndroidObject;
using platform::AndroidValues;
using platform::Engine;
using platform::android::Intent;
using platform::android::MediaStore;
namespace Android = Quelt::Android;

namespace {

// Aplicacion and Mensaje keep their Android references in static members, which outlive a test.
// They have to be forgotten whenever the runtime changes, or the next test would go on with
// objects of the earlier runtime.
class AndroidTest : public testing::Test {
protected:
    void SetUp() override { Reinicia(); }
    void TearDown() override
    {
        Android::Aplicacion::Olvida();
        Android::Mensaje::Olvida();
        platform::AndroidRuntime::install(nullptr);
        platform::ScreenService::reset();
        Engine::instance().reset();
    }

    // A fresh runtime, and the references forgotten, as in a new process.
    void Reinicia()
    {
        Engine::instance().reset();
        auto instalado = std::make_unique<platform::RecordingAndroidRuntime>();
        // The raw pointer is taken before ownership moves to AndroidRuntime. It serves to read the
        // recorded calls and is renewed at each Reinicia().
        android = instalado.get();
        platform::AndroidRuntime::install(std::move(instalado));
        Android::Aplicacion::Olvida();
        Android::Mensaje::Olvida();
    }

    QString Archivo(const QString& nombre)
    {
        const QString ruta = carpeta.filePath(nombre);
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("datos");
        return ruta;
    }

    // The calls after the references were found.
    QList<AndroidCall> LlamadasDespuesDeInicia() const { return android->calls().mid(3); }

    platform::RecordingAndroidRuntime* android = nullptr;
    QTemporaryDir carpeta;
};

TEST_F(AndroidTest, IniciaFindsTheActivityItsContextAndItsResolverOnce)
{
    Android::Aplicacion::Inicia();
    // The second call must add nothing to the recorded list, which the exact comparison of the
    // three methods checks.
    Android::Aplicacion::Inicia();
    ASSERT_EQ(android->methods(),
              QStringList({"currentActivity", "getApplicationContext", "getContentResolver"}));
    const AndroidObject actividad = Android::Aplicacion::actividad;
    EXPECT_EQ(actividad.class_name, QStringLiteral("android.app.Activity"));
    // Context and resolver are both asked of the activity, so the activity has to be found first.
    EXPECT_EQ(android->calls()[1].receiver, actividad);
    EXPECT_EQ(android->calls()[2].receiver, actividad);
    EXPECT_EQ(Android::Aplicacion::contexto.class_name, QStringLiteral("android.content.Context"));
    EXPECT_EQ(Android::Aplicacion::contenido.class_name, QStringLiteral("android.content.ContentResolver"));
}

TEST_F(AndroidTest, ActuaHiloInterfazRunsTheActionLaterOnTheInterfaceThread)
{
    int corridas = 0;
    // Inicia was not called before, so the three calls that find the references show that
    // ActuaHiloInterfaz makes up for it.
    Android::Aplicacion::ActuaHiloInterfaz([&] { ++corridas; });
    EXPECT_EQ(android->methods(), QStringList({"currentActivity", "getApplicationContext",
                                               "getContentResolver", "runOnUiThread"}));
    EXPECT_EQ(android->calls().last().receiver, Android::Aplicacion::actividad);
    // The action is only queued at this point; the engine's next step runs it.
    EXPECT_EQ(corridas, 0);
    Engine::instance().step(0.02);
    EXPECT_EQ(corridas, 1);
}

TEST_F(AndroidTest, EnviaEmailSendsSubjectAndTextAndAttachesOnlyAFileThatExists)
{
    const QString adjunto = Archivo(QStringLiteral("captura.png"));
    // This path is never created, so the matching case expects no EXTRA_STREAM among its extras.
    const QString ausente = carpeta.filePath(QStringLiteral("no-esta.png"));
    const struct {
        const char* nombre;
        // Both classes offer EnviaEmail with the same signature, so one loop can hold the neutral
        // one to the same calls as the Android one.
        void (*envia)(const QString&, const QString&, const QString&);
        QString ruta;
        AndroidValues extras;
    } casos[] = {
        {"Android, with a file", Android::Compartir::EnviaEmail, adjunto,
         AndroidValues{{Intent::EXTRA_SUBJECT, "Mi novela"},
                       {Intent::EXTRA_TEXT, "Hola & adios"},
                       {Intent::EXTRA_STREAM, QUrl::fromLocalFile(adjunto).toString()}}},
        {"Android, without one", Android::Compartir::EnviaEmail, ausente,
         AndroidValues{{Intent::EXTRA_SUBJECT, "Mi novela"}, {Intent::EXTRA_TEXT, "Hola & adios"}}},
        {"neutral", Quelt::Compartir::EnviaEmail, adjunto,
         AndroidValues{{Intent::EXTRA_SUBJECT, "Mi novela"},
                       {Intent::EXTRA_TEXT, "Hola & adios"},
                       {Intent::EXTRA_STREAM, QUrl::fromLocalFile(adjunto).toString()}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new runtime for each case starts with an empty list of calls, so that first() and
        // last() below belong to this case alone.
        Reinicia();
        caso.envia(QStringLiteral("Mi novela"), QStringLiteral("Hola & adios"), caso.ruta);
        // Leaves out the three calls that find the activity, the context and the resolver, which
        // come first in each fresh runtime.
        const QList<AndroidCall> llamadas = LlamadasDespuesDeInicia();
        ASSERT_FALSE(llamadas.isEmpty());
        // The file is looked for in every case, even when it turns out to be missing; only the
        // extras depend on the answer.
        EXPECT_EQ(llamadas.first().method, QStringLiteral("exists"));
        EXPECT_EQ(llamadas.first().text, caso.ruta);
        const AndroidCall& envio = llamadas.last();
        EXPECT_EQ(envio.method, QStringLiteral("startActivity"));
        EXPECT_EQ(envio.receiver, Android::Aplicacion::actividad);
        EXPECT_EQ(envio.intent.action, QStringLiteral("android.intent.action.SEND"));
        // The type stays an image type even when nothing is attached.
        EXPECT_EQ(envio.intent.type, QStringLiteral("image/*"));
        // The pairs are compared as a whole, so an extra that should not be there fails as surely
        // as one that is missing.
        EXPECT_EQ(envio.intent.extras.pairs(), caso.extras.pairs());
    }
}

TEST_F(AndroidTest, GaleriaInsertsEveryColumnAsTextIntoTheMediaStore)
{
    const struct {
        const char* nombre;
        // The two methods take different arguments, so each case wraps its own call. The wrapped
        // call runs in the loop, after Reinicia().
        std::function<void()> agrega;
        QString direccion;
        AndroidValues valores;
    } casos[] = {
        {"picture",
         [] {
             // The numbers go in as integers and must come out as text, so 1280 becomes "1280" in
             // the "width" column.
             Android::Galeria::AgregaImagen("/fotos/mar.png", "image/png", "Mar", "Olas", 1280, 720,
                                            1700000000);
         },
         MediaStore::Images_EXTERNAL_CONTENT_URI,
         AndroidValues{{"_data", "/fotos/mar.png"},
                       {"mime_type", "image/png"},
                       {"title", "Mar"},
                       {"description", "Olas"},
                       {"width", "1280"},
                       {"height", "720"},
                       {"datetaken", "1700000000"}}},
        {"video",
         [] {
             // A video has a single column for its size: 640 and 480 are joined into "640x480".
             // The empty description is still inserted as empty text, and -1 is passed on as "-1".
             Android::Galeria::AgregaVideo("/videos/mar.mp4", "video/mp4", "Mar", "", 640, 480, 95000, -1);
         },
         MediaStore::Video_EXTERNAL_CONTENT_URI,
         AndroidValues{{"_data", "/videos/mar.mp4"},
                       {"mime_type", "video/mp4"},
                       {"title", "Mar"},
                       {"description", ""},
                       {"resolution", "640x480"},
                       {"duration", "95000"},
                       {"datetaken", "-1"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Reinicia();
        caso.agrega();
        const QList<AndroidCall> llamadas = LlamadasDespuesDeInicia();
        // Exactly one call, so each picture or video makes a single insert with all its columns.
        ASSERT_EQ(llamadas.size(), 1);
        EXPECT_EQ(llamadas[0].method, QStringLiteral("insert"));
        EXPECT_EQ(llamadas[0].receiver, Android::Aplicacion::contenido);
        // The address is what sends the row to the pictures or to the videos.
        EXPECT_EQ(llamadas[0].text, caso.direccion);
        EXPECT_EQ(llamadas[0].values.pairs(), caso.valores.pairs());
    }
}

TEST_F(AndroidTest, MuestraBeforeIniciaMakesTheMessageThenShowsTheTextOnTheInterfaceThread)
{
    // Neither Aplicacion nor Mensaje has been started, so Muestra must find the references, make
    // the message and then queue its showing, in that order.
    Android::Mensaje::Muestra(QStringLiteral("Guardado"));
    ASSERT_EQ(android->methods(), QStringList({"currentActivity", "getApplicationContext",
                                               "getContentResolver", "makeText", "runOnUiThread"}));
    const AndroidCall& hecho = android->calls()[3];
    EXPECT_EQ(hecho.receiver, Android::Aplicacion::contexto);
    // The message object is made without text; the text arrives later through setText, which lets
    // the same object serve again.
    EXPECT_EQ(hecho.text, QString());
    EXPECT_EQ(hecho.number, platform::android::Toast::LENGTH_SHORT);
    const AndroidObject mensaje = Android::Mensaje::mensaje;
    EXPECT_EQ(mensaje.class_name, QStringLiteral("android.widget.Toast"));

    Engine::instance().step(0.02);
    // The five calls above plus the setText and show of the queued action, which therefore stand
    // at 5 and 6.
    ASSERT_EQ(android->calls().size(), 7);
    EXPECT_EQ(android->calls()[5].method, QStringLiteral("setText"));
    EXPECT_EQ(android->calls()[5].receiver, mensaje);
    EXPECT_EQ(android->calls()[5].text, QStringLiteral("Guardado"));
    EXPECT_EQ(android->calls()[6].method, QStringLiteral("show"));
    EXPECT_EQ(android->calls()[6].receiver, mensaje);
}

TEST_F(AndroidTest, OneMessageObjectServesEveryMessage)
{
    Android::Mensaje::Inicia();
    const AndroidObject mensaje = Android::Mensaje::mensaje;
    // Both texts are queued before the step, so one step has to run the two actions, in the order
    // they were asked for.
    Android::Mensaje::Muestra(QStringLiteral("uno"));
    Android::Mensaje::Muestra(QStringLiteral("dos"));
    Engine::instance().step(0.02);
    // Inicia made the object, and neither call to Muestra may make another.
    EXPECT_EQ(android->methods().count(QStringLiteral("makeText")), 1);
    QStringList textos;
    for (const AndroidCall& llamada : android->calls()) {
        if (llamada.method == QStringLiteral("setText")) {
            EXPECT_EQ(llamada.receiver, mensaje);
            textos.append(llamada.text);
        }
    }
    EXPECT_EQ(textos, QStringList({"uno", "dos"}));
}

TEST_F(AndroidTest, OnTheDesktopAMessageShowsOverTheWindow)
{
    QWidget ventana;
    ventana.resize(320, 240);
    // The window has to be shown, since a label inside it reports isVisible() only when its
    // ancestors are visible too.
    ventana.show();
    platform::ScreenService::set_window(&ventana);
    // This takes the place of the recording runtime, so the test looks at the window and not at
    // recorded calls.
    platform::AndroidRuntime::install(std::make_unique<platform::DesktopAndroidRuntime>());
    Android::Mensaje::Muestra(QStringLiteral("Guardado"));
    // No label yet: as on the recording runtime, the showing waits for the engine's next step.
    EXPECT_EQ(ventana.findChild<QLabel*>(), nullptr);
    Engine::instance().step(0.02);
    auto* etiqueta = ventana.findChild<QLabel*>();
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("Guardado"));
    EXPECT_TRUE(etiqueta->isVisible());
}

} // namespace
