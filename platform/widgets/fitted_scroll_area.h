#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>

namespace platform {

// Holds a scroll area to the height its contents need at its width: a short text takes no
// more room than it fills, and one longer than the room the layout can give scrolls instead
// of being cut. The area lays out as tall as the layout lets it, up to that height.
class FittedScrollArea : public QObject {
    Q_OBJECT
public:
    explicit FittedScrollArea(QScrollArea& area);
    static void install(QScrollArea& area);
    // The height the contents need at the area's present width, frame included.
    int fitted_height() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QScrollArea& m_area;
    // The contents the area held as it was fitted.
    QPointer<QWidget> m_contents;
};

} // namespace platform
