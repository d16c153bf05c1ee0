#include "panelfixture.h"

#include "maincontrol.h"
#include "support/linkprobe.h"
#include "support/modalanswer.h"
#include "support/simulatedunit.h"

#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

using namespace PanelTest;

// The panel against the simulated unit, through the real link object.
class TestMainControlLink : public QObject
{
    Q_OBJECT

private:
    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;
    MainControl *panel = nullptr;
    QString path;

    CommunicationThread *link() const { return LinkProbe::link(); }
    QPushButton *connectButton() const { return panel->findChild<QPushButton *>(QStringLiteral("pushButton_conn")); }
    QString status() const { return panel->findChild<QLabel *>(QStringLiteral("label_conn"))->text(); }

    // Opens the serial link as the central view would after the panel asked for it.
    bool openThroughPanel()
    {
        LinkProbe::setCh341Port(path);
        connectButton()->click();
        return probe->waitForReports(1) && probe->codes().last() == 2 && link()->connected;
    }

private slots:
    void init()
    {
        resetStore();
        unit = new SimulatedUnit;
        path = unit->startSerial();
        QVERIFY(!path.isEmpty());
        probe = new LinkProbe; // no real port is ever searched
        panel = new MainControl;
    }
    void cleanup()
    {
        delete panel;
        delete probe; // closes the link before the unit goes
        delete unit;
    }

    // The connect button asks the link to open the serial port and holds busyFlag;
    // further clicks are refused until the central view clears it.
    void connectOpensSerialLink()
    {
        QSignalSpy started(panel, &MainControl::CommunicationStart);
        QVERIFY(openThroughPanel());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), 1);
        QCOMPARE(status(), QStringLiteral("请稍后......"));
        QCOMPARE(connectButton()->styleSheet(), styleLinkOff);
        QVERIFY(busyFlag);
        connectButton()->click();
        QCOMPARE(started.count(), 1);
        LinkProbe::sync();
        QCOMPARE(probe->codes(), QList<int> { 2 });
    }

    // Disconnect: the sign-off goes out at once and the link closes 200 ms later.
    void disconnectSignsOffThenCloses()
    {
        QVERIFY(openThroughPanel());
        busyFlag = false;
        unit->clearLog();
        QSignalSpy sent(panel, &MainControl::CommunicationWrite);
        connectButton()->click();
        LinkProbe::sync();
        QVERIFY2(link()->connected, "the link stays open while the sign-off goes out");
        QCOMPARE(status(), QStringLiteral("设备已断开"));
        QVERIFY(!busyFlag);
        QCOMPARE(writes(sent), (QList<Write> { { QByteArray::fromHex("35820100"),
                                                  QByteArray::fromHex("A5673539323802" "0100") } }));
        QVERIFY(unit->waitForFrames(1));
        QVERIFY(QTest::qWaitFor([&] { return !link()->connected; }, 5000));
        QCOMPARE(unit->distinctFrames(), QList<QByteArray> { QByteArray::fromHex("A5673539323802" "0100") });
        QVERIFY(!unit->hostOnline());
        QCOMPARE(connectButton()->width(), connectButton()->height());
    }

    // A network link is not the panel's to close.
    void networkLinkLeftAlone()
    {
        SimulatedUnit networkUnit;
        const quint16 port = networkUnit.startNetwork();
        QVERIFY(port);
        QVERIFY(probe->openNetwork(port));
        QSignalSpy started(panel, &MainControl::CommunicationStart);
        QSignalSpy sent(panel, &MainControl::CommunicationWrite);
        connectButton()->click();
        QVERIFY(started.isEmpty());
        QVERIFY(sent.isEmpty());
        QVERIFY(!busyFlag);
        QCOMPARE(status(), QStringLiteral("设备未连接"));
        probe->close();
        QVERIFY(!link()->connected);
    }

    // Volumes and a recalled file reach the unit's parameters.
    void volumeAndRecallReachTheUnit()
    {
        QVERIFY(openThroughPanel());
        busyFlag = false;
        unit->clearLog();
        panel->sliderAt(0)->setValue(35);
        QTRY_VERIFY(unit->count(paramFrame(2, 6, 35)) >= 1);

        musicMaxVolume = 66;
        micVolume = 12;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("unit.ov"));
        auto answered = answerNextModal([](QWidget *m) { qobject_cast<QDialog *>(m)->accept(); });
        panel->saveDataFile(file);
        QVERIFY(*answered);
        musicMaxVolume = 80;
        micVolume = 0;

        QSignalSpy sent(panel, &MainControl::CommunicationWrite);
        answered = answerNextModal([](QWidget *m) { qobject_cast<QDialog *>(m)->accept(); });
        panel->recallDataFile(file);
        QVERIFY(*answered);
        // The volume frame may have gone out more than once: wait for the download's
        // acknowledgement, which the unit sends once it holds the image.
        const QByteArray download = sent.at(0).at(1).toByteArray();
        QTRY_VERIFY(!probe->answers().isEmpty()
                    && probe->answers().last().bytes == QByteArray::fromHex("358213FE"));
        QCOMPARE(unit->distinctFrames(), (QList<QByteArray> { paramFrame(2, 6, 35), download }));
        QCOMPARE(unit->image().bytes(), download.mid(8));
        // The unit keeps the values in the download image's order (music input before
        // the last byte): music maximum at 236, microphone volume at 239.
        QCOMPARE(unit->image().byte(236), 66);
        QCOMPARE(unit->image().byte(239), 12);
    }
};

QTEST_MAIN(TestMainControlLink)
#include "test_maincontrol_link.moc"
