// The band editor worked from the keyboard and the wheel: value steps, moving between
// fields and bands, and the band highlight and chart selection that follow the focus.

#include "editorfixture.h"

#include <cstring>

namespace {
// How a step reaches the field: a key, or a wheel notch over it.
enum Input { KeyUp, KeyDown, WheelUp, WheelDown };

void step(QWidget *field, int input)
{
    switch (input) {
    case KeyUp:
        EditorWindow::key(Qt::Key_Up);
        break;
    case KeyDown:
        EditorWindow::key(Qt::Key_Down);
        break;
    case WheelUp:
        EditorWindow::wheel(field, 120);
        break;
    case WheelDown:
        EditorWindow::wheel(field, -120);
        break;
    }
}

bool highlighted(EditorWindow *w, int band)
{
    return w->label(band)->styleSheet() == QStringLiteral("color: rgb(236,36,36);")
        && w->gain(band)->styleSheet().contains(QStringLiteral("rgb(189,224,255)"))
        && w->slider(band)->styleSheet().contains(QStringLiteral("handle:vertical{border-image:url(:/Image/img/true.png)"));
}

// At rest a band's fields and slider carry no sheet of their own: the one resting look
// on the editor draws them.
bool normalLook(EditorWindow *w, int band)
{
    return w->label(band)->styleSheet() == QStringLiteral("color: rgb(255,255,255);")
        && w->freq(band)->styleSheet().isEmpty() && w->q(band)->styleSheet().isEmpty()
        && w->gain(band)->styleSheet().isEmpty() && w->slider(band)->styleSheet().isEmpty()
        && w->lookOf(w->slider(band)).contains(QStringLiteral("handle:vertical{border-image:url(:/Image/img/false.png)"));
}

// The band's fields and slider as drawn.
QList<QImage> bandImages(EditorWindow *w, int band)
{
    QList<QImage> images;
    for (QWidget *widget : std::initializer_list<QWidget *> { w->freq(band), w->q(band), w->gain(band), w->slider(band) })
        images << widget->grab().toImage();
    return images;
}

using Getter = MyLineEdit *(EditorWindow::*)(int) const;
} // namespace

Q_DECLARE_METATYPE(Getter)

class TestForm1Keys : public QObject
{
    Q_OBJECT
private:
    EditorPool pool;

private slots:
    void cleanupTestCase()
    {
        pool.clear();
    }

    void frequencySteps_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<float>("from");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("index");
        for (int input : { KeyUp, WheelUp }) {
            const QByteArray how = input == KeyUp ? "key " : "wheel ";
            QTest::newRow(how + "1000 up") << input << 1000.f << 1001 << 472;
            QTest::newRow(how + "150 up") << input << 150.f << 152 << 131;
            QTest::newRow(how + "20000 up stays") << input << 20000.f << 20000 << 2855;
            QTest::newRow(how + "999 up falls to 998 first") << input << 999.f << 1001 << 472;
            QTest::newRow(how + "4000 up") << input << 4000.f << 4010 << 1256;
        }
        for (int input : { KeyDown, WheelDown }) {
            const QByteArray how = input == KeyDown ? "key " : "wheel ";
            QTest::newRow(how + "1000 down") << input << 1000.f << 995 << 470;
            QTest::newRow(how + "20 down stays") << input << 20.f << 20 << 0;
            QTest::newRow(how + "999 down") << input << 999.f << 995 << 470;
        }
    }
    void frequencySteps()
    {
        QFETCH(int, input);
        QFETCH(float, from);
        QFETCH(int, hz);
        QFETCH(int, index);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        w->record().freq[2] = from;
        w->reload();
        QVERIFY(EditorWindow::focus(w->freq(2)));

        step(w->freq(2), input);

        QCOMPARE(w->record().freq[2], float(hz));
        QCOMPARE(w->freq(2)->text(), QString::number(hz) + "Hz");
        QCOMPARE(w->chartBlock().freq[2], float(hz));
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, 2, 10, 0, index) });
    }

    void qSteps_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<float>("from");
        QTest::addColumn<int>("q10");
        QTest::addColumn<QString>("shown");
        QTest::newRow("key up") << int(KeyUp) << 10.f << 11 << "1.1";
        QTest::newRow("wheel up") << int(WheelUp) << 10.f << 11 << "1.1";
        QTest::newRow("key down") << int(KeyDown) << 10.f << 9 << "0.9";
        QTest::newRow("wheel down") << int(WheelDown) << 10.f << 9 << "0.9";
        QTest::newRow("top stays, sent again") << int(KeyUp) << 150.f << 150 << "15.0";
        QTest::newRow("bottom stays") << int(KeyDown) << 3.f << 3 << "0.3";
    }
    void qSteps()
    {
        QFETCH(int, input);
        QFETCH(float, from);
        QFETCH(int, q10);
        // The centre output, to see the module of a channel other than music.
        EditorWindow *w = pool.open(ChannelCentre);
        QVERIFY(w);
        w->record().q[1] = from;
        w->reload();
        QVERIFY(EditorWindow::focus(w->q(1)));

        step(w->q(1), input);

        QCOMPARE(w->record().q[1], float(q10));
        QTEST(w->q(1)->text(), "shown");
        QCOMPARE(w->chartBlock().q[1], q10 / 10.0f);
        // Centre band 1 starts at 1001 Hz.
        QCOMPARE(w->frames->count(), 1);
        QCOMPARE(w->frames->at(0).at(0).toByteArray(), bandAck(ModuleCentre));
        QCOMPARE(w->frames->at(0).at(1).toByteArray(), bandFrame(ModuleCentre, 1, q10, 0, 472));
    }

    void gainSteps_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<float>("from");
        QTest::addColumn<int>("gain10");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sliderValue");
        QTest::newRow("key down from 0") << int(KeyDown) << 0.f << -2 << "-0.2dB" << 59;
        QTest::newRow("wheel down from 0") << int(WheelDown) << 0.f << -2 << "-0.2dB" << 59;
        QTest::newRow("key up") << int(KeyUp) << 0.f << 2 << "0.2dB" << 61;
        QTest::newRow("wheel up") << int(WheelUp) << 0.f << 2 << "0.2dB" << 61;
        // Odd tenths stay odd.
        QTest::newRow("0.5 up") << int(KeyUp) << 5.f << 7 << "0.7dB" << 63;
        QTest::newRow("0.5 down") << int(KeyDown) << 5.f << 3 << "0.3dB" << 61;
        QTest::newRow("top stays") << int(WheelUp) << 120.f << 120 << "12.0dB" << 120;
        QTest::newRow("11.9 up clamps") << int(KeyUp) << 119.f << 120 << "12.0dB" << 120;
        QTest::newRow("bottom stays") << int(KeyDown) << -120.f << -120 << "-12.0dB" << 0;
    }
    void gainSteps()
    {
        QFETCH(int, input);
        QFETCH(float, from);
        QFETCH(int, gain10);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        w->record().gain[3] = from;
        w->reload();
        QVERIFY(EditorWindow::focus(w->gain(3)));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(
            input == KeyUp || input == WheelUp ? "经过滚轮处1：3$" : "经过键盘处1：3$"));

        step(w->gain(3), input);

        QCOMPARE(w->record().gain[3], float(gain10));
        QTEST(w->gain(3)->text(), "shown");
        QTEST(w->slider(3)->value(), "sliderValue");
        QCOMPARE(w->chartBlock().gain[3], gain10 / 10.0f);
        // One frame: the slider the step moved does not send one of its own.
        QCOMPARE(sent(*w->frames), FrameList { bandFrame(ModuleMusic, 3, 10, gain10, 471) });
    }

    // A step that reaches a field without the focus changes nothing; the gain step
    // still writes its debug line. The wheel over an unfocused field is not reported.
    void stepsNeedTheFocus()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->outside));
        const EqChannelRecord before = w->record();
        for (const char *slot : { "LineEdit_Freq_To_slot", "LineEdit_QValue_Down_slot",
                                  "LineEdit_Freq_PressDown_slot", "LineEdit_QValue_PressTo_slot" })
            QVERIFY(QMetaObject::invokeMethod(w->editor, slot, Q_ARG(int, 2)));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("【form1\\.cpp】【\\d+】经过滚轮处1：2$"));
        QVERIFY(QMetaObject::invokeMethod(w->editor, "LineEdit_Gain_To_slot", Q_ARG(int, 2)));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("【form1\\.cpp】【\\d+】经过键盘处1：2$"));
        QVERIFY(QMetaObject::invokeMethod(w->editor, "LineEdit_Gain_PressDown_slot", Q_ARG(int, 2)));
        EditorWindow::wheel(w->gain(2), 120);
        EditorWindow::wheel(w->freq(2), -120);

        QVERIFY(std::memcmp(&before, &w->record(), sizeof before) == 0);
        QCOMPARE(w->frames->count(), 0);
        QCOMPARE(w->gain(2)->text(), QStringLiteral("0.0dB"));
    }

    void pageKeysWithinBand_data()
    {
        QTest::addColumn<Getter>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<Getter>("to");
        QTest::newRow("freq page down") << Getter(&EditorWindow::freq) << int(Qt::Key_PageDown) << Getter(&EditorWindow::q);
        QTest::newRow("freq page up wraps") << Getter(&EditorWindow::freq) << int(Qt::Key_PageUp) << Getter(&EditorWindow::gain);
        QTest::newRow("q page down") << Getter(&EditorWindow::q) << int(Qt::Key_PageDown) << Getter(&EditorWindow::gain);
        QTest::newRow("q page up") << Getter(&EditorWindow::q) << int(Qt::Key_PageUp) << Getter(&EditorWindow::freq);
        QTest::newRow("gain page down wraps") << Getter(&EditorWindow::gain) << int(Qt::Key_PageDown) << Getter(&EditorWindow::freq);
        QTest::newRow("gain page up") << Getter(&EditorWindow::gain) << int(Qt::Key_PageUp) << Getter(&EditorWindow::q);
    }
    void pageKeysWithinBand()
    {
        QFETCH(Getter, from);
        QFETCH(int, key);
        QFETCH(Getter, to);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus((w->*from)(2)));
        EditorWindow::key(Qt::Key(key));
        QVERIFY((w->*to)(2)->hasFocus());
        // Leaving a field nobody typed in sends nothing.
        QCOMPARE(w->frames->count(), 0);
    }

    // In graphic mode the frequency and Q fields take no focus.
    void pageKeysInGraphicMode()
    {
        EditorWindow *w = pool.open(ChannelMusic, 2);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->gain(2)));
        EditorWindow::key(Qt::Key_PageUp);
        QVERIFY(w->gain(2)->hasFocus());
        EditorWindow::key(Qt::Key_PageDown);
        QVERIFY(w->gain(2)->hasFocus());
        QCOMPARE(w->frames->count(), 0);
    }

    // Surround: five bands shown.
    void moveBetweenBands_data()
    {
        QTest::addColumn<int>("field");     // 0 freq, 1 q, 2 gain, 3 slider
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("q left from band 0 wraps") << 1 << 0 << int(Qt::Key_Left) << 4;
        QTest::newRow("q right from the last wraps") << 1 << 4 << int(Qt::Key_Right) << 0;
        QTest::newRow("q right") << 1 << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("gain left") << 2 << 3 << int(Qt::Key_Left) << 2;
        QTest::newRow("freq right") << 0 << 3 << int(Qt::Key_Right) << 4;
        QTest::newRow("freq right from the last wraps") << 0 << 4 << int(Qt::Key_Right) << 0;
        QTest::newRow("slider right") << 3 << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("slider left") << 3 << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("slider left from band 0 wraps") << 3 << 0 << int(Qt::Key_Left) << 4;
        QTest::newRow("slider right from the last wraps") << 3 << 4 << int(Qt::Key_Right) << 0;
        QTest::newRow("home") << 2 << 3 << int(Qt::Key_Home) << 0;
        QTest::newRow("home on band 0") << 0 << 0 << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << 1 << 1 << int(Qt::Key_End) << 4;
        QTest::newRow("end on the last band") << 2 << 4 << int(Qt::Key_End) << 4;
    }
    void moveBetweenBands()
    {
        QFETCH(int, field);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        EditorWindow *w = pool.open(ChannelSurround);
        QVERIFY(w);
        auto widget = [&](int band) -> QWidget * {
            switch (field) {
            case 0: return w->freq(band);
            case 1: return w->q(band);
            case 2: return w->gain(band);
            default: return w->slider(band);
            }
        };
        QVERIFY(EditorWindow::focus(widget(from)));
        w->frames->clear();

        EditorWindow::key(Qt::Key(key));

        QVERIFY(widget(to)->hasFocus());
        QCOMPARE(selectedBandIndex, to);
        // Moving the focus is no entry: a field left untyped sends nothing.
        QCOMPARE(w->frames->count(), 0);
    }

    // Band 1's gain field to band 2's: nothing is sent, the chart selects band 2 and
    // only band 2 is highlighted.
    void tabMovesTheHighlight()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->gain(1)));
        QCOMPARE(selectedBandIndex, 1);
        QVERIFY(highlighted(w, 1));

        EditorWindow::key(Qt::Key_Tab);

        QVERIFY(w->gain(2)->hasFocus());
        QCOMPARE(w->frames->count(), 0);
        QCOMPARE(selectedBandIndex, 2);
        QVERIFY(highlighted(w, 2));
        QVERIFY(normalLook(w, 1));
        for (int band : { 0, 3, 4, 5, 6 })
            QVERIFY(!highlighted(w, band));
        // The frequency and Q fields of the band carry the selected look too.
        QVERIFY(w->freq(2)->styleSheet().contains(QStringLiteral("rgb(189,224,255)")));
        QVERIFY(w->q(2)->styleSheet().contains(QStringLiteral("rgb(189,224,255)")));
    }

    // Leaving the editor keeps the band selected on the chart, in the normal look.
    void focusLeavingTheEditor()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->slider(3)));
        QVERIFY(highlighted(w, 3));
        QVERIFY(EditorWindow::focus(w->outside));
        QCOMPARE(selectedBandIndex, 3);
        QVERIFY(normalLook(w, 3));
        QCOMPARE(w->frames->count(), 0);
    }

    // A band the focus leaves is drawn again exactly as before it was selected. The
    // microphone editor serves this test alone, so it starts in the form's own look.
    void restingLookAfterSelection()
    {
        EditorWindow *w = pool.open(ChannelMic);
        QVERIFY(w);
        const QList<QImage> resting = bandImages(w, 2);
        QVERIFY(EditorWindow::focus(w->gain(2)));
        QVERIFY(highlighted(w, 2));
        QVERIFY(bandImages(w, 2) != resting);
        QVERIFY(EditorWindow::focus(w->outside));
        QVERIFY(normalLook(w, 2));
        QVERIFY(bandImages(w, 2) == resting);
    }

    // The chart's pick of a band moves the focus to its slider.
    void focusGainSlider()
    {
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        QVERIFY(EditorWindow::focus(w->outside));
        w->editor->focusGainSlider(3);
        QVERIFY(w->slider(3)->hasFocus());
        QVERIFY(highlighted(w, 3));
        QCOMPARE(selectedBandIndex, 3);

        // Bands outside the form and hidden bands do not take the focus.
        for (int band : { -1, 31, 100, 200, 20 }) {
            w->editor->focusGainSlider(band);
            QVERIFY(w->slider(3)->hasFocus());
        }
        QCOMPARE(w->frames->count(), 0);
    }

    // An editor window closed by deleting it while one of its fields has the focus and
    // an edit not yet taken: the field reports its focus-out while the editor is half
    // destroyed, and that must reach none of the editor's slots.
    void deletedWithAFocusedField()
    {
        initData();
        auto *editor = new Form1(ChannelMusic);
        editor->show();
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        MyLineEdit *gain = bandWidgetTable.gainEdit(2, editor->ui);
        QVERIFY(EditorWindow::focus(gain));
        gain->setText("5");
        delete editor;
        QCOMPARE(eqChannels[ChannelMusic].gain[2], 0.0f);
    }
};

QTEST_MAIN(TestForm1Keys)
#include "test_form1_keys.moc"
