// Undo and redo from the editing menu's buttons, as on a touch screen, on the real main screen.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/image_element.h"
#include "player/actividad.h"
#include "tests/app/lectura.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QLineEdit>
#include <QTest>

namespace {

using HistorialTest = Lectura;

TEST_F(HistorialTest, TheMenuButtonsUndoAndRedoAnAcceptedActivityPanelAndANewNovelForgetsIt)
{
    Escena* escena = Crea({.etiquetas = {"go", "", "", "", ""}});
    Paso();
    EditorNovela& editor = *Control().editor;
    editor.AccionaEscena(escena);
    Paso();
    escena->botonActividad->click();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("elegirPregunta"));
    Pulsa(QStringLiteral("aceptarActividad"));
    ASSERT_EQ(escena->actividad, TipoActividad::pregunta);

    Pulsa(QStringLiteral("menuDeshacer"));
    EXPECT_EQ(escena->actividad, TipoActividad::narracion);
    EXPECT_EQ(escena->etiquetas[0], QStringLiteral("go"));
    Pulsa(QStringLiteral("menuRehacer"));
    EXPECT_EQ(escena->actividad, TipoActividad::pregunta);

    // An activity panel accepted as it was opened is no change.
    escena->botonActividad->click();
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
    escena->botonActividad->click();
    Pulsa(QStringLiteral("cargarFondo"));
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(ruta, nullptr);
    ruta->selectAll();
    QTest::keyClick(ruta, Qt::Key_Delete);
    QTest::keyClicks(ruta, foto);
    Pulsa(QStringLiteral("aceptarArchivo"));
    const auto cargada = [&] {
        return step_until([&] { return escena->fondo->display_image() != nullptr; });
    };
    ASSERT_EQ(escena->rutaImagen->texto, foto);
    ASSERT_TRUE(cargada());

    Pulsa(QStringLiteral("menuDeshacer"));
    EXPECT_FALSE(escena->rutaImagen->texto.has_value());
    EXPECT_EQ(escena->fondo->display_image(), nullptr);
    Pulsa(QStringLiteral("menuRehacer"));
    EXPECT_EQ(escena->rutaImagen->texto, foto);
    EXPECT_TRUE(cargada());
}

struct Descarte {
    const char* boton;
    Estado estadoSiDescarta;
};

class DescarteTest : public Lectura, public testing::WithParamInterface<Descarte> {};

TEST_P(DescarteTest, UnsavedChangesAreThrownAwayOnlyOnceTheAuthorAgrees)
{
    EditorNovela& editor = *Control().editor;
    QWidget& pregunta = *Objeto(QStringLiteral("descarte"));
    // Scenes made without a change of the author's (as a load makes them) ask nothing.
    Crea({});
    Paso();
    Pulsa(QString::fromLatin1(GetParam().boton));
    EXPECT_FALSE(pregunta.isVisible());
    EXPECT_EQ(Control().estado, GetParam().estadoSiDescarta);
    Control().EditaNovela();
    Paso();

    editor.opciones->EligeAccion(Opciones::creando);
    editor.AccionaLienzo();
    ASSERT_TRUE(editor.TieneCambiosSinGuardar());
    // Keep editing: nothing is lost.
    Pulsa(QString::fromLatin1(GetParam().boton));
    ASSERT_TRUE(pregunta.isVisible());
    Pulsa(QStringLiteral("conservarCambios"));
    EXPECT_FALSE(pregunta.isVisible());
    EXPECT_EQ(editor.CuentaEscenas(), 1);
    EXPECT_EQ(Control().estado, Estado::editando);
    // Esc is keeping editing too.
    Pulsa(QString::fromLatin1(GetParam().boton));
    QTest::keyClick(&pregunta, Qt::Key_Escape);
    EXPECT_FALSE(pregunta.isVisible());
    EXPECT_EQ(editor.CuentaEscenas(), 1);
    // Throw them away: the action runs.
    Pulsa(QString::fromLatin1(GetParam().boton));
    Pulsa(QStringLiteral("descartarCambios"));
    Paso();
    EXPECT_EQ(editor.CuentaEscenas(), 0);
    EXPECT_EQ(Control().estado, GetParam().estadoSiDescarta);
    EXPECT_FALSE(editor.TieneCambiosSinGuardar());
}

INSTANTIATE_TEST_SUITE_P(, DescarteTest,
                         testing::Values(Descarte{"menuCrear", Estado::editando},
                                         Descarte{"menuVolver", Estado::iniciando}),
                         [](const testing::TestParamInfo<Descarte>& info) {
                             return std::string(info.param.boton);
                         });

} // namespace
