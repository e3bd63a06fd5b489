/*
 * Checks how platform::Configuration lays a file, environment variables and command-line options
 * over its built-in values, and how it reports what it turns down. The tests start from
 * Configuration::standard() and feed the sources in the order read_file, read_environment,
 * read_arguments, so that a later source replaces an earlier one. Two parameterised suites run
 * tables of cases through a shared body, one for precedence and one for single values. Two kinds
 * of failure are kept apart: a bad value leaves the read successful and adds an entry to
 * refusals(), while a malformed line, a secret given as an option or an option without its value
 * fails the read itself.
 */
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using platform::Configuration;

namespace {

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper but not the
// calling test. The QFile closes and flushes when it goes out of scope, so the text is on disk
// before the caller reads it.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Configuration, StandardDefaultsHoldTheDocumentedValuesNoSecretAndNoAddress)
{
    const Configuration configuration = Configuration::standard();
    // QString equality treats null and empty as equal, so this loop accepts either form of an
    // unset address.
    for (const char* address : {"servidor", "paginaComunidad", "paginaPropina", "paginaGustar"})
        EXPECT_EQ(configuration.text(QString::fromLatin1(address)), QString()) << address;
    EXPECT_EQ(configuration.text(QStringLiteral("idiomaPrueba")), QStringLiteral("42"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")), QStringLiteral("Tq7\u00b7#LupRk;.mwd?"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave2")), QStringLiteral("\u00b7hiyGrtN=+[)kb.>"));
    // size() counts UTF-16 units, so the middle dot counts as one although it takes two bytes in
    // UTF-8. Sixteen is also the length that the key checks further down demand.
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")).size(), 16);
    EXPECT_TRUE(configuration.is_secret(QStringLiteral("dropboxToken")));
    // text() cannot tell an unset setting from an empty one; value() can, by returning an empty
    // optional.
    EXPECT_FALSE(configuration.value(QStringLiteral("dropboxToken")).has_value());
}

// One row of the precedence table. An empty file or environment member means that the source is
// left out, not that it supplies an empty value.
struct Layering {
    const char* name;
    QByteArray file;
    QString environment;
    QStringList arguments;
    QString expected;
};

class ConfigurationLayers : public testing::TestWithParam<Layering> {};

TEST_P(ConfigurationLayers, LaterSourcesWin)
{
    const Layering& layering = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    // Without text no file is created, so the Default and OptionWithEquals rows also check that
    // read_file succeeds for a path that does not exist.
    if (!layering.file.isEmpty())
        write(path, layering.file);
    Configuration configuration = Configuration::standard();
    ASSERT_TRUE(configuration.read_file(path));
    // A default-constructed QProcessEnvironment is empty, so variables set on the machine running
    // the tests cannot change the result.
    QProcessEnvironment environment;
    if (!layering.environment.isEmpty())
        environment.insert(QStringLiteral("KOLMA_SERVIDOR"), layering.environment);
    configuration.read_environment(environment);
    // read_arguments takes what it recognises out of the list it is given, and the parameter is
    // const, so it works on a copy.
    QStringList arguments = layering.arguments;
    ASSERT_TRUE(configuration.read_arguments(arguments));
    EXPECT_EQ(configuration.text(QStringLiteral("servidor")), layering.expected);
}

// The first four rows add one source at a time, and the newest source supplies the expected value
// each time. The last row checks that an option is split at its first equals sign: the value ends
// in "/x=b" and keeps its own "=". gtest builds the test names from the lambda, so the names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, ConfigurationLayers,
    testing::Values(Layering{"Default", {}, {}, {}, QString()},
                    Layering{
                        "File", "# comment\nservidor = http://file\n", {}, {}, QStringLiteral("http://file")},
                    Layering{"Environment",
                             "servidor = http://file\n",
                             QStringLiteral("http://env"),
                             {},
                             QStringLiteral("http://env")},
                    Layering{"Option",
                             "servidor = http://file\n",
                             QStringLiteral("http://env"),
                             {QStringLiteral("--servidor"), QStringLiteral("http://option")},
                             QStringLiteral("http://option")},
                    Layering{"OptionWithEquals",
                             {},
                             {},
                             {QStringLiteral("--servidor=http://a.example/x=b")},
                             QStringLiteral("http://a.example/x=b")}),
    [](const testing::TestParamInfo<Layering>& info) { return std::string(info.param.name); });

TEST(Configuration, KeysWithCommentCharactersSurviveTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    // A hash or semicolon inside a value is kept, unlike the line starting with a hash in the File
    // row above, which is skipped. The key is exactly 16 characters long because another length
    // would be refused, and toUtf8 matters because it holds a non-ASCII character. The second line
    // checks that spaces around the equals sign are optional.
    write(path, QStringLiteral("llave1 = ab#;cd\u00b7efghijklm\ndropboxToken=secret-token\n").toUtf8());
    Configuration configuration = Configuration::standard();
    ASSERT_TRUE(configuration.read_file(path));
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")), QStringLiteral("ab#;cd\u00b7efghijklm"));
    EXPECT_EQ(configuration.text(QStringLiteral("dropboxToken")), QStringLiteral("secret-token"));
}

TEST(Configuration, SecretFromEverySourceNeverReachesTheLog)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    // Both secret values, here and in the environment, end in 0123, so one search of the joined
    // log finds either. The undefined name on the second line must not make the read fail.
    write(path, "dropboxToken = from-file-0123\nunknown = x\n");
    // The log is shared by the whole process, so messages from earlier tests are dropped first.
    platform::Log::clear();
    Configuration configuration = Configuration::standard();
    ASSERT_TRUE(configuration.read_file(path));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("KOLMA_DROPBOXTOKEN"), QStringLiteral("from-environment-0123"));
    configuration.read_environment(environment);
    EXPECT_EQ(configuration.text(QStringLiteral("dropboxToken")), QStringLiteral("from-environment-0123"));
    EXPECT_FALSE(platform::Log::messages().join(QLatin1Char('\n')).contains(QStringLiteral("0123")));
}

TEST(Configuration, SecretsAreRefusedAsOptionsWithoutEchoingThem)
{
    // Options are visible to every user in the process list.
    for (const QStringList& given :
         {QStringList{"--dropboxToken", "option-0123"}, QStringList{"--dropboxRefreshToken=option-0123"}}) {
        Configuration configuration = Configuration::standard();
        // A value set beforehand shows that the refused option neither replaces nor clears what
        // was there.
        ASSERT_TRUE(configuration.set(QStringLiteral("dropboxToken"), QStringLiteral("kept")));
        QStringList arguments = given;
        const auto read = configuration.read_arguments(arguments);
        ASSERT_FALSE(read) << given.join(' ').toStdString();
        // The error points to the environment variable instead. KOLMA_DROPBOX begins the variable
        // names of both secrets, so one search serves both rounds.
        EXPECT_TRUE(read.error().contains(QStringLiteral("KOLMA_DROPBOX")));
        EXPECT_FALSE(read.error().contains(QStringLiteral("0123")));
        EXPECT_EQ(configuration.text(QStringLiteral("dropboxToken")), QStringLiteral("kept"));
        EXPECT_FALSE(configuration.value(QStringLiteral("dropboxRefreshToken")).has_value());
    }
}

TEST(Configuration, OptionsItDoesNotKnowStayForTheApplication)
{
    Configuration configuration = Configuration::standard();
    QStringList arguments{QStringLiteral("--screens"), QStringLiteral("dir"),
                          QStringLiteral("--idiomaPrueba"), QStringLiteral("34"),
                          QStringLiteral("novel.kolma")};
    ASSERT_TRUE(configuration.read_arguments(arguments));
    // The known option and its value are removed and the rest keep their order: five entries
    // become three. The value "dir" stays as well, since it follows an option that is not a
    // setting.
    EXPECT_EQ(arguments, (QStringList{"--screens", "dir", "novel.kolma"}));
    EXPECT_EQ(configuration.text(QStringLiteral("idiomaPrueba")), QStringLiteral("34"));
    // A known option at the end of the list has no value to take, which is an error and not a
    // refusal.
    QStringList dangling{QStringLiteral("--usuario")};
    EXPECT_FALSE(configuration.read_arguments(dangling));
}

// One row of the value checks: the text given to a setting through its environment variable, and
// what should come of it.
struct Comprobacion {
    const char* name;
    QString setting;
    QString given;
    // The value taken; none when the value is refused.
    std::optional<QString> taken;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Comprobacion. Failures then show the name of the row.
void PrintTo(const Comprobacion& caso, std::ostream* salida)
{
    *salida << caso.name;
}

class ConfigurationChecks : public testing::TestWithParam<Comprobacion> {};

TEST_P(ConfigurationChecks, ValuesAreTidiedOrRefusedBackToTheBuiltInValue)
{
    const Comprobacion& caso = GetParam();
    Configuration configuration = Configuration::standard();
    // Read before the environment is applied, because a refused value must leave exactly this one
    // in place.
    const QString built_in = configuration.text(caso.setting);
    QProcessEnvironment environment;
    environment.insert(Configuration::environment_name(caso.setting), caso.given);
    configuration.read_environment(environment);
    if (caso.taken) {
        EXPECT_EQ(configuration.text(caso.setting), *caso.taken);
        EXPECT_TRUE(configuration.refusals().isEmpty()) << configuration.refusals().join(u'\n').toStdString();
        return;
    }
    EXPECT_EQ(configuration.text(caso.setting), built_in);
    // ASSERT stops the test here if the list is empty, since first() on an empty list is invalid.
    ASSERT_EQ(configuration.refusals().size(), 1);
    const QString& refusal = configuration.refusals().first();
    EXPECT_TRUE(refusal.contains(QStringLiteral("The setting ") + caso.setting)) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("the environment variable KOLMA_") + caso.setting.toUpper()))
        << refusal.toStdString();
    // A refused key part may be a near miss of the real one: it is not repeated.
    if (!caso.given.isEmpty()) {
        // The guard is needed because contains() is true for an empty string, as in the
        // EmptySecondKey row. For the row that gives "0", the check also means that the message
        // may not contain that digit anywhere.
        EXPECT_FALSE(refusal.contains(caso.given)) << refusal.toStdString();
    }
}

// Accepted values may be tidied: " 1048576 " loses its spaces and "/base//" becomes "/base". The
// refused ones sit close to a limit where there is one: a key of 17 characters against 16, or
// language code 43 against a highest code of 42. Empty text is valid for servidor, where it means
// no address, but not for a key.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigurationChecks,
    testing::Values(
        Comprobacion{"KeyOfSixteen", "llave1", QStringLiteral("0123456789abcdef"),
                     QStringLiteral("0123456789abcdef")},
        Comprobacion{"ShortFirstKey", "llave1", QStringLiteral("Tq7\u00b7#Lup"), std::nullopt},
        Comprobacion{"LongSecondKey", "llave2", QStringLiteral("0123456789abcdefg"), std::nullopt},
        Comprobacion{"EmptySecondKey", "llave2", QString(), std::nullopt},
        Comprobacion{"ServiceTrailingSlash", "servidor", QStringLiteral("https://publish.example/"),
                     QStringLiteral("https://publish.example")},
        Comprobacion{"ServiceWithPath", "servidor", QStringLiteral("http://127.0.0.1:8080/base//"),
                     QStringLiteral("http://127.0.0.1:8080/base")},
        Comprobacion{"ServiceEmpty", "servidor", QString(), QString()},
        Comprobacion{"ServiceWithoutScheme", "servidor", QStringLiteral("publish.example"), std::nullopt},
        Comprobacion{"ServiceOtherScheme", "servidor", QStringLiteral("ftp://publish.example"), std::nullopt},
        Comprobacion{"ServiceWithQuery", "servidor", QStringLiteral("https://publish.example/?a=1"),
                     std::nullopt},
        Comprobacion{"PageAddress", "paginaPropina", QStringLiteral("https://tip.example/page"),
                     QStringLiteral("https://tip.example/page")},
        Comprobacion{"PageWithoutHost", "paginaGustar", QStringLiteral("https:///like"), std::nullopt},
        Comprobacion{"LanguageCode", "idiomaPrueba", QStringLiteral("34"), QStringLiteral("34")},
        Comprobacion{"LanguageCodeOutOfRange", "idiomaPrueba", QStringLiteral("43"), std::nullopt},
        Comprobacion{"LanguageCodeNotANumber", "idiomaPrueba", QStringLiteral("Spanish"), std::nullopt},
        Comprobacion{"SizeInBytes", "tamannoMaximoImagen", QStringLiteral(" 1048576 "),
                     QStringLiteral("1048576")},
        Comprobacion{"SizeWithAUnit", "tamannoMaximoSonido", QStringLiteral("256MiB"), std::nullopt},
        Comprobacion{"SizeOfNothing", "tamannoMaximoTexto", QStringLiteral("0"), std::nullopt},
        Comprobacion{"WindowOfAFraction", "ventanaTransferencia", QStringLiteral("0.5"), std::nullopt},
        Comprobacion{"NegativeRate", "bytesMinimosVentana", QStringLiteral("-5"), std::nullopt}),
    [](const testing::TestParamInfo<Comprobacion>& info) { return std::string(info.param.name); });

TEST(Configuration, RefusalNamesTheFileLineOrOptionAndAnEarlierGoodValueIsKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    // The first line is a valid 16-character key, the second is refused with 5 characters, and the
    // third is valid. The line numbers 1 to 3 come back in the expected messages.
    write(path, "llave1 = ABCDEFGHIJKLMNOP\nllave2 = short\nidiomaPrueba = 34\n");
    Configuration configuration = Configuration::standard();
    const QString built_in = configuration.text(QStringLiteral("llave2"));
    ASSERT_TRUE(configuration.read_file(path));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("KOLMA_LLAVE1"), QStringLiteral("short"));
    environment.insert(QStringLiteral("KOLMA_IDIOMAPRUEBA"), QStringLiteral("99"));
    configuration.read_environment(environment);
    // The same option is given twice: the first value is good and the second has no scheme, so the
    // first must survive and be named as the source of the kept value.
    QStringList arguments{QStringLiteral("--servidor=https://publish.example"), QStringLiteral("--servidor"),
                          QStringLiteral("publish")};
    ASSERT_TRUE(configuration.read_arguments(arguments));

    EXPECT_EQ(configuration.text(QStringLiteral("llave1")), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave2")), built_in);
    EXPECT_EQ(configuration.text(QStringLiteral("idiomaPrueba")), QStringLiteral("34"));
    EXPECT_EQ(configuration.text(QStringLiteral("servidor")), QStringLiteral("https://publish.example"));
    const QString file_line = QStringLiteral("the configuration file ") + path + QStringLiteral(" line ");
    // The environment is read in the order the settings are defined.
    const QStringList expected{
        file_line +
            QStringLiteral("2 is refused: it must be 16 characters long, not 5; it keeps its built-in value"),
        QStringLiteral("the environment variable KOLMA_IDIOMAPRUEBA is refused: it must be a system language "
                       "code from 0 to 42; it keeps the value from ") +
            file_line + u'3',
        QStringLiteral(
            "the environment variable KOLMA_LLAVE1 is refused: it must be 16 characters long, not 5; "
            "it keeps the value from ") +
            file_line + u'1',
        QStringLiteral(
            "the option --servidor is refused: it must be an http or https address with a host, as "
            "https://host.example; it keeps the value from the option --servidor"),
    };
    // The sizes must agree before the loop, which uses positions in expected to index refusals().
    // Comparing with endsWith leaves the start of each message unchecked.
    ASSERT_EQ(configuration.refusals().size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index)
        EXPECT_TRUE(configuration.refusals()[index].endsWith(expected[index]))
            << configuration.refusals()[index].toStdString();
}

TEST(Configuration, MalformedLineIsAnErrorThatNamesTheLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    // The first line does parse as a setting, so the reported 2 shows that lines are counted from
    // one and that the error names the line without an equals sign.
    write(path, "servidor = x\nnot a setting\n");
    Configuration configuration = Configuration::standard();
    const auto read = configuration.read_file(path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains(QStringLiteral("kolma.conf:2")));
}

} // namespace
