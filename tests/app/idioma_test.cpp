// The language a reader picks on the language panel decides how Han characters are drawn:
// each language writes them with shapes of its own.
#include "app/idioma.h"
#include "app/paneleslaterales.h"
#include "app/traductor.h"
#include "platform/screens/localization.h"
#include "tests/app/lectura.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The font the Debian package of the CJK faces installs; the project's set-up installs it.
constexpr char caraCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Characters only simplified Chinese writes, in the shapes each language gives them.
constexpr char16_t simplificados[] = u"这们说话";

// The families a widget's font draws a text with, as its label would lay it out.
QStringList Familias(const QWidget& widget, const QString& texto)
{
    QTextLayout disposicion(texto, widget.font());
    disposicion.beginLayout();
    disposicion.createLine();
    disposicion.endLayout();
    QStringList familias;
    for (const QGlyphRun& tramo : disposicion.glyphRuns())
        familias << tramo.rawFont().familyName();
    familias.removeDuplicates();
    return familias;
}

struct CasoHan {
    const char* idioma;
    const char* familia;
};

void PrintTo(const CasoHan& caso, std::ostream* salida)
{
    *salida << caso.idioma;
}

class HanTest : public Lectura, public testing::WithParamInterface<CasoHan> {
protected:
    // Chooses a language on the language panel, as a reader does.
    void Elige(const QString& idioma)
    {
        Control().Partes().paneles.Traduce();
        Paso();
        for (const auto& fila : Control().traductor->Idiomas())
            if (fila && fila->Lengua() == idioma)
                return qobject_cast<QAbstractButton*>(&fila->widget())->click();
        ADD_FAILURE() << "no row for " << idioma.toStdString();
    }
};

TEST_P(HanTest, TheLanguageChoosesTheShapesOfHanCharactersInTheInterfaceAndTheNovel)
{
    if (!QFile::exists(QString::fromLatin1(caraCjk)))
        GTEST_SKIP()
            << "the CJK faces (Debian package fonts-noto-cjk) are not installed; ./kolma installs them";
    const QString texto = QString::fromUtf16(simplificados);
    Escena* escena = Crea({.dialogo = texto});
    ASSERT_NE(escena, nullptr);
    Elige(QString::fromLatin1(GetParam().idioma));
    Paso();
    ASSERT_EQ(platform::Localization::instance().language(), QString::fromLatin1(GetParam().idioma));
    const QStringList esperadas{QString::fromLatin1(GetParam().familia)};
    // A control of the interface, and the novel's dialogue as the player shows it.
    EXPECT_EQ(Familias(*Objeto(QStringLiteral("menuNovelaBoton")), texto), esperadas);
    Reproduce(*escena);
    EsperaEscena();
    const QLabel* dialogo = nullptr;
    for (const QLabel* etiqueta : Objeto(QStringLiteral("presentacion"))->findChildren<QLabel*>())
        if (etiqueta->isVisible() && etiqueta->text() == texto)
            dialogo = etiqueta;
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(Familias(*dialogo, texto), esperadas);
}

INSTANTIATE_TEST_SUITE_P(Idiomas, HanTest,
                         testing::Values(CasoHan{"Chinese", "Noto Sans CJK SC"},
                                         CasoHan{"Japanese", "Noto Sans CJK JP"}),
                         [](const testing::TestParamInfo<CasoHan>& caso) {
                             return std::string(caso.param.idioma);
                         });

} // namespace
