#pragma once

#include <QObject>
#include <QWidget>

namespace platform {

// Lays the children of a widget over one another, each filling it, in child order (the
// last on top). A child with the dynamic property "anchor" set to "side" takes a side
// band instead: the right-hand part of a landscape window, the lower part of a portrait
// one, its share given by the property "extent" (0.4 when absent). A child with the
// property "beside" naming a side band keeps clear of it while it is shown; the band is a
// sibling, or a child of a widget further up. A child with "anchor" set to "own" places
// itself and is left where it is.
class Overlay : public QObject {
    Q_OBJECT
public:
    explicit Overlay(QWidget& host);
    static void install(QWidget& host);
    void arrange() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_host;
};

} // namespace platform
