/*
 * Drives the editor with mouse, touch and key events on its canvas and checks picking, moving,
 * deleting, copying, cutting, duplicating and pasting scenes. SeleccionTest builds a graph of five
 * scenes, and its helpers send the events and read the state back. Tests that change the graph
 * usually take a Grafo first and compare it with the state after an undo. Scenes are told apart by
 * identity, since pasting makes new ones that look like the old. PortapapelesMalo reuses the graph
 * to try clipboard contents that must not be pasted.
 */
#include "editor/seleccionescenas.h"

#include "document/copiaescenas.h"
#include "document/serializacion.h"
#include "editor/escena.h"
#include "platform/engine/log.h"
#include "tests/editor/editor_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <set>

namespace {

// The graph as an author sees it: every scene's values, the start scene and the pan.
struct Grafo {
    std::vector<Documento::DatosEscena> escenas;
    std::optional<qint32> inicio;
    bool operator==(const Grafo&) const = default;
};

// Five scenes, picked out and handled with the mouse and keys on the canvas:
//   a (250,150)  b (550,150)  e (1000,150)
//   c (250,450)               d (850,450)
// a -> b on exit 0, b -> c on exit 1, c -> a on exit 2, d -> a on exit 3; a is the start scene.
class SeleccionTest : public EditorFixture {
protected:
    // The clipboard belongs to the application and outlives a test, so it is emptied before each
    // one. All scenes are made before the first link, since Conecta takes its target as an
    // existing scene. These direct calls leave no steps in the history, which is why the tests can
    // count from zero.
    void SetUp() override
    {
        EditorFixture::SetUp();
        QGuiApplication::clipboard()->clear();
        a = CreaEn({250, 150});
        b = CreaEn({550, 150});
        c = CreaEn({250, 450});
        d = CreaEn({850, 450});
        e = CreaEn({1000, 150});
        a->PoneTitulo(QStringLiteral("Faro"));
        a->PoneDialogo(QStringLiteral("Llueve."));
        a->PoneImagen(QStringLiteral("/imagenes/faro.png"));
        b->PoneTitulo(QStringLiteral("Muelle"));
        a->Conecta(0, b);
        b->Conecta(1, c);
        c->Conecta(2, a);
        d->Conecta(3, a);
        paso();
    }

    // Sends one left-button event straight to the canvas viewport and returns once it is handled.
    // The botones are those held after the event: the left one for a press or a drag, none for a
    // release.
    void Envia(QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones, Qt::KeyboardModifiers teclas)
    {
        QWidget* destino = editor->Lienzo()->viewport();
        QMouseEvent evento(tipo, punto, destino->mapToGlobal(punto), Qt::LeftButton, botones, teclas);
        QApplication::sendEvent(destino, &evento);
    }
    void Toca(QPointF punto, Qt::KeyboardModifiers teclas = Qt::NoModifier)
    {
        Envia(QEvent::MouseButtonPress, punto, Qt::LeftButton, teclas);
        Envia(QEvent::MouseButtonRelease, punto, Qt::NoButton, teclas);
        paso();
    }
    void Arrastra(QPointF desde, QPointF hasta, Qt::KeyboardModifiers teclas = Qt::NoModifier)
    {
        Envia(QEvent::MouseButtonPress, desde, Qt::LeftButton, teclas);
        Envia(QEvent::MouseMove, (desde + hasta) / 2, Qt::LeftButton, teclas);
        Envia(QEvent::MouseMove, hasta, Qt::LeftButton, teclas);
        Envia(QEvent::MouseButtonRelease, hasta, Qt::NoButton, teclas);
        paso();
    }
    // Keys go to the canvas viewport whatever has the focus; the test with an open title field
    // relies on that.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers teclas = Qt::NoModifier)
    {
        QTest::keyClick(editor->Lienzo()->viewport(), tecla, teclas);
        paso();
    }

    std::set<qint32> Elegidas() const
    {
        const QSet<qint32>& elegidas = editor->Seleccion().Identidades();
        return {elegidas.begin(), elegidas.end()};
    }
    std::set<qint32> De(std::initializer_list<const Escena*> escenas) const
    {
        std::set<qint32> identidades;
        for (const Escena* escena : escenas)
            identidades.insert(escena->Identidad());
        return identidades;
    }
    Grafo Estado() const
    {
        Grafo grafo{editor->Modelo().Escenas(), editor->Modelo().Inicio()};
        // Sorts the copy; the model keeps its own order. An undone deletion may put a scene back
        // elsewhere in the list without the graph being any different.
        std::ranges::sort(grafo.escenas, {}, &Documento::DatosEscena::identidad);
        return grafo;
    }
    // The scenes made since `antes`, in the model's order.
    std::vector<Documento::DatosEscena> Nuevas(const Grafo& antes) const
    {
        // Compared by identity alone, as a pasted scene can have the same title, text and picture
        // as its original. The order is kept because tests take the first entry for the copy of a
        // and the second for that of b.
        std::vector<Documento::DatosEscena> nuevas;
        for (const Documento::DatosEscena& datos : editor->Modelo().Escenas())
            if (std::ranges::none_of(antes.escenas,
                                     [&](const auto& vieja) { return vieja.identidad == datos.identidad; }))
                nuevas.push_back(datos);
        return nuevas;
    }

    // Filled by SetUp. Once a test has deleted a scene, its pointer must not be used: keep the
    // identity beforehand and look the scene up with EscenaDeIdentidad after an undo. The same
    // goes for all five once Prepara has set up another editor.
    Escena* a = nullptr;
    Escena* b = nullptr;
    Escena* c = nullptr;
    Escena* d = nullptr;
    Escena* e = nullptr;
};

TEST_F(SeleccionTest, BandShiftClickCtrlAAndEscPickOutExactlyTheirScenes)
{
    // The band holds a and b whole and e only in part.
    Arrastra({100, 50}, {1050, 260}, Qt::ShiftModifier);
    // A node reaches 110 to each side of its position and 75 up and down. So a spans 140 to 360
    // and b 440 to 660 across, inside the band, while e reaches 1110, past the band's end at 1050.
    EXPECT_EQ(Elegidas(), De({a, b}));
    EXPECT_EQ(editor->Lienzo()->pan(), QPointF());
    // A plain drag on the empty canvas still pans, and picks nothing.
    Arrastra({700, 650}, {720, 600});
    EXPECT_NE(editor->Lienzo()->pan(), QPointF());
    EXPECT_EQ(Elegidas(), De({a, b}));
    // Shift+click adds a scene and takes one away; neither is opened for editing.
    Toca(c->Posicion(), Qt::ShiftModifier);
    Toca(a->Posicion(), Qt::ShiftModifier);
    EXPECT_EQ(Elegidas(), De({b, c}));
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Elegidas().empty());
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Elegidas(), De({a, b, c, d, e}));
    // A plain tap on the empty canvas lets them go; picking is not a step to undo.
    Toca({700, 650});
    EXPECT_TRUE(Elegidas().empty());
    // The one step is the pan above, as SetUp leaves the history empty.
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);
}

TEST_F(SeleccionTest, PickedNodesArePaintedMarked)
{
    // Samples one pixel of the node, 5.5 inside its left edge and 33 below its top. Positions
    // serve as viewport points here because nothing has panned the canvas.
    const auto borde = [this](const Escena& escena) {
        const QImage imagen = editor->Lienzo()->viewport()->grab().toImage();
        return imagen.pixelColor((escena.Posicion() + QPointF(-104.5, -42)).toPoint());
    };
    const QColor suelto = borde(*b);
    Toca(b->Posicion(), Qt::ShiftModifier);
    EXPECT_NE(borde(*b), suelto);
    EXPECT_EQ(borde(*c), suelto);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(borde(*b), suelto);
}

TEST_F(SeleccionTest, ALongPressThenDragDrawsABandWhereAQuickDragPans)
{
    // Made once and kept for the whole run, since each call registers another touch device.
    static QPointingDevice* const dedos = QTest::createTouchDevice();
    // Each statement builds its own touch sequence, which is sent when the temporary is destroyed
    // at the end of the statement, so the panel gets four separate events. The hold passes as
    // engine time between the press and the first move; it alone decides between a pan and a band.
    const auto desliza = [&](QPointF desde, QPointF hasta, double espera) {
        QTest::touchEvent(montaje->panel.get(), dedos).press(0, desde.toPoint());
        platform::Engine::instance().step(espera);
        QTest::touchEvent(montaje->panel.get(), dedos).move(0, ((desde + hasta) / 2).toPoint());
        QTest::touchEvent(montaje->panel.get(), dedos).move(0, hasta.toPoint());
        QTest::touchEvent(montaje->panel.get(), dedos).release(0, hasta.toPoint());
        paso();
    };
    desliza({100, 50}, {700, 260}, 0.05);
    EXPECT_TRUE(Elegidas().empty());
    const QPointF pan = editor->Lienzo()->pan();
    EXPECT_NE(pan, QPointF());
    // Held still first: the same stroke draws a band over what now lies under it.
    Tecla(Qt::Key_Escape);
    // The first stroke moved the canvas. Back at zero, the band from 100, 50 to 700, 260 holds a
    // and b whole again.
    editor->Lienzo()->set_pan({});
    desliza({100, 50}, {700, 260}, 2.0);
    EXPECT_EQ(Elegidas(), De({a, b}));
    EXPECT_EQ(editor->Lienzo()->pan(), QPointF());
}

TEST_F(SeleccionTest, DraggingAPickedNodeMovesEveryPickedSceneAsOneStep)
{
    Toca(a->Posicion(), Qt::ShiftModifier);
    Toca(b->Posicion(), Qt::ShiftModifier);
    const Grafo antes = Estado();
    const QPointF desdeA = a->Posicion();
    const QPointF desdeB = b->Posicion();
    const QPointF desdeC = c->Posicion();
    // Pressed without Shift on a node that is already picked, so the group moves and stays picked.
    // The drag sends two moves, to 30, 100 and then 60, 200 from the start, yet must end up as one
    // step.
    Arrastra(desdeA, desdeA + QPointF(60, 200));
    EXPECT_EQ(a->Posicion(), desdeA + QPointF(60, 200));
    EXPECT_EQ(b->Posicion(), desdeB + QPointF(60, 200));
    EXPECT_EQ(c->Posicion(), desdeC);
    EXPECT_EQ(editor->Modelo().DatosDe(b->Identidad())->posicion, desdeB + QPointF(60, 200));
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(b->Posicion(), desdeB);
}

TEST_F(SeleccionTest, DeleteRemovesThePickedScenesAndUndoBringsThemBackWithTheirLinks)
{
    const Grafo antes = Estado();
    Toca(a->Posicion(), Qt::ShiftModifier);
    Toca(b->Posicion(), Qt::ShiftModifier);
    const qint32 idA = a->Identidad();
    Tecla(Qt::Key_Delete);
    const Grafo despues = Estado();
    EXPECT_EQ(editor->CuentaEscenas(), 3);
    EXPECT_TRUE(Elegidas().empty());
    // The start role went on as removing the start scene alone hands it on: to the last left.
    EXPECT_EQ(editor->Modelo().Inicio(), editor->Modelo().Escenas().back().identidad);
    // d's exit 3 led to a, so deleting a has to empty it; otherwise d would lead to an identity
    // that no scene has.
    EXPECT_EQ(editor->Modelo().DatosDe(d->Identidad())->siguientes[3], std::nullopt);
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
    ASSERT_NE(editor->EscenaDeIdentidad(idA), nullptr);
    // The model and the canvas are checked separately: undo must bring back the drawn connector
    // too, not just the link in the values.
    EXPECT_NE(editor->ConectorDe(*editor->EscenaDeIdentidad(d->Identidad()), 3), nullptr);
    Tecla(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Estado(), despues);
}

TEST_F(SeleccionTest, CopyAndPasteKeepInnerLinksDropOuterOnesAndTakeFreshIdentities)
{
    Toca(a->Posicion(), Qt::ShiftModifier);
    Toca(b->Posicion(), Qt::ShiftModifier);
    Tecla(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copiado = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copiado, nullptr);
    EXPECT_TRUE(copiado->hasFormat(Documento::CopiaEscenas::tipo));
    // Beside its own format the copy carries plain text: title and dialogue on a line each, with
    // an empty line between scenes. b has no dialogue and gives its title alone.
    EXPECT_EQ(copiado->text(), QStringLiteral("Faro\nLlueve.\n\nMuelle"));

    const Grafo antes = Estado();
    const QPointF puntero(700, 420);
    // A move with no button held, only to tell the canvas where the pointer is, since the paste
    // takes its place from there.
    Envia(QEvent::MouseMove, puntero, Qt::NoButton, Qt::NoModifier);
    Tecla(Qt::Key_V, Qt::ControlModifier);
    const std::vector<Documento::DatosEscena> nuevas = Nuevas(antes);
    ASSERT_EQ(nuevas.size(), 2u);
    const Documento::DatosEscena& faro = nuevas[0];
    const Documento::DatosEscena& muelle = nuevas[1];
    for (const Documento::DatosEscena& nueva : nuevas)
        EXPECT_TRUE(std::ranges::none_of(antes.escenas,
                                         [&](const auto& v) { return v.identidad == nueva.identidad; }));
    EXPECT_EQ(faro.titulo, QStringLiteral("Faro"));
    EXPECT_EQ(faro.rutaImagen, QStringLiteral("/imagenes/faro.png"));
    // a -> b comes along; b -> c leads outside and a's start role stays with a.
    EXPECT_EQ(faro.siguientes[0], muelle.identidad);
    EXPECT_EQ(muelle.siguientes, Documento::DatosEscena::Siguientes{});
    EXPECT_EQ(editor->Modelo().Inicio(), a->Identidad());
    // The group's top left lies at the pointer; the pasted scenes are the ones picked now.
    const QPointF mitad(110, 75);
    // Positions are centres, so a top left at 700, 420 puts the first copy at 810, 495. The second
    // keeps its distance of 300, 0 and lands at 1110, 495.
    EXPECT_EQ(faro.posicion - mitad, puntero);
    EXPECT_EQ(muelle.posicion - faro.posicion, b->Posicion() - a->Posicion());
    EXPECT_EQ(Elegidas(), (std::set<qint32>{faro.identidad, muelle.identidad}));
    EXPECT_NE(editor->ConectorDe(*editor->EscenaDeIdentidad(faro.identidad), 0), nullptr);
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);

    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
    Tecla(Qt::Key_Y, Qt::ControlModifier);
    // Read afresh after the redo, so the check holds whichever identities the scenes come back
    // with.
    ASSERT_EQ(Nuevas(antes).size(), 2u);
    EXPECT_EQ(Nuevas(antes)[0].siguientes[0], Nuevas(antes)[1].identidad);
}

TEST_F(SeleccionTest, CutTakesThePickedScenesOutAndUndoPutsThemBack)
{
    const Grafo antes = Estado();
    Toca(c->Posicion(), Qt::ShiftModifier);
    Toca(d->Posicion(), Qt::ShiftModifier);
    Tecla(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->CuentaEscenas(), 3);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(Documento::CopiaEscenas::tipo));
    // Copying and removing make one step together, so a single Ctrl+Z takes back the whole cut.
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
    // What was cut pastes back, its own link c -> ... none, d -> a dropped with a left behind.
    Tecla(Qt::Key_V, Qt::ControlModifier);
    const std::vector<Documento::DatosEscena> nuevas = Nuevas(antes);
    ASSERT_EQ(nuevas.size(), 2u);
    for (const Documento::DatosEscena& nueva : nuevas)
        EXPECT_EQ(nueva.siguientes, Documento::DatosEscena::Siguientes{});
}

TEST_F(SeleccionTest, DuplicatePlacesACopyBesideTheOriginalsAndLeavesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    Toca(a->Posicion(), Qt::ShiftModifier);
    Toca(b->Posicion(), Qt::ShiftModifier);
    const Grafo antes = Estado();
    Tecla(Qt::Key_D, Qt::ControlModifier);
    const std::vector<Documento::DatosEscena> nuevas = Nuevas(antes);
    ASSERT_EQ(nuevas.size(), 2u);
    EXPECT_EQ(nuevas[0].siguientes[0], nuevas[1].identidad);
    // Right of the originals, clear of them, on the same line.
    EXPECT_EQ(nuevas[0].posicion.y(), a->Posicion().y());
    // The left edge of the first copy against the right edge of b: b ends at 550 + 110 = 660, so
    // the copy's centre lies at 770 or further.
    EXPECT_GE(nuevas[0].posicion.x() - 110, b->Posicion().x() + 110);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(editor->Historial().CuentaHechos(), 1u);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
}

TEST_F(SeleccionTest, AnotherEditorPastesWhatThisOneCopiedThroughTheSystemClipboard)
{
    Toca(a->Posicion(), Qt::ShiftModifier);
    Toca(b->Posicion(), Qt::ShiftModifier);
    Tecla(Qt::Key_C, Qt::ControlModifier);
    // Another editor over another model: the clipboard is all they share.
    Prepara(1280, 720);
    // Gives the new model a scene of its own, first in the list and the start scene, so that the
    // last check can tell that pasting left the start role alone.
    CreaEn({300, 300});
    paso();
    Tecla(Qt::Key_V, Qt::ControlModifier);
    const std::vector<Documento::DatosEscena>& escenas = editor->Modelo().Escenas();
    ASSERT_EQ(escenas.size(), 3u);
    EXPECT_EQ(escenas[1].titulo, QStringLiteral("Faro"));
    EXPECT_EQ(escenas[1].dialogo, QStringLiteral("Llueve."));
    EXPECT_EQ(escenas[1].rutaImagen, QStringLiteral("/imagenes/faro.png"));
    EXPECT_EQ(escenas[1].siguientes[0], escenas[2].identidad);
    EXPECT_EQ(editor->Modelo().Inicio(), escenas[0].identidad);
}

TEST_F(SeleccionTest, WhileAFieldOfTheEditedNodeHasTheFocusItsKeysActOnItsText)
{
    Toca(b->Posicion(), Qt::ShiftModifier);
    // A tap on a's title opens it with the caret there.
    Toca(a->Posicion());
    ASSERT_EQ(editor->EscenaActual(), a);
    // The tap on a let b go, so this picks it again. Had b still been picked, Shift+click would
    // have dropped it and the check on Elegidas at the end would fail.
    Toca(b->Posicion(), Qt::ShiftModifier);
    auto* titulo = qobject_cast<QLineEdit*>(a->CampoEditado(CambioEdicion::Campo::titulo)->editor());
    ASSERT_NE(titulo, nullptr);
    a->Edicion()->setFocus();
    titulo->setFocus();
    const Grafo antes = Estado();
    // Tecla sends this to the canvas, yet it must reach the title: the text gets selected, and not
    // all five scenes.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(titulo->selectedText(), QStringLiteral("Faro"));
    Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Faro"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(Documento::CopiaEscenas::tipo));
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(a->Valores().titulo, QString());
    Tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("Faro"));
    // The picked scene stayed where it was, and no scene came or went.
    EXPECT_EQ(Elegidas(), De({b}));
    EXPECT_EQ(editor->CuentaEscenas(), 5);
    EXPECT_EQ(Estado().escenas.size(), antes.escenas.size());
}

struct Portapapeles {
    // Becomes the last part of the test's name, where only letters, digits and underscores are
    // allowed.
    const char* caso;
    std::function<void(QMimeData&)> llena;
};

class PortapapelesMalo : public SeleccionTest, public testing::WithParamInterface<Portapapeles> {};

TEST_P(PortapapelesMalo, PastesNothingAndSaysSo)
{
    auto datos = std::make_unique<QMimeData>();
    GetParam().llena(*datos);
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(datos.release());
    const Grafo antes = Estado();
    // Emptied so that only the refused paste can provide the message looked for below.
    platform::Log::clear();
    Tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(editor->Historial().CuentaHechos(), 0u);
    const QStringList mensajes = platform::Log::messages();
    EXPECT_TRUE(std::ranges::any_of(mensajes, [](const QString& m) {
        return m.startsWith(QStringLiteral("Nothing"));
    })) << mensajes.join(QLatin1Char('\n')).toStdString();
}

// Each case gets a stage further than the one before: no scene format at all, bytes that do not
// parse, a text where a table is due, a table without scenes, and a scene list whose one scene
// holds only i. All must be refused before anything reaches the model.
const Portapapeles portapapelesMalos[] = {
    {"plain_text_only", [](QMimeData& d) { d.setText(QStringLiteral("Faro\nLlueve.")); }},
    {"not_serialized", [](QMimeData& d) { d.setData(Documento::CopiaEscenas::tipo, "no scenes here"); }},
    {"a_text_not_a_table",
     [](QMimeData& d) {
         d.setData(Documento::CopiaEscenas::tipo,
                   Quelt::Serializacion::Serializa(Quelt::Valor(QStringLiteral("x"))).value().toUtf8());
     }},
    {"a_table_without_scenes",
     [](QMimeData& d) {
         Quelt::Tabla tabla;
         tabla.Pon(QStringLiteral("v"), qint32(3));
         d.setData(Documento::CopiaEscenas::tipo,
                   Quelt::Serializacion::Serializa(Quelt::Valor(tabla)).value().toUtf8());
     }},
    {"a_scene_of_the_wrong_shape",
     [](QMimeData& d) {
         Quelt::Tabla escena;
         escena.Pon(QStringLiteral("i"), qint32(0));
         Quelt::Tabla tabla;
         tabla.Pon(QStringLiteral("v"), qint32(3));
         tabla.Pon(QStringLiteral("p"), false);
         tabla.Pon(QStringLiteral("le"), Quelt::Lista{Quelt::Valor(escena)});
         tabla.Pon(QStringLiteral("ei"), qint32(0));
         d.setData(Documento::CopiaEscenas::tipo,
                   Quelt::Serializacion::Serializa(Quelt::Valor(tabla)).value().toUtf8());
     }},
};

INSTANTIATE_TEST_SUITE_P(, PortapapelesMalo, testing::ValuesIn(portapapelesMalos),
                         [](const testing::TestParamInfo<Portapapeles>& info) {
                             return std::string(info.param.caso);
                         });

} // namespace
