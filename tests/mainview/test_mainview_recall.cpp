#include "viewfixture.h"

#include "data/parameterimage.h"
#include "data/storeranges.h"
#include "eq/bandwidgettable.h"
#include "eq/chartview.h"
#include "form1.h"
#include "mainform.h"
#include "pages/mode_effect2.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "systemcontrol.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QFile>
#include <QSlider>
#include <QTabWidget>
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

// One byte of the unit's parameters, at the same offset in the download image and in
// the saved file (both agree up to the music input, which only the download carries).
struct Patch
{
    int offset;
    int value;
    const char *what = "";
};

// image with the patches' bytes.
template<size_t N>
UnitParameterImage patched(UnitParameterImage image, const Patch (&patches)[N])
{
    for (const Patch &p : patches)
        image.setByte(p.offset, p.value);
    return image;
}
} // namespace

// What the unit uploads, what a save writes and what a recall downloads, against the
// simulated unit over a pseudo-terminal. The store holds what the unit holds; a file the
// panel saved recalls to the same bytes; and a recalled value no control can show is
// brought into range, so what the unit receives, the store and the panel agree.
class TestMainViewRecall : public QObject
{
    Q_OBJECT

private:
    MainView *view = nullptr;
    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;
    QTemporaryDir dir;

    // Connects through the panel to a unit holding image; the log starts empty after.
    void connectUnit(const UnitParameterImage &image)
    {
        unit->setImage(image);
        PromptWatch watch;
        connectButton(view)->click();
        QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
        QCOMPARE(watch.text(), QStringLiteral("     设备连接完成！"));
        // A copy the link wrote before its answer was taken may still be on its way.
        QVERIFY(probe->waitForDelivery(*unit));
        unit->clearLog();
    }

    // Every tab as the user would look at them, then back to the first.
    void visitEveryTab()
    {
        for (int ch = ChannelCount - 1; ch >= 0; --ch)
            view->tabs()->setCurrentIndex(ch);
    }

    QByteArray saveFile(const QString &fileName)
    {
        const QString name = dir.filePath(fileName);
        PromptWatch watch;
        view->controlPanel()->saveDataFile(name);
        if (watch.text() != QStringLiteral("数据保存完成"))
            return QByteArray();
        QFile in(name);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    void recallFile(const QString &name)
    {
        PromptWatch watch;
        view->controlPanel()->recallDataFile(name);
        QVERIFY(watch.seen());
        QCOMPARE(watch.text(), QStringLiteral("参数导入完成！"));
    }

    QPushButton *effectModeButton(const char *name) const
    {
        return view->channelForm(ChannelEffect)->channelPage()->findChild<QPushButton *>(QLatin1String(name));
    }

    // After an upload: every tab shown, nothing written back, Save To PC writing the
    // unit's bytes. The file and the unit encode these bytes alike (a band's Q, not its
    // gain), so the store's download image and the saved file are both compared.
    template<size_t N>
    void checkKept(const Patch (&patches)[N], const QString &fileName)
    {
        visitEveryTab();
        view->controlPanel()->refresh();
        const QByteArray stored = buildFullDownload().mid(downloadImageAt);
        const QByteArray saved = saveFile(fileName);
        QCOMPARE(saved.size(), ParameterFileSize);
        for (const Patch &p : patches) {
            const QByteArray what = fileName.toLatin1() + " " + QByteArray::number(p.offset) + " " + p.what;
            QVERIFY2(byteAt(stored, p.offset) == p.value, what.constData());
            QVERIFY2(byteAt(saved, p.offset) == p.value, what.constData());
        }
    }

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
        view->tabs()->setCurrentIndex(ChannelMusic);
    }
    void cleanup()
    {
        stopModalAnswers();
        delete probe; // closes the link before the unit goes
        delete unit;
    }

    // Uploads of values beyond what a control shows are stored as the unit sent them:
    // the five blocks, a user mode's upload and the effect mode's answer. Showing them
    // sends nothing.
    void uploadsKeptAsSent()
    {
        const Patch blocks[] = {
            { 40, 9, "music output limit, steps 0..6" },
            { 54, 0xC8, "centre music volume, read signed" },
            { 56, 1, "centre effect feed" },
            { 85, 7, "subwoofer phase" },
            { 88, 200, "surround music volume" },
            { 90, 1, "surround effect feed" },
            { 152, 200, "microphone low cut past 200 Hz" },
            { 12, 0, "music band 2 Q 0" },
            { 13, 255, "music band 3 Q 25.5" },
            { 166, 83, "echo A repeats, 0..15" },
            { 170, 0x90, "echo B high cut, read signed" },
            { 188, 0x06 }, { 189, 0x40, "effect high cut 20 kHz" },
            { 234, 70 }, { 236, 30, "music volume over its maximum" },
            { 237, 50, "music power-on volume over its maximum" },
            { 241, 90, "microphone maximum past 80" },
            { 244, 78 }, { 246, 65, "effect volume over its maximum" },
            { 249, 1, "system mute" },
        };
        const UnitParameterImage image = patched(UnitParameterImage(), blocks);
        connectUnit(image);
        checkKept(blocks, QStringLiteral("blocks.ov"));
        if (QTest::currentTestFailed())
            return;

        const Patch userMode[] = {
            { 40, 7, "music output limit" },
            { 56, 2, "centre effect feed" },
            { 90, 0x80, "surround effect feed" },
            { 13, 1, "music band 3 Q 0.1" },
            { 152, 156, "microphone low cut" },
            { 167, 16, "echo A delay, 0..15" },
            { 177, 0xF0, "reverb delay, read signed" },
            { 190, 0x02 }, { 191, 0x00, "reverb low cut index 512" },
        };
        unit->setUserMode(2, patched(image, userMode));
        {
            PromptWatch watch;
            view->controlPanel()->modeButton(2)->click();
            QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
            QCOMPARE(watch.text(), QStringLiteral("用户模式调用完成！"));
        }
        checkKept(userMode, QStringLiteral("mode.ov"));
        if (QTest::currentTestFailed())
            return;

        // The answer to a mode change: ten values, two beyond their sliders, shown on
        // the page of the new mode.
        const Patch answer[] = { { 176, 83, "reverb repeats, 0..15" }, { 183, 200, "reverb delay, 0..40" } };
        unit->setImage(patched(unit->image(), answer));
        {
            PromptWatch watch;
            effectModeButton("pushButton_Echo_Rev")->click();
            QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
            QCOMPARE(watch.text(), QStringLiteral("效果模式调用完成！"));
        }
        checkKept(answer, QStringLiteral("answer.ov"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(unit->distinctFrames(), QList<QByteArray>({ modeRecall(2).frame, frame("04 04 1B 04 23") }));
    }

    // Save, change through the controls, recall: the download, the store and the unit
    // hold the saved bytes again, wherever a value lies in its control's range.
    void savedFileRecallsAsSaved()
    {
        const Patch patches[] = {
            { 56, 1, "centre effect feed" },
            { 90, 0x47, "surround effect feed" },
            { 85, 7, "subwoofer phase" },
            { 234, 70 }, { 236, 30, "music volume over its maximum" },
            { 237, 50, "music power-on volume over its maximum" },
            { 244, 78 }, { 246, 65, "effect volume over its maximum" },
            { 245, 4, "echo plus reverb" },
            { 176, 9 }, { 179, 33, "reverb rows" },
            { 188, 0x04 }, { 189, 0xD2, "effect high cut 16.34 kHz" },
            { 0, 127, "music band 0 +0.7 dB" },
        };
        connectUnit(patched(UnitParameterImage(), patches));
        visitEveryTab();
        const QByteArray saved = saveFile(QStringLiteral("saved.ov"));
        QCOMPARE(saved.size(), ParameterFileSize);
        const QByteArray savedDownload = buildFullDownload().mid(downloadImageAt);

        // Changes by the user: the music volume, the centre feed, the effect mode.
        MainControl *panel = view->controlPanel();
        panel->editAt(0)->setFocus();
        PanelTest::enter(panel->editAt(0), QStringLiteral("12"));
        view->tabs()->setCurrentIndex(ChannelCentre);
        auto *feed = view->channelForm(ChannelCentre)->channelPage()->findChild<SwitchButton *>();
        QTest::mousePress(feed, Qt::LeftButton);
        view->tabs()->setCurrentIndex(ChannelEffect);
        {
            PromptWatch watch;
            effectModeButton("pushButton_Echo_Echo")->click();
            QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(unit->image().byte(234) == 12 && unit->image().byte(56) == 0, exchangeTimeoutMs);
        QVERIFY(allDataToBytes() != saved);

        unit->clearLog();
        recallFile(dir.filePath(QStringLiteral("saved.ov")));
        QTRY_VERIFY_WITH_TIMEOUT(!lastDownload(unit->frames()).isEmpty(), exchangeTimeoutMs);
        const QByteArray received = lastDownload(unit->frames()).mid(downloadImageAt);
        QCOMPARE(received.toHex(' '), savedDownload.toHex(' '));
        QCOMPARE(allDataToBytes().toHex(' '), saved.toHex(' '));
        QTRY_COMPARE_WITH_TIMEOUT(unit->image().bytes().toHex(' '), received.toHex(' '), exchangeTimeoutMs);
        for (const Patch &p : patches)
            QCOMPARE(byteAt(received, p.offset), p.value);
    }

    // A file holding what no control can show: what the unit receives equals the store
    // and what the band editor, the chart, the master columns and the system dialog show.
    void outOfRangeFileHeldAlike()
    {
        connectUnit(UnitParameterImage());
        const Patch patches[] = {
            { 20, 0x00 }, { 21, 0x00, "music band 0 at 0 Hz" },
            { 22, 0xA5 }, { 23, 0x2E, "music band 1 at 42286 Hz" },
            { 12, 0x00, "music band 2 with Q 0" },
            { 3, 0x7F, "music band 3 at +12.7 dB" },
            { 40, 9, "music output limit, steps 0..6" },
            { 85, 7, "subwoofer phase: neither off nor on" },
            { 186, 0x0F }, { 187, 0xFF, "effect low cut index 4095" },
            { 176, 200, "reverb repeats, 0..15" },
            { 234, 222, "music volume" },
            { 236, 80 }, { 237, 219, "music maximum, power-on volume" },
            { 239, 50 }, { 241, 30, "microphone volume above its maximum" },
            { 245, 0x90, "effect mode neither page shows" },
            { 246, 200, "effect maximum" },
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

        recallFile(name);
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

        // Single values: download, store and the controls that show them. An on/off
        // byte and a volume over its maximum are shown as they are, so they stay.
        MainControl *panel = view->controlPanel();
        SystemControl *system = panel->systemDialog();
        QCOMPARE(byteAt(image, 40), 6);
        QCOMPARE(musicOutLimit, 6);
        QCOMPARE(byteAt(image, 85), 7);
        QCOMPARE(subInvert, 7);
        QCOMPARE(wordAt(image, 186), 472);
        QCOMPARE(echoLowCut, 472);
        QCOMPARE(byteAt(image, 176), 15);
        QCOMPARE(echoRevParams[0], 15);
        QCOMPARE(byteAt(image, 234), 80);
        QCOMPARE(musicVolume, 80);
        QCOMPARE(panel->sliderAt(0)->value(), 80);
        QCOMPARE(panel->editAt(0)->text(), QStringLiteral("80"));
        QCOMPARE(byteAt(image, 237), 80);
        QCOMPARE(musicPowerOnVolume, 80);
        QCOMPARE(system->sliderAt(3)->value(), 80);
        QCOMPARE(system->editAt(3)->text(), QStringLiteral("80"));
        QCOMPARE(byteAt(image, 239), 50);
        QCOMPARE(micVolume, 50);
        QCOMPARE(panel->sliderAt(1)->value(), 50);
        QCOMPARE(panel->editAt(1)->text(), QStringLiteral("50"));
        QCOMPARE(byteAt(image, 246), 80);
        QCOMPARE(effectMaxVolume, 80);
        QCOMPARE(system->sliderAt(2)->value(), 80);
        QCOMPARE(system->editAt(2)->text(), QStringLiteral("80"));

        // The effect mode becomes echo plus reverb, and its page shows the held rows.
        QCOMPARE(byteAt(image, UnitParameterImage::EffectModeOffset), EffectModeEchoRev);
        QCOMPARE(effectMode, EffectModeEchoRev);
        view->tabs()->setCurrentIndex(ChannelEffect);
        auto *reverb = view->channelForm(ChannelEffect)->channelPage()->findChild<mode_effect2 *>();
        QVERIFY(reverb->isVisible());
        QCOMPARE(reverb->sliderAt(0)->value(), 15);
        QCOMPARE(effectModeButton("pushButton_Echo_Rev")->styleSheet(), styleSelectedButton);
        view->tabs()->setCurrentIndex(ChannelMusic);

        // The next edit of the band that came at 0 Hz sends it at the scale's first
        // index, not at one below it.
        MyLineEdit *gain = bandWidgetTable.gainEdit(0, editor->ui);
        gain->setFocus();
        PanelTest::enter(gain, QStringLiteral("3.0"));
        const QByteArray band0 = frame("08 02 01 00 0A 96 00 00 A3");
        QTRY_VERIFY_WITH_TIMEOUT(unit->count(band0) >= 1, exchangeTimeoutMs);
        QCOMPARE(wordAt(unit->image().bytes(), 20), 0);
    }
};

QTEST_MAIN(TestMainViewRecall)
#include "test_mainview_recall.moc"
