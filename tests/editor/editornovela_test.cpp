#include "tests/editor/editor_fixture.h"

#include "platform/engine/log.h"
#include "platform/screens/screen_files.h"
#include "platform/screens/widget_clone.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using EditorNovelaTest = EditorFixture;

bool Visible(const QWidget* parte)
{
    return parte && !parte->isHidden();
}

// Whether a node's item paints the start marker where the template places it: anything but the
// node's own fill there, where no other part lies.
bool PintaMarcaDeInicio(const Escena& escena)
{
    QWidget* plantilla = escena.Editor()->Plantilla();
    const auto* marca = plantilla ? plantilla->findChild<QWidget*>(QStringLiteral("iconoInicio")) : nullptr;
    if (!marca || !escena.Nodo())
        return false;
    QImage imagen(escena.Nodo()->boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    escena.Nodo()->paint(&pintor, nullptr, nullptr);
    pintor.end();
    const QRect lugar(marca->mapTo(plantilla, QPoint()), marca->size());
    for (int y = lugar.top(); y <= lugar.bottom(); ++y)
        for (int x = lugar.left(); x <= lugar.right(); ++x)
            if (const QColor color = imagen.pixelColor(x, y);
                color.alpha() == 255 && color != escena.Editor()->ColorEscenaNormal())
                return true;
    return false;
}

TEST_F(EditorNovelaTest, FirstSceneBecomesTheStartSceneAndShowsItsMarkerWhenItStarts)
{
    Escena* a = CreaEn({300, 200});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(editor->EscenaInicio(), a);
    EXPECT_EQ(a->Identidad(), 0);
    EXPECT_TRUE(a->Valores().ciclandoSonido);
    EXPECT_FALSE(a->Valores().rutaImagen.has_value());
    EXPECT_FALSE(a->Valores().rutaSonido.has_value());
    paso();
    EXPECT_TRUE(PintaMarcaDeInicio(*a));
    Escena* b = CreaEn({600, 200});
    paso();
    EXPECT_EQ(b->Identidad(), 1);
    EXPECT_EQ(editor->EscenaInicio(), a);
    EXPECT_FALSE(PintaMarcaDeInicio(*b));
    EXPECT_EQ(editor->CuentaEscenas(), 2);
    // Edited, the start scene shows its marker and its start button among its widgets.
    editor->EditaEscena(a);
    EXPECT_TRUE(Visible(a->IconoInicio()));
    EXPECT_TRUE(Visible(a->BotonInicio()));
    editor->LiberaEscena();
    // The template the nodes are painted from stays off the canvas; the nodes' items are on
    // it, and they have no widgets while they are not being edited.
    ASSERT_NE(editor->Plantilla(), nullptr);
    EXPECT_FALSE(editor->Plantilla()->isVisible());
    EXPECT_TRUE(a->Nodo()->isVisible());
    EXPECT_EQ(a->Widgets(), nullptr);
}

TEST_F(EditorNovelaTest, NewScenesArePlacedUnderThePointer)
{
    Escena* a = CreaEn({300, 200});
    EXPECT_NEAR(a->Posicion().x(), 300, 1e-6);
    EXPECT_NEAR(a->Posicion().y(), 200, 1e-6);
    editor->Lienzo()->set_scale_factor(2);
    Escena* b = CreaEn({500, 100});
    EXPECT_NEAR(b->Posicion().x(), 500, 1e-6);
    EXPECT_NEAR(b->Posicion().y(), 100, 1e-6);
}

TEST_F(EditorNovelaTest, RemovingTheStartSceneHandsTheRoleToTheSceneDrawnOnTop)
{
    Escena* a = CreaEn({100, 100});
    Escena* b = CreaEn({200, 100});
    Escena* c = CreaEn({300, 100});
    // Not the last child: the last child takes over.
    editor->QuitaEscena(a);
    EXPECT_EQ(editor->EscenaInicio(), c);
    EXPECT_EQ(editor->CuentaEscenas(), 2);
    // The last child: the one before it takes over.
    editor->QuitaEscena(c);
    EXPECT_EQ(editor->EscenaInicio(), b);
    EXPECT_TRUE(PintaMarcaDeInicio(*b));
    // The only scene: no start scene, until the next one is created.
    editor->QuitaEscena(b);
    EXPECT_EQ(editor->EscenaInicio(), nullptr);
    EXPECT_EQ(editor->CuentaEscenas(), 0);
    Escena* d = CreaEn({100, 100});
    EXPECT_EQ(editor->EscenaInicio(), d);
    EXPECT_EQ(d->Identidad(), 3);
    paso();
}

TEST_F(EditorNovelaTest, ConnectingChainsLinksAndTappingTheSourceAgainUnlinks)
{
    Escena* a = CreaEn({100, 100});
    Escena* b = CreaEn({400, 100});
    Escena* c = CreaEn({700, 100});
    opciones->EligeAccion(Opciones::conectando);
    opciones->EligeAccion(Opciones::conectando);
    opciones->EligeAccion(Opciones::conectando);
    ASSERT_EQ(editor->SalidaConexion(), 2);
    editor->AccionaEscena(a);
    editor->AccionaEscena(b);
    editor->AccionaEscena(c);
    EXPECT_EQ(a->Siguiente(2), b);
    EXPECT_EQ(b->Siguiente(2), c);
    EXPECT_EQ(c->Siguiente(2), nullptr);
    EXPECT_EQ(editor->EscenaElegida(), c);
    editor->AccionaEscena(c);
    EXPECT_EQ(c->Siguiente(2), nullptr);
    EXPECT_EQ(editor->EscenaElegida(), nullptr);
    EXPECT_EQ(b->Siguiente(2), c);
}

TEST_F(EditorNovelaTest, ARemovedSceneReadsAsEmptyAtOnceAndItsConnectorGoesOnTheNextFrame)
{
    Escena* a = CreaEn({100, 100});
    Escena* b = CreaEn({400, 300});
    a->Conecta(3, b);
    editor->RefrescaConectores();
    ASSERT_TRUE(editor->ConectorDe(*a, 3));
    EXPECT_TRUE(editor->ConectorDe(*a, 3)->is_shown());
    EXPECT_EQ(editor->ConectorDe(*a, 3)->line.material, editor->MaterialSalida(3));
    b->Conecta(0, a);
    editor->RefrescaConectores();
    const size_t dibujos = editor->CapaConectores()->drawing_count();
    editor->EditaEscena(b);
    editor->QuitaEscena(b);
    EXPECT_EQ(a->Siguiente(3), nullptr);
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    EXPECT_EQ(editor->CuentaEscenas(), 1);
    // Its own drawings went with it; the one pointing at it stays until the next frame.
    EXPECT_EQ(editor->CapaConectores()->drawing_count(), dibujos - 1);
    EXPECT_TRUE(editor->ConectorDe(*a, 3)->is_shown());
    paso();
    paso();
    EXPECT_FALSE(editor->ConectorDe(*a, 3)->is_shown());
}

// A removed scene's place goes to the next new scene once the removed one is destroyed.
TEST_F(EditorNovelaTest, AReferenceToADestroyedSceneStaysEmptyWhenItsPlaceIsTakenAgain)
{
    Escena* a = CreaEn({100, 100});
    Escena* b = CreaEn({400, 300});
    a->Conecta(1, b);
    const quint32 lugar = b->Lugar();
    editor->QuitaEscena(b);
    paso();
    Escena* c = CreaEn({600, 300});
    ASSERT_EQ(c->Lugar(), lugar);
    EXPECT_EQ(a->Siguiente(1), nullptr);
    EXPECT_EQ(editor->EscenaEn(2), c);
    a->Conecta(1, c);
    EXPECT_EQ(a->Siguiente(1), c);
    editor->RefrescaConectores();
    EXPECT_TRUE(editor->ConectorDe(*a, 1)->is_shown());
    EXPECT_EQ(editor->ConectorDe(*c, 1), nullptr);
}

TEST_F(EditorNovelaTest, RelinkingReusesTheSameDrawing)
{
    Escena* a = CreaEn({100, 100});
    Escena* b = CreaEn({400, 100});
    Escena* c = CreaEn({400, 400});
    a->Conecta(3, b);
    editor->RefrescaConectores();
    const Conector* dibujo = editor->ConectorDe(*a, 3);
    a->Conecta(3, nullptr);
    editor->RefrescaConectores();
    EXPECT_FALSE(dibujo->is_shown());
    a->Conecta(3, c);
    editor->RefrescaConectores();
    EXPECT_EQ(editor->ConectorDe(*a, 3), dibujo);
    EXPECT_TRUE(dibujo->is_shown());
}

TEST_F(EditorNovelaTest, EditingEnlargesRaisesAndReleasingRestores)
{
    // Wholly in view once enlarged, so that editing it needs no pan.
    Escena* a = CreaEn({400, 300});
    Escena* b = CreaEn({400, 100});
    paso();
    editor->AccionaEscena(a);
    EXPECT_EQ(editor->EscenaActual(), a);
    EXPECT_DOUBLE_EQ(a->Nodo()->scale(), 1.5);
    EXPECT_EQ(editor->NodoEncima(), a->Nodo()) << "drawn on top";
    EXPECT_EQ(editor->EscenaEn(1), a) << "the save order is the order the scenes were made in";
    EXPECT_TRUE(Visible(a->BotonReproducir()));
    EXPECT_NEAR(a->Posicion().x(), 400, 1e-6);
    // A second scene takes over: the first goes back to normal.
    editor->AccionaEscena(b);
    EXPECT_EQ(editor->EscenaActual(), b);
    EXPECT_DOUBLE_EQ(a->Nodo()->scale(), 1.0);
    EXPECT_EQ(a->BotonReproducir(), nullptr);
    // The start marker stays on the start scene only.
    EXPECT_TRUE(PintaMarcaDeInicio(*a));
    EXPECT_EQ(a->Identidad(), 0);
    EXPECT_EQ(b->Identidad(), 1);
}

TEST_F(EditorNovelaTest, TapsOnTheEmptyCanvasFollowTheAction)
{
    Escena* a = CreaEn({100, 100});
    editor->AccionaEscena(a);
    platform::Input::instance().set_pointer({640, 500});
    editor->AccionaLienzo();
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    editor->AccionaLienzo();
    EXPECT_NEAR(opciones->Posicion().x(), 640, 1);
    EXPECT_NEAR(opciones->Posicion().y(), 500, 1);

    opciones->EligeAccion(Opciones::creando);
    editor->AccionaLienzo();
    editor->AccionaLienzo();
    EXPECT_EQ(editor->CuentaEscenas(), 3);
    EXPECT_EQ(opciones->AccionElegida(), Opciones::creando);
    // A tap on a scene while creating edits it.
    editor->AccionaEscena(a);
    EXPECT_EQ(opciones->AccionElegida(), Opciones::editando);
    EXPECT_EQ(editor->EscenaActual(), a);

    opciones->EligeAccion(Opciones::quitando);
    editor->AccionaEscena(editor->EscenaEn(1));
    editor->AccionaEscena(editor->EscenaEn(1));
    EXPECT_EQ(editor->CuentaEscenas(), 1);
    EXPECT_EQ(opciones->AccionElegida(), Opciones::quitando);
    editor->AccionaLienzo();
    EXPECT_EQ(opciones->AccionElegida(), Opciones::editando);
}

TEST_F(EditorNovelaTest, LimpiaEmptiesTheNovelButKeepsTheTitle)
{
    editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Mi novela"));
    editor->Inicia();
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::identidad).size(), 64);
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::identidad),
              editor->LeeCabecera(&Documento::CabeceraNovela::identidad).toLower());
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::creacion).size(), 10);
    editor->PoneCabecera(&Documento::CabeceraNovela::autor, QStringLiteral("Ana"));
    CreaEn({100, 100});
    CreaEn({300, 100});
    editor->PoneSalidaConexion(3);
    editor->Limpia();
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("Mi novela"));
    EXPECT_TRUE(editor->LeeCabecera(&Documento::CabeceraNovela::identidad).isEmpty());
    EXPECT_TRUE(editor->LeeCabecera(&Documento::CabeceraNovela::autor).isEmpty());
    EXPECT_TRUE(editor->LeeCabecera(&Documento::CabeceraNovela::creacion).isEmpty());
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::version), QStringLiteral("1"));
    EXPECT_EQ(editor->SalidaConexion(), 0);
    EXPECT_EQ(editor->CuentaEscenas(), 0);
    EXPECT_EQ(editor->EscenaInicio(), nullptr);
    EXPECT_EQ(CreaEn({100, 100})->Identidad(), 0);
    paso();
}

TEST_F(EditorNovelaTest, DraggingANodeRaisesItAndMovesItsConnectors)
{
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({600, 200});
    a->Conecta(0, b);
    editor->RefrescaConectores();
    const QVector3D antes = editor->ConectorDe(*a, 0)->arrow_head.transform.position;
    b->EmpiezaArrastre({610, 210});
    EXPECT_EQ(editor->NodoEncima(), b->Nodo());
    b->Arrastra({710, 310});
    EXPECT_NEAR(b->Posicion().x(), 700, 1e-6);
    EXPECT_NEAR(b->Posicion().y(), 300, 1e-6);
    EXPECT_NE(editor->ConectorDe(*a, 0)->arrow_head.transform.position, antes);
    a->EmpiezaArrastre({200, 200});
    EXPECT_EQ(editor->NodoEncima(), a->Nodo()) << "drawn on top";
    EXPECT_EQ(editor->EscenaEn(1), a) << "and saved where it was made";
}

TEST_F(EditorNovelaTest, PanningMovesEveryScene)
{
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({600, 300});
    editor->EmpiezaArrastre({100, 100});
    editor->Arrastra({150, 80});
    EXPECT_NEAR(a->Posicion().x(), 250, 1e-6);
    EXPECT_NEAR(a->Posicion().y(), 180, 1e-6);
    EXPECT_NEAR(b->Posicion().x(), 650, 1e-6);
    editor->CentraEscenas();
    EXPECT_NEAR(a->Posicion().x(), 200, 1e-6);
}

} // namespace

namespace {

using EscenaTextosTest = EditorFixture;

TEST_F(EscenaTextosTest, TheSceneBeingEditedTakesTypedTextsAndKeepsThemWhenReleased)
{
    Escena* a = CreaEn({300, 300});
    EXPECT_EQ(a->CampoEditado(CambioEdicion::Campo::titulo), nullptr) << "a node not edited has no fields";
    editor->AccionaEscena(a);
    for (const CambioEdicion::Campo campo :
         {CambioEdicion::Campo::titulo, CambioEdicion::Campo::nombre, CambioEdicion::Campo::dialogo})
        ASSERT_NE(a->CampoEditado(campo), nullptr);
    ASSERT_NE(a->MiniaturaEditada(), nullptr);
    const auto* fondoPlantilla =
        editor->Plantilla()->findChild<platform::ImageElement*>(QStringLiteral("fondo"));
    ASSERT_NE(fondoPlantilla, nullptr);
    EXPECT_EQ(a->MiniaturaEditada()->colour(), fondoPlantilla->colour());
    ASSERT_NE(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), nullptr);
    EXPECT_FALSE(a->CampoEditado(CambioEdicion::Campo::titulo)->editor()->isHidden());
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), QStringLiteral("El puerto"));
    QTest::keyClicks(a->CampoEditado(CambioEdicion::Campo::dialogo)->editor(), QStringLiteral("Llueve."));
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("El puerto"));
    EXPECT_EQ(a->Valores().dialogo, QStringLiteral("Llueve."));
    editor->LiberaEscena();
    EXPECT_EQ(a->CampoEditado(CambioEdicion::Campo::titulo), nullptr) << "its fields are given back";
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("El puerto"));
    // Texts set from outside reach the editor too.
    a->PoneNombre(QStringLiteral("Ana"));
    editor->AccionaEscena(a);
    EXPECT_EQ(static_cast<QLineEdit*>(a->CampoEditado(CambioEdicion::Campo::nombre)->editor())->text(),
              QStringLiteral("Ana"));
}

} // namespace

namespace {

// Presses, moves and releases the left button on the canvas, as a person's finger would.
class ToquesTest : public EditorFixture {
protected:
    void Envia(QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones)
    {
        QWidget* destino = editor->Lienzo()->viewport();
        QMouseEvent evento(tipo, punto, destino->mapToGlobal(punto), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(destino, &evento);
    }
    void Toca(QPointF punto)
    {
        Envia(QEvent::MouseButtonPress, punto, Qt::LeftButton);
        Envia(QEvent::MouseButtonRelease, punto, Qt::NoButton);
    }
    void Arrastra(QPointF desde, QPointF hasta)
    {
        Envia(QEvent::MouseButtonPress, desde, Qt::LeftButton);
        Envia(QEvent::MouseMove, (desde + hasta) / 2, Qt::LeftButton);
        Envia(QEvent::MouseMove, hasta, Qt::LeftButton);
        Envia(QEvent::MouseButtonRelease, hasta, Qt::NoButton);
    }
};

TEST_F(ToquesTest, TapsCreateConnectAndEditScenesThroughTheCanvas)
{
    opciones->EligeAccion(Opciones::creando);
    Toca({300, 300});
    Toca({800, 300});
    ASSERT_EQ(editor->CuentaEscenas(), 2);
    Escena* a = editor->EscenaEn(1);
    Escena* b = editor->EscenaEn(2);
    EXPECT_NEAR(a->Posicion().x(), 300, 1e-6);
    opciones->EligeAccion(Opciones::conectando);
    Toca({300, 300});
    Toca({800, 300});
    EXPECT_EQ(a->Siguiente(0), b);
    opciones->EligeAccion(Opciones::editando);
    Toca({800, 300});
    EXPECT_EQ(editor->EscenaActual(), b);
    // A tap on the empty canvas releases it.
    Toca({600, 650});
    EXPECT_EQ(editor->EscenaActual(), nullptr);
}

TEST_F(ToquesTest, ANodesOwnButtonsEditItMakeItTheStartAndAskForPlayOrActivity)
{
    CreaEn({300, 300});
    Escena* b = CreaEn({800, 300});
    paso();
    std::vector<std::pair<QString, Escena*>> pedidos;
    QObject::connect(editor, &EditorNovela::reproduccionPedida,
                     [&pedidos](Escena* escena) { pedidos.emplace_back(QStringLiteral("play"), escena); });
    QObject::connect(editor, &EditorNovela::actividadPedida, [&pedidos](Escena* escena) {
        pedidos.emplace_back(QStringLiteral("activity"), escena);
    });

    Toca(b->Posicion());
    ASSERT_EQ(editor->EscenaActual(), b);
    QTest::mouseClick(b->BotonInicio(), Qt::LeftButton);
    EXPECT_EQ(editor->EscenaInicio(), b);
    QTest::mouseClick(b->BotonReproducir(), Qt::LeftButton);
    QTest::mouseClick(b->BotonActividad(), Qt::LeftButton);
    EXPECT_EQ(pedidos, (std::vector<std::pair<QString, Escena*>>{{QStringLiteral("play"), b},
                                                                 {QStringLiteral("activity"), b}}));
}

TEST_F(ToquesTest, DraggingMovesANodeOrTheWholeCanvasWithoutTapping)
{
    Escena* a = CreaEn({300, 300});
    Escena* b = CreaEn({800, 300});
    a->Conecta(0, b);
    Arrastra({300, 300}, {400, 450});
    EXPECT_NEAR(a->Posicion().x(), 400, 1e-6);
    EXPECT_NEAR(a->Posicion().y(), 450, 1e-6);
    // The drag did not count as a tap on the scene.
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    const QVector3D circulo = editor->ConectorDe(*a, 0)->Circulo().transform.position;
    Arrastra({600, 650}, {650, 600});
    EXPECT_NEAR(a->Posicion().x(), 450, 1e-6);
    EXPECT_NEAR(b->Posicion().y(), 250, 1e-6);
    EXPECT_NE(editor->ConectorDe(*a, 0)->Circulo().transform.position, circulo);
    EXPECT_EQ(editor->CuentaEscenas(), 2);
}

// What the canvas shows of the links follows a drag from one painted frame to the next: the
// line is where its ends are now, and gone from where they were.
TEST_F(ToquesTest, ALinkIsPaintedWhereADragLeftItsEnds)
{
    Escena* a = CreaEn({300, 300});
    Escena* b = CreaEn({900, 300});
    a->Conecta(0, b);
    paso();
    const auto medio = [this, a, b] {
        return ((CentroDeAncla(*editor, *a, QStringLiteral("salida0")) +
                 CentroDeAncla(*editor, *b, QStringLiteral("entrada0"))) /
                2)
            .toPoint();
    };
    const QColor color = editor->MaterialSalida(0)->color;
    const QColor fondo = editor->Lienzo()->backgroundBrush().color();
    const QPoint antes = medio();
    EXPECT_EQ(editor->Lienzo()->viewport()->grab().toImage().pixelColor(antes).rgb(), color.rgb());
    Arrastra({900, 300}, {900, 600});
    paso();
    const QImage despues = editor->Lienzo()->viewport()->grab().toImage();
    EXPECT_EQ(despues.pixelColor(medio()).rgb(), color.rgb());
    EXPECT_EQ(despues.pixelColor(antes).rgb(), fondo.rgb());
}

// The nodes are items of the canvas's own index: a pan moves the view over them and touches
// none, so a frame finds those in view without walking the rest.
TEST_F(ToquesTest, APanMovesTheViewAndNoNode)
{
    Escena* a = CreaEn({300, 300});
    Escena* lejos = CreaEn({5000, 300});
    paso();
    const QPointF sitio = a->Nodo()->pos();
    Arrastra({600, 650}, {500, 600});
    EXPECT_NEAR(a->Posicion().x(), 200, 1e-6);
    EXPECT_NEAR(a->Posicion().y(), 250, 1e-6);
    EXPECT_EQ(a->Nodo()->pos(), sitio);
    EXPECT_EQ(a->Nodo()->parentItem(), nullptr);
    const QRectF enVista = editor->Lienzo()->mapToScene(editor->Lienzo()->viewport()->rect()).boundingRect();
    const QList<QGraphicsItem*> vistos = editor->Lienzo()->graphics().items(enVista);
    EXPECT_TRUE(vistos.contains(a->Nodo()));
    EXPECT_FALSE(vistos.contains(lejos->Nodo()));
}

// A dragged node places its own connectors, out and in, on each move: none of the others.
TEST_F(ToquesTest, DraggingANodePlacesOnlyItsOwnConnectors)
{
    Escena* a = CreaEn({300, 300});
    Escena* b = CreaEn({800, 300});
    Escena* c = CreaEn({300, 600});
    Escena* d = CreaEn({800, 600});
    a->Conecta(0, b);
    c->Conecta(1, a);
    c->Conecta(2, d);
    b->Conecta(3, d);
    paso();
    const QVector3D lejano = editor->ConectorDe(*b, 3)->Circulo().transform.position;
    const quint64 antes = editor->ConectoresColocados();
    Envia(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    Envia(QEvent::MouseMove, {340, 330}, Qt::LeftButton);
    Envia(QEvent::MouseMove, {380, 360}, Qt::LeftButton);
    paso();
    Envia(QEvent::MouseButtonRelease, {380, 360}, Qt::NoButton);
    paso();
    // Two moves, each placing a's exit and c's exit into a.
    EXPECT_EQ(editor->ConectoresColocados() - antes, 4u);
    EXPECT_NEAR(a->Posicion().x(), 380, 1e-6);
    EXPECT_EQ(editor->ConectorDe(*b, 3)->Circulo().transform.position, lejano);
}

// Scenes made many at once, as a novel loads, within one frame: each node answers taps
// and every later change of its look reaches the canvas.
TEST_F(ToquesTest, ScenesMadeManyInOneFrameAnswerTapsAndRepaintTheirChanges)
{
    std::vector<Escena*> escenas;
    for (int indice = 0; indice < 20; ++indice)
        escenas.push_back(CreaEn(QPointF(140 + (indice % 5) * 240, 90 + (indice / 5) * 170)));
    // Made current in the frame that made it, the last one keeps its buttons.
    editor->EditaEscena(escenas.back());
    paso();
    EXPECT_TRUE(Visible(escenas.back()->BotonReproducir()));
    EXPECT_TRUE(Visible(escenas.back()->BotonActividad()));
    editor->LiberaEscena();
    paso();
    // Points of a node, from its centre: its fill below the dialogue, and its left edge
    // between two entry anchors, where the ring of a connection source lies.
    const QPointF relleno(40, 59);
    const QPointF borde(-104.5, -42);
    const auto colorEn = [this](const Escena& escena, QPointF punto, double escala = 1) {
        const QImage imagen = editor->Lienzo()->viewport()->grab().toImage();
        return imagen.pixelColor((escena.Posicion() + punto * escala).toPoint());
    };
    Escena* tocada = escenas[7];
    EXPECT_EQ(colorEn(*tocada, relleno), editor->ColorEscenaNormal());
    Toca(tocada->Posicion());
    ASSERT_EQ(editor->EscenaActual(), tocada);
    paso();
    EXPECT_EQ(colorEn(*tocada, relleno, 1.5), editor->ColorEscenaEditada());
    EXPECT_EQ(colorEn(*escenas[3], relleno), editor->ColorEscenaNormal());
    // The node paints its anchors where the description places them, exits in their colours.
    const QImage pintado = editor->Lienzo()->viewport()->grab().toImage();
    EXPECT_EQ(pintado.pixelColor(CentroDeAncla(*editor, *escenas[3], QStringLiteral("salida2")).toPoint()),
              editor->MaterialSalida(2)->color);
    editor->LiberaEscena();
    // A change of look alone, at the same size: the ring of the scene a connection starts from.
    opciones->EligeAccion(Opciones::conectando);
    Escena* fuente = escenas[12];
    const QColor antes = colorEn(*fuente, borde);
    Toca(fuente->Posicion());
    ASSERT_EQ(editor->EscenaElegida(), fuente);
    paso();
    EXPECT_NE(colorEn(*fuente, borde), antes);
    EXPECT_EQ(colorEn(*fuente, borde), editor->MaterialSalida(0)->color);
}

// A node that is not being edited paints its thumbnail and its fields itself: on the canvas
// they look as they paint themselves, and a change of the scene repaints the node there.
TEST_F(ToquesTest, ANodeNotEditedShowsItsThumbnailAndFieldsAsTheyPaintThemselves)
{
    Escena* a = CreaEn({300, 200});
    paso();
    // Inside each part's frame, whose corners show what lies under the part: as a copy of the
    // template's part that holds the scene's text paints itself.
    const auto comoSePinta = [this, a](const QString& nombre) {
        const QWidget* modelo = editor->Plantilla()->findChild<QWidget*>(nombre);
        auto copia = platform::clone_widget(*modelo);
        if (!modelo || !copia)
            return false;
        const std::unique_ptr<QWidget> parte(*copia);
        parte->setFont(modelo->font());
        parte->setPalette(modelo->palette());
        const Documento::DatosEscena& datos = a->Valores();
        const std::pair<const char*, QString> textos[] = {
            {"titulo", datos.titulo}, {"nombre", datos.nombre}, {"dialogo", datos.dialogo}};
        for (const auto& [campo, texto] : textos)
            if (nombre == QLatin1String(campo))
                static_cast<platform::TextField*>(parte.get())->setText(texto);
        const QImage lienzo =
            editor->Lienzo()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRectF enNodo(modelo->mapTo(editor->Plantilla(), QPointF()), QSizeF(modelo->size()));
        const QRect enLienzo =
            CanvasExtensions::ElementToScreen(editor->Lienzo()->placement_of(*a->Nodo(), enNodo)).toRect();
        const QImage propio = parte->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return lienzo.copy(enLienzo.adjusted(3, 3, -3, -3)) ==
               propio.copy(QRect(QPoint(), parte->size()).adjusted(3, 3, -3, -3));
    };
    const std::pair<QString, std::function<void()>> cambios[] = {
        {QStringLiteral("titulo"), [a] { a->PoneTitulo(QStringLiteral("Lighthouse")); }},
        {QStringLiteral("nombre"), [a] { a->PoneNombre(QStringLiteral("Ana")); }},
        {QStringLiteral("dialogo"), [a] { a->PoneDialogo(QStringLiteral("The lamp turns above us.")); }},
        {QStringLiteral("dialogo"),
         [a] {
             Documento::DatosEscena nuevos = a->Valores();
             nuevos.dialogo = QStringLiteral("The tide is coming in.");
             a->CambiaValores(nuevos);
         }},
    };
    for (const auto& [parte, cambia] : cambios) {
        cambia();
        paso();
        EXPECT_TRUE(comoSePinta(parte)) << parte.toStdString();
    }
    for (const char* parte : {"fondo", "titulo", "nombre", "dialogo"})
        EXPECT_TRUE(comoSePinta(QLatin1String(parte))) << parte;
    EXPECT_EQ(a->Widgets(), nullptr) << "painted by its item, with no widget";
    // Edited, the fields are the widgets a person types into.
    editor->AccionaEscena(a);
    ASSERT_NE(a->CampoEditado(CambioEdicion::Campo::titulo)->editor(), nullptr);
    EXPECT_TRUE(a->CampoEditado(CambioEdicion::Campo::titulo)->editor()->isVisible());
}

// The start marker, made once its scene is the start, lies under the node's covering button as
// the template orders them: a tap on it is a tap on its scene.
TEST_F(ToquesTest, ATapOnTheStartMarkerIsATapOnItsScene)
{
    Escena* a = CreaEn({300, 300});
    paso();
    ASSERT_TRUE(PintaMarcaDeInicio(*a));
    const QWidget* marca = editor->Plantilla()->findChild<QWidget*>(QStringLiteral("iconoInicio"));
    ASSERT_NE(marca, nullptr);
    const QRectF enNodo(marca->mapTo(editor->Plantilla(), QPointF()), QSizeF(marca->size()));
    Toca(CanvasExtensions::ElementToScreen(editor->Lienzo()->placement_of(*a->Nodo(), enNodo)).center());
    EXPECT_EQ(editor->EscenaActual(), a);
}

// One tap on the dialogue of a node not being edited opens the node for editing and lands in
// the dialogue at the point tapped. The node's widgets come onto the canvas with the editing
// and go when it is left: until then its item paints it.
TEST_F(ToquesTest, ANodeTappedAtTheEdgeOfTheViewIsPannedWhollyIntoViewBelowTheMenu)
{
    const QWidget& menu = *Objeto(QStringLiteral("menu"));
    ASSERT_TRUE(menu.isVisible());
    struct Caso {
        const char* lado;
        QPointF punto;
    };
    const Caso casos[] = {{"under the menu", {640, 30}},
                          {"at the left edge", {40, 360}},
                          {"at the right edge", {1250, 360}},
                          {"at the bottom edge", {640, 700}}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.lado);
        editor->LiberaEscena();
        editor->CentraEscenas();
        Escena* escena = CreaEn(caso.punto);
        paso();
        Toca(caso.punto);
        ASSERT_EQ(editor->EscenaActual(), escena);
        ASSERT_NE(escena->Edicion(), nullptr);
        const QWidget& vista = *editor->Lienzo()->viewport();
        const QRectF nodo =
            editor->Lienzo()->mapFromScene(escena->Edicion()->sceneBoundingRect()).boundingRect();
        const double bajoMenu = vista.mapFromGlobal(menu.mapToGlobal(QPointF(0, menu.height()))).y();
        EXPECT_TRUE(QRectF(vista.rect()).contains(nodo))
            << nodo.left() << "," << nodo.top() << " " << nodo.width() << "x" << nodo.height();
        EXPECT_GE(nodo.top(), bajoMenu);
        editor->QuitaEscena(escena);
        paso();
    }
}

TEST_F(ToquesTest, OneTapOnTheDialogueOfANodeNotEditedEditsItWithTheCaretWhereTapped)
{
    const QString texto = QStringLiteral("The lamp turns.");
    struct Caso {
        const char* nombre;
        // Across the dialogue's first line, from its left edge to its right.
        double fraccion;
        int cursor;
    };
    const Caso casos[] = {{"at its start", 0.02, 0}, {"past its end", 0.98, int(texto.size())}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Escena* a = CreaEn({400, 300});
        a->PoneDialogo(texto);
        paso();
        ASSERT_EQ(a->Edicion(), nullptr);
        EXPECT_EQ(a->Widgets(), nullptr);
        const QWidget* dialogo = editor->Plantilla()->findChild<QWidget*>(QStringLiteral("dialogo"));
        ASSERT_NE(dialogo, nullptr);
        const QRectF campo(dialogo->mapTo(editor->Plantilla(), QPointF()), QSizeF(dialogo->size()));
        const QPointF enNodo(campo.left() + campo.width() * caso.fraccion, campo.top() + 10);
        Toca(CanvasExtensions::ElementToScreen(
                 editor->Lienzo()->placement_of(*a->Nodo(), QRectF(enNodo - QPointF(1, 1), QSizeF(2, 2))))
                 .center());
        ASSERT_EQ(editor->EscenaActual(), a);
        const QPointer<QGraphicsProxyWidget> edicion = a->Edicion();
        ASSERT_NE(edicion, nullptr);
        EXPECT_EQ(edicion->parentItem(), a->Nodo());
        ASSERT_NE(a->Widgets(), nullptr);
        EXPECT_TRUE(a->Widgets()->isVisible());
        auto* escrito =
            qobject_cast<QPlainTextEdit*>(a->CampoEditado(CambioEdicion::Campo::dialogo)->editor());
        ASSERT_NE(escrito, nullptr);
        EXPECT_EQ(escrito->textCursor().position(), caso.cursor);
        // What is typed on the canvas goes into the dialogue there.
        EXPECT_EQ(a->Widgets()->focusWidget(), escrito);
        EXPECT_EQ(editor->Lienzo()->graphics().focusItem(), edicion.data());
        QTest::keyClick(editor->Lienzo()->viewport(), Qt::Key_Q);
        QString escrita = texto;
        escrita.insert(caso.cursor, u'q');
        EXPECT_EQ(a->Valores().dialogo, escrita);
        editor->LiberaEscena();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(edicion, nullptr);
        EXPECT_EQ(a->Edicion(), nullptr);
        EXPECT_EQ(a->Widgets(), nullptr);
        editor->QuitaEscena(a);
        paso();
    }
}

// The node being edited shows its widgets over its item: a press on its frame, between them,
// still drags it, and a tap there leaves it as it is.
TEST_F(ToquesTest, TheNodeBeingEditedIsDraggedByItsFrame)
{
    Escena* a = CreaEn({400, 300});
    editor->EditaEscena(a);
    paso();
    ASSERT_NE(a->Edicion(), nullptr);
    // Below the dialogue, right of the buttons, in the node's coordinates.
    const QPointF enNodo(160, 136);
    const auto enPantalla = [this, a](QPointF punto) {
        return CanvasExtensions::ElementToScreen(
                   editor->Lienzo()->placement_of(*a->Nodo(), QRectF(punto - QPointF(1, 1), QSizeF(2, 2))))
            .center();
    };
    const QPointF desde = enPantalla(enNodo);
    Toca(desde);
    EXPECT_EQ(editor->EscenaActual(), a);
    EXPECT_NEAR(a->Posicion().x(), 400, 1e-6);
    Arrastra(desde, desde + QPointF(60, 40));
    EXPECT_NEAR(a->Posicion().x(), 460, 1e-6);
    EXPECT_NEAR(a->Posicion().y(), 340, 1e-6);
    EXPECT_EQ(editor->EscenaActual(), a);
    EXPECT_NE(a->Edicion(), nullptr);
}

// Two thousand scenes on the canvas make no window of their own: their widgets wait in the
// editor's one holder.
TEST_F(ToquesTest, TwoThousandNodesMakeNoTopLevelWidgetEach)
{
    CreaEn({300, 300});
    paso();
    const qsizetype antes = QApplication::topLevelWidgets().size();
    for (int indice = 0; indice < 2000; ++indice)
        CreaEn(QPointF(140 + (indice % 40) * 240, 90 + (indice / 40) * 170));
    paso();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), antes);
    // Nor does the node being edited keep its window once it is left.
    Escena* editada = editor->EscenaEn(7);
    editor->EditaEscena(editada);
    paso();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), antes + 1);
    editor->LiberaEscena();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), antes);
}

// Only the node being edited has widgets: made as a tap opens it, given back when another takes
// over or the canvas is tapped, and the other nodes have none.
TEST_F(ToquesTest, TheEditedNodesWidgetsComeWithTheEditingAndGoWithIt)
{
    opciones->EligeAccion(Opciones::creando);
    for (const QPointF punto : {QPointF(300, 200), QPointF(700, 200), QPointF(500, 500)})
        Toca(punto);
    ASSERT_EQ(editor->CuentaEscenas(), 3);
    opciones->EligeAccion(Opciones::editando);
    paso();
    // The widgets the canvas shows, each in an item of its own with all its parts under it.
    const auto widgetsEnLienzo = [this] {
        std::vector<std::pair<const QGraphicsItem*, qsizetype>> enLienzo;
        for (QGraphicsItem* item : editor->Lienzo()->graphics().items())
            if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
                enLienzo.emplace_back(proxy->parentItem(),
                                      proxy->widget()->findChildren<QWidget*>().size() + 1);
        return enLienzo;
    };
    const auto entrega = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    EXPECT_TRUE(widgetsEnLienzo().empty());
    const qsizetype sinEdicion = QApplication::allWidgets().size();
    Escena* a = editor->EscenaEn(1);
    Escena* b = editor->EscenaEn(2);
    Escena* c = editor->EscenaEn(3);

    Toca(b->Posicion());
    ASSERT_EQ(editor->EscenaActual(), b);
    auto enLienzo = widgetsEnLienzo();
    ASSERT_EQ(enLienzo.size(), 1u);
    EXPECT_EQ(enLienzo[0].first, b->Nodo());
    // Its fields, thumbnail and buttons at least.
    EXPECT_GE(enLienzo[0].second, 7);
    EXPECT_EQ(QApplication::allWidgets().size() - sinEdicion, enLienzo[0].second);
    EXPECT_EQ(a->Widgets(), nullptr);
    EXPECT_EQ(c->Widgets(), nullptr);

    // Another node taken up: the first one's widgets go, and the new one has as many.
    Toca(a->Posicion());
    entrega();
    ASSERT_EQ(editor->EscenaActual(), a);
    enLienzo = widgetsEnLienzo();
    ASSERT_EQ(enLienzo.size(), 1u);
    EXPECT_EQ(enLienzo[0].first, a->Nodo());
    EXPECT_EQ(QApplication::allWidgets().size() - sinEdicion, enLienzo[0].second);
    EXPECT_EQ(b->Widgets(), nullptr);
    EXPECT_EQ(b->CampoEditado(CambioEdicion::Campo::titulo), nullptr);

    // A tap on the empty canvas leaves the node: no widget stays behind.
    Toca({1000, 650});
    entrega();
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    EXPECT_TRUE(widgetsEnLienzo().empty());
    EXPECT_EQ(a->Widgets(), nullptr);
    EXPECT_EQ(QApplication::allWidgets().size(), sinEdicion);
}

TEST_F(ToquesTest, CtrlAndTheWheelZoomTheCanvasOnTheNextFrame)
{
    Escena* a = CreaEn({400, 200});
    QWidget* destino = editor->Lienzo()->viewport();
    const QPointF punto(640, 360);
    QWheelEvent rueda(punto, destino->mapToGlobal(punto), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(destino, &rueda);
    paso();
    EXPECT_GT(editor->Lienzo()->scale_factor(), 1.0);
    // The scene grows about the screen centre; the wheel alone does nothing.
    EXPECT_LT(a->Posicion().x(), 400);
    const double escala = editor->Lienzo()->scale_factor();
    QWheelEvent sola(punto, destino->mapToGlobal(punto), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(destino, &sola);
    paso();
    EXPECT_DOUBLE_EQ(editor->Lienzo()->scale_factor(), escala);
}

} // namespace

namespace {

// An editor whose scene template is the built-in one with one change, read from a screens
// folder that holds the main screen as it is.
class PlantillaTest : public EditorFixture {
protected:
    void PreparaConPlantilla(const QString& busca, const QString& pone)
    {
        QFile integrada(QStringLiteral(":/screens/escena.ui"));
        ASSERT_TRUE(integrada.open(QIODevice::ReadOnly));
        QString descripcion = QString::fromUtf8(integrada.readAll());
        ASSERT_TRUE(descripcion.contains(busca));
        descripcion.replace(busca, pone);
        QFile propia(carpeta.filePath(QStringLiteral("escena.ui")));
        ASSERT_TRUE(propia.open(QIODevice::WriteOnly));
        propia.write(descripcion.toUtf8());
        propia.close();
        for (const char* pantalla : {"main.ui", "herramientasEditor.ui"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/screens/") + QLatin1String(pantalla),
                                    carpeta.filePath(QLatin1String(pantalla))));
        platform::ScreenFiles::set_folder(carpeta.path());
        Prepara(1280, 720);
    }
    void TearDown() override
    {
        platform::ScreenFiles::set_folder({});
        EditorFixture::TearDown();
    }

    QTemporaryDir carpeta;
};

} // namespace

// Whoever edits the layout with --screens sees their scene node, not the built-in one.
TEST_F(PlantillaTest, SceneNodesComeFromTheScreensFolderWhenOneIsGiven)
{
    ASSERT_NO_FATAL_FAILURE(PreparaConPlantilla(QStringLiteral("<string>\u2605</string>"),
                                                QStringLiteral("<string>Own mark</string>")));
    Escena* escena = CreaEn({300, 200});
    ASSERT_NE(escena, nullptr);
    editor->EditaEscena(escena);
    const auto* marca = qobject_cast<QLabel*>(escena->IconoInicio());
    ASSERT_NE(marca, nullptr);
    EXPECT_EQ(marca->text(), QStringLiteral("Own mark"));
}

// A node with a kind of widget that a copy cannot make is read from its description each time.
TEST_F(PlantillaTest, ANodeTheCopyCannotMakeIsReadAgainAndTheLogSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(
        PreparaConPlantilla(QStringLiteral("<widget class=\"QWidget\" name=\"entrada0\">"),
                            QStringLiteral("<widget class=\"QCheckBox\" name=\"marca\"/>"
                                           "<widget class=\"QWidget\" name=\"entrada0\">")));
    platform::Log::clear();
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({600, 200});
    ASSERT_TRUE(a && b);
    // Each node's widgets are made as it is edited.
    for (Escena* escena : {a, b}) {
        editor->EditaEscena(escena);
        ASSERT_NE(escena->Widgets(), nullptr);
        EXPECT_NE(escena->Widgets()->findChild<QCheckBox*>(QStringLiteral("marca")), nullptr);
    }
    EXPECT_EQ(platform::Log::messages().filter(QStringLiteral("The scene template is read again")).size(), 2);
}
