// The editor's tools on the real screen description, used through its bars and real pointer events:
// tidy, the grid, the links of the scene singled out, and the list of variables.
#include "editor/listavariables.h"
#include "tests/editor/editor_fixture.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace {

class HerramientasTest : public EditorFixture {
protected:
    void Envia(QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones)
    {
        QWidget* destino = editor->Lienzo()->viewport();
        const Qt::MouseButton boton = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent evento(tipo, punto, destino->mapToGlobal(punto), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(destino, &evento);
    }
    void Arrastra(QPointF desde, QPointF hasta)
    {
        Envia(QEvent::MouseButtonPress, desde, Qt::LeftButton);
        Envia(QEvent::MouseMove, (desde + hasta) / 2, Qt::LeftButton);
        Envia(QEvent::MouseMove, hasta, Qt::LeftButton);
        Envia(QEvent::MouseButtonRelease, hasta, Qt::NoButton);
        paso();
    }
    void Pulsa(const char* nombre)
    {
        auto* boton = Objeto<QAbstractButton>(QString::fromLatin1(nombre));
        ASSERT_NE(boton, nullptr) << nombre;
        QTest::mouseClick(boton, Qt::LeftButton);
        paso();
    }
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers teclas)
    {
        QTest::keyClick(montaje->panel.get(), tecla, teclas);
        paso();
    }
    std::vector<QPointF> Posiciones() const
    {
        std::vector<QPointF> posiciones;
        for (const Documento::DatosEscena& datos : editor->Modelo().Escenas())
            posiciones.push_back(datos.posicion);
        return posiciones;
    }
};

TEST_F(HerramientasTest, TidyMakesColumnsByDistanceWithTheUnreachedLastAndUndoesInOneStep)
{
    // In the model's order: the start, two of its targets, a scene both lead to (which leads
    // back), one no link reaches and one that only leads to the start.
    Escena* inicio = CreaEn({300, 300});
    Escena* b = CreaEn({900, 100});
    Escena* c = CreaEn({200, 600});
    Escena* d = CreaEn({700, 650});
    Escena* suelta = CreaEn({1100, 500});
    Escena* haciaInicio = CreaEn({500, 120});
    inicio->Conecta(0, c);
    inicio->Conecta(2, b);
    b->Conecta(0, d);
    c->Conecta(1, d);
    d->Conecta(4, inicio);
    haciaInicio->Conecta(0, inicio);
    paso();
    const std::vector<QPointF> antes = Posiciones();
    const size_t pasos = editor->Historial().CuentaHechos();

    Pulsa("menuOrdenar");

    const QPointF origen = antes[0];
    const QSizeF nodo = editor->Aspecto().tamanno;
    const double columna = nodo.width() + 80;
    const double fila = nodo.height() + 40;
    const auto en = [&](int c, int f) { return origen + QPointF(c * columna, f * fila); };
    // Within column 1, the model's order: b before c.
    const std::vector<std::pair<Escena*, QPointF>> esperadas = {{inicio, en(0, 0)}, {b, en(1, 0)},
                                                                {c, en(1, 1)},      {d, en(2, 0)},
                                                                {suelta, en(3, 0)}, {haciaInicio, en(3, 1)}};
    for (const auto& [escena, lugar] : esperadas) {
        EXPECT_EQ(escena->Valores().posicion, lugar) << escena->Identidad();
        EXPECT_NEAR(escena->Posicion().x(), lugar.x(), 1e-6) << "the node stands where the model says";
        EXPECT_NEAR(escena->Posicion().y(), lugar.y(), 1e-6);
    }
    EXPECT_EQ(editor->Historial().CuentaHechos(), pasos + 1);

    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Posiciones(), antes);
    EXPECT_NEAR(b->Posicion().x(), 900, 1e-6);
    Tecla(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(b->Valores().posicion, en(1, 0));
    // A tidy graph tidied again moves nothing and makes no step.
    Pulsa("menuOrdenar");
    EXPECT_EQ(editor->Historial().CuentaHechos(), pasos + 1);
}

TEST_F(HerramientasTest, WithTheGridOnADroppedNodeLandsOnItAndOneUndoTakesTheWholeMoveBack)
{
    Escena* a = CreaEn({300, 300});
    paso();
    Arrastra({300, 300}, {417, 333});
    EXPECT_EQ(a->Valores().posicion, QPointF(417, 333)) << "off the grid, a node stays where dropped";

    Pulsa("menuRejilla");
    ASSERT_EQ(editor->RejillaElegida(), EditorNovela::Rejilla::ajustada);
    Arrastra({417, 333}, {551, 289});
    EXPECT_EQ(a->Valores().posicion, QPointF(560, 280));
    EXPECT_NEAR(a->Posicion().x(), 560, 1e-6);
    Tecla(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->Valores().posicion, QPointF(417, 333));

    Pulsa("menuRejilla");
    EXPECT_EQ(editor->RejillaElegida(), EditorNovela::Rejilla::libre);
    Arrastra({417, 333}, {451, 309});
    EXPECT_EQ(a->Valores().posicion, QPointF(451, 309));
}

TEST_F(HerramientasTest, TheHoveredOrEditedScenesLinksStandOutAndTheOthersAreDimmed)
{
    Escena* a = CreaEn({250, 250});
    Escena* b = CreaEn({750, 250});
    Escena* c = CreaEn({250, 550});
    Escena* d = CreaEn({750, 550});
    a->Conecta(0, b);
    c->Conecta(1, a);
    c->Conecta(2, d);
    paso();
    enum class Visto { comun, resaltado, atenuado };
    const auto visto = [this](Escena* fuente, int salida) {
        const Conector* conector = editor->ConectorDe(*fuente, salida);
        const platform::SharedMaterial& material = conector->Linea().material;
        if (material == editor->MaterialSalida(size_t(salida)))
            return Visto::comun;
        const QColor propio = editor->MaterialSalida(size_t(salida))->color;
        EXPECT_EQ(material->color.rgb(), propio.rgb()) << "each link keeps its exit's colour";
        return material->color.alpha() < propio.alpha() ? Visto::atenuado : Visto::resaltado;
    };
    const auto sitio = [this](Escena* fuente, int salida) {
        return editor->ConectorDe(*fuente, salida)->Linea().transform.position;
    };
    const QVector3D antes = sitio(c, 2);
    EXPECT_EQ(visto(a, 0), Visto::comun);

    // The pointer over a: its way out and its way in stand out, c's link to d steps back.
    Envia(QEvent::MouseMove, {250, 250}, Qt::NoButton);
    paso();
    EXPECT_EQ(visto(a, 0), Visto::resaltado);
    EXPECT_EQ(visto(c, 1), Visto::resaltado);
    EXPECT_EQ(visto(c, 2), Visto::atenuado);
    EXPECT_EQ(sitio(c, 2), antes) << "a link's look changes, not its place";

    // Off every node, all links are drawn alike again.
    Envia(QEvent::MouseMove, {500, 700}, Qt::NoButton);
    paso();
    for (const auto& [fuente, salida] : {std::pair{a, 0}, {c, 1}, {c, 2}})
        EXPECT_EQ(visto(fuente, salida), Visto::comun);

    // The scene being edited is singled out while the pointer is elsewhere.
    editor->EditaEscena(d);
    paso();
    EXPECT_EQ(visto(c, 2), Visto::resaltado);
    EXPECT_EQ(visto(a, 0), Visto::atenuado);
    editor->LiberaEscena();
    paso();
    EXPECT_EQ(visto(a, 0), Visto::comun);
}

TEST_F(HerramientasTest, TheVariablesListNamesWhereEachIsSetAndShownAndALinkGoesToItsScene)
{
    Pulsa("menuVariables");
    ListaVariables* lista = editor->Variables();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->EstaVisible());
    EXPECT_TRUE(lista->Tarjeta()->findChild<QLabel*>(QStringLiteral("sinVariables"))->isVisible());
    Pulsa("menuVariables");
    EXPECT_FALSE(lista->EstaVisible());

    Escena* pregunta = CreaEn({300, 300});
    pregunta->PoneTitulo(QStringLiteral("Ask"));
    pregunta->PoneActividad(TipoActividad::pregunta);
    Documento::DatosEscena valores = pregunta->Valores();
    valores.variablePregunta = QStringLiteral("nombre");
    pregunta->CambiaValores(valores);
    Escena* saludo = CreaEn({5000, 3000});
    saludo->PoneTitulo(QStringLiteral("Greet"));
    saludo->PoneDialogo(QStringLiteral("Hello %nombre%, %edad%?"));
    // A name only in a title is not shown to the reader.
    Escena* titulada = CreaEn({600, 300});
    titulada->PoneTitulo(QStringLiteral("%oculta%"));
    paso();

    Pulsa("menuVariables");
    ASSERT_TRUE(lista->EstaVisible());
    EXPECT_FALSE(lista->Tarjeta()->findChild<QLabel*>(QStringLiteral("sinVariables"))->isVisible());
    QStringList nombres;
    for (const QLabel* nombre : lista->Tarjeta()->findChildren<QLabel*>(QStringLiteral("nombreVariable")))
        nombres << nombre->text();
    EXPECT_EQ(nombres, QStringList({QStringLiteral("%edad%"), QStringLiteral("%nombre%")}));
    QStringList enlaces;
    for (const QAbstractButton* enlace : lista->Enlaces())
        enlaces << enlace->text();
    const QString greet = QStringLiteral("#%1 Greet").arg(saludo->Identidad());
    // edad: set nowhere, shown in Greet; nombre: set in Ask, shown in Greet.
    EXPECT_EQ(enlaces, QStringList({greet, QStringLiteral("#%1 Ask").arg(pregunta->Identidad()), greet}));

    // The far scene's link pans the canvas to it and opens it for editing.
    QTest::mouseClick(lista->Enlaces().back(), Qt::LeftButton);
    paso();
    EXPECT_EQ(editor->EscenaActual(), saludo);
    const QPointF enVista = editor->Lienzo()->world_to_local(saludo->Posicion());
    EXPECT_NEAR(enVista.x(), 0, 1e-6);
    EXPECT_NEAR(enVista.y(), 0, 1e-6);
}

} // namespace
