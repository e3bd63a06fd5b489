#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace platform {

// Watches every widget of the application for the changes that can make a hidden widget
// shown: a widget shown, and a widget moved to another parent.
class VisibilityWatch : public QObject {
    Q_OBJECT
public:
    VisibilityWatch(std::function<void(const QWidget&)> shown, std::function<void()> reparented);

    // Watches the running application's events from now on; once per application.
    void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QWidget&)> m_shown;
    std::function<void()> m_reparented;
    QObject* m_application = nullptr;
};

} // namespace platform
