#include "pageset.h"

#include "data/parameterimage.h"

#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QPushButton>
#include <QtTest>

// The pages talk to the link object they find themselves: what a user changes reaches
// the unit as exactly the frames the pages emit, in order, and a refresh sends it
// nothing.
class TestPagesLink : public QObject
{
    Q_OBJECT
private slots:
    void changesReachTheUnit();
    void aStreamOfEditsEndsWithTheUnitEqualToThePanel_data();
    void aStreamOfEditsEndsWithTheUnitEqualToThePanel();
};

namespace {
// The unit's parameters as the panel's store would download them.
QByteArray storeImage()
{
    return buildFullDownload().mid(8);
}
} // namespace

void TestPagesLink::changesReachTheUnit()
{
    resetPageStore();
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openNetwork(unit.startNetwork()));
    unit.clearLog();

    PageSet pages;
    effectMode = 4;
    micFeedback = 1;
    for (const char *page : { "music", "mic", "effect", "centre", "sub", "surround" })
        pages.refresh(page);

    pages.child<HSlider>("mode2", "horizontalSlider_4")->setValue(50);
    MyLineEdit *lowCut = pages.child<MyLineEdit>("mic", "lineEdit_2");
    lowCut->clear();
    QTest::keyClicks(lowCut, "33");
    QTest::keyClick(lowCut, Qt::Key_Return);
    pages.child<QPushButton>("effect", "pushButton_Echo_Echo")->click();
    pages.child<HSlider>("effect", "horizontalSlider_ECHO_HCUT")->setValue(123);

    const QList<QByteArray> sent {
        QByteArray::fromHex(HDR "04" "041132" "47"),
        QByteArray::fromHex(HDR "04" "03020D" "12"),
        QByteArray::fromHex(HDR "04" "041B00" "1F"),
        QByteArray::fromHex(HDR "05" "0405007B" "84"),
    };
    QVERIFY(probe.waitForAnswers(sent.size()));
    // On a busy machine the link may repeat a frame before its answer is read.
    QList<QByteArray> received;
    for (const QByteArray &frame : unit.frames()) {
        if (received.isEmpty() || received.last() != frame)
            received.append(frame);
    }
    QCOMPARE(received, sent);
    QVERIFY(!probe.codes().contains(-11));
    probe.close();
}

void TestPagesLink::aStreamOfEditsEndsWithTheUnitEqualToThePanel_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("lateMs");
    QTest::newRow("5 ms") << 5 << 0;
    QTest::newRow("20 ms") << 20 << 0;
    // Answers that come after the link's first read tick: frames go out again on any machine.
    QTest::newRow("20 ms, late answers") << 20 << 100;
}

// Sliders moved steadily one after another, as when tuning a room: the unit answers
// every frame, so the link never gives up, stays open, sends no frame again once its
// answer was read, and the unit ends holding what the panel shows. (A frame sent again
// while its answer is late is correct; how often depends on the machine.) Each slider
// climbs its range once, so every frame differs from all before it.
void TestPagesLink::aStreamOfEditsEndsWithTheUnitEqualToThePanel()
{
    QFETCH(int, intervalMs);
    QFETCH(int, lateMs);
    resetPageStore();
    SimulatedUnit unit;
    LinkProbe probe;
    PageSet pages;
    effectMode = 4;
    pages.refresh("mode2");
    UnitParameterImage start;
    start.setBytes(storeImage());
    unit.setImage(start);
    QVERIFY(probe.openSerial(unit.startSerial()));
    probe.clear();
    UnitFaults faults;
    faults.lateMs = lateMs;
    unit.setFaults(faults);

    for (const char *name : { "horizontalSlider_3", "horizontalSlider_4", "horizontalSlider_9",
                              "horizontalSlider_10" }) {
        HSlider *slider = pages.child<HSlider>("mode2", name);
        QVERIFY(slider);
        for (int value = slider->minimum() + 1; value <= slider->maximum(); ++value) {
            slider->setValue(value);
            QTest::qWait(intervalMs);
        }
    }
    QVERIFY(probe.waitForIdle());
    LinkProbe::sync();

    QVERIFY2(probe.codes().isEmpty(), "the link gave up on a unit that answered");
    QVERIFY(LinkProbe::link()->connected);
    const QStringList needless = probe.resendsAfterAnswer(unit);
    QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
    QCOMPARE(unit.image().bytes().toHex(' '), storeImage().toHex(' '));
    probe.close();
}

QTEST_MAIN(TestPagesLink)
#include "test_pages_link.moc"
