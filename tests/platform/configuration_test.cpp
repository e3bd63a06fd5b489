#include "platform/configuration.h"
#include "platform/log.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Configuration;

namespace {

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Configuration, StandardDefaultsHoldTheDocumentedValuesAndNoSecret)
{
    const Configuration configuration = Configuration::standard();
    EXPECT_EQ(configuration.text(QStringLiteral("idiomaPrueba")), QStringLiteral("42"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")), QStringLiteral("Tq7\u00b7#LupRk;.mwd?"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave2")), QStringLiteral("\u00b7hiyGrtN=+[)kb.>"));
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")).size(), 16);
    EXPECT_TRUE(configuration.is_secret(QStringLiteral("dropboxToken")));
    EXPECT_FALSE(configuration.value(QStringLiteral("dropboxToken")).has_value());
}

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
    if (!layering.file.isEmpty())
        write(path, layering.file);
    Configuration configuration = Configuration::standard();
    ASSERT_TRUE(configuration.read_file(path));
    QProcessEnvironment environment;
    if (!layering.environment.isEmpty())
        environment.insert(QStringLiteral("KOLMA_SERVIDOR"), layering.environment);
    configuration.read_environment(environment);
    QStringList arguments = layering.arguments;
    ASSERT_TRUE(configuration.read_arguments(arguments));
    EXPECT_EQ(configuration.text(QStringLiteral("servidor")), layering.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConfigurationLayers,
    testing::Values(Layering{"Default", {}, {}, {}, QStringLiteral("https://quelt.co")},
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
                             {QStringLiteral("--servidor=http://a=b")},
                             QStringLiteral("http://a=b")}),
    [](const testing::TestParamInfo<Layering>& info) { return std::string(info.param.name); });

TEST(Configuration, KeysWithCommentCharactersSurviveTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    write(path, QStringLiteral("llave1 = ab#;cd\u00b7\ndropboxToken=secret-token\n").toUtf8());
    Configuration configuration = Configuration::standard();
    ASSERT_TRUE(configuration.read_file(path));
    EXPECT_EQ(configuration.text(QStringLiteral("llave1")), QStringLiteral("ab#;cd\u00b7"));
    EXPECT_EQ(configuration.text(QStringLiteral("dropboxToken")), QStringLiteral("secret-token"));
}

TEST(Configuration, SecretFromEverySourceNeverReachesTheLog)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    write(path, "dropboxToken = from-file-0123\nunknown = x\n");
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
        configuration.set(QStringLiteral("dropboxToken"), QStringLiteral("kept"));
        QStringList arguments = given;
        const auto read = configuration.read_arguments(arguments);
        ASSERT_FALSE(read) << given.join(' ').toStdString();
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
    EXPECT_EQ(arguments, (QStringList{"--screens", "dir", "novel.kolma"}));
    EXPECT_EQ(configuration.text(QStringLiteral("idiomaPrueba")), QStringLiteral("34"));
    QStringList dangling{QStringLiteral("--usuario")};
    EXPECT_FALSE(configuration.read_arguments(dangling));
}

TEST(Configuration, MalformedLineIsAnErrorThatNamesTheLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kolma.conf"));
    write(path, "servidor = x\nnot a setting\n");
    Configuration configuration = Configuration::standard();
    const auto read = configuration.read_file(path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains(QStringLiteral("kolma.conf:2")));
}

} // namespace
