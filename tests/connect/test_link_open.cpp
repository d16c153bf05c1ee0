#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(SerialPortListing)

// Opening the link: the port search, the greetings and the status codes.
class TestLinkOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void serialOpen_data();
    void serialOpen();
    void candidatePorts_data();
    void candidatePorts();
    void secondCandidateGreetedWhenFirstSilent();
    void hangUpDuringGreeting_data();
    void hangUpDuringGreeting();
    void reopenRequests();
    void unknownRequestChangesNothing();
    void networkOpen();
    void networkFailure_data();
    void networkFailure();

private:
    static void settle()
    {
        LinkProbe::sync();
        QTest::qWait(50);
    }
    static int greetingsRead(SimulatedUnit &unit, LinkProbe &probe);
    static void verifyGreetedUntilAnswered(const LinkProbe &probe, int openings);
};

namespace {
const QByteArray volumeAck = buildExpected(1, AckParam, ModuleMusic, 6);

QByteArray volume(int value)
{
    return buildFrame(FrameParam, ModuleMusic, 6, value, -1, -1, -1, -1, -1);
}

// The candidate ports the link's debug lines name while it is alive, in order. The
// link's lines are off for tests (see tests/CMakeLists.txt): this switches them on and
// keeps them out of QtTest's log; stop() once the link thread is idle again.
class CandidateLines
{
public:
    CandidateLines()
    {
        {
            QMutexLocker locker(&mutex);
            names.clear();
        }
        previousHandler = qInstallMessageHandler(record);
        rulesFilter = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter(linkLinesOn);
    }
    ~CandidateLines() { stop(); }

    void stop()
    {
        if (!rulesFilter)
            return;
        QLoggingCategory::installFilter(rulesFilter);
        qInstallMessageHandler(previousHandler);
        rulesFilter = nullptr;
    }

    QStringList candidates() const
    {
        QMutexLocker locker(&mutex);
        return names;
    }

private:
    static void linkLinesOn(QLoggingCategory *category)
    {
        rulesFilter(category);
        if (qstrcmp(category->categoryName(), "vorlune.link") == 0)
            category->setEnabled(QtDebugMsg, true);
    }

    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "vorlune.link") != 0) {
            if (previousHandler)
                previousHandler(type, context, message);
            return;
        }
        const QString label = QStringLiteral("portName:");
        const int at = message.indexOf(label);
        if (at < 0)
            return;
        QMutexLocker locker(&mutex);
        names.append(message.mid(at + label.size()));
    }

    static inline QMutex mutex;
    static inline QStringList names;
    static inline QtMessageHandler previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter rulesFilter = nullptr;
};
} // namespace

// The greetings the unit has read once a frame sent after them has been answered: it
// reads what the link writes in order, so no greeting sent before is still on its way.
// The link greets again when an answer is late, so only a change in this count is
// compared, never the count itself. -1 when the frame got no answer.
int TestLinkOpen::greetingsRead(SimulatedUnit &unit, LinkProbe &probe)
{
    const int answers = probe.answers().size();
    probe.write(volumeAck, volume(answers % 81));
    return probe.waitForAnswers(answers + 1) ? unit.greetings() : -1;
}

// The link greets until it reads the unit's answer, and not once more: each opening
// that succeeded by a greeting read one answer, and no greeting followed it.
void TestLinkOpen::verifyGreetedUntilAnswered(const LinkProbe &probe, int openings)
{
    QCOMPARE(probe.greetingAnswersRead(), openings);
    const QStringList late = probe.greetingsAfterAnswer();
    QVERIFY2(late.isEmpty(), qPrintable(late.join(QLatin1Char('\n'))));
}

// A session on each kind of link first: the link makes its port and its socket on their
// first openings, and the probe watches the greetings on them from then on.
void TestLinkOpen::initTestCase()
{
    SimulatedUnit serial;
    SimulatedUnit network;
    LinkProbe probe;
    QVERIFY(probe.openSerial(serial.startSerial()));
    probe.close();
    QVERIFY(probe.openNetwork(network.startNetwork()));
    probe.close();
    QVERIFY(LinkProbe::link()->port());
    QVERIFY(LinkProbe::link()->socket());
}

void TestLinkOpen::serialOpen_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("greetings");
    QTest::addColumn<int>("lateMs");

    // Greeted until it answers: once, or again while the answer is late.
    QTest::newRow("greeted") << true << "USB-SERIAL CH341" << false << 2 << 1 << 0;
    // The answer comes after the first wait, so the link greets again before it reads
    // the answer: a resend. A busy machine can start that wait late enough to catch the
    // answer, so only one greeting is certain.
    QTest::newRow("greeted again while the answer is late") << true << "USB-SERIAL CH341" << false << 2 << 1 << 300;
    QTest::newRow("no port") << false << "USB-SERIAL CH341" << false << -2 << 0 << 0;
    QTest::newRow("silent port") << true << "USB-SERIAL CH341" << true << -2 << 5 << 0;
    QTest::newRow("lower-case ch341") << true << "USB-SERIAL ch341" << false << -2 << 0 << 0;
    QTest::newRow("other adapter") << true << "USB Serial Port" << false << -2 << 0 << 0;
}

void TestLinkOpen::serialOpen()
{
    QFETCH(bool, listed);
    QFETCH(QString, description);
    QFETCH(bool, silent);
    QFETCH(int, code);
    QFETCH(int, greetings);
    QFETCH(int, lateMs);

    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = unit.startSerial();
    QVERIFY(!path.isEmpty());
    UnitFaults faults;
    faults.silent = silent;
    faults.lateMs = lateMs;
    unit.setFaults(faults);
    LinkProbe::setPorts(listed ? QList<SerialPortListing> { { path, description } }
                               : QList<SerialPortListing>());

    probe.start(1);
    QVERIFY(probe.waitForReports(1));
    settle();
    QCOMPARE(probe.codes(), QList<int> { code });
    QCOMPARE(LinkProbe::link()->connected.load(), code == 2);
    QCOMPARE(LinkProbe::link()->linkType.load(), code == 2 ? 1 : 0);
    // Opening has ended either way: the greetings it sent are all on their way.
    if (code == 2) {
        verifyGreetedUntilAnswered(probe, 1);
        QVERIFY(greetingsRead(unit, probe) >= greetings);
    } else {
        QTRY_COMPARE(unit.greetings(), greetings);
        verifyGreetedUntilAnswered(probe, 0);
    }
}

void TestLinkOpen::candidatePorts_data()
{
    // The ports as the system lists them; each gets a unit of its own, and its name.
    QTest::addColumn<QList<SerialPortListing>>("ports");
    // The ones the link tries, in its order.
    QTest::addColumn<QList<int>>("candidates");

    const SerialPortListing generic { {}, QStringLiteral("USB2.0-Serial"), true, 0x1A86, 0x5523 };
    const SerialPortListing unnamed { {}, QString(), true, 0x1A86, 0x5523 };
    const SerialPortListing named { {}, QStringLiteral("USB-SERIAL CH341A") };
    const SerialPortListing lowerCase { {}, QStringLiteral("ch341") };
    const SerialPortListing ch340 { {}, QStringLiteral("USB2.0-Serial"), true, 0x1A86, 0x7523 };
    const SerialPortListing ftdi { {}, QStringLiteral("FT232R USB UART"), true, 0x0403, 0x6001 };
    const SerialPortListing otherVendor { {}, QStringLiteral("USB2.0-Serial"), true, 0x0403, 0x5523 };

    using Ports = QList<SerialPortListing>;
    QTest::newRow("generic description, CH341 identifiers") << Ports { generic } << QList<int> { 0 };
    QTest::newRow("no description, CH341 identifiers") << Ports { unnamed } << QList<int> { 0 };
    QTest::newRow("CH341 named, no identifiers") << Ports { named } << QList<int> { 0 };
    QTest::newRow("lower-case ch341, no identifiers") << Ports { lowerCase } << QList<int>();
    QTest::newRow("CH340 identifiers") << Ports { ch340 } << QList<int>();
    QTest::newRow("FTDI") << Ports { ftdi } << QList<int>();
    QTest::newRow("mixed list")
        << Ports { ftdi, generic, ch340, named, lowerCase, otherVendor, unnamed }
        << QList<int> { 1, 3, 6 };
}

// The link tries the CH341 bridges, named or known by their identifiers, in the order
// the system lists them, greets the first and never writes to any other port.
void TestLinkOpen::candidatePorts()
{
    QFETCH(QList<SerialPortListing>, ports);
    QFETCH(QList<int>, candidates);

    std::vector<std::unique_ptr<SimulatedUnit>> units;
    for (SerialPortListing &port : ports) {
        units.push_back(std::make_unique<SimulatedUnit>());
        port.name = units.back()->startSerial();
        QVERIFY(!port.name.isEmpty());
    }
    QStringList expected;
    for (int i : candidates)
        expected << ports.at(i).name;
    LinkProbe probe;
    LinkProbe::setPorts(ports);

    CandidateLines lines;
    probe.start(1);
    QVERIFY(probe.waitForReports(1));
    settle();
    lines.stop();
    QCOMPARE(lines.candidates(), expected);

    const int greeted = candidates.isEmpty() ? -1 : candidates.first();
    QCOMPARE(probe.codes(), QList<int> { greeted < 0 ? -2 : 2 });
    if (greeted >= 0) {
        verifyGreetedUntilAnswered(probe, 1);
        QVERIFY(greetingsRead(*units.at(greeted), probe) >= 1);
    }
    for (int i = 0; i < int(units.size()); ++i) {
        if (i != greeted)
            QVERIFY2(units.at(i)->log().isEmpty(), qPrintable(ports.at(i).description));
    }
}

void TestLinkOpen::secondCandidateGreetedWhenFirstSilent()
{
    SimulatedUnit first;
    SimulatedUnit second;
    LinkProbe probe;
    const QString firstPath = first.startSerial();
    const QString secondPath = second.startSerial();
    first.setSilent(true);
    LinkProbe::setPorts({ { firstPath, "USB-SERIAL CH341" }, { secondPath, "USB-SERIAL CH341" } });

    const qint64 started = SimulatedUnit::now();
    probe.start(1);
    QVERIFY(probe.waitForReports(1));
    QCOMPARE(probe.codes(), QList<int> { 2 });
    // The second port is tried only after the five waits on the first: the first got
    // all five greetings, and the opening took at least the five waits (a busy
    // machine makes it longer, never shorter).
    QTRY_COMPARE(first.greetings(), 5);
    QVERIFY(second.greetings() >= 1);
    verifyGreetedUntilAnswered(probe, 1);
    QVERIFY(probe.reports().first().time - started >= 5 * 200);

    // Frames now go to the second unit, and only once each while it answers in time.
    probe.write(volumeAck, volume(10));
    QVERIFY(probe.waitForAnswers(1));
    QVERIFY(probe.waitForIdle());
    QVERIFY(second.count(volume(10)) >= 1);
    const QStringList needless = probe.resendsAfterAnswer(second);
    QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
    QCOMPARE(first.frames().size(), 0);
}

void TestLinkOpen::hangUpDuringGreeting_data()
{
    QTest::addColumn<bool>("secondPort");
    QTest::addColumn<int>("code");
    QTest::newRow("only candidate") << false << -2;
    QTest::newRow("first of two") << true << 2;
}

// A port that stops reading while it is greeted fails that greeting only: the
// opening reports its own result once, and the adapter is not reported lost.
void TestLinkOpen::hangUpDuringGreeting()
{
    QFETCH(bool, secondPort);
    QFETCH(int, code);

    SimulatedUnit earlier;
    SimulatedUnit dying;
    SimulatedUnit good;
    LinkProbe probe;
    // A session before, so the port object already reports its errors to the link.
    QVERIFY(probe.openSerial(earlier.startSerial()));
    probe.close();
    probe.clear();

    UnitFaults faults;
    faults.hangUpOnGreeting = true;
    dying.setFaults(faults);
    QList<SerialPortListing> ports { { dying.startSerial(), "USB-SERIAL CH341" } };
    if (secondPort)
        ports.append({ good.startSerial(), "USB-SERIAL CH341" });
    LinkProbe::setPorts(ports);

    probe.start(1);
    QVERIFY(probe.waitForReports(1));
    settle();
    QTest::qWait(200);
    QCOMPARE(probe.codes(), QList<int> { code });
    QCOMPARE(LinkProbe::link()->connected.load(), code == 2);
    QVERIFY(dying.greetings() >= 1);
    if (secondPort)
        QVERIFY(greetingsRead(good, probe) >= 1);
    else
        QCOMPARE(good.greetings(), 0);
    // The warm-up session's opening is this probe's first.
    verifyGreetedUntilAnswered(probe, secondPort ? 2 : 1);
}

void TestLinkOpen::reopenRequests()
{
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    const int greeted = greetingsRead(unit, probe);
    QVERIFY(greeted >= 1);
    verifyGreetedUntilAnswered(probe, 1);

    // An open port is reported again and left alone.
    probe.start(1);
    QVERIFY(probe.waitForReports(2));
    QCOMPARE(probe.codes(), (QList<int> { 2, 2 }));
    QCOMPARE(greetingsRead(unit, probe), greeted);
    QVERIFY(LinkProbe::link()->connected);
    verifyGreetedUntilAnswered(probe, 1);

    // A forced reopening searches and greets again.
    probe.start(100);
    QVERIFY(probe.waitForReports(3));
    QCOMPARE(probe.codes(), (QList<int> { 2, 2, 2 }));
    QVERIFY(greetingsRead(unit, probe) > greeted);
    QCOMPARE(probe.answers().last().bytes, QByteArray::fromHex("35820206"));
    verifyGreetedUntilAnswered(probe, 2);
}

void TestLinkOpen::unknownRequestChangesNothing()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = unit.startSerial();
    LinkProbe::setCh341Port(path);

    probe.start(7);
    settle();
    QVERIFY(probe.codes().isEmpty());
    QVERIFY(!LinkProbe::link()->connected);
    QCOMPARE(unit.greetings(), 0);

    QVERIFY(probe.openSerial(path));
    const int greeted = greetingsRead(unit, probe);
    probe.start(7);
    probe.start(0);
    settle();
    QCOMPARE(probe.codes(), QList<int> { 2 });
    verifyGreetedUntilAnswered(probe, 1);
    QVERIFY(LinkProbe::link()->connected);
    QCOMPARE(LinkProbe::link()->linkType.load(), 1);
    QCOMPARE(greetingsRead(unit, probe), greeted);
}

void TestLinkOpen::networkOpen()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const quint16 port = unit.startNetwork();
    QVERIFY(port != 0);
    QVERIFY(probe.openNetwork(port));
    QCOMPARE(LinkProbe::link()->linkType.load(), 2);
    QVERIFY(LinkProbe::link()->connected);
    QVERIFY(unit.greetings() >= 1);
    verifyGreetedUntilAnswered(probe, 1);

    const QByteArray frame = buildFrame(FrameParam, ModuleMic, 7, 30, -1, -1, -1, -1, -1);
    probe.write(buildExpected(1, AckParam, ModuleMic, 7), frame);
    QVERIFY(probe.waitForAnswers(1));
    QCOMPARE(probe.answers().first().bytes, QByteArray::fromHex("35820307"));
}

void TestLinkOpen::networkFailure_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listening") << false;
    QTest::newRow("silent unit") << true;
}

void TestLinkOpen::networkFailure()
{
    QFETCH(bool, listening);
    SimulatedUnit unit;
    LinkProbe probe;
    quint16 port = 0;
    if (listening) {
        port = unit.startNetwork();
        unit.setSilent(true);
    } else {
        // A port that was free a moment ago: nothing answers there.
        QTcpServer probeServer;
        QVERIFY(probeServer.listen(QHostAddress::LocalHost, 0));
        port = probeServer.serverPort();
    }
    QVERIFY(port != 0);
    LinkProbe::useLoopback(port);
    probe.start(2);
    QVERIFY(probe.waitForReports(1, 10000));
    settle();
    QCOMPARE(probe.codes(), QList<int> { -3 });
    QVERIFY(!LinkProbe::link()->connected);
    QTRY_COMPARE(unit.greetings(), listening ? 5 : 0);
    verifyGreetedUntilAnswered(probe, 0);
}

QTEST_GUILESS_MAIN(TestLinkOpen)
#include "test_link_open.moc"
