// The editing canvas as a person meets it: the real main screen, real touches, mouse
// presses and wheel turns delivered to the window, and the canvas drawn over the screen.
#include "app/informacion.h"
#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "editor/listavariables.h"
#include "editor/opciones.h"
#include "platform/canvas/camera.h"
#include "platform/engine/input.h"
#include "platform/screens/localization.h"
#include "tests/app/contraste.h"
#include "tests/app/pantalla.h"
#include "tests/editor/editor_panel.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPainter>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

class EdicionTest : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        platform::Input::instance().reset();
    }
    void TearDown() override
    {
        Pantalla::TearDown();
        platform::Input::instance().reset();
        platform::Camera::main().set_screen_size({1280, 720});
    }

    // Opens the editor from the start screen, as the first run does: the information
    // panel opens beside it.
    void Edita()
    {
        Carga();
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
        Paso();
    }

    EditorNovela& Editor() const { return *Control().editor; }
    platform::Canvas& Lienzo() const { return *Editor().Lienzo(); }

    static QPointingDevice* Dedos()
    {
        static QPointingDevice* const dedos = QTest::createTouchDevice();
        return dedos;
    }
    // Touches on the window, in screen pixels: what a finger on the glass sends.
    QTest::QTouchEventWidgetSequence Toques() const { return QTest::touchEvent(pantalla.get(), Dedos()); }

    // A tap or a drag of the mouse on the window at screen points.
    void Raton(QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones) const
    {
        QWidget* destino = Lienzo().viewport();
        const QPointF local = destino->mapFrom(pantalla.get(), punto);
        QMouseEvent evento(tipo, local, destino->mapToGlobal(local), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(destino, &evento);
    }
    void Toca(QPointF punto) const
    {
        Raton(QEvent::MouseButtonPress, punto, Qt::LeftButton);
        Raton(QEvent::MouseButtonRelease, punto, Qt::NoButton);
    }
    void Rueda(QPointF punto, QPoint giro, Qt::KeyboardModifiers teclas) const
    {
        QWidget* destino = Lienzo().viewport();
        const QPointF local = destino->mapFrom(pantalla.get(), punto);
        QWheelEvent rueda(local, destino->mapToGlobal(local), QPoint(), giro, Qt::NoButton, teclas,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(destino, &rueda);
    }

    // A scene made by a tap while creating.
    Escena* CreaEn(QPointF punto)
    {
        Pulsa(QStringLiteral("crear"));
        Toca(punto);
        return Editor().EscenaEn(Editor().CuentaEscenas());
    }
};

void ExpectCerca(const QPointF& a, const QPointF& b, double margen = 1e-3)
{
    EXPECT_NEAR(a.x(), b.x(), margen);
    EXPECT_NEAR(a.y(), b.y(), margen);
}

// The connector of exit k of `desde` runs between the anchors as they are on the screen now.
void ExpectConectorEnAnclas(EditorNovela& editor, const Escena& desde, int k, const Escena& hasta)
{
    const Conector* dibujo = editor.ConectorDe(desde, k);
    ASSERT_NE(dibujo, nullptr);
    const platform::Camera& camara = platform::Camera::main();
    ExpectCerca(camara.world_to_screen(dibujo->Circulo().transform.position).toPointF(),
                CentroDeAncla(editor, desde, QStringLiteral("salida%1").arg(k)), 1e-2);
    ExpectCerca(camara.world_to_screen(dibujo->Flecha().transform.position).toPointF(),
                CentroDeAncla(editor, hasta, QStringLiteral("entrada%1").arg(k)), 1e-2);
}

TEST_F(EdicionTest, TwoFingersSpreadingApartZoomAndLeaveNoTouchBehindWhenTheyLift)
{
    Edita();
    Escena* escena = CreaEn({400, 200});
    const double antes = Lienzo().scale_factor();
    Toques().press(0, {300, 360}).press(1, {500, 360});
    Paso();
    Toques().move(0, {250, 360}).move(1, {550, 360});
    Paso();
    // The fingers went from 200 to 300 pixels apart, and what lay between them stays there.
    const double escala = Lienzo().scale_factor();
    EXPECT_NEAR(escala, antes + 100 * 0.01, 1e-6);
    ExpectCerca(escena->Posicion(),
                QPointF(400, 360) + (QPointF(400, 200) - QPointF(400, 360)) * escala / antes);
    Toques().release(0, {250, 360}).release(1, {550, 360});
    Paso();
    EXPECT_TRUE(platform::Input::instance().touches().empty());

    // With the fingers gone, the wheel with Ctrl pinches again.
    const double despues = Lienzo().scale_factor();
    Rueda({400, 360}, {0, 120}, Qt::ControlModifier);
    Paso();
    EXPECT_GT(Lienzo().scale_factor(), despues);
}

TEST_F(EdicionTest, TheFitButtonOfTheMenuShowsEveryScene)
{
    Edita();
    CreaEn({-1500, 300});
    CreaEn({2600, 1400});
    const auto todasALaVista = [this] {
        const QRectF vista = Lienzo().shown_scene_rect();
        EditorNovela& editor = *Control().editor;
        for (int indice = 1; indice <= editor.CuentaEscenas(); ++indice)
            if (!vista.contains(editor.EscenaEn(indice)->Nodo()->sceneBoundingRect()))
                return false;
        return true;
    };
    ASSERT_FALSE(todasALaVista());
    Pulsa(QStringLiteral("menuAjustar"));
    Paso();
    EXPECT_TRUE(todasALaVista());
    EXPECT_LT(Lienzo().scale_factor(), 1);
}

// The fit puts the graph in the part of the canvas no menu covers, whichever way the graph is
// longer: no node lies under the novel menu at the top nor under the action menu at the bottom.
TEST_F(EdicionTest, TheFitKeepsEverySceneClearOfTheMenus)
{
    const std::vector<std::pair<const char*, std::vector<QPointF>>> grafos = {
        {"tall", {{600, -2500}, {700, 300}, {640, 3200}}},
        {"wide", {{-3000, 200}, {640, 360}, {4200, 500}}},
        {"both", {{-2000, -1800}, {3000, 2400}}},
    };
    for (const auto& [nombre, puntos] : grafos) {
        SCOPED_TRACE(nombre);
        Pantalla::TearDown();
        Pantalla::SetUp();
        Edita();
        for (const QPointF& punto : puntos)
            CreaEn(punto);
        Editor().LiberaEscena();
        Pulsa(QStringLiteral("menuAjustar"));
        Paso();
        QWidget& vista = *Lienzo().viewport();
        const QRectF libre = Editor().AreaLibre();
        EXPECT_TRUE(QRectF(vista.rect()).contains(libre));
        for (const char* menu : {"menuNovela", "menu", "opciones"}) {
            const QWidget& tapa = *Objeto(QString::fromLatin1(menu));
            if (!tapa.isVisible())
                continue;
            const QRectF sobreLienzo(vista.mapFromGlobal(tapa.mapToGlobal(QPointF())), tapa.size());
            EXPECT_FALSE(sobreLienzo.intersects(libre)) << menu;
        }
        for (int indice = 1; indice <= Editor().CuentaEscenas(); ++indice) {
            const QRectF nodo =
                Lienzo().mapFromScene(Editor().EscenaEn(indice)->Nodo()->sceneBoundingRect()).boundingRect();
            EXPECT_TRUE(libre.contains(nodo))
                << "scene " << indice << " at " << nodo.top() << " to " << nodo.bottom() << " of "
                << libre.top() << " to " << libre.bottom();
        }
    }
}

TEST_F(EdicionTest, OneFingerStillTapsAndDragsThroughTheCanvas)
{
    Edita();
    Pulsa(QStringLiteral("crear"));
    Toques().press(0, {300, 300});
    Toques().release(0, {300, 300});
    Paso();
    ASSERT_EQ(Editor().CuentaEscenas(), 1);
    Escena* escena = Editor().EscenaEn(1);
    ExpectCerca(escena->Posicion(), {300, 300});

    // A finger that moves drags the node and is no tap on it.
    Pulsa(QStringLiteral("editar"));
    Toques().press(0, {300, 300});
    Toques().move(0, {340, 330});
    Toques().move(0, {400, 380});
    Toques().release(0, {400, 380});
    Paso();
    ExpectCerca(escena->Posicion(), {400, 380});
    EXPECT_EQ(Editor().EscenaActual(), nullptr);
    Toques().press(0, {400, 380});
    Toques().release(0, {400, 380});
    EXPECT_EQ(Editor().EscenaActual(), escena);
}

TEST_F(EdicionTest, CtrlAndTheWheelZoomAboutThePointerAndTheConnectorsFollow)
{
    Edita();
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({500, 500});
    Pulsa(QStringLiteral("conectar"));
    Toca({300, 200});
    Toca({500, 500});
    ASSERT_EQ(a->Siguiente(0), b);
    Paso();

    Rueda({300, 200}, {0, 120}, Qt::ControlModifier);
    Paso();
    Paso();
    const double escala = Lienzo().scale_factor();
    ASSERT_GT(escala, 1.0);
    ExpectCerca(a->Posicion(), {300, 200});
    ExpectCerca(b->Posicion(), QPointF(300, 200) + QPointF(200, 300) * escala);
    ExpectConectorEnAnclas(Editor(), *a, 0, *b);
}

TEST_F(EdicionTest, ThePlainWheelPansTheCanvas)
{
    Edita();
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({500, 500});
    a->Conecta(2, b);
    Rueda({600, 300}, {0, -120}, Qt::NoModifier);
    Paso();
    EXPECT_DOUBLE_EQ(Lienzo().scale_factor(), 1.0);
    // Turning the wheel towards oneself moves the view down the canvas: the scenes go up.
    EXPECT_LT(a->Posicion().y(), 200);
    EXPECT_DOUBLE_EQ(a->Posicion().x(), 300);
    ExpectCerca(b->Posicion() - a->Posicion(), {200, 300});
    ExpectConectorEnAnclas(Editor(), *a, 2, *b);
}

TEST_F(EdicionTest, TheInformationPanelLiesOverTheCanvasAndMovesNoSceneNorThinsAConnector)
{
    Edita();
    QWidget& informacion = Control().informacion->widget();
    ASSERT_TRUE(informacion.isVisible());
    EXPECT_EQ(QRect(Lienzo().mapTo(pantalla.get(), QPoint()), Lienzo().size()), pantalla->rect());
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({500, 450});
    Pulsa(QStringLiteral("conectar"));
    Pulsa(QStringLiteral("conectar"));
    Toca({200, 200});
    Toca({500, 450});
    ASSERT_EQ(a->Siguiente(1), b);
    const QPointF lugarA = a->Posicion();
    const QPointF lugarB = b->Posicion();
    // The screen's shape sets the thickness: 0.05 at 1280 by 720.
    const float grosor = 0.05f * 1280.0f / 720.0f;
    EXPECT_FLOAT_EQ(Editor().ConectorDe(*a, 1)->Linea().transform.scale.x(), grosor);

    for (const char* boton : {"cerrarInformacion", "informar"}) {
        SCOPED_TRACE(boton);
        Pulsa(QString::fromLatin1(boton));
        Paso();
        Paso();
        ExpectCerca(a->Posicion(), lugarA);
        ExpectCerca(b->Posicion(), lugarB);
        EXPECT_FLOAT_EQ(Editor().ConectorDe(*a, 1)->Linea().transform.scale.x(), grosor);
        ExpectConectorEnAnclas(Editor(), *a, 1, *b);
    }
    EXPECT_TRUE(informacion.isVisible());
    // The editor's menus keep clear of the panel.
    const QWidget* menu = Objeto(QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    const QRect menus(menu->mapTo(pantalla.get(), QPoint()), menu->size());
    EXPECT_FALSE(menus.intersects(informacion.geometry()));
}

TEST_F(EdicionTest, ThePaletteStaysWhereATapPutItWhenItsLayerIsLaidOutAgain)
{
    Edita();
    Opciones& opciones = *MenuAcciones();
    const QPointF primero = opciones.Posicion();
    Toca({300, 450});
    ExpectCerca(opciones.Posicion(), {300, 450}, 1);
    for (const char* boton : {"cerrarInformacion", "informar"}) {
        Pulsa(QString::fromLatin1(boton));
        Paso();
        ExpectCerca(opciones.Posicion(), {300, 450}, 1);
    }
    EXPECT_NE(opciones.Posicion(), primero);
}

TEST_F(EdicionTest, ADoubleClickOnTheEmptyCanvasMovesThePaletteButPressesNoneOfItsButtons)
{
    Edita();
    QWindow* ventana = pantalla->windowHandle();
    ASSERT_NE(ventana, nullptr);
    const QPoint punto(300, 450);
    QTest::mouseClick(ventana, Qt::LeftButton, Qt::NoModifier, punto);
    ExpectCerca(MenuAcciones()->Posicion(), punto, 1);
    // The second click lands on the palette, on whichever button is now under the pointer.
    ASSERT_TRUE(MenuAcciones()->widget().isAncestorOf(pantalla->childAt(punto)));
    QTest::mouseDClick(ventana, Qt::LeftButton, Qt::NoModifier, punto);
    EXPECT_EQ(MenuAcciones()->AccionElegida(), Opciones::editando);
    // Later, a press on the palette is the palette's.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(ventana, Qt::LeftButton, Qt::NoModifier, punto);
    EXPECT_NE(MenuAcciones()->AccionElegida(), Opciones::editando);
}

TEST_F(EdicionTest, AnEmptyCanvasSaysHowToBeginAndTheHintTakesNoTap)
{
    Edita();
    auto* pista = Objeto<QLabel>(QStringLiteral("pistaLienzo"));
    ASSERT_NE(pista, nullptr);
    EXPECT_TRUE(pista->isVisible());
    EXPECT_EQ(pista->text(), QStringLiteral("Create, then tap the canvas"));
    const QPoint centro = QRect(pista->mapTo(pantalla.get(), QPoint()), pista->size()).center();
    EXPECT_EQ(pantalla->childAt(centro), Lienzo().viewport());

    Escena* escena = CreaEn(centro);
    ASSERT_NE(escena, nullptr);
    Paso();
    EXPECT_TRUE(pista->isHidden());
    Pulsa(QStringLiteral("quitar"));
    Toca(centro);
    Paso();
    Paso();
    EXPECT_EQ(Editor().CuentaEscenas(), 0);
    EXPECT_TRUE(pista->isVisible());
    ASSERT_TRUE(platform::Localization::instance().set_language(QStringLiteral("Spanish")));
    EXPECT_EQ(pista->text(), QStringLiteral("Crear, y luego toca el lienzo"));
}

TEST_F(EdicionTest, TheConnectButtonNamesTheExitAndTheSourceSceneIsMarked)
{
    Edita();
    Escena* a = CreaEn({300, 250});
    Escena* b = CreaEn({600, 450});
    auto* conectar = Objeto<QAbstractButton>(QStringLiteral("conectar"));
    EXPECT_EQ(conectar->text(), QStringLiteral("Connect"));
    Pulsa(QStringLiteral("conectar"));
    EXPECT_EQ(conectar->text(), QStringLiteral("Connect · 1"));
    Pulsa(QStringLiteral("conectar"));
    EXPECT_EQ(conectar->text(), QStringLiteral("Connect · 2"));
    ASSERT_TRUE(platform::Localization::instance().set_language(QStringLiteral("Spanish")));
    EXPECT_EQ(conectar->text(), QStringLiteral("Conectar · 2"));
    ASSERT_TRUE(platform::Localization::instance().set_language(QStringLiteral("English")));

    // The frame's left edge between the first two entry anchors: the source's ring is drawn there.
    const QColor salida1 = Editor().MaterialSalida(1)->color;
    const auto marco = [this](Escena* escena) {
        // A frame lets the nodes' pending repaints through.
        Paso();
        const QRectF nodo = escena->Nodo()->sceneBoundingRect();
        const QPoint punto = Lienzo().mapFromScene(QPointF(nodo.left() + 5.5, nodo.top() + 33));
        QImage imagen(Lienzo().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter pintor(&imagen);
        Lienzo().paint_into(pintor);
        pintor.end();
        return imagen.pixelColor(punto).rgb();
    };
    const QRgb sinMarca = marco(a);
    EXPECT_NE(sinMarca, salida1.rgb());
    Toca({300, 250});
    ASSERT_EQ(Editor().EscenaElegida(), a);
    EXPECT_EQ(marco(a), salida1.rgb());
    Toca({600, 450});
    EXPECT_EQ(a->Siguiente(1), b);
    EXPECT_EQ(marco(a), sinMarca);
    EXPECT_EQ(marco(b), salida1.rgb());
    // Leaving connecting drops the source and its mark, and the button says no exit.
    Pulsa(QStringLiteral("editar"));
    EXPECT_EQ(marco(b), sinMarca);
    EXPECT_EQ(conectar->text(), QStringLiteral("Connect"));
}

// Loading a novel makes its just-made start scene current in the frame that made it.
TEST_F(EdicionTest, ASceneMadeCurrentInTheFrameItWasCreatedKeepsItsPlayAndActivityButtons)
{
    Edita();
    Escena* escena = Editor().CreaEscena();
    ASSERT_NE(escena, nullptr);
    Editor().AccionaEscena(escena);
    Paso();
    Paso();
    ASSERT_EQ(Editor().EscenaActual(), escena);
    EXPECT_TRUE(escena->BotonReproducir()->isVisible());
    EXPECT_TRUE(escena->BotonActividad()->isVisible());
    EXPECT_TRUE(escena->BotonInicio()->isVisible());
    EXPECT_TRUE(escena->IconoInicio()->isVisible());
    Editor().LiberaEscena();
    // Left, the node gives its widgets back and is painted by its item.
    EXPECT_EQ(escena->BotonReproducir(), nullptr);
    EXPECT_EQ(escena->Widgets(), nullptr);
}

TEST_F(EdicionTest, AnArrowHeadEndsAtItsTargetsEntryAnchorAndNeverOverItsTexts)
{
    Edita();
    // The target in the middle; its sources before it, beyond it, and above and below either.
    Escena* destino = CreaEn({330, 300});
    struct Caso {
        const char* lado;
        QPointF fuente;
    };
    const Caso casos[] = {{"before", {20, 320}},        {"beyond", {640, 320}},
                          {"beyond, above", {560, 80}}, {"beyond, below", {560, 560}},
                          {"before, above", {60, 80}},  {"before, below", {60, 560}}};
    std::vector<Escena*> fuentes;
    for (const Caso& caso : casos)
        fuentes.push_back(CreaEn(caso.fuente));
    Editor().LiberaEscena();
    Paso();
    const auto pinta = [this] {
        QImage imagen(Lienzo().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter pintor(&imagen);
        Lienzo().paint_into(pintor);
        return imagen;
    };
    const QImage sinEnlaces = pinta();
    // The target's texts where the canvas shows them.
    QList<QRect> textos;
    const AspectoNodo& aspecto = Editor().Aspecto();
    for (const platform::TextField* campo :
         {aspecto.titulo.data(), aspecto.nombre.data(), aspecto.dialogo.data()})
        textos << Lienzo()
                      .mapFromScene(destino->Nodo()->sceneTransform().map(QRectF(campo->geometry())))
                      .boundingRect();
    for (size_t indice = 0; indice < fuentes.size(); ++indice) {
        SCOPED_TRACE(casos[indice].lado);
        for (size_t salida = 0; salida < Escena::salidas_por_escena; ++salida)
            fuentes[indice]->Conecta(salida, destino);
        Editor().RefrescaConectores();
        const QImage conEnlaces = pinta();
        for (const QRect& texto : textos)
            for (int y = texto.top(); y <= texto.bottom(); ++y)
                for (int x = texto.left(); x <= texto.right(); ++x)
                    ASSERT_EQ(conEnlaces.pixel(x, y), sinEnlaces.pixel(x, y)) << x << ", " << y;
        // Each head is seen, its tip at the entry anchor.
        for (size_t salida = 0; salida < Escena::salidas_por_escena; ++salida) {
            const platform::Transform& flecha =
                Editor().ConectorDe(*fuentes[indice], salida)->Flecha().transform;
            const platform::Camera& camara = platform::Camera::main();
            const QPointF punta = camara.world_to_screen(flecha.position).toPointF();
            ExpectCerca(punta, CentroDeAncla(Editor(), *destino, QStringLiteral("entrada%1").arg(salida)),
                        1e-2);
            // Halfway along the head, which is three of its widths long.
            const QPointF ancho =
                camara.world_to_screen(flecha.position + flecha.forward() * flecha.scale.z()).toPointF() -
                punta;
            EXPECT_EQ(conEnlaces.pixelColor((punta + ancho * 1.5).toPoint()).rgb(),
                      Editor().MaterialSalida(int(salida))->color.rgb())
                << salida;
        }
        for (size_t salida = 0; salida < Escena::salidas_por_escena; ++salida)
            fuentes[indice]->Conecta(salida, nullptr);
    }
}

// The variables list over the canvas: each of its texts stands out from its ground, Close takes
// no more room than its word, and the list keeps its place when the canvas's hint goes.
TEST_F(EdicionTest, TheVariablesListReadsClearlyAndKeepsItsPlace)
{
    Edita();
    // The guide beside the canvas on a first run is closed, as an author does.
    Pulsa(QStringLiteral("cerrarInformacion"));
    Pulsa(QStringLiteral("menuVariables"));
    Paso();
    ListaVariables* lista = Editor().Variables();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->EstaVisible());
    QWidget& tarjeta = *lista->Tarjeta();
    const QRect situada = tarjeta.geometry();
    EXPECT_LT(situada.width(), pantalla->width() / 2) << "the list stands beside the canvas, not over it";
    ASSERT_TRUE(Objeto(QStringLiteral("pistaLienzo"))->isVisible());

    // A question that keeps a name and a greeting that shows it; the canvas's hint goes.
    Escena* pregunta = CreaEn({300, 300});
    pregunta->PoneActividad(TipoActividad::pregunta);
    Documento::DatosEscena valores = pregunta->Valores();
    valores.titulo = QStringLiteral("Ask");
    valores.variablePregunta = QStringLiteral("nombre");
    pregunta->CambiaValores(valores);
    Escena* saludo = CreaEn({600, 500});
    saludo->PoneDialogo(QStringLiteral("Hello %nombre%"));
    Editor().LiberaEscena();
    Paso();
    ASSERT_TRUE(Objeto(QStringLiteral("pistaLienzo"))->isHidden());
    EXPECT_EQ(tarjeta.geometry(), situada) << "the list is not stretched over the panel";

    Pulsa(QStringLiteral("menuVariables"));
    Pulsa(QStringLiteral("menuVariables"));
    Paso();
    ASSERT_TRUE(lista->EstaVisible());
    auto* cerrar = tarjeta.findChild<QPushButton*>(QStringLiteral("cerrarVariables"));
    ASSERT_NE(cerrar, nullptr);
    EXPECT_EQ(cerrar->width(), cerrar->sizeHint().width());

    const QImage imagen = pantalla->grab().toImage();
    int textos = 0;
    for (const QLabel* etiqueta : tarjeta.findChildren<QLabel*>()) {
        if (!etiqueta->isVisible() || etiqueta->text().isEmpty())
            continue;
        ++textos;
        const QRect area(etiqueta->mapTo(pantalla.get(), etiqueta->contentsRect().topLeft()),
                         etiqueta->contentsRect().size());
        EXPECT_GE(ContrasteDeTexto(imagen, area), 4.5) << etiqueta->text().toStdString();
    }
    for (const QPushButton* boton : tarjeta.findChildren<QPushButton*>()) {
        ++textos;
        const QRect dentro = boton->rect().adjusted(5, 5, -5, -5);
        const QRect area(boton->mapTo(pantalla.get(), dentro.topLeft()), dentro.size());
        EXPECT_GE(ContrasteDeTexto(imagen, area), 4.5) << boton->text().toStdString();
    }
    // The title, the name, two group lines, one link each and Close.
    EXPECT_EQ(textos, 7);

    // In a phone's window, where the menus take two rows, the list lies between them.
    pantalla->resize(360, 640);
    Paso();
    const QRect enVentana(tarjeta.mapTo(pantalla.get(), QPoint()), tarjeta.size());
    EXPECT_TRUE(pantalla->rect().contains(enVentana));
    for (const char* menu : {"menuNovela", "menu", "opciones"}) {
        const QWidget& tapa = *Objeto(QString::fromLatin1(menu));
        const QRect tapada(tapa.mapTo(pantalla.get(), QPoint()), tapa.size());
        EXPECT_FALSE(tapa.isVisible() && tapada.intersects(enVentana)) << menu;
    }
}

} // namespace
