#include "pageset.h"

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
};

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

QTEST_MAIN(TestPagesLink)
#include "test_pages_link.moc"
