// Every test program runs the real Qt widgets headless, with one application object.
#include "platform/engine/log.h"
#include "platform/resources/network.h"

#include <QApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const auto network_ends_first = qScopeGuard(platform::Network::shut_down);
    // The screen description sits in a static library, where nothing else would pull it in.
    Q_INIT_RESOURCE(screens);
    platform::Log::set_standard_error(qEnvironmentVariableIsSet("KOLMA_TEST_LOG"));
    return RUN_ALL_TESTS();
}
