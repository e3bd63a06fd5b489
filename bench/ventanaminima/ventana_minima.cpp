// The yardstick of the start-up benchmark: a trivial Qt Widgets window of the application's
// size, shown, painted once and written out as the application's screenshot is.
//
//     ventana_minima FILE
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("KOLMA"));
    window.resize(1280, 720);
    window.show();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
