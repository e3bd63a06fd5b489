/*
 * Reruns the current test in a child process of the same executable, with chosen variables set,
 * and checks from the parent how the child ended.
 */
#include "tests/support/fixed_environment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

constexpr const char* child_variable = "KOLMA_TEST_FIXED_ENVIRONMENT";

} // namespace

bool in_fixed_environment(std::initializer_list<QPair<QString, QString>> variables)
{
    if (qEnvironmentVariableIsSet(child_variable))
        return true;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    // Inserted after the caller's variables. Without this marker the child would not return early
    // and would start a child of its own.
    environment.insert(QString::fromLatin1(child_variable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test.test_suite_name(), test.name())});
    EXPECT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test can also exit with 0, so the printed count is what shows that
    // the body ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}
