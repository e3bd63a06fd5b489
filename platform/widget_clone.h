#pragma once

class QWidget;

namespace platform {

// A fresh copy of a template widget and its children: the same classes, names, places,
// sizes, texts and visibility, without reading the screen description again. It knows the
// kinds a template is made of (plain widgets and frames, labels, line and text fields,
// the seam's text fields, push buttons); a child of any other kind is copied as a plain widget.
// Keyed texts of the copy show in the current language and follow it.
QWidget* clone_widget(const QWidget& model, QWidget* parent = nullptr);

} // namespace platform
