/*
 * Builds chart parameter blocks from short band lists and delivers synthetic mouse and wheel
 * events straight to a widget. The press, drag and release helpers share sendMouse(), and a
 * gesture is made by calling them in that order. Events go through sendEvent(), so the widget has
 * handled each one when the helper returns.
 */
#pragma once

// Small helpers shared by the chart tests: building parameter blocks and sending the
// exact mouse and wheel events the chart reads.

#include "eq/chartmodel.h"
#include "eq/chartview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <initializer_list>

struct TestBand
{
    float freq;
    float gain;
    float q;
    int32_t shape = 0;
};

inline ChartParamBlock makeBlock(std::initializer_list<TestBand> bands, float hpfFreq = 20,
                                 int hpfType = 0, float lpfFreq = 20000, int lpfType = 0)
{
    // Zeroed first, so entries past the listed bands are 0. The list must fit the block's arrays.
    ChartParamBlock block {};
    int i = 0;
    for (const TestBand &b : bands) {
        block.freq[i] = b.freq;
        block.gain[i] = b.gain;
        block.q[i] = b.q;
        block.bandType[i] = b.shape;
        ++i;
    }
    block.bandCount = i;
    block.hpfFreq = hpfFreq;
    block.hpfType = hpfType;
    block.lpfFreq = lpfFreq;
    block.lpfType = lpfType;
    return block;
}

inline void sendMouse(QWidget &w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void pressAt(QWidget &w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

inline void dragTo(QWidget &w, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // A move has no button of its own; the held ones go in the button state.
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

inline void releaseAt(QWidget &w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void wheelAt(QWidget &w, QPointF pos, int delta)
{
    // delta is the vertical angle, 120 for one ordinary notch.
    QWheelEvent e(pos, w.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}
