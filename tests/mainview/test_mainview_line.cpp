#include "viewlinkfixture.h"

#include "data/uploadlayouts.h"

using namespace ViewTest;

namespace {
// Answers the requests the view makes from here on, one after another, at the latencies
// of a list, the last one for every request beyond it; the greeting the link makes first
// at the first. The latency is set as the view makes a request, before the link can write
// it, so each request is answered at its own latency however often the link repeats it
// and however slow the machine.
class LatencyPlan
{
public:
    LatencyPlan(MainView *view, SimulatedUnit *unit, const UnitFaults &faults, const QList<int> &latencies)
        : unit(unit), faults(faults), latencies(latencies)
    {
        answerAt(0);
        wired = QObject::connect(view, &MainView::CommunicationWrite, [this] { answerAt(requests++); });
    }
    ~LatencyPlan() { QObject::disconnect(wired); }

private:
    void answerAt(int request)
    {
        faults.lineLatencyMs = latencies.at(qMin(request, int(latencies.size()) - 1));
        unit->setFaults(faults);
    }

    SimulatedUnit *unit;
    UnitFaults faults;
    QList<int> latencies;
    int requests = 0;
    QMetaObject::Connection wired;
};
} // namespace

// The central view against a unit that answers as a real line delivers, through the real
// link: whatever the latency, every exchange stores exactly what the unit holds.
class TestMainViewLine : public QObject, private ViewLinkFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { makeView(); }
    void cleanupTestCase() { deleteView(); }
    void init() { startUnit(); }
    void cleanup() { stopUnit(); }

    // A unit that answers as a real line delivers (a byte every 86.8 us, in pieces of
    // up to 32), answering every request, repeats too: the connection, all eight modes
    // and, in some rows, a factory reset complete, each leaves the store equal to the
    // unit, and the link never gives up. Each request the view makes is answered at a
    // latency of its own, so one row crosses several of the places where the link's
    // timing meets an answer that begins L ms after the request's first copy and lasts
    // D ms (2.5 for block 5 up to 17 for the 199-byte upload):
    // - while L + D + 40 < 80, the silence ends the run before a repetition is due;
    // - up to L = 80, the repetition falls due while the run is open: it is owed, and
    //   dropped when the answer is taken (from L = 55 or so, after the next read tick);
    // - from about L = 80, the repetition leaves before the answer comes and the unit
    //   answers twice, 80 ms apart: the late copy holds back the next request, whose read
    //   tick then falls elsewhere; a unit that queues requests sends both in one run.
    // The rows hold these places for both user-mode forms and the connection's blocks,
    // and mixed rows jump between them. A row runs in CTest only where CMakeLists.txt names it.
    void exchangesOnALine_data()
    {
        QTest::addColumn<int>("userModeSize");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QList<int>>("connection"); // host online, then blocks 1 to 5
        QTest::addColumn<QList<int>>("recalls");    // modes 1 to 7, then mode 0
        QTest::addColumn<int>("reset");             // below 0: no factory reset
        const int shortUpload = ShortUserModeUploadSize;
        const int fullUpload = UserModeUploadSize;
        QTest::newRow("short, 0-36 ms") << shortUpload << false << QList<int> { 0, 4, 8, 12, 16, 20 }
                                        << QList<int> { 0, 8, 16, 20, 24, 28, 32, 36 } << 24;
        QTest::newRow("short, 40-68 ms") << shortUpload << false << QList<int> { 24, 28, 32, 36, 40, 44 }
                                         << QList<int> { 40, 44, 48, 52, 56, 60, 64, 68 } << -1;
        QTest::newRow("short, 70-84 ms") << shortUpload << false << QList<int> { 48, 52, 56, 60, 64, 68 }
                                         << QList<int> { 70, 72, 74, 76, 78, 80, 82, 84 } << 76;
        QTest::newRow("short, 86-100 ms") << shortUpload << false << QList<int> { 72, 76, 80, 84, 88, 92 }
                                          << QList<int> { 86, 88, 90, 92, 94, 96, 98, 100 } << -1;
        QTest::newRow("short, mixed") << shortUpload << false << QList<int> { 96, 100, 0, 90, 20, 80 }
                                      << QList<int> { 100, 0, 84, 20, 92, 44, 76, 4 } << 88;
        QTest::newRow("full, 0-56 ms") << fullUpload << false << QList<int> { 0, 8, 16, 24, 32, 40 }
                                       << QList<int> { 0, 12, 20, 24, 28, 36, 44, 56 } << -1;
        QTest::newRow("full, 60-100 ms") << fullUpload << false << QList<int> { 48, 56, 64, 72, 80, 88 }
                                         << QList<int> { 60, 68, 72, 76, 80, 84, 92, 100 } << 80;
        QTest::newRow("full, mixed") << fullUpload << false << QList<int> { 100, 4, 96, 12, 84, 28 }
                                     << QList<int> { 96, 8, 88, 36, 80, 0, 100, 52 } << -1;
        QTest::newRow("queued full, 0-150 ms") << fullUpload << true << QList<int> { 120, 84, 150, 90, 100, 80 }
                                               << QList<int> { 84, 150, 0, 120, 90, 40, 100, 80 } << -1;
        QTest::newRow("queued short, 76-100 ms") << shortUpload << true << QList<int> { 80, 84, 88, 92, 96, 100 }
                                                 << QList<int> { 76, 78, 80, 82, 84, 86, 88, 100 } << -1;
    }
    void exchangesOnALine()
    {
        QFETCH(int, userModeSize);
        QFETCH(bool, queued);
        QFETCH(QList<int>, connection);
        QFETCH(QList<int>, recalls);
        QFETCH(int, reset);
        UnitParameterImage image = unitImage();
        // Block 5 holds 10 05 (an effect maximum volume of 16, a power-on volume of 5).
        image.setByte(246, 0x10);
        image.setByte(247, 0x05);
        unit->setImage(image);
        for (int m = 0; m < 8; ++m) {
            UnitParameterImage mode = image;
            mode.setByte(0, 100 + 5 * m); // music band 0
            mode.setByte(166, m);         // echoEchoParams[0], in block 3
            unit->setUserMode(m, mode);
        }
        UnitFaults faults;
        faults.userModeSize = userModeSize;
        faults.queuedBackToBack = queued;

        Shown shown;
        {
            LatencyPlan plan(view, unit, faults, connection);
            QVERIFY(connectThroughPanel(&shown));
        }
        QCOMPARE(shown.text, QStringLiteral("     设备连接完成！"));
        QVERIFY(storeEqualsUnit());
        const int modes[] = { 1, 2, 3, 4, 5, 6, 7, 0 };
        for (int i = 0; i < 8; ++i) {
            LatencyPlan plan(view, unit, faults, { recalls.at(i) });
            QCOMPARE(loadMode(modes[i]), QStringLiteral("用户模式调用完成！"));
            QCOMPARE(currentMode, modes[i]);
            QVERIFY2(storeEqualsUnit(), qPrintable(QStringLiteral("mode %1 at %2 ms").arg(modes[i]).arg(recalls.at(i))));
        }
        if (reset >= 0) {
            LatencyPlan plan(view, unit, faults, { reset });
            QCOMPARE(factoryReset(), QStringLiteral("成功恢复出厂设置！"));
            QVERIFY(storeEqualsUnit());
        }
        QVERIFY(!busyFlag);
        QCOMPARE(probe->codes(), QList<int> { 2 });
    }

    // A unit that sends the 160-byte upload so late that the link has repeated its recall
    // before the upload comes, and answers the queued repetition right behind the first
    // upload: two uploads back to back, which read only as two. Every recall and a
    // factory reset leave the store equal to the unit: never the first 160 bytes and 39
    // of the second copy taken as one 199-byte upload.
    void shortUploadsBackToBack_data()
    {
        QTest::addColumn<int>("latencyMs");
        for (int latency : { 90, 120, 150 })
            QTest::addRow("%d ms", latency) << latency;
    }
    void shortUploadsBackToBack()
    {
        QFETCH(int, latencyMs);
        UnitParameterImage image = unitImage();
        unit->setImage(image);
        for (int m = 0; m < 8; ++m) {
            UnitParameterImage mode = image;
            mode.setByte(0, 100 + 5 * m); // music band 0
            mode.setByte(166, m);         // echoEchoParams[0], in block 3
            unit->setUserMode(m, mode);
        }
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        UnitFaults faults;
        faults.lineLatencyMs = latencyMs;
        faults.userModeSize = ShortUserModeUploadSize;
        faults.queuedBackToBack = true;
        unit->setFaults(faults);

        for (int m : { 1, 2, 3, 4, 5, 6, 7, 0 }) {
            QCOMPARE(loadMode(m), QStringLiteral("用户模式调用完成！"));
            QVERIFY2(storeEqualsUnit(), qPrintable(QStringLiteral("mode %1").arg(m)));
        }
        QCOMPARE(factoryReset(), QStringLiteral("成功恢复出厂设置！"));
        QVERIFY(storeEqualsUnit());
        QCOMPARE(probe->codes(), QList<int> { 2 });
    }
};

QTEST_MAIN(TestMainViewLine)
#include "test_mainview_line.moc"
