/*
 * Checks, one locale per case, which SystemLanguage code ScreenService derives from a QLocale's
 * language and script.
 */
#include "platform/device/system_language.h"
#include "platform/screens/screen_service.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One case: the name becomes the test's suffix, and the language and script build the QLocale
// whose code is compared.
struct Locale {
    const char* name;
    QLocale::Language language;
    QLocale::Script script;
    SystemLanguage code;
};

class LanguageCodeTest : public testing::TestWithParam<Locale> {};

TEST_P(LanguageCodeTest, TheDeviceLocaleGivesItsSystemLanguageCode)
{
    const Locale& caso = GetParam();
    // The territory is left open, so a case fixes language and script alone.
    EXPECT_EQ(ScreenService::language_code(QLocale(caso.language, caso.script, QLocale::AnyTerritory)),
              int(caso.code));
}

// The two Chinese cases share a language and differ only in script, so language alone cannot
// settle the code. Nynorsk and Croatian must map to a code named for a broader language, and
// Swahili must come out as unknown rather than as a neighbouring value.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageCodeTest,
    testing::Values(
        Locale{"english", QLocale::English, QLocale::LatinScript, SystemLanguage::english},
        Locale{"afrikaansIsTheFirst", QLocale::Afrikaans, QLocale::LatinScript, SystemLanguage::afrikaans},
        Locale{"simplifiedChinese", QLocale::Chinese, QLocale::SimplifiedHanScript,
               SystemLanguage::chinese_simplified},
        Locale{"traditionalChinese", QLocale::Chinese, QLocale::TraditionalHanScript,
               SystemLanguage::chinese_traditional},
        Locale{"nynorskIsNorwegian", QLocale::NorwegianNynorsk, QLocale::LatinScript,
               SystemLanguage::norwegian},
        Locale{"croatianIsSerboCroatian", QLocale::Croatian, QLocale::LatinScript,
               SystemLanguage::serbo_croatian},
        Locale{"vietnameseIsTheLastNamed", QLocale::Vietnamese, QLocale::LatinScript,
               SystemLanguage::vietnamese},
        Locale{"swahiliIsUnknown", QLocale::Swahili, QLocale::LatinScript, SystemLanguage::unknown}),
    [](const testing::TestParamInfo<Locale>& info) { return std::string(info.param.name); });

} // namespace
