/*
 * Checks where connectors between scenes run, how thick they are and what they look like once
 * painted. One group reads the transforms of the line, circle and arrow and projects them back to
 * the screen, where they must meet the anchors of the two nodes. The other paints the canvas into
 * an image and compares single pixels with the material colour of the exit. Connectors follow
 * their nodes only when refreshed, so the painting helper refreshes them before it draws.
 */
#include "editor/canvasextensions.h"
#include "tests/editor/editor_fixture.h"

namespace {

struct Pantalla {
    int ancho;
    int alto;
    // Expected thickness in world units, which depends on the shape of the screen.
    float grosor;
};

class ConectorTest : public EditorFixture, public testing::WithParamInterface<Pantalla> {
protected:
    // Takes the place of the base set-up, so the panel is made once, at the size of the case.
    void SetUp() override { Prepara(GetParam().ancho, GetParam().alto); }
};

void ExpectCerca(const QPointF& a, const QPointF& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-2);
    EXPECT_NEAR(a.y(), b.y(), 1e-2);
}

TEST_P(ConectorTest, RunsFromTheExitAnchorToTheEntryAnchorOnThePlaneTenUnitsAhead)
{
    // The expected thickness and the projections below hold only if the camera has taken the
    // panel's size.
    ASSERT_EQ(platform::Camera::main().screen_size(), QSizeF(GetParam().ancho, GetParam().alto));
    Escena* a = CreaEn({150, 150});
    Escena* b = CreaEn({500, 600});
    a->Conecta(1, b);
    editor->EditaEscena(b);
    const Conector& dibujo = *editor->ConectorDe(*a, 1);
    const platform::Camera& camara = platform::Camera::main();
    const QPointF salida = CentroDeAncla(*editor, *a, QStringLiteral("salida1"));
    const QPointF entrada = CentroDeAncla(*editor, *b, QStringLiteral("entrada1"));
    const float w = GetParam().grosor;

    const platform::Transform& linea = dibujo.Linea().transform;
    EXPECT_FLOAT_EQ(linea.scale.x(), w);
    EXPECT_FLOAT_EQ(linea.scale.y(), w);
    EXPECT_NEAR(linea.position.z(), 10, 1e-4);
    // The line's z scale is its full length and its position is its middle, so half the length
    // along the forward axis reaches an end.
    const QVector3D mitad = linea.forward() * (linea.scale.z() * 0.5f);
    // The forward axis points at the exit end; the line spans exactly between the ends.
    ExpectCerca(camara.world_to_screen(linea.position + mitad).toPointF(), salida);
    ExpectCerca(camara.world_to_screen(linea.position - mitad).toPointF(), entrada);

    const platform::Transform& circulo = dibujo.Circulo().transform;
    EXPECT_EQ(circulo.scale, QVector3D(w, w, w));
    ExpectCerca(camara.world_to_screen(circulo.position).toPointF(), salida);
    const platform::Transform& flecha = dibujo.Flecha().transform;
    EXPECT_EQ(flecha.scale, QVector3D(w, w, w));
    ExpectCerca(camara.world_to_screen(flecha.position).toPointF(), entrada);
    // Arrow and circle face opposite ways along the line: the arrow's forward axis points to the
    // exit, the circle's to the entry. A dot product of 1 means the two directions agree.
    const QVector3D haciaSalida = (circulo.position - flecha.position).normalized();
    EXPECT_NEAR(QVector3D::dotProduct(flecha.forward(), haciaSalida), 1, 1e-4);
    EXPECT_NEAR(QVector3D::dotProduct(circulo.forward(), -haciaSalida), 1, 1e-4);
    // The width of every part lies on the plane, facing the camera.
    for (const platform::Transform* parte : {&linea, &circulo, &flecha})
        EXPECT_NEAR(parte->rotation.rotatedVector(QVector3D(1, 0, 0)).z(), 0, 1e-4);
}

// The thickness is 0.05 times width over height: about 0.0889 for 1280 by 720, and 0.05 * 720 /
// 1280 = 0.028125 for 720 by 1280.
INSTANTIATE_TEST_SUITE_P(Pantallas, ConectorTest,
                         testing::Values(Pantalla{1280, 720, 0.05f * 1280.0f / 720.0f},
                                         Pantalla{720, 1280, 0.028125f}),
                         [](const testing::TestParamInfo<Pantalla>& info) {
                             return info.param.ancho > info.param.alto ? "apaisada" : "vertical";
                         });

class ConectorPropioTest : public EditorFixture {
protected:
    // The canvas as it shows now, connectors refreshed, over black.
    QImage Pinta()
    {
        editor->RefrescaConectores();
        QImage imagen(1280, 720, QImage::Format_ARGB32_Premultiplied);
        // A solid ground keeps leftover memory out of the pixels that are compared.
        imagen.fill(Qt::black);
        QPainter pintor(&imagen);
        editor->Lienzo()->paint_into(pintor);
        // The painter has to finish before the image it draws on is handed out.
        pintor.end();
        return imagen;
    }
};

TEST_F(ConectorPropioTest, ASceneLinkedToItselfRunsFromItsOwnExitToItsOwnEntry)
{
    Escena* a = CreaEn({400, 300});
    // Exit 4 pairs with the anchor entrada4 of the same node, so the two ends differ although the
    // scene is one.
    a->Conecta(4, a);
    editor->RefrescaConectores();
    const platform::Camera& camara = platform::Camera::main();
    ExpectCerca(camara.world_to_screen(editor->ConectorDe(*a, 4)->Circulo().transform.position).toPointF(),
                CentroDeAncla(*editor, *a, QStringLiteral("salida4")));
    ExpectCerca(camara.world_to_screen(editor->ConectorDe(*a, 4)->Flecha().transform.position).toPointF(),
                CentroDeAncla(*editor, *a, QStringLiteral("entrada4")));
}

TEST_F(ConectorPropioTest, ConnectorsArePaintedUnderTheNodes)
{
    Escena* a = CreaEn({300, 360});
    Escena* b = CreaEn({900, 360});
    a->Conecta(0, b);
    const QImage imagen = Pinta();
    // Halfway between the nodes the line shows in the colour of exit 0.
    const QPointF salida = CentroDeAncla(*editor, *a, QStringLiteral("salida0"));
    const QPointF entrada = CentroDeAncla(*editor, *b, QStringLiteral("entrada0"));
    const QPoint medio = ((salida + entrada) / 2).toPoint();
    // An exact match also shows that the line is opaque here, since a blend with the black ground
    // would change the colour.
    EXPECT_EQ(imagen.pixelColor(medio).rgb(), editor->MaterialSalida(0)->color.rgb());
}

TEST_F(ConectorPropioTest, AConnectorWhoseEndsAreBothOffTheScreenShowsWhereItCrossesIt)
{
    Escena* a = CreaEn({-2500, 300});
    Escena* b = CreaEn({3800, 420});
    a->Conecta(2, b);
    const QImage imagen = Pinta();
    const QPointF salida = CentroDeAncla(*editor, *a, QStringLiteral("salida2"));
    const QPointF entrada = CentroDeAncla(*editor, *b, QStringLiteral("entrada2"));
    // Across the whole screen, on the line between the two ends.
    for (double x : {40.0, 640.0, 1240.0}) {
        // The share of the way from exit to entry at this x, which then gives the y. With ends at
        // -2500 and 3800, x = 640 would give 3140 / 6300, about 0.5.
        const double t = (x - salida.x()) / (entrada.x() - salida.x());
        const QPoint punto = QPointF(x, salida.y() + t * (entrada.y() - salida.y())).toPoint();
        EXPECT_EQ(imagen.pixelColor(punto).rgb(), editor->MaterialSalida(2)->color.rgb()) << x;
    }
}

TEST_F(ConectorPropioTest, ALinkUnderANodeThatIsNeitherEndShowsOverItDimmedButNotOverItsTexts)
{
    Escena* llegada = CreaEn({200, 360});
    Escena* guarda = CreaEn({640, 360});
    Escena* nueve = CreaEn({1080, 360});
    // The same three nodes without the link, as the picture to compare each pixel with.
    const QImage sinEnlace = Pinta();
    llegada->Conecta(0, nueve);
    const QImage conEnlace = Pinta();
    const QColor color = editor->MaterialSalida(0)->color;
    // The line runs straight along the anchors' row; the keeper's left edge is its entry's.
    const QPointF entrada = CentroDeAncla(*editor, *guarda, QStringLiteral("entrada0"));
    const double borde = entrada.x() - 4;
    // Eleven pixels inside the left edge the node has no text, so the link may show there; the
    // point at 110 lies on a text.
    const QPoint margen(int(borde + 11), int(entrada.y()));
    const QPoint texto(int(borde + 110), int(entrada.y()));
    const QColor encima = conEnlace.pixelColor(margen);
    EXPECT_NE(encima.rgb(), sinEnlace.pixelColor(margen).rgb()) << "drawn over the node";
    EXPECT_NE(encima.rgb(), color.rgb()) << "dimmed";
    EXPECT_EQ(conEnlace.pixelColor(texto).rgb(), sinEnlace.pixelColor(texto).rgb()) << "never over its texts";
    // Between the nodes, and over its own ends, it is drawn as before.
    const QPointF salida = CentroDeAncla(*editor, *llegada, QStringLiteral("salida0"));
    EXPECT_EQ(conEnlace.pixelColor(QPointF((salida.x() + borde) / 2, salida.y()).toPoint()).rgb(),
              color.rgb());
    EXPECT_TRUE(editor->ConectorDe(*guarda, 0) == nullptr);
    // A link between neighbours passes under no other node.
    llegada->Conecta(0, guarda);
    editor->RefrescaConectores();
    EXPECT_TRUE(editor->ConectorDe(*llegada, 0)->over_node_spans.empty());
}

} // namespace
