#include "viewfixture.h"

#include "data/parameterimage.h"
#include "eq/bandwidgettable.h"
#include "eq/chartview.h"
#include "form1.h"
#include "mainform.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "systemcontrol.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

using namespace ViewTest;

namespace {
constexpr int exchangeTimeoutMs = 30000;
// Where the image starts in the whole-image download frame: header, FE, 13.
constexpr int downloadImageAt = 8;

// The last whole-image download among the frames the unit received; empty if none.
QByteArray lastDownload(const QList<QByteArray> &frames)
{
    const QByteArray start = frameHeader + QByteArray::fromHex("FE13");
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        if (it->startsWith(start))
            return *it;
    }
    return QByteArray();
}

int byteAt(const QByteArray &bytes, int offset)
{
    return quint8(bytes.at(offset));
}

int wordAt(const QByteArray &bytes, int offset)
{
    return byteAt(bytes, offset) << 8 | byteAt(bytes, offset + 1);
}
} // namespace

// A recalled file holding what no control can show, against the simulated unit over a
// pseudo-terminal: what the unit receives, what the store holds and what the panel
// shows must be the same values.
class TestMainViewRecall : public QObject
{
    Q_OBJECT

private:
    MainView *view = nullptr;
    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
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
        unit = new SimulatedUnit;
        const QString path = unit->startSerial();
        QVERIFY(!path.isEmpty());
        probe = new LinkProbe; // no real port is ever searched
        LinkProbe::setCh341Port(path);
        PromptWatch watch;
        connectButton(view)->click();
        QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
        QCOMPARE(watch.text(), QStringLiteral("     设备连接完成！"));
        unit->clearLog();
    }
    void cleanup()
    {
        stopModalAnswers();
        delete probe; // closes the link before the unit goes
        delete unit;
    }

    void outOfRangeFileHeldAlike()
    {
        struct Patch
        {
            int offset;
            int value;
        };
        const Patch patches[] = {
            { 20, 0x00 }, { 21, 0x00 }, // music band 0 at 0 Hz
            { 22, 0xA5 }, { 23, 0x2E }, // music band 1 at 42286 Hz
            { 12, 0x00 },               // music band 2 with Q 0
            { 3, 0x7F },                // music band 3 at +12.7 dB
            { 40, 9 },                  // music output limit, steps 0..6
            { 85, 7 },                  // subwoofer phase: neither off nor on
            { 186, 0x0F }, { 187, 0xFF }, // effect low cut index 4095
            { 234, 222 },               // music volume
            { 236, 80 }, { 237, 219 },  // music maximum, power-on volume
            { 239, 50 }, { 241, 30 },   // microphone volume above its maximum
            { 246, 200 },               // effect maximum
        };
        QByteArray file = allDataToBytes();
        for (const Patch &p : patches)
            file[p.offset] = char(p.value);
        const QString name = dir.filePath(QStringLiteral("odd.ov"));
        {
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(file), qint64(file.size()));
        }

        {
            PromptWatch watch;
            view->controlPanel()->recallDataFile(name);
            QVERIFY(watch.seen());
            QCOMPARE(watch.text(), QStringLiteral("参数导入完成！"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!lastDownload(unit->frames()).isEmpty(), exchangeTimeoutMs);
        const QByteArray received = lastDownload(unit->frames());
        // The unit got the store exactly.
        QCOMPARE(received.toHex(' '), buildFullDownload().toHex(' '));
        const QByteArray image = received.mid(downloadImageAt);

        // Bands: download (index, Q x10, gain + 120), store, band editor and chart.
        const EqChannelRecord &music = eqChannels[ChannelMusic];
        Form1 *editor = view->channelForm(ChannelMusic)->bandEditor();
        const ChartParamBlock chart = channelCharts[ChannelMusic]->getParams();
        QCOMPARE(wordAt(image, 20), 0);
        QCOMPARE(music.freq[0], 20.0f);
        QCOMPARE(bandWidgetTable.freqEdit(0, editor->ui)->text(), QStringLiteral("20Hz"));
        QCOMPARE(chart.freq[0], 20.0f);
        QCOMPARE(wordAt(image, 22), 2855);
        QCOMPARE(music.freq[1], 20000.0f);
        QCOMPARE(bandWidgetTable.freqEdit(1, editor->ui)->text(), QStringLiteral("20000Hz"));
        QCOMPARE(chart.freq[1], 20000.0f);
        QCOMPARE(byteAt(image, 12), 3);
        QCOMPARE(music.q[2], 3.0f);
        QCOMPARE(bandWidgetTable.qEdit(2, editor->ui)->text(), QStringLiteral("0.3"));
        QCOMPARE(chart.q[2], 0.3f);
        QCOMPARE(byteAt(image, 3), 240);
        QCOMPARE(music.gain[3], 120.0f);
        QCOMPARE(bandWidgetTable.gainEdit(3, editor->ui)->text(), QStringLiteral("12.0dB"));
        QCOMPARE(bandWidgetTable.gainSlider(3, editor->ui)->value(), 120);
        QCOMPARE(chart.gain[3], 12.0f);

        // Single values: download, store and the controls that show them.
        MainControl *panel = view->controlPanel();
        SystemControl *system = panel->systemDialog();
        QCOMPARE(byteAt(image, 40), 6);
        QCOMPARE(musicOutLimit, 6);
        QCOMPARE(byteAt(image, 85), 255);
        QCOMPARE(subInvert, 255);
        QCOMPARE(wordAt(image, 186), 472);
        QCOMPARE(echoLowCut, 472);
        QCOMPARE(byteAt(image, 234), 80);
        QCOMPARE(musicVolume, 80);
        QCOMPARE(panel->sliderAt(0)->value(), 80);
        QCOMPARE(panel->editAt(0)->text(), QStringLiteral("80"));
        QCOMPARE(byteAt(image, 237), 80);
        QCOMPARE(musicPowerOnVolume, 80);
        QCOMPARE(system->sliderAt(3)->value(), 80);
        QCOMPARE(system->editAt(3)->text(), QStringLiteral("80"));
        QCOMPARE(byteAt(image, 239), 30);
        QCOMPARE(micVolume, 30);
        QCOMPARE(panel->sliderAt(1)->value(), 30);
        QCOMPARE(panel->editAt(1)->text(), QStringLiteral("30"));
        QCOMPARE(byteAt(image, 246), 80);
        QCOMPARE(effectMaxVolume, 80);
        QCOMPARE(system->sliderAt(2)->value(), 80);
        QCOMPARE(system->editAt(2)->text(), QStringLiteral("80"));

        // The next edit of the band that came at 0 Hz sends it at the scale's first
        // index, not at one below it.
        MyLineEdit *gain = bandWidgetTable.gainEdit(0, editor->ui);
        gain->setFocus();
        gain->setText(QStringLiteral("3.0"));
        QTest::keyClick(gain, Qt::Key_Return);
        const QByteArray band0 = frame("08 02 01 00 0A 96 00 00 A3");
        QTRY_VERIFY_WITH_TIMEOUT(unit->count(band0) >= 1, exchangeTimeoutMs);
        QCOMPARE(wordAt(unit->image().bytes(), 20), 0);
    }
};

QTEST_MAIN(TestMainViewRecall)
#include "test_mainview_recall.moc"
