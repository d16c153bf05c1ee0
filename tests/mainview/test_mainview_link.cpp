#include "viewfixture.h"

#include "eq/bandwidgettable.h"
#include "form1.h"
#include "mainform.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "widgets/mylineedit.h"

#include <QSlider>

using namespace ViewTest;

namespace {
constexpr int exchangeTimeoutMs = 30000;

UnitParameterImage unitImage()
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

QList<QByteArray> frames(const QList<Write> &writes)
{
    QList<QByteArray> list;
    for (const Write &w : writes)
        list << w.frame;
    return list;
}
} // namespace

// The central view against the simulated unit over a pseudo-terminal, through the
// real link object, started from the control panel's buttons as the user does.
class TestMainViewLink : public QObject
{
    Q_OBJECT

private:
    MainView *view = nullptr;
    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;
    QString path;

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

private slots:
    void initTestCase()
    {
        initData();
        view = new MainView;
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    void cleanupTestCase()
    {
        delete view;
    }
    void init()
    {
        initData();
        busyFlag = false;
        currentMode = 0;
        unit = new SimulatedUnit;
        path = unit->startSerial();
        QVERIFY(!path.isEmpty());
        probe = new LinkProbe; // no real port is ever searched
        LinkProbe::setCh341Port(path);
    }
    void cleanup()
    {
        stopModalAnswers();
        delete probe; // closes the link before the unit goes
        delete unit;
    }

    // Connecting: host online, then blocks 1 to 5, each once the one before arrived;
    // the store holds the unit's values, the visible tab and the panel show them, and
    // the panel shows the serial link connected.
    void connectSequence()
    {
        unit->setImage(unitImage());
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(shown.title, QStringLiteral("连接完成！"));
        QCOMPARE(shown.text, QStringLiteral("     设备连接完成！"));

        const QList<QByteArray> expected = frames({ hostOnline(), blockRequest(1), blockRequest(2), blockRequest(3),
                                                    blockRequest(4), blockRequest(5) });
        QCOMPARE(unit->frames(), expected);
        QVERIFY(unit->hostOnline());
        QCOMPARE(unit->greetings(), 1);

        QCOMPARE(eqChannels[0].gain[3], -20.0f);
        QCOMPARE(centreMusicVolume, 0); // read signed, then held to 0..80
        QCOMPARE(eqChannels[1].gain[0], 10.0f);
        QCOMPARE(micHCurve, 2);
        QCOMPARE(echoRevParams[0], 9);
        QCOMPARE(revHighCut, 0x0304);
        QCOMPARE(musicVolume, 21);
        QCOMPARE(micVolume, 17);
        QCOMPARE(panelLock, 255); // read signed as -1: on
        QCOMPARE(musicKey, 3);

        MainForm *music = view->channelForm(0);
        QCOMPARE(bandWidgetTable.gainEdit(3, music->bandEditor()->ui)->text(), QStringLiteral("-2.0dB"));
        QCOMPARE(view->controlPanel()->sliderAt(0)->value(), 21);
        QCOMPARE(view->controlPanel()->sliderAt(1)->value(), 17);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("已连接"));
        QCOMPARE(connectButton(view)->styleSheet(), QStringLiteral("border-image: url(:/Image/img/on.png);"));
        QVERIFY(!busyFlag);
    }

    // No adapter: the failure is shown and the panel is free again.
    void connectWithoutAdapter()
    {
        LinkProbe::setPorts({});
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(shown.title, QStringLiteral("连接设备失败！"));
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备未连接"));
        QCOMPARE(connectButton(view)->styleSheet(), styleLinkOff);
        QVERIFY(!busyFlag);
        QVERIFY(unit->frames().isEmpty());
    }

    // A user-mode answer of the wrong size is asked for again until one fits.
    void wrongSizeUserModeAskedAgain()
    {
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        UnitParameterImage mode = unitImage();
        mode.setByte(0, 140); // music band 0: +2.0 dB
        unit->setUserMode(2, mode);
        UnitFaults faults;
        faults.userModeSize = 150;
        unit->setFaults(faults);
        unit->clearLog();

        PromptWatch watch;
        view->controlPanel()->modeButton(2)->click();
        const QByteArray recall = modeRecall(2).frame;
        QTRY_VERIFY_WITH_TIMEOUT(unit->count(recall) >= 3, exchangeTimeoutMs);
        QVERIFY(busyFlag);
        QVERIFY(!watch.seen());
        QVERIFY(eqChannels[0].gain[0] != 20.0f);

        faults.userModeSize = 199;
        unit->setFaults(faults);
        QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
        QCOMPARE(watch.text(), QStringLiteral("用户模式调用完成！"));
        QCOMPARE(eqChannels[0].gain[0], 20.0f);
        QVERIFY(!busyFlag);
        for (const QByteArray &f : unit->frames())
            QCOMPARE(f, recall);
    }
};

QTEST_MAIN(TestMainViewLink)
#include "test_mainview_link.moc"
