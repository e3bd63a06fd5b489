// The header texts of a novel file on the screen: the publication form refuses a title, author
// or version that holds a line feed, and a file whose header holds a byte that is not UTF-8
// reads, the byte as one replacement character, as kolma-cli reads it.
#include "app/archivo.h"
#include "app/inicio.h"
#include "app/publicacion.h"
#include "platform/screens/localization.h"
#include "tests/app/pantalla.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class CabeceraTest : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        Carga();
    }

    Publicacion& Publica() const { return *Control().publicacion; }
    bool Visible(const QWidget& widget) const { return !widget.isHidden(); }

    // The form of the publication panel, as the novel menu opens it.
    void AbreFormulario()
    {
        Pulsa(QStringLiteral("botonEditar"));
        Pulsa(QStringLiteral("menuNovelaBoton"));
        Pulsa(QStringLiteral("menuPublicar"));
        Pulsa(QStringLiteral("publicacionSiguiente"));
        Paso();
        ASSERT_TRUE(Visible(*Publica().informacion));
    }

    // Replaces a field's text by what the clipboard holds, as a person pastes it.
    static void Pega(QLineEdit& campo, const QString& texto)
    {
        QGuiApplication::clipboard()->setText(texto);
        campo.setFocus();
        QTest::keyClick(&campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(campo.text(), texto);
    }
};

TEST_F(CabeceraTest, TheFormSaysALineFeedIsRefusedAndWritesNoPackageUntilItIsGone)
{
    AbreFormulario();
    const QLabel& aviso = *Publica().avisoCabecera;
    EXPECT_FALSE(Visible(aviso));
    EXPECT_EQ(aviso.text(), platform::Localization::instance().text(QStringLiteral("HeaderOneLine")));
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Before"));
    for (QLineEdit* campo : {Publica().titulo.data(), Publica().autor.data(), Publica().version.data()}) {
        Pega(*campo, QStringLiteral("Sea\nPASSWORD PROTECTED"));
        Paso();
        EXPECT_TRUE(Visible(aviso)) << campo->objectName().toStdString();
        Pulsa(QStringLiteral("publicacionEmpaquetar"));
        EXPECT_FALSE(Control().archivo->widget().isVisible()) << "no file panel opens for the package";
        EXPECT_EQ(Control().editor->LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("Before"))
            << "the editor takes none of the texts";
        // A carriage return or any other character may stay.
        Pega(*campo, QStringLiteral("Sea\r\u2028"));
        Paso();
        EXPECT_FALSE(Visible(aviso)) << campo->objectName().toStdString();
    }
    EXPECT_TRUE(platform::Log::messages().join(u'\n').contains(QStringLiteral("holds a line feed")));
    Pulsa(QStringLiteral("publicacionEmpaquetar"));
    EXPECT_TRUE(Control().archivo->widget().isVisible());
    EXPECT_EQ(Control().editor->LeeCabecera(&Documento::CabeceraNovela::titulo),
              QStringLiteral("Sea\r\u2028"));
}

TEST_F(CabeceraTest, AHeaderByteThatIsNotUtf8ReadsAsOneReplacementCharacter)
{
    Pulsa(QStringLiteral("botonEditar"));
    Control().editor->CreaEscena();
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Sea"));
    const QString ruta = datos.filePath(QStringLiteral("sea.kolma"));
    ASSERT_TRUE(Control().editor->GuardaNovela(ruta, QString(), Control().Ajustes().Llave(QString()), false));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    QByteArray bytes = archivo.readAll();
    archivo.close();
    ASSERT_TRUE(bytes.contains("\nnovel: Sea\n"));
    bytes.replace("\nnovel: Sea\n", "\nnovel: S\xFF"
                                    "a\n");
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes);
    archivo.close();

    // A fresh start reads the file from the start screen, as a reader picks it.
    pantalla.reset();
    platform::Engine::instance().reset();
    Carga();
    Pulsa(QStringLiteral("botonReproducir"));
    auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_NE(campo, nullptr);
    campo->clear();
    QTest::keyClicks(campo, ruta);
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([this] {
        return Control().inicio->widget().isVisible() ||
               Control().editor->LeeCabecera(&Documento::CabeceraNovela::titulo) != QString();
    }));
    EXPECT_EQ(Control().editor->LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("S\uFFFDa"));
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::reproduciendo);
    EXPECT_FALSE(Control().inicio->widget().isVisible());
    EXPECT_EQ(Control().editor->CuentaEscenas(), 1);
}

} // namespace
