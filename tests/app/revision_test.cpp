// The check panel on the real main screen: the findings over the graph in the editor, a
// finding that takes the author to its scene, and the ways the panel closes.
#include "app/revision.h"

#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/canvas/canvas.h"
#include "platform/engine/input.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RevisionTest : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        Carga();
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
    }

    EditorNovela& Editor() const { return *Control().editor; }
    Revision& Panel() const { return *Control().revision; }

    void Revisa()
    {
        Pulsa(QStringLiteral("menuRevisar"));
        Paso();
        ASSERT_TRUE(Panel().widget().isVisible());
    }

    // A press and release of the mouse on the canvas at a window point.
    void Toca(QPointF punto)
    {
        QWidget* destino = Editor().Lienzo()->viewport();
        const QPointF local = destino->mapFrom(pantalla.get(), punto);
        for (const auto& [tipo, botones] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
            QMouseEvent evento(tipo, local, destino->mapToGlobal(local), Qt::LeftButton, botones,
                               Qt::NoModifier);
            QApplication::sendEvent(destino, &evento);
        }
        Paso();
    }

    QStringList Textos() const
    {
        QStringList textos;
        for (const QAbstractButton* boton : Panel().Botones())
            if (boton->isVisible())
                if (const auto* texto = boton->findChild<QLabel*>())
                    textos << texto->text();
        return textos;
    }
};

TEST_F(RevisionTest, AFindingNamesItsSceneAndPressingItMakesThatSceneCurrentAndCentred)
{
    Escena* pregunta = CreaConTitulo(QStringLiteral("Faro"), {400, 300});
    // A question whose answer is kept under no name.
    ASSERT_TRUE(pregunta->BotonActividad());
    pregunta->BotonActividad()->click();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("elegirPregunta"));
    Pulsa(QStringLiteral("aceptarActividad"));
    Paso();
    // A scene no exit leads to, far from the middle of the view.
    Escena* suelta = CreaConTitulo(QStringLiteral("Muelle"), {900, 600});
    Editor().AccionaEscena(pregunta);
    Paso();

    Revisa();
    // In novel order, the order the scenes were made in: editing a scene does not move it.
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("#0 (0) \u201cFaro\u201d: a question without a variable"),
                                     QStringLiteral("#1 (1) \u201cMuelle\u201d: no route leads here")}));
    EXPECT_FALSE(Objeto<QLabel>(QStringLiteral("sinHallazgos"))->isVisible());

    QTest::mouseClick(Panel().Botones().at(1), Qt::LeftButton);
    Paso();
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_EQ(Editor().EscenaActual(), suelta);
    const QPointF enVista = Editor().Lienzo()->world_to_local(suelta->Posicion());
    EXPECT_NEAR(enVista.x(), 0.0, 1.0);
    EXPECT_NEAR(enVista.y(), 0.0, 1.0);

    // A second check lists afresh, not after the first list.
    Revisa();
    EXPECT_EQ(Textos().size(), 2);
}

TEST_F(RevisionTest, ASoundStoryHasNoFindingsAndThePanelClosesByEscOrItsButton)
{
    CreaConTitulo(QStringLiteral("Faro"), {400, 300});
    for (const bool conEsc : {true, false}) {
        Revisa();
        EXPECT_TRUE(Textos().isEmpty());
        auto* vacia = Objeto<QLabel>(QStringLiteral("sinHallazgos"));
        ASSERT_NE(vacia, nullptr);
        EXPECT_TRUE(vacia->isVisible());
        EXPECT_EQ(vacia->text(), QStringLiteral("No findings"));
        if (conEsc)
            QTest::keyClick(&Panel().widget(), Qt::Key_Escape);
        else
            Pulsa(QStringLiteral("cerrarRevision"));
        EXPECT_FALSE(Panel().widget().isVisible()) << (conEsc ? "Esc" : "close button");
    }
}

TEST_F(RevisionTest, AFileThatIsNoPictureOrSoundIsListedWhateverItsName)
{
    const QTemporaryDir carpeta;
    const QString notas = carpeta.filePath(QStringLiteral("x.png"));
    QFile archivo(notas);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("my bank account: 1234\n");
    archivo.close();
    Escena* faro = CreaConTitulo(QStringLiteral("Faro"), {400, 300});
    faro->PoneImagen(notas);
    faro->PoneSonido(QStringLiteral("/etc/passwd"));

    Revisa();
    // Each path as the author chose it, not as it stands from the application's own folder.
    const QString clase =
        QStringLiteral("#0 (0) \u201cFaro\u201d: not a picture or sound the novel can use: ");
    EXPECT_EQ(Textos(), (QStringList{clase + notas, clase + QStringLiteral("/etc/passwd")}));
}

TEST_F(RevisionTest, ALinkOnAnOptionTheSceneNeverShowsIsListedAndItsTargetIsNotReached)
{
    for (const QPointF punto : {QPointF(300, 250), QPointF(700, 500)}) {
        Pulsa(QStringLiteral("crear"));
        Toca(punto);
    }
    ASSERT_EQ(Editor().CuentaEscenas(), 2);
    Escena* narracion = Editor().EscenaEn(1);
    // The fourth connector: the editor's option 4, which a narration never shows.
    for (int vez = 0; vez < 4; ++vez)
        Pulsa(QStringLiteral("conectar"));
    Toca({300, 250});
    Toca({700, 500});
    ASSERT_EQ(narracion->Siguiente(3), Editor().EscenaEn(2));

    Revisa();
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("#0 (0) \u201c\u201d: a link the reader can never take: "
                                                    "option 4 (exit 3) \u2192 #1 (1)"),
                                     QStringLiteral("#1 (1) \u201c\u201d: no route leads here")}));
}

} // namespace
