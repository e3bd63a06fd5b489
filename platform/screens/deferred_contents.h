#pragma once

#include "platform/engine/expected.h"

#include <QObject>
#include <QWidget>

#include <functional>

namespace platform {

// The widgets of a panel that starts hidden, read from their own description only when the
// panel is first shown or its component first asks for them: the screen then starts without
// paying for panels the reader may never open. It lives on the panel as its child.
class DeferredContents : public QObject {
    Q_OBJECT
public:
    using Builder = std::function<Expected<void>(QWidget& panel)>;

    DeferredContents(QWidget& panel, Builder builder);

    // Builds the panel's contents unless they are there already; false when they cannot be
    // built (the reason is in the log). A panel without deferred contents is ready as it is.
    static bool prepare(QWidget& panel);
    // Whether the panel's contents still wait to be built.
    static bool waiting(const QWidget& panel);

    // The loader that would build them is gone: the panel stays as it is.
    void forget_builder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { waiting, building, built, failed };

    static DeferredContents* of(const QWidget& panel);
    bool build();

    QWidget& m_panel;
    Builder m_builder;
    State m_state = State::waiting;
};

} // namespace platform
