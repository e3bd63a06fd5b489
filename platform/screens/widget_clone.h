#pragma once

#include "platform/engine/expected.h"

class QWidget;

namespace platform {

// Given with the screen description, marks a child that only says where something lies
// within its parent, which paints it: a copy makes no widget for it.
inline constexpr char place_only_property[] = "placeOnly";
// Given with the screen description, marks a child that most copies never need: a copy
// leaves it out, and its owner copies it from the template when it is first needed.
inline constexpr char on_demand_property[] = "onDemand";

// A fresh copy of a template widget and its children: the same classes, names, places,
// sizes, texts and visibility, the widgets a fresh read of its description gives, without
// reading it again. It knows the kinds a template is made of (plain widgets and frames,
// labels, line and text fields, push buttons, the seam's image elements and text fields);
// a tree with any other kind is not copied, and the error names it, so that its owner
// reads the description instead. Keyed texts of the copy show in the current language
// and follow it. Children whose `place_only_property` or `on_demand_property` is true are
// left out of the copy; a copy of such a child on its own is whole.
Expected<QWidget*> clone_widget(const QWidget& model, QWidget* parent = nullptr);

} // namespace platform
