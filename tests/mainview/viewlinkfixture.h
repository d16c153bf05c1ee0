#pragma once

// What the tests of the central view on the real link share: one view, a simulated unit
// on a pseudo-terminal and a probe on the link for each test function, the unit's
// images, and the user's ways to start an exchange and wait for its end.

#include "viewfixture.h"

#include "data/parameterimage.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "systemcontrol.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace ViewTest {

// Every exchange on a healthy line ends well inside this; a failure the link gives up on, too.
constexpr int exchangeTimeoutMs = 30000;

// Values in every block, several of them past what a control shows or read signed.
inline UnitParameterImage unitImage()
{
    UnitParameterImage image;
    image.setByte(3, 100);       // music band 3 gain: -2.0 dB
    image.setByte(54, 0x81);     // centreMusicVolume, signed
    image.setByte(112, 130);     // microphone band 0 gain: +1.0 dB
    image.setByte(153, 2);       // micHCurve
    image.setByte(176, 9);       // echoRevParams[0]
    image.setByte(192, 0x03);    // revHighCut, 16 bits
    image.setByte(193, 0x04);
    image.setByte(234, 21);      // musicVolume
    image.setByte(235, 0);       // currentMode
    image.setByte(239, 17);      // micVolume
    image.setByte(250, 0xFF);    // panelLock: -1
    image.eqMode = 1;
    image.musicKey = 3;
    return image;
}

// unitImage() with music band 0 at +2.0 dB: a mode whose recall shows.
inline UnitParameterImage markedMode()
{
    UnitParameterImage mode = unitImage();
    mode.setByte(0, 140);
    return mode;
}

inline QList<QByteArray> frames(const QList<Write> &writes)
{
    QList<QByteArray> list;
    for (const Write &w : writes)
        list << w.frame;
    return list;
}

// The central view against the simulated unit over a pseudo-terminal, through the real
// link object, started from the control panel's buttons as the user does. A test class
// calls the four set-up functions from its initTestCase, cleanupTestCase, init and cleanup.
class ViewLinkFixture
{
protected:
    MainView *view = nullptr;
    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;

    void makeView()
    {
        initData();
        view = new MainView;
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    void deleteView() { delete view; }
    void startUnit()
    {
        initData();
        busyFlag = false;
        currentMode = 0;
        unit = new SimulatedUnit;
        const QString path = unit->startSerial();
        QVERIFY(!path.isEmpty());
        probe = new LinkProbe; // no real port is ever searched
        LinkProbe::setCh341Port(path);
    }
    void stopUnit()
    {
        stopModalAnswers();
        view->controlPanel()->refresh();
        delete probe; // closes the link before the unit goes
        delete unit;
    }

    QTimer *resetTimer() const { return view->findChild<QTimer *>(QStringLiteral("resetTimer")); }
    QTimer *exchangeTimer() const { return view->findChild<QTimer *>(QStringLiteral("exchangeTimer")); }

    // Empties the unit's log once the unit has read every frame byte the link wrote to it,
    // waiting without handling this thread's events. On a busy machine a copy the link
    // wrote before its answer was taken can still be on its way into the unit, and would
    // be logged as if sent after.
    bool clearUnitLog()
    {
        const QList<LinkProbe::LinkEvent> events = probe->linkEvents();
        const qint64 written = events.isEmpty() ? 0 : events.constLast().frameBytes;
        QElapsedTimer clock;
        clock.start();
        while (unit->frameBytes() < written) {
            if (clock.elapsed() > exchangeTimeoutMs)
                return false;
            QThread::msleep(2);
        }
        unit->clearLog();
        return true;
    }

    // Clicks connect and waits for the message that ends the attempt, logged in messages.
    bool connectLogged(const MessageLog &messages)
    {
        const int before = messages.entries.size();
        connectButton(view)->click();
        return QTest::qWaitFor([&] { return messages.entries.size() > before; }, exchangeTimeoutMs);
    }

    // Clicks connect and waits for the message that ends the attempt, which it answers.
    bool connectThroughPanel(Shown *shown)
    {
        PromptWatch watch;
        connectButton(view)->click();
        if (!QTest::qWaitFor([&watch] { return watch.seen(); }, exchangeTimeoutMs))
            return false;
        *shown = { watch.title(), watch.text() };
        return true;
    }

    // Clicks connect and silences the unit as soon as the view asks for block k, before
    // the link has written that request: the connection then waits part-way through its
    // uploads, busy, until the unit answers again (well within the link's give-up) or the
    // link fails. Only a thread held longer than the link's pacing delay lets the unit
    // answer block k; the view can handle that answer only later, so no later block than
    // k + 1 is awaited, however slow the machine.
    bool connectStalledAt(int k)
    {
        QSignalSpy asked(view, &MainView::CommunicationWrite);
        connectButton(view)->click();
        if (!QTest::qWaitFor([&] { return PanelTest::writes(asked).contains(blockRequest(k)); }, exchangeTimeoutMs))
            return false;
        unit->setSilent(true);
        return busyFlag && LinkProbe::link()->connected;
    }

    // Clicks mode button m and waits for the message that ends the load; its text,
    // empty when none came.
    QString loadMode(int m)
    {
        PromptWatch watch;
        view->controlPanel()->modeButton(m)->click();
        if (!QTest::qWaitFor([&watch] { return watch.seen(); }, exchangeTimeoutMs))
            return QString();
        return watch.text();
    }

    // System Set's factory reset button, as the user clicks it; a MessageLog confirms.
    void clickReset()
    {
        view->controlPanel()->systemDialog()->findChild<QPushButton *>(QStringLiteral("pushButton_reset"))->click();
    }

    // System Set's factory reset, confirmed, and the message that ends its follow-up; its
    // text, empty when the question or the message did not come.
    QString factoryReset()
    {
        MessageLog messages;
        clickReset();
        if (!QTest::qWaitFor([&] { return messages.entries.size() > 1; }, exchangeTimeoutMs))
            return QString();
        if (messages.entries.first().text != QStringLiteral("是否恢复出厂设置？"))
            return QString();
        return messages.entries.last().text;
    }

    // The last user-mode upload the link handed over.
    QByteArray lastUserModeUpload() const
    {
        const QList<LinkProbe::Answer> answers = probe->answers();
        for (auto it = answers.crbegin(); it != answers.crend(); ++it) {
            if (it->bytes.startsWith(QByteArray::fromHex("358209")))
                return it->bytes;
        }
        return QByteArray();
    }

    // The store as it would go to the unit against the unit's own parameters.
    bool storeEqualsUnit() const
    {
        const QByteArray stored = buildFullDownload().mid(8);
        const QByteArray held = unit->image().bytes();
        if (stored == held)
            return true;
        qWarning() << "store" << stored.toHex(' ') << "\nunit " << held.toHex(' ');
        return false;
    }

    // Whether the panel lights mode's button and no other.
    bool highlighted(int mode) const
    {
        for (int i = 0; i < 8; ++i) {
            const QString look = i == mode ? styleSelectedButton : styleNormalButton;
            if (view->controlPanel()->modeButton(i)->styleSheet() != look) {
                qWarning() << "button" << i << "lit against mode" << mode;
                return false;
            }
        }
        return true;
    }
};

} // namespace ViewTest
