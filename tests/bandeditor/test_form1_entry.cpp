// Values typed into the band editor and set on its sliders: how texts are read and
// clamped, what reaches the store and the chart, and the one frame each change sends.

#include "editorfixture.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <cstring>

namespace {

// Music band 1 as initData leaves it: 134 Hz (scale index 114), Q 1.0, gain 0.
constexpr int band = 1;
constexpr int startIndex = 114;
} // namespace

class TestForm1Entry : public QObject
{
    Q_OBJECT
private:
    EditorPool pool;

private slots:
    void cleanupTestCase()
    {
        pool.clear();
    }

    void frequencyText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("index");
        QTest::newRow("Hz") << "1000Hz" << 1000 << 471;
        QTest::newRow("hz") << "1000hz" << 1000 << 471;
        QTest::newRow("HZ") << "1000HZ" << 1000 << 471;
        QTest::newRow("hZ") << "1000hZ" << 1000 << 471;
        QTest::newRow("no unit") << "1000" << 1000 << 471;
        QTest::newRow("decimal point") << "1000.5" << 20 << 0;
        QTest::newRow("empty") << "" << 20 << 0;
        QTest::newRow("above range") << "25000" << 20000 << 2855;
        QTest::newRow("below range") << "19" << 20 << 0;
        QTest::newRow("negative") << "-400Hz" << 20 << 0;
        QTest::newRow("other unit") << "1kHz" << 20 << 0;
        QTest::newRow("not a number") << "abc" << 20 << 0;
        QTest::newRow("too long for an int") << "99999999999" << 20 << 0;
        QTest::newRow("scale step of 10") << "16000Hz" << 16000 << 2455;
    }
    void frequencyText()
    {
        QFETCH(QString, typed);
        QFETCH(int, hz);
        QFETCH(int, index);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);

        QVERIFY(EditorWindow::type(w->freq(band), typed));

        QCOMPARE(w->record().freq[band], float(hz));
        QCOMPARE(w->freq(band)->text(), QString::number(hz) + "Hz");
        QCOMPARE(w->chartBlock().freq[band], float(hz));
        QCOMPARE(selectedBandIndex, band);
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, band, 10, 0, index) });
    }

    void qText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("q10");
        QTest::newRow("1.5") << "1.5" << 15;
        QTest::newRow("whole") << "2" << 20;
        QTest::newRow("0.5") << "0.5" << 5;
        QTest::newRow("above range") << "20" << 150;
        QTest::newRow("below range") << "0.2" << 3;
        QTest::newRow("not a number") << "abc" << 3;
        QTest::newRow("top") << "15.0" << 150;
        QTest::newRow("bottom") << "0.3" << 3;
        // Shapes the editor never writes itself: digits past the first decimal are cut
        // off, a bare point counts as ".0", two points are not a number.
        QTest::newRow("two decimals") << "1.25" << 12;
        QTest::newRow("point, no digit") << "1." << 10;
        QTest::newRow("no digit before the point") << ".5" << 5;
        QTest::newRow("two points") << "1.2.3" << 3;
        QTest::newRow("letter after the point") << "1.5x" << 3;
    }
    void qText()
    {
        QFETCH(QString, typed);
        QFETCH(int, q10);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);

        QVERIFY(EditorWindow::type(w->q(band), typed));

        QCOMPARE(w->record().q[band], float(q10));
        QCOMPARE(w->q(band)->text(), typed);
        QCOMPARE(w->chartBlock().q[band], q10 / 10.0f);
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, band, q10, 0, startIndex) });
    }

    void gainText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("gain10");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sliderValue");
        QTest::newRow("3.5dB") << "3.5dB" << 35 << "3.5dB" << 77;
        QTest::newRow("3") << "3" << 30 << "3.0dB" << 75;
        QTest::newRow("3dB") << "3dB" << 30 << "3.0dB" << 75;
        QTest::newRow("-0.5") << "-0.5" << -5 << "-0.5dB" << 57;
        QTest::newRow("15") << "15" << 120 << "12.0dB" << 120;
        QTest::newRow("-13dB") << "-13dB" << -120 << "-12.0dB" << 0;
        QTest::newRow("abc") << "abc" << 0 << "0.0dB" << 60;
        QTest::newRow("Db") << "2.5Db" << 25 << "2.5dB" << 72;
        QTest::newRow("DB") << "-1DB" << -10 << "-1.0dB" << 55;
        QTest::newRow("db") << "1db" << 10 << "1.0dB" << 65;
        QTest::newRow("two decimals") << "-0.55" << -5 << "-0.5dB" << 57;
    }
    void gainText()
    {
        QFETCH(QString, typed);
        QFETCH(int, gain10);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);

        QVERIFY(EditorWindow::type(w->gain(band), typed));

        QCOMPARE(w->record().gain[band], float(gain10));
        QTEST(w->gain(band)->text(), "shown");
        QTEST(w->slider(band)->value(), "sliderValue");
        QCOMPARE(w->chartBlock().gain[band], gain10 / 10.0f);
        // One frame: the slider the gain field moved does not send one of its own.
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, band, 10, gain10, startIndex) });
    }

    // The half decibel is kept although the slider can only show 0.4 dB; the slider's
    // next step goes on from what it shows.
    void halfDecibelThenSliderStep()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::type(w->gain(band), "0.5"));
        QCOMPARE(w->record().gain[band], 5.0f);
        QCOMPARE(w->slider(band)->value(), 62);
        QCOMPARE(w->frames->at(0).at(1).toByteArray(),
                 QByteArray::fromHex("A56735393238" "08" "02 01 01 0A 7D 00 72 FD"));

        QVERIFY(EditorWindow::focus(w->slider(band)));
        // Return took the text: leaving the gain field sends nothing more.
        QCOMPARE(w->frames->count(), 1);
        w->frames->clear();
        EditorWindow::key(Qt::Key_Up);
        QCOMPARE(w->slider(band)->value(), 63);
        QCOMPARE(w->record().gain[band], 6.0f);
        QCOMPARE(w->gain(band)->text(), QStringLiteral("0.6dB"));
        QCOMPARE(w->chartBlock().gain[band], 0.6f);
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, band, 10, 6, startIndex) });
    }

    // Every slider movement is one value change and one frame.
    void sliderMoves_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("up, up") << 60 << QList<int> { Qt::Key_Up, Qt::Key_Up } << QList<int> { 61, 62 };
        QTest::newRow("down") << 60 << QList<int> { Qt::Key_Down } << QList<int> { 59 };
        QTest::newRow("home") << 60 << QList<int> { Qt::Key_Home } << QList<int> { 0 };
        QTest::newRow("end") << 60 << QList<int> { Qt::Key_End } << QList<int> { 120 };
        QTest::newRow("up at the top") << 120 << QList<int> { Qt::Key_Up } << QList<int> {};
    }
    void sliderMoves()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, values);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        w->record().gain[band] = 2 * start - 120;
        w->editor->refresh();
        QVERIFY(EditorWindow::focus(w->slider(band)));
        w->frames->clear();

        for (int k : keys)
            EditorWindow::key(Qt::Key(k));

        FrameList expected;
        for (int v : values)
            expected << bandFrame(ModuleMusic, band, 10, 2 * v - 120, startIndex);
        QCOMPARE(sent(*w->frames), expected);
        const int last = values.isEmpty() ? start : values.last();
        QCOMPARE(w->slider(band)->value(), last);
        QCOMPARE(w->record().gain[band], float(2 * last - 120));
        QCOMPARE(w->gain(band)->text(), QString::number((2 * last - 120) / 10.0, 'f', 1) + "dB");
    }

    void returnThenTabSendsOnce()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::type(w->freq(band), "2000Hz"));
        EditorWindow::key(Qt::Key_Tab);
        QVERIFY(w->freq(band + 1)->hasFocus());
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, band, 10, 0, 755) });
    }

    void modulePerChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("module");
        QTest::newRow("music") << 0 << 2;
        QTest::newRow("microphone") << 1 << 3;
        QTest::newRow("effect") << 2 << 4;
        QTest::newRow("centre") << 3 << 6;
        QTest::newRow("subwoofer") << 4 << 7;
        QTest::newRow("surround") << 5 << 14;
    }
    void modulePerChannel()
    {
        QFETCH(int, channel);
        QFETCH(int, module);
        EditorWindow *w = pool.open(channel);
        QVERIFY(w);
        EqChannelRecord before[ChannelCount];
        std::copy(std::begin(eqChannels), std::end(eqChannels), before);
        w->record().q[0] = 7;
        w->record().gain[0] = -35;
        QVERIFY(EditorWindow::type(w->freq(0), "500"));
        QCOMPARE(w->frames->count(), 1);
        QCOMPARE(w->frames->at(0).at(0).toByteArray(), bandAck(module));
        QCOMPARE(w->frames->at(0).at(1).toByteArray(), bandFrame(module, 0, 7, -35, 305));
        QCOMPARE(w->record().freq[0], 500.0f);
        // Nothing reached another channel's record.
        for (int ch = 0; ch < ChannelCount; ++ch) {
            if (ch != channel)
                QVERIFY(std::memcmp(&before[ch], &eqChannels[ch], sizeof before[ch]) == 0);
        }
    }

    // Reloading moves every slider but stores and sends nothing.
    void refreshSendsNothing()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->slider(band)));
        w->record().gain[band] = -35;
        w->record().gain[2] = 5;
        const EqChannelRecord before = w->record();
        w->editor->refresh();
        QCOMPARE(w->slider(band)->value(), 42);
        QCOMPARE(w->slider(2)->value(), 62);
        QVERIFY(std::memcmp(&before, &w->record(), sizeof before) == 0);
        QCOMPARE(w->frames->count(), 0);
    }

    // While the tab page writes a chart drag into the band's widgets, the widgets' own
    // slots neither store nor send: the dragged gain (odd tenths) stays in the store.
    void chartDragWritesAreNotAnswered()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        w->record().gain[band] = 35;
        w->editor->chartUpdate = true;
        w->gain(band)->setText("3.5dB");
        w->slider(band)->setValue(77);
        w->editor->chartUpdate = false;
        QCOMPARE(w->record().gain[band], 35.0f);
        QCOMPARE(w->gain(band)->text(), QStringLiteral("3.5dB"));
        QCOMPARE(w->frames->count(), 0);

        // The gain field's Return does nothing either while the flag is set.
        QVERIFY(EditorWindow::focus(w->gain(band)));
        w->editor->chartUpdate = true;
        QVERIFY(EditorWindow::type(w->gain(band), "9"));
        w->editor->chartUpdate = false;
        QCOMPARE(w->record().gain[band], 35.0f);
        QCOMPARE(w->frames->count(), 0);
    }

    // The frame goes through the link to the unit, byte for byte.
    void frameReachesTheUnit()
    {
        // The window first: activating it makes the previous test's window give up its
        // focused field, whose frame must not reach this unit.
        EditorWindow *w = pool.open(ChannelCentre);
        QVERIFY(w);
        SimulatedUnit unit;
        LinkProbe probe;
        const QString path = unit.startSerial();
        QVERIFY(!path.isEmpty());
        QVERIFY(probe.openSerial(path));
        unit.clearLog();

        QVERIFY(EditorWindow::type(w->gain(2), "-3.5dB"));
        QVERIFY(unit.waitForFrames(1));
        // Centre band 2 starts at 6300 Hz: (6300 - 4000) / 10 + 1255 = 1485.
        QCOMPARE(unit.distinctFrames(), FrameList { bandFrame(ModuleCentre, 2, 10, -35, 1485) });
        QVERIFY(probe.waitForAnswers(1));
        QCOMPARE(probe.answers().at(0).bytes.left(4), bandAck(ModuleCentre));
        probe.close();
    }
};

QTEST_MAIN(TestForm1Entry)
#include "test_form1_entry.moc"
