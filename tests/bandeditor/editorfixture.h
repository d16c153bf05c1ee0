#pragma once

// A band editor the way a channel tab holds it: the channel's chart above, the editor
// below, both loaded from the store, in an active window so focus and keys behave as
// on screen. Frames are caught on the editor's CommunicationWrite.

#include "data/alldata.h"
#include "eq/bandwidgettable.h"
#include "eq/chartbridge.h"
#include "eq/chartmodel.h"
#include "eq/chartview.h"
#include "form1.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

class EditorWindow
{
public:
    explicit EditorWindow(int channel)
        : channel(channel)
    {
        auto *layout = new QVBoxLayout(&window);
        chart = new Chartview;
        editor = new Form1(channel);
        outside = new QLineEdit;
        layout->addWidget(chart);
        layout->addWidget(editor);
        layout->addWidget(outside);
        window.resize(1200, 600);
        channelCharts[channel] = chart;
        frames = std::make_unique<QSignalSpy>(editor, &Form1::CommunicationWrite);
    }

    ~EditorWindow()
    {
        channelCharts[channel] = nullptr;
    }

    // Shows the window active (focus events need it) and loads it as the tab page does.
    // Shows the window active (focus events need it) with the focus outside the editor,
    // and starts it from the store's initial values, loaded as the tab page does.
    bool open(int eqMode = 1)
    {
        outside->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window) || !focus(outside))
            return false;
        initData();
        selectedBandIndex = SelectionNone;
        editor->chartUpdate = false;
        reload();
        editor->setEqMode(eqMode);
        frames->clear();
        return true;
    }

    // Shows the store in the editor and on the chart again.
    void reload()
    {
        editor->refresh();
        loadChannelIntoChart(channel);
    }

    MyLineEdit *freq(int band) const { return bandWidgetTable.freqEdit(band, editor->ui); }
    MyLineEdit *q(int band) const { return bandWidgetTable.qEdit(band, editor->ui); }
    MyLineEdit *gain(int band) const { return bandWidgetTable.gainEdit(band, editor->ui); }
    DSlider *slider(int band) const { return bandWidgetTable.gainSlider(band, editor->ui); }
    QLabel *label(int band) const { return bandWidgetTable.bandLabel(band, editor->ui); }
    EqChannelRecord &record() const { return eqChannels[channel]; }
    // The sheet a field or slider is drawn with: its own, else the editor's resting look.
    QString lookOf(QWidget *widget) const
    {
        return widget->styleSheet().isEmpty() ? editor->styleSheet() : widget->styleSheet();
    }
    ChartParamBlock chartBlock() const { return chart->getParams(); }

    // Gives the widget the focus the way a click would and waits until it has it.
    static bool focus(QWidget *widget)
    {
        widget->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000);
    }

    // Focuses the edit, replaces its text by typing and presses Return.
    static bool type(QLineEdit *edit, const QString &text)
    {
        if (!focus(edit))
            return false;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }

    // A key as the keyboard delivers it: to whatever has the focus.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // One notch of the wheel over the widget; positive turns away from the user.
    static void wheel(QWidget *widget, int delta)
    {
        const QPoint pos = widget->rect().center();
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    const int channel;
    QWidget window;
    Chartview *chart;
    Form1 *editor;
    QLineEdit *outside;     // somewhere for the focus to go outside the editor
    std::unique_ptr<QSignalSpy> frames;
};

// One window per channel, kept for a whole test run: building one takes a second or
// more under the sanitizers. Each open starts it afresh (EditorWindow::open).
class EditorPool
{
public:
    EditorWindow *open(int channel, int eqMode = 1)
    {
        std::unique_ptr<EditorWindow> &w = windows[channel];
        if (!w) {
            // The editor takes its band count from the store when it is built.
            initData();
            w = std::make_unique<EditorWindow>(channel);
        }
        return w->open(eqMode) ? w.get() : nullptr;
    }

    void clear()
    {
        for (std::unique_ptr<EditorWindow> &w : windows)
            w.reset();
    }

private:
    std::unique_ptr<EditorWindow> windows[ChannelCount];
};

// The unit's band frame written out from the protocol: A5 67 "5928", length 8, then
// module, 01, band, Q x 10, gain byte (tenths + 120), scale index high and low, and the
// 8-bit sum of those seven bytes.
inline QByteArray bandFrame(int module, int band, int q10, int gain10, int index)
{
    const int bytes[] = { module, 0x01, band, q10, gain10 + 120, index >> 8, index & 0xFF };
    QByteArray frame = QByteArray::fromHex("A56735393238" "08");
    int sum = 0;
    for (int b : bytes) {
        frame.append(char(b));
        sum += b;
    }
    frame.append(char(sum & 0xFF));
    return frame;
}

using FrameList = QList<QByteArray>;

// The frames an editor emitted, in order (the acknowledgements are checked apart).
inline FrameList sent(const QSignalSpy &spy)
{
    FrameList frames;
    for (const QList<QVariant> &args : spy)
        frames << args.at(1).toByteArray();
    return frames;
}

// The acknowledgement the unit answers a band frame with.
inline QByteArray bandAck(int module)
{
    return QByteArray::fromHex("3582") + char(module) + char(0x01);
}
