#pragma once

#include "platform/canvas/drag_gesture.h"

#include <QPointF>

// A press on a node, from the press to its release: where it fell in the node, the gesture it
// makes, and while it drags, how far the node's centre stands from the pointer. Only the node
// pressed holds one.
struct PulsacionNodo {
    QPointF enNodo;
    platform::DragGesture gesto;
    QPointF desdePuntero;
    // The keys held as it began: a tap with Shift picks the scene out instead of acting on it.
    Qt::KeyboardModifiers teclas = Qt::NoModifier;
};
