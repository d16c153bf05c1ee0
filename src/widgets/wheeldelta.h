#pragma once

#include <QWheelEvent>
#include <QtGlobal>

// The wheel's movement on its dominant axis, so a horizontal wheel or a sideways
// touchpad swipe steps a control as a vertical wheel does.
inline int wheelDelta(const QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}
