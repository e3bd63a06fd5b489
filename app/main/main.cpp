#include "platform/engine.h"
#include "platform/log.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kolma"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KOLMA"));
    window.resize(1280, 720);
    window.show();
    platform::Engine::instance().run();
    return QApplication::exec();
}
