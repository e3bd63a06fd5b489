// The recovery copy on the real main screen: written a moment after a change, taken away by a
// save or an empty editor, kept when a run ends with its work unsaved, and offered on the start screen.
#include "app/recuperacion.h"

#include "app/inicio.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/opciones.h"
#include "platform/input.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RecuperacionTest : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        Carga();
    }

    EditorNovela& Editor() const { return *Control().editor; }
    static QString Llave()
    {
        return Quelt::TextoNovela::Llave(NovelasVisuales::llave1, QString(), NovelasVisuales::llave2);
    }
    static bool HayCopia() { return QFile::exists(Recuperacion::Ruta()); }
    // Lets `segundos` of application time pass, then waits for a copy being written: the
    // writing runs beside the frames, and a test must not race it.
    void Pasa(double segundos)
    {
        Paso(segundos);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            Control().recuperacion.Espera();
            Paso();
        }
        Control().recuperacion.Espera();
    }

    void Edita()
    {
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
    }
    // A scene made with a tap on the canvas, and its title typed.
    Escena* CreaConTitulo(const QString& titulo)
    {
        Editor().opciones->EligeAccion(Opciones::creando);
        platform::Input::instance().set_pointer({400, 300});
        Editor().AccionaLienzo();
        Escena* nueva = Editor().EscenaEn(Editor().CuentaEscenas());
        Paso();
        Editor().AccionaEscena(nueva);
        Paso();
        QTest::keyClicks(nueva->titulo->editor(), titulo);
        return nueva;
    }
    // The scene titles the copy holds, in order; none when it does not read.
    static std::optional<QStringList> TitulosDeLaCopia()
    {
        QFile copia(Recuperacion::Ruta());
        if (!copia.open(QIODevice::ReadOnly))
            return std::nullopt;
        const Quelt::LecturaNovela lectura =
            Quelt::TextoNovela::Lee(QString::fromUtf8(copia.readAll()), Llave());
        const Quelt::Lista* escenas =
            lectura.tabla ? (*lectura.tabla)[Quelt::TablaNovela::escenas].lista() : nullptr;
        if (!escenas)
            return std::nullopt;
        QStringList titulos;
        for (const Quelt::Valor& escena : *escenas) {
            const Quelt::Tabla* tabla = escena.tabla();
            const QString* titulo = tabla ? (*tabla)[Quelt::TablaEscena::titulo].texto() : nullptr;
            titulos << (titulo ? *titulo : QString());
        }
        return titulos;
    }
};

TEST_F(RecuperacionTest, AChangeIsInTheCopyWithinTwoSecondsAndTypingOnDoesNotPutItOff)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    EXPECT_FALSE(HayCopia());
    Pasa(1.0);
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
    // Typing on, a key every half second: every change reaches the copy within two seconds.
    QString escrito = QStringLiteral("Faro");
    for (const QChar letra : QStringLiteral(" del norte")) {
        QTest::keyClicks(Editor().escenaActual->titulo->editor(), QString(letra));
        escrito += letra;
        Paso(0.5);
    }
    Pasa(1.5);
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{escrito});
}

TEST_F(RecuperacionTest, ASaveOrAnEmptyEditorTakesTheCopyAway)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    // Removing the last scene leaves nothing worth keeping.
    Editor().opciones->EligeAccion(Opciones::quitando);
    Editor().AccionaEscena(Editor().EscenaEn(1));
    Pasa(1.5);
    EXPECT_FALSE(HayCopia());
    Editor().Deshace();
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    // A new novel, once the author agrees.
    Pulsa(QStringLiteral("menuCrear"));
    Pulsa(QStringLiteral("descartarCambios"));
    EXPECT_FALSE(HayCopia());
    // A save.
    CreaConTitulo(QStringLiteral("Muelle"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    QTemporaryDir carpeta;
    Pulsa(QStringLiteral("menuGuardar"));
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(ruta, nullptr);
    ruta->selectAll();
    QTest::keyClick(ruta, Qt::Key_Delete);
    QTest::keyClicks(ruta, carpeta.filePath(QStringLiteral("muelle")));
    Pulsa(QStringLiteral("aceptarArchivo"));
    Pasa(1.5);
    EXPECT_TRUE(QFile::exists(carpeta.filePath(QStringLiteral("muelle.kolma"))));
    EXPECT_FALSE(HayCopia());
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());
}

TEST_F(RecuperacionTest, ACopyOfUnsavedWorkIsOfferedAtTheNextStartAndRestoredIntoTheEditor)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    // The run ends with the work unsaved: its copy and its mark stay for the next start.
    pantalla.reset();
    Paso();
    EXPECT_TRUE(HayCopia());
    EXPECT_TRUE(QFile::exists(Recuperacion::RutaMarca()));

    Carga();
    auto* restaurar = Objeto<QAbstractButton>(QStringLiteral("restaurar"));
    ASSERT_NE(restaurar, nullptr);
    ASSERT_TRUE(restaurar->isVisible());
    Pulsa(QStringLiteral("restaurar"));
    Paso();
    EXPECT_EQ(Control().estado, NovelasVisuales::editando);
    ASSERT_EQ(Editor().CuentaEscenas(), 1);
    EXPECT_EQ(Editor().EscenaEn(1)->titulo->text(), QStringLiteral("Faro"));
    // Still unsaved: it is kept in the copy and asked about before it goes.
    EXPECT_TRUE(Editor().TieneCambiosSinGuardar());
    Pasa(1.5);
    EXPECT_TRUE(HayCopia());
    EXPECT_FALSE(restaurar->isVisible());
}

TEST_F(RecuperacionTest, ARunThatEndsWithNothingUnsavedLeavesNothingBehind)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    ASSERT_TRUE(HayCopia());
    Editor().Limpia();
    Paso();
    pantalla.reset();
    Paso();
    EXPECT_FALSE(HayCopia());
    EXPECT_FALSE(QFile::exists(Recuperacion::RutaMarca()));
}

TEST_F(RecuperacionTest, AChangeNotYetInTheCopyIsWrittenWhenTheApplicationQuits)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    ASSERT_FALSE(HayCopia()) << "not due yet";
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    EXPECT_EQ(TitulosDeLaCopia(), QStringList{QStringLiteral("Faro")});
}

TEST_F(RecuperacionTest, ACopyWithoutTheMarkOfARunningEditorIsNotOffered)
{
    Edita();
    CreaConTitulo(QStringLiteral("Faro"));
    Pasa(1.5);
    pantalla.reset();
    Paso();
    ASSERT_TRUE(HayCopia());
    ASSERT_TRUE(QFile::remove(Recuperacion::RutaMarca()));
    Carga();
    EXPECT_FALSE(Objeto<QAbstractButton>(QStringLiteral("restaurar"))->isVisible());
}

} // namespace
