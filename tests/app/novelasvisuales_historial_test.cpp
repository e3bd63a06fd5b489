// Undo and redo from the editing menu's buttons, as on a touch screen, on the real main screen.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "player/actividad.h"
#include "tests/app/lectura.h"
#include "tests/support/printers.h"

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

    Pulsa(QStringLiteral("menuCrear"));
    Paso();
    EXPECT_EQ(editor.Historial().CuentaHechos(), 0u);
    EXPECT_EQ(editor.Historial().CuentaDeshechos(), 0u);
}

} // namespace
