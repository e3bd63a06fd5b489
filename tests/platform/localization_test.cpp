/*
 * Checks the translation table, first with a small sheet written here and then with the one built
 * into the program. Lookups, fallbacks and language changes all go through the single Localization
 * instance, whose state passes from test to test. Widgets take part by carrying a key, from which
 * their text is read again when the language changes.
 */
#include "platform/screens/localization.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::Localization;

namespace {

// Columns are split by tabs, and the first row names the languages. The doubled backslash puts a
// backslash and an n into the cell, which must be read as a line break. The empty Thai cells serve
// the fallback test.
const QString sheet = QStringLiteral("Key\tEnglish\tSpanish\tThai\n"
                                     "Language\tEnglish\tEspa\u00f1ol\t\u0e44\u0e17\u0e22\n"
                                     "Continue\tContinue\tContinuar\t\n"
                                     "Lines\tone\\ntwo\tuna\\ndos\t\n");

class LocalizationTest : public testing::Test {
protected:
    // Puts the sheet back before each test, as the instance is shared. Tests that depend on the
    // current language choose it themselves.
    void SetUp() override { ASSERT_TRUE(localization.read_sheet_text(sheet, QStringLiteral("sheet"))); }
    Localization& localization = Localization::instance();
};

TEST_F(LocalizationTest, LanguagesComeInSheetOrderAndKeysInTheCurrentOne)
{
    EXPECT_EQ(localization.languages(), (QStringList{"English", "Spanish", "Thai"}));
    ASSERT_TRUE(localization.set_language(QStringLiteral("Spanish")));
    EXPECT_EQ(localization.text(QStringLiteral("Continue")), QStringLiteral("Continuar"));
    EXPECT_EQ(localization.text(QStringLiteral("Lines")), QStringLiteral("una\ndos"));
    // The second argument names the language for this lookup, so Thai text comes back while
    // Spanish is current.
    EXPECT_EQ(localization.text(QStringLiteral("Thai"), QStringLiteral("Language")),
              QStringLiteral("\u0e44\u0e17\u0e22"));
}

TEST_F(LocalizationTest, EmptyCellFallsBackToEnglishAndAnUnknownKeyToItself)
{
    ASSERT_TRUE(localization.set_language(QStringLiteral("Thai")));
    EXPECT_EQ(localization.text(QStringLiteral("Continue")), QStringLiteral("Continue"));
    EXPECT_EQ(localization.text(QStringLiteral("Nowhere")), QStringLiteral("Nowhere"));
    EXPECT_FALSE(localization.set_language(QStringLiteral("Klingon")));
    // A refused language leaves the one chosen before in place.
    EXPECT_EQ(localization.language(), QStringLiteral("Thai"));
}

TEST_F(LocalizationTest, KeyedWidgetsReadTheirTextAgainWhenTheLanguageChanges)
{
    localization.set_language(QStringLiteral("English"));
    QWidget root;
    auto* label = new QLabel(&root);
    label->setProperty(Localization::key_property, QStringLiteral("Continue"));
    auto* plain = new QPushButton(QStringLiteral("as it is"), &root);
    localization.track(root);
    EXPECT_EQ(label->text(), QStringLiteral("Continue"));
    localization.set_language(QStringLiteral("Spanish"));
    EXPECT_EQ(label->text(), QStringLiteral("Continuar"));
    EXPECT_EQ(plain->text(), QStringLiteral("as it is"));
    // A widget made later under a tracked root follows too.
    auto* later = new QPushButton(&root);
    // The text is filled in at once, with no second track() call and no change of language.
    Localization::set_key(*later, QStringLiteral("Continue"));
    EXPECT_EQ(later->text(), QStringLiteral("Continuar"));
    localization.set_language(QStringLiteral("English"));
    EXPECT_EQ(later->text(), QStringLiteral("Continue"));
}

TEST_F(LocalizationTest, SheetWithoutLanguagesIsRefusedAndTheOldOneStays)
{
    // The header has a key column but no language after it.
    EXPECT_FALSE(localization.read_sheet_text(QStringLiteral("Key only\n"), QStringLiteral("bad")));
    EXPECT_EQ(localization.languages().size(), 3);
}

TEST(TranslationSheet, GivesEveryKeyInTheTenLanguagesAndEachLanguageItsOwnName)
{
    auto& localization = Localization::instance();
    localization.set_folder({});
    ASSERT_TRUE(localization.read_sheet(QStringLiteral("Traducciones")));
    const QStringList ten{"English", "Spanish", "French",  "Portuguese", "Czech",
                          "Polish",  "Russian", "Chinese", "Japanese",   "Thai"};
    EXPECT_EQ(localization.languages(), ten);
    // Reads the raw rows, because lookups would hide an empty cell behind its English fallback.
    QFile file(QStringLiteral(":/screens/Traducciones"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        // One key and ten languages make 11 cells.
        EXPECT_EQ(cells.size(), 11) << row.toStdString();
        for (const QString& cell : cells)
            EXPECT_FALSE(cell.trimmed().isEmpty()) << row.toStdString();
    }
    for (const char* key : {"Language", "Continue", "Answer", "Option", "LoadNovel", "LoadImage", "LoadAudio",
                            "SaveNovel", "PublishNovel", "UploadNovel", "EnterPath", "EnterPathOnline",
                            "EnterPathBackup", "MaximumSize", "pixels", "LOAD", "SAVE", "PUBLISH", "UPLOAD"})
        EXPECT_TRUE(localization.has_key(QString::fromLatin1(key))) << key;
    EXPECT_EQ(localization.text(QStringLiteral("Spanish"), QStringLiteral("Language")),
              QStringLiteral("Espa\u00f1ol"));
}

} // namespace
