#pragma once

#include <QRadialGradient>
#include <QWidget>

namespace platform {

// The shade of a reading lamp over everything its parent shows: the edges darken towards the
// corners and the colours warm slightly. It is a child laid over its siblings rather than a
// pass over an off-screen copy of the parent, so a frame draws the shade and nothing twice.
// It covers its parent, stays above the siblings whichever of them is raised, and lets every
// touch and click through to what lies under it.
class VignetteShade : public QWidget {
    Q_OBJECT
public:
    explicit VignetteShade(QWidget& parent);

    double strength() const { return m_strength; }
    void set_strength(double strength);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadialGradient shade() const;
    void fill_bands(QPainter& painter, const QRect& pixels) const;
    void paint_mirrored(QPainter& painter) const;

    double m_strength = 0.55;
};

} // namespace platform
