// Undo and redo from the editing menu's buttons, as on a touch screen, on the real main screen.
#include "app/archivo.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/widgets/image_element.h"
#include "player/actividad.h"
#include "tests/app/lectura.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QLineEdit>
#include <QTest>

#include <QTest>
#include <functional>

namespace {

using HistorialTest = Lectura;

TEST_F(HistorialTest, TheMenuButtonsUndoAndRedoAnAcceptedActivityPanelAndANewNovelForgetsIt)
{
    Escena* escena = Crea({.etiquetas = {"go", "", "", "", ""}});
    Paso();
    EditorNovela& editor = *Control().editor;
    editor.AccionaEscena(escena);
    Paso();
    escena->BotonActividad()->click();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("elegirPregunta"));
    Pulsa(QStringLiteral("aceptarActividad"));
    ASSERT_EQ(escena->Valores().actividad, TipoActividad::pregunta);

    Pulsa(QStringLiteral("menuDeshacer"));
    EXPECT_EQ(escena->Valores().actividad, TipoActividad::narracion);
    EXPECT_EQ(escena->Valores().etiquetas[0], QStringLiteral("go"));
    Pulsa(QStringLiteral("menuRehacer"));
    EXPECT_EQ(escena->Valores().actividad, TipoActividad::pregunta);

    // An activity panel accepted as it was opened is no change.
    escena->BotonActividad()->click();
    Pulsa(QStringLiteral("aceptarActividad"));
    EXPECT_EQ(editor.Historial().CuentaHechos(), 1u);

    // The novel has an unsaved change: a new novel asks first.
    Pulsa(QStringLiteral("menuCrear"));
    ASSERT_TRUE(Objeto(QStringLiteral("descarte"))->isVisible());
    Pulsa(QStringLiteral("descartarCambios"));
    Paso();
    EXPECT_FALSE(Objeto(QStringLiteral("descarte"))->isVisible());
    EXPECT_EQ(editor.CuentaEscenas(), 0);
    EXPECT_EQ(editor.Historial().CuentaHechos(), 0u);
    EXPECT_EQ(editor.Historial().CuentaDeshechos(), 0u);
}

TEST_F(HistorialTest, AChosenPictureIsUndoneAndRedoneWithTheNodesThumbnail)
{
    LoopbackServer servidor;
    servidor.route_ok("/faro.png", LoopbackServer::png(16, 16), "image/png");
    const QString foto = servidor.url(QStringLiteral("/faro.png")).toString();
    Escena* escena = Crea({});
    Paso();
    EditorNovela& editor = *Control().editor;
    editor.AccionaEscena(escena);
    Paso();
    escena->BotonActividad()->click();
    Pulsa(QStringLiteral("cargarFondo"));
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(ruta, nullptr);
    ruta->selectAll();
    QTest::keyClick(ruta, Qt::Key_Delete);
    QTest::keyClicks(ruta, foto);
    Pulsa(QStringLiteral("aceptarArchivo"));
    const auto cargada = [&] {
        return step_until([&] { return escena->MiniaturaEditada()->display_image() != nullptr; });
    };
    ASSERT_EQ(escena->Valores().rutaImagen, foto);
    ASSERT_TRUE(cargada());

    // Undo waits for the activity panel, which the picture was chosen from.
    Pulsa(QStringLiteral("cerrarActividad"));
    Pulsa(QStringLiteral("menuDeshacer"));
    EXPECT_FALSE(escena->Valores().rutaImagen.has_value());
    EXPECT_EQ(escena->MiniaturaEditada()->display_image(), nullptr);
    Pulsa(QStringLiteral("menuRehacer"));
    EXPECT_EQ(escena->Valores().rutaImagen, foto);
    EXPECT_TRUE(cargada());
}

TEST_F(HistorialTest, UndoAndRedoWaitWhileTheActivityPanelEditsAScene)
{
    EditorNovela& editor = *Control().editor;
    // A scene the author made, so that the step to undo is its very making.
    Escena* escena = CreaConTitulo(QStringLiteral("Arrival"));
    const qint32 identidad = escena->Identidad();
    Paso();
    escena->BotonActividad()->click();
    QWidget& panel = *editor.PanelActividad();
    ASSERT_TRUE(panel.isVisible());
    Pulsa(QStringLiteral("pasaActividad"));
    Pulsa(QStringLiteral("elegirPregunta"));
    const size_t hechos = editor.Historial().CuentaHechos();

    // The keys in the panel, and the menu's buttons, leave the scene under the panel alone.
    QTest::keyClick(panel.findChild<QWidget*>(QStringLiteral("elegirPregunta")), Qt::Key_Z,
                    Qt::ControlModifier);
    Pulsa(QStringLiteral("menuDeshacer"));
    Pulsa(QStringLiteral("menuRehacer"));
    Paso();
    ASSERT_EQ(editor.EscenaDeIdentidad(identidad), escena);
    EXPECT_EQ(editor.Historial().CuentaHechos(), hechos);
    EXPECT_TRUE(panel.isVisible());

    Pulsa(QStringLiteral("aceptarActividad"));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(escena->Valores().actividad, TipoActividad::pregunta);
    // Once the panel is closed the accepted activity is the step undone.
    Pulsa(QStringLiteral("menuDeshacer"));
    EXPECT_EQ(escena->Valores().actividad, TipoActividad::narracion);
    EXPECT_EQ(editor.EscenaDeIdentidad(identidad), escena);
}

// One row of the table below. The check receives the controller as an argument because the table
// is built before any test has a main screen.
struct Descarte {
    const char* boton;
    // Whether the action the button asks for has run.
    std::function<bool(NovelasVisuales&)> hecha;
};

// GoogleTest finds this by its name when it reports a parameter; without it a failure would print
// the raw bytes of the struct.
void PrintTo(const Descarte& descarte, std::ostream* salida)
{
    *salida << descarte.boton;
}

class DescarteTest : public Lectura, public testing::WithParamInterface<Descarte> {
protected:
    bool Hecha() { return GetParam().hecha(Control()); }
    void PulsaBoton() { Pulsa(QString::fromLatin1(GetParam().boton)); }
};

TEST_P(DescarteTest, UnsavedChangesAreThrownAwayOnlyOnceTheAuthorAgrees)
{
    EditorNovela& editor = *Control().editor;
    QWidget& pregunta = *Objeto(QStringLiteral("descarte"));
    // Scenes made without a change of the author's (as a load makes them) ask nothing.
    Crea({});
    Paso();
    PulsaBoton();
    EXPECT_FALSE(pregunta.isVisible());
    EXPECT_TRUE(Hecha());
    Control().archivo->widget().hide();
    Control().Partes().edicion.EditaNovela();
    Paso();

    editor.EligeAccion(Opciones::creando);
    editor.AccionaLienzo();
    ASSERT_TRUE(editor.TieneCambiosSinGuardar());
    const int escenas = editor.CuentaEscenas();
    // Keep editing, or Esc: nothing is lost.
    for (const bool conTecla : {false, true}) {
        PulsaBoton();
        ASSERT_TRUE(pregunta.isVisible());
        if (conTecla)
            QTest::keyClick(&pregunta, Qt::Key_Escape);
        else
            Pulsa(QStringLiteral("conservarCambios"));
        EXPECT_FALSE(pregunta.isVisible());
        EXPECT_FALSE(Hecha());
        EXPECT_EQ(editor.CuentaEscenas(), escenas);
        EXPECT_EQ(Control().EstadoActual(), Estado::editando);
    }
    // Throw them away: the action runs.
    PulsaBoton();
    Pulsa(QStringLiteral("descartarCambios"));
    Paso();
    EXPECT_FALSE(pregunta.isVisible());
    EXPECT_TRUE(Hecha());
}

const Descarte descartes[] = {
    {"menuCrear",
     [](NovelasVisuales& control) {
         return control.EstadoActual() == Estado::editando && control.editor->CuentaEscenas() == 0;
     }},
    {"menuVolver", [](NovelasVisuales& control) { return control.EstadoActual() == Estado::iniciando; }},
    {"menuCargar", [](NovelasVisuales& control) { return control.archivo->widget().isVisible(); }},
};

INSTANTIATE_TEST_SUITE_P(, DescarteTest, testing::ValuesIn(descartes),
                         [](const testing::TestParamInfo<Descarte>& info) {
                             // The button names are plain letters, which GoogleTest requires of a
                             // test name.
                             return std::string(info.param.boton);
                         });

} // namespace
