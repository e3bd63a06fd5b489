/*
 * Tests the palette that sets what a click on the canvas does. A parametrised test feeds sequences
 * of choices to EligeAccion and compares the resulting action, connecting exit and button colours
 * with a table. The other tests check what a choice does to the editor's current scene and to the
 * source of a connection, and where the palette ends up after a drag.
 */
#include "tests/editor/editor_fixture.h"

namespace {

struct Eleccion {
    const char* nombre;
    // Choices made in order, as raw numbers so that a value outside the enum can be tried too.
    std::vector<qint32> elecciones;
    Opciones::Accion accion;
    // The button that shows as chosen, and the connecting exit index afterwards.
    const char* elegido;
    qint32 salida;
};

class OpcionesTest : public EditorFixture, public testing::WithParamInterface<Eleccion> {};

TEST_P(OpcionesTest, ExactlyOneActionButtonShowsTheChoice)
{
    const Eleccion& caso = GetParam();
    // A marker colour: informar is not one of the action buttons, so it must still have it after
    // all the choices.
    opciones->informar->setProperty("kolma_color", QColor(1, 2, 3));
    for (qint32 eleccion : caso.elecciones)
        opciones->EligeAccion(eleccion);
    EXPECT_EQ(opciones->AccionElegida(), caso.accion);
    EXPECT_EQ(editor->SalidaConexion(), caso.salida);
    for (QAbstractButton* boton : {opciones->editar.data(), opciones->crear.data(), opciones->quitar.data(),
                                   opciones->conectar.data()}) {
        QColor esperado = opciones->colorOpcionDeseleccionada;
        if (boton->objectName() == QLatin1String(caso.elegido)) {
            esperado = opciones->colorOpcionSeleccionada;
            if (caso.accion == Opciones::conectando) {
                // While connecting, the chosen button takes the red, green and blue of the current
                // exit's material but the alpha of the usual chosen colour.
                esperado = editor->MaterialSalida(size_t(caso.salida))->color;
                esperado.setAlpha(opciones->colorOpcionSeleccionada.alpha());
            }
        }
        EXPECT_EQ(Opciones::ColorDe(*boton), esperado) << boton->objectName().toStdString();
    }
    EXPECT_EQ(Opciones::ColorDe(*opciones->informar), QColor(1, 2, 3));
}

// The first 3 enters connecting and keeps the exit; a further 3 while connecting moves it on by
// one. Six of them advance five times: 1, 2, 3, 4 and back to 0. Leaving through 0 and coming back
// keeps exit 2. The unknown 7 is stored as it came.
INSTANTIATE_TEST_SUITE_P(
    Elecciones, OpcionesTest,
    testing::Values(Eleccion{"editar", {0}, Opciones::editando, "editar", 0},
                    Eleccion{"crear", {1}, Opciones::creando, "crear", 0},
                    Eleccion{"crearDosVeces", {1, 1}, Opciones::creando, "crear", 0},
                    Eleccion{"quitar", {2}, Opciones::quitando, "quitar", 0},
                    Eleccion{"conectarNoAvanza", {3}, Opciones::conectando, "conectar", 0},
                    Eleccion{"conectarOtraVezAvanza", {3, 3}, Opciones::conectando, "conectar", 1},
                    Eleccion{"conectarDaLaVuelta", {3, 3, 3, 3, 3, 3}, Opciones::conectando, "conectar", 0},
                    Eleccion{"volverAConectarSigue", {3, 3, 3, 0, 3}, Opciones::conectando, "conectar", 2},
                    Eleccion{"desconocida", {7}, Opciones::Accion(7), "", 0}),
    [](const testing::TestParamInfo<Eleccion>& info) { return std::string(info.param.nombre); });

using OpcionesEstadoTest = EditorFixture;

TEST_F(OpcionesEstadoTest, ChoosingEditingTwiceReleasesTheCurrentScene)
{
    Escena* a = CreaEn({100, 100});
    opciones->EligeAccion(Opciones::creando);
    editor->EditaEscena(a);
    // Coming from another action, editing releases nothing.
    opciones->EligeAccion(Opciones::editando);
    EXPECT_EQ(editor->EscenaActual(), a);
    opciones->EligeAccion(Opciones::editando);
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    EXPECT_EQ(opciones->AccionElegida(), Opciones::editando);
}

TEST_F(OpcionesEstadoTest, OtherActionsReleaseTheCurrentScene)
{
    // The rounds share one editor, so each makes its own scene and goes back to editing first.
    for (qint32 eleccion : {Opciones::creando, Opciones::quitando, Opciones::conectando}) {
        Escena* a = CreaEn({100, 100});
        opciones->EligeAccion(Opciones::editando);
        editor->EditaEscena(a);
        opciones->EligeAccion(eleccion);
        EXPECT_EQ(editor->EscenaActual(), nullptr) << eleccion;
    }
}

TEST_F(OpcionesEstadoTest, EnteringConnectingDropsTheSourceEvenFromConnecting)
{
    Escena* a = CreaEn({100, 100});
    opciones->EligeAccion(Opciones::conectando);
    // With no source yet, acting on a scene while connecting makes it the source.
    editor->AccionaEscena(a);
    ASSERT_EQ(editor->EscenaElegida(), a);
    opciones->EligeAccion(Opciones::conectando);
    EXPECT_EQ(editor->EscenaElegida(), nullptr);
}

TEST_F(OpcionesEstadoTest, ThePaletteFollowsAPointerDraggingIt)
{
    QWidget& paleta = opciones->widget();
    const QPointF antes = opciones->Posicion();
    // The pointer's screen points; the palette sees them in its own coordinates as it moves.
    const QPointF esquina = paleta.mapTo(paleta.window(), QPointF());
    // Takes a point relative to where the palette's corner was before the drag. It is mapped to
    // palette coordinates at each call, since the palette has moved after the previous event and a
    // local point worked out beforehand would be off by that distance.
    const auto envia = [&paleta, esquina](QEvent::Type tipo, QPointF desdeEsquina, Qt::MouseButtons botones) {
        const QPointF punto = paleta.mapFrom(paleta.window(), esquina + desdeEsquina);
        QMouseEvent evento(tipo, punto, paleta.mapToGlobal(punto), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(&paleta, &evento);
    };
    envia(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    envia(QEvent::MouseMove, {45, 25}, Qt::LeftButton);
    envia(QEvent::MouseMove, {85, 45}, Qt::LeftButton);
    envia(QEvent::MouseButtonRelease, {85, 45}, Qt::NoButton);
    EXPECT_NEAR(opciones->Posicion().x(), antes.x() + 80, 1);
    EXPECT_NEAR(opciones->Posicion().y(), antes.y() + 40, 1);
}

TEST_F(OpcionesEstadoTest, ThePaletteFollowsADrag)
{
    const QPointF antes = opciones->Posicion();
    // Grabbed at 10, 5 from the position and taken to 110, 65: the grab offset cancels out,
    // leaving a move of 100, 60.
    opciones->EmpiezaArrastre(antes + QPointF(10, 5));
    opciones->Arrastra(antes + QPointF(110, 65));
    EXPECT_NEAR(opciones->Posicion().x(), antes.x() + 100, 1);
    EXPECT_NEAR(opciones->Posicion().y(), antes.y() + 60, 1);
}

} // namespace
