#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Mouse input goes through the window, as the platform delivers it, so grabs, double
// clicks and enter/leave come from Qt's own routing rather than from hand-made events.
namespace WidgetTest {

// Focus events only reach widgets of the active window.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

inline QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline QPoint inWindow(QWidget *widget, const QPoint &pos)
{
    return widget->mapTo(widget->window(), pos);
}

inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(windowOf(widget), button, Qt::NoModifier, inWindow(widget, pos));
}

inline void move(QWidget *widget, const QPoint &pos)
{
    QTest::mouseMove(windowOf(widget), inWindow(widget, pos));
}

inline void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseDClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, pos));
}

// QtTest has no wheel; the event goes through QApplication's delivery like a real one.
inline void wheel(QWidget *widget, int delta)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace WidgetTest
