#include "app/idioma.h"
#include "app/inicio.h"
#include "app/paneleslaterales.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "editor/editornovela.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_files.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

using namespace platform;

namespace {

// The main screen read from a folder that holds a copy of the whole screen description,
// which a test may change before the screen is loaded.
class Arranque : public Pantalla {
protected:
    void SetUp() override
    {
        Pantalla::SetUp();
        for (const QString& nombre : QDir(QStringLiteral(":/screens")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/screens/") + nombre, carpeta.filePath(nombre)));
        ScreenFiles::set_folder(carpeta.path());
    }
    void TearDown() override
    {
        Pantalla::TearDown();
        ScreenFiles::set_folder({});
    }

    // The main screen without the object of that name, as a layout that left it out.
    void QuitaDePantalla(const QString& nombre)
    {
        QFile archivo(carpeta.filePath(QStringLiteral("main.ui")));
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        QString descripcion = QString::fromUtf8(archivo.readAll());
        const QRegularExpression objeto(QStringLiteral("\n  <widget class=\"\\w+\" name=\"") + nombre +
                                            QStringLiteral("\">.*?\n  </widget>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        ASSERT_TRUE(descripcion.contains(objeto)) << nombre.toStdString();
        descripcion.remove(objeto);
        archivo.resize(0);
        archivo.write(descripcion.toUtf8());
    }

    QStringList AsercionesFallidas() const
    {
        return Log::messages().filter(QStringLiteral("Soft assertion"));
    }

    QTemporaryDir carpeta;
};

class ArranqueSinPanel : public Arranque, public testing::WithParamInterface<const char*> {};

TEST_P(ArranqueSinPanel, TheStartGoesOnWithoutAnOptionalPanelAndNamesIt)
{
    const QString falta = QString::fromLatin1(GetParam());
    ASSERT_NO_FATAL_FAILURE(QuitaDePantalla(falta));
    ASSERT_NO_FATAL_FAILURE(Carga());
    NovelasVisuales& control = Control();
    EXPECT_EQ(control.EstadoActual(), NovelasVisuales::iniciando);
    EXPECT_TRUE(control.inicio->widget().isVisible());
    EXPECT_EQ(control.inicio->version->text(), QStringLiteral("v1.0"));
    EXPECT_EQ(FileBrowser::quick_links().size(), 3);
    for (QWidget* oculto :
         {&control.publicacion->widget(), &control.archivo->widget(), &control.traductor->widget(),
          control.novela->PanelAyudaSalida(), control.conversion.data(), control.descarte.data()})
        if (oculto) {
            EXPECT_TRUE(oculto->isHidden()) << oculto->objectName().toStdString();
        }
    EXPECT_EQ(Log::messages().filter(QStringLiteral("panel ") + falta).size(), 1)
        << Log::messages().join('\n').toStdString();
    EXPECT_EQ(AsercionesFallidas(), QStringList());

    // The panel's own handlers, should anything still call them, find nothing to do.
    if (falta == QStringLiteral("conversion"))
        control.Partes().paneles.CierraConversion();
    else
        control.Partes().edicion.CierraDescarte();
    EXPECT_EQ(AsercionesFallidas(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(, ArranqueSinPanel, testing::Values("conversion", "descarte"));

// Without the question, nothing throws unsaved changes away; what asks nothing still runs.
TEST_F(Arranque, WithoutTheQuestionPanelBackToStartKeepsUnsavedChanges)
{
    ASSERT_NO_FATAL_FAILURE(QuitaDePantalla(QStringLiteral("descarte")));
    ASSERT_NO_FATAL_FAILURE(Carga());
    Control().Partes().edicion.EditaNovela();
    Paso();
    Pulsa(QStringLiteral("menuVolver"));
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::iniciando);

    Control().Partes().edicion.EditaNovela();
    Paso();
    ASSERT_NE(CreaConTitulo(QStringLiteral("Kept")), nullptr);
    ASSERT_TRUE(Control().editor->TieneCambiosSinGuardar());
    Pulsa(QStringLiteral("menuVolver"));
    Paso();
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::editando);
    EXPECT_EQ(Control().editor->CuentaEscenas(), 1);
    EXPECT_EQ(Log::messages().filter(QStringLiteral("unsaved changes stay")).size(), 1);
    EXPECT_EQ(AsercionesFallidas(), QStringList());
}

// A row that could not be copied is made at the next showing, and no row is made twice.
TEST_F(Arranque, ALanguageRowThatCannotBeCopiedIsMadeAtTheNextShowing)
{
    ASSERT_NO_FATAL_FAILURE(Carga());
    Traductor& traductor = *Control().traductor;
    // The panel's own widgets, the row template among them, are read; then the row's description goes.
    DeferredContents::prepare(traductor.widget());
    const QString fila = carpeta.filePath(QStringLiteral("idioma.ui"));
    const QString aparte = fila + QStringLiteral(".aparte");
    ASSERT_TRUE(QFile::rename(fila, aparte));
    Pulsa(QStringLiteral("botonIdioma"));
    Paso();
    EXPECT_TRUE(traductor.Idiomas().empty());
    EXPECT_FALSE(Log::messages().filter(QStringLiteral("idioma.ui")).isEmpty());

    ASSERT_TRUE(QFile::rename(aparte, fila));
    traductor.Cierra();
    for (int vez = 0; vez < 2; ++vez) {
        Pulsa(QStringLiteral("botonIdioma"));
        Paso();
        QStringList nombres;
        for (const auto& hecha : traductor.Idiomas()) {
            ASSERT_NE(hecha, nullptr);
            EXPECT_TRUE(hecha->widget().isVisible());
            nombres << hecha->Lengua();
        }
        EXPECT_EQ(nombres, Localization::instance().languages());
        traductor.Cierra();
    }
}

// On a phone the guard picks the render resolution from the window as the first frame finds
// it, sized by then to what it was asked to be, not from the display it was read on.
TEST_F(Arranque, TheEnergyGuardFollowsTheWindowsOrientationOnAPhone)
{
    ScreenService::set_platform(RunningPlatform::android);
    RegistraComponentes(registro);
    cargador = std::make_unique<ScreenLoader>(registro, &configuracion);
    auto cargada = cargador->load(QStringLiteral("main.ui"));
    ASSERT_TRUE(cargada) << cargada.error().toStdString();
    pantalla = std::move(cargada).value();
    pantalla->resize(720, 1280);
    ScreenService::set_window(pantalla.get());
    Paso();
    EXPECT_EQ(ScreenService::resolution(), QSize(720, 1280));
    EXPECT_TRUE(ScreenService::full_screen());
}

} // namespace
