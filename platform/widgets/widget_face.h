#pragma once

class QPainter;
class QWidget;

namespace platform {

// Paints the face of a plain label or push button at the painter's origin, as the widget's own
// paint would with its style, font and palette, without asking its window for a layout first:
// rendering a hidden widget lays out every widget of its window, however many are kept hidden
// there. False for any other kind of widget, which the caller renders as usual.
bool paint_face(const QWidget& widget, QPainter& painter);

} // namespace platform
