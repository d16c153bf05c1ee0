// The band editor's form: the columns shown for a channel's band count, the two editing
// modes, the reload from the store and the captions.

#include "editorfixture.h"

#include <QGridLayout>
#include <QTranslator>

#include <cstring>
#include <limits>

namespace {
// Stand-in for the English translation file: only the texts asked for, by context.
class CaptionTranslator : public QTranslator
{
public:
    // Only the pointer is kept, so the context string must outlive the translator; a string
    // literal does.
    explicit CaptionTranslator(const char *context)
        : context(context)
    {
    }

    // No file is loaded, so the base class would report an empty translator, and
    // installTranslator() would then return false and send no language change event.
    bool isEmpty() const override { return false; }

    QString translate(const char *ctx, const char *source, const char *, int) const override
    {
        static const QHash<QString, QString> english = {
            { QStringLiteral("标号"), QStringLiteral("Num") },
            { QStringLiteral("频率："), QStringLiteral("Fre:") },
            { QStringLiteral("Q值："), QStringLiteral("Q:") },
            { QStringLiteral("增益："), QStringLiteral("Gain:") },
        };
        // A null string means "not found": Qt goes on to the next translator and in the end falls
        // back to the source text. Texts absent from the table, such as 不变：, take the same path.
        if (std::strcmp(ctx, context) != 0)
            return QString();
        return english.value(QString::fromUtf8(source));
    }

private:
    const char *context;
};

// Reads the caption column from top to bottom as it stands now. The labels are found by object
// name and dereferenced unchecked, so renaming one in the form crashes the test instead of failing
// it.
QStringList captions(Form1 *editor)
{
    QStringList texts;
    for (const char *name : { "label", "label_2", "label_3", "label_4", "label_5" })
        texts << editor->findChild<QLabel *>(name)->text();
    return texts;
}

// The next widget Tab can land on; the labels in between take no focus.
QWidget *nextTabStop(QWidget *widget)
{
    // The focus chain is a ring, so coming back to the start ends the search even when nothing
    // else accepts Tab. Only the focus policy is looked at, not visibility or the enabled state,
    // which lets tabOrder() walk the hidden bands as well.
    QWidget *next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Background fragment that marks an unused frequency column; it is looked for in the field's own
// sheet.
const QString blankLook = QStringLiteral("rgb(70,70,70)");
} // namespace

// Tests of the freshly built form construct their own editor, because the band count is read from
// the store and the first look is lost with use. The mode and refresh tests take a shared window
// from the pool.
class TestForm1Layout : public QObject
{
    Q_OBJECT
private:
    EditorPool pool;

private slots:
    void cleanupTestCase()
    {
        pool.clear();
    }

    // Qt Test runs this before every test function and before every data row, so a band count or
    // value that one row wrote into the store does not reach the next.
    void init()
    {
        initData();
        selectedBandIndex = SelectionNone;
    }

    void visibleColumns_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("storedCount");
        QTest::addColumn<int>("shown");
        QTest::newRow("music 7") << 0 << 7 << 7;
        QTest::newRow("microphone 7") << 1 << 7 << 7;
        QTest::newRow("effect 3") << 2 << 3 << 3;
        QTest::newRow("subwoofer 3") << 4 << 3 << 3;
        QTest::newRow("surround 5") << 5 << 5 << 5;
        QTest::newRow("ten bands") << 0 << 10 << 10;
        QTest::newRow("one band") << 0 << 1 << 1;
        // A count the form cannot show is held to the columns it has.
        QTest::newRow("count 0") << 0 << 0 << 1;
        // The form has widgets for 31 bands but frequency columns for ten, so the count is held to
        // 1 to 10: 31 becomes 10, and 0 or -5 becomes 1.
        QTest::newRow("count 31") << 0 << 31 << 10;
        QTest::newRow("count -5") << 0 << -5 << 1;
    }
    void visibleColumns()
    {
        QFETCH(int, channel);
        QFETCH(int, storedCount);
        QFETCH(int, shown);
        // Must come before the editor is built: nothing refreshes it afterwards, so the columns
        // checked are those the constructor chose.
        eqChannels[channel].bandCount = storedCount;
        Form1 editor(channel);

        for (int band = 0; band < 31; ++band) {
            const bool inUse = band < shown;
            // The editor is never shown, so isVisible() would be false for every child. isHidden()
            // still tells an explicitly hidden widget from one waiting for its parent.
            QCOMPARE(bandWidgetTable.bandLabel(band, editor.ui)->isHidden(), !inUse);
            QCOMPARE(bandWidgetTable.qEdit(band, editor.ui)->isHidden(), !inUse);
            QCOMPARE(bandWidgetTable.gainEdit(band, editor.ui)->isHidden(), !inUse);
            QCOMPARE(bandWidgetTable.gainSlider(band, editor.ui)->isHidden(), !inUse);
            // The first ten frequency fields keep their columns; unused ones are blank.
            MyLineEdit *freq = bandWidgetTable.freqEdit(band, editor.ui);
            // With three bands, frequency fields 0 to 2 are in use, 3 to 9 stay in place disabled
            // and blank, and 10 to 30 are hidden.
            QCOMPARE(freq->isHidden(), band >= 10);
            if (band < 10) {
                QCOMPARE(freq->isEnabled(), inUse);
                QCOMPARE(freq->styleSheet().contains(blankLook), !inUse);
            }
        }
        for (const char *caption : { "label", "label_2", "label_3", "label_4", "label_5" })
            QVERIFY(!editor.findChild<QLabel *>(caption)->isHidden());
    }

    void formLayout()
    {
        // A new window, not a pooled one: an earlier test may have filled the fields, moved the
        // sliders or highlighted a band.
        EditorWindow w(ChannelMusic);
        auto *grid = w.editor->findChild<QGridLayout *>("gridLayout");
        QVERIFY(grid);
        // One caption column and 31 band columns.
        QCOMPARE(grid->columnCount(), 32);
        QCOMPARE(grid->horizontalSpacing(), 20);
        QCOMPARE(grid->verticalSpacing(), 4);
        QCOMPARE(grid->columnStretch(0), 1);
        for (int column = 1; column < 32; ++column)
            QCOMPARE(grid->columnStretch(column), 3);
        const int rowStretch[] = { 1, 1, 1, 1, 0, 5, 0 };
        for (int row = 0; row < 7; ++row)
            QCOMPARE(grid->rowStretch(row), rowStretch[row]);
        const char *captionTexts[] = { "标号", "频率：", "Q值：", "增益：" };
        for (int row = 0; row < 4; ++row)
            QCOMPARE(static_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget())->text(),
                     QString::fromUtf8(captionTexts[row]));

        for (int band = 0; band < 31; ++band) {
            QCOMPARE(w.label(band)->text(), QString::number(band + 1));
            // Until the highlight first touches them, the numbers keep the form's grey.
            QCOMPARE(w.label(band)->styleSheet(), QStringLiteral("color:#D0D0D0;"));
            QCOMPARE(w.freq(band)->minimumWidth(), band < 8 ? 60 : 0);
            DSlider *s = w.slider(band);
            QCOMPARE(s->orientation(), Qt::Vertical);
            // A slider step is 0.2 dB, so 0 to 120 spans -12.0 to +12.0 dB and the starting value
            // 60 is 0 dB.
            QCOMPARE(s->minimum(), 0);
            QCOMPARE(s->maximum(), 120);
            QCOMPARE(s->value(), 60);
            QCOMPARE(s->pageStep(), 1);
            QCOMPARE(s->tickPosition(), QSlider::TicksBothSides);
            QVERIFY(w.freq(band)->text().isEmpty());
        }
    }

    // Tab order: all frequency fields by band, then all Q fields, gain fields, sliders.
    void tabOrder()
    {
        EditorWindow w(ChannelMusic);
        QList<QWidget *> expected;
        for (auto field : { &EditorWindow::freq, &EditorWindow::q, &EditorWindow::gain })
            for (int band = 0; band < 31; ++band)
                expected << (w.*field)(band);
        for (int band = 0; band < 31; ++band)
            expected << w.slider(band);
        // Checks the 123 neighbouring pairs of the 124 widgets. The last slider has no expected
        // successor. Comparing object names makes a failure say which widget came instead.
        for (int i = 0; i + 1 < expected.size(); ++i)
            QCOMPARE(nextTabStop(expected[i])->objectName(), expected[i + 1]->objectName());
    }

    void eqModes_data()
    {
        // Modes are applied in order and only the final state is checked. Mode 2 locks the
        // frequency and Q fields, 1 unlocks them, and any other value tried leaves them as they
        // were: 2 then 0 stays locked, 1 then -1 stays editable.
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<bool>("editable");
        QTest::newRow("graphic") << QList<int> { 2 } << false;
        QTest::newRow("graphic then parametric") << QList<int> { 2, 1 } << true;
        QTest::newRow("graphic then 0") << QList<int> { 2, 0 } << false;
        QTest::newRow("graphic then 3") << QList<int> { 2, 3 } << false;
        QTest::newRow("parametric then -1") << QList<int> { 1, -1 } << true;
    }
    void eqModes()
    {
        QFETCH(QList<int>, modes);
        QFETCH(bool, editable);
        EditorWindow *w = pool.open(ChannelSurround);   // five bands
        QVERIFY(w);
        for (int mode : modes)
            w->editor->setEqMode(mode);

        // Both the normal and the locked look grey out a disabled field; only the normal
        // one has the blue border of an editable field.
        const QString blueBorder = QStringLiteral("border:2px solid rgb(100,149,237)");
        for (int band = 0; band < 5; ++band) {
            for (QWidget *edit : { static_cast<QWidget *>(w->freq(band)), static_cast<QWidget *>(w->q(band)) }) {
                QCOMPARE(edit->isEnabled(), editable);
                // A field at rest has no sheet of its own, so its look is read through lookOf()
                // and not from styleSheet().
                QCOMPARE(w->lookOf(edit).contains(blueBorder), editable);
                QVERIFY(w->lookOf(edit).contains(QStringLiteral("rgb(190,190,190)")));
            }
            // Gain stays adjustable in both modes.
            QVERIFY(w->gain(band)->isEnabled());
            QVERIFY(w->slider(band)->isEnabled());
        }
        // Unlocking must not reach the unused columns: even after mode 1 the fields past the fifth
        // band stay disabled and blank.
        for (int band = 5; band < 10; ++band) {
            QVERIFY(!w->freq(band)->isEnabled());
            QVERIFY(w->freq(band)->styleSheet().contains(blankLook));
        }
    }

    void refreshShowsTheStore_data()
    {
        QTest::addColumn<float>("hz");
        QTest::addColumn<float>("q10");
        QTest::addColumn<float>("gain10");
        QTest::addColumn<QString>("hzText");
        QTest::addColumn<QString>("qText");
        QTest::addColumn<QString>("gainText");
        QTest::addColumn<int>("sliderValue");
        // Q and gain are stored in tenths. The slider value is (gain + 120) / 2 rounded down: 5
        // gives 62.5, so 62, and -35 gives 42.5, so 42, while the text keeps the odd tenth.
        QTest::newRow("odd tenths fall to the step below") << 1000.f << 10.f << 5.f << "1000Hz" << "1.0" << "0.5dB" << 62;
        QTest::newRow("bottom") << 20.f << 3.f << -120.f << "20Hz" << "0.3" << "-12.0dB" << 0;
        QTest::newRow("top") << 20000.f << 150.f << 120.f << "20000Hz" << "15.0" << "12.0dB" << 120;
        QTest::newRow("16 kHz") << 16000.f << 7.f << -35.f << "16000Hz" << "0.7" << "-3.5dB" << 42;
        QTest::newRow("zero gain") << 57.f << 12.f << 0.f << "57Hz" << "1.2" << "0.0dB" << 60;
        // What no field can show (a gain byte beyond +12 dB, Q 25.5, 0 Hz, NaN) shows as
        // the band is held when it is next sent.
        QTest::newRow("beyond range") << 0.f << 255.f << 135.f << "20Hz" << "15.0" << "12.0dB" << 120;
        // NaN gain falls to 0 dB in the middle of the range, whereas NaN frequency falls to the
        // lower limit of 20 Hz.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0.f
                                      << std::numeric_limits<float>::quiet_NaN() << "20Hz" << "0.3" << "0.0dB" << 60;
    }
    void refreshShowsTheStore()
    {
        QFETCH(float, hz);
        QFETCH(float, q10);
        QFETCH(float, gain10);
        EditorWindow *w = pool.open(ChannelMusic);
        QVERIFY(w);
        // The focused slider is the one refresh() is about to move, and that move must not be sent
        // as if the user had made it.
        QVERIFY(EditorWindow::focus(w->slider(2)));
        EqChannelRecord &r = w->record();
        // Band 2 is shown and focused; band 20 is hidden but filled all the same.
        for (int band : { 2, 20 }) {
            r.freq[band] = hz;
            r.q[band] = q10;
            r.gain[band] = gain10;
        }
        // Copied after the test values are written, so any later difference comes from refresh().
        const EqChannelRecord before = r;

        w->editor->refresh();

        for (int band : { 2, 20 }) {
            QTEST(w->freq(band)->text(), "hzText");
            QTEST(w->q(band)->text(), "qText");
            QTEST(w->gain(band)->text(), "gainText");
            QTEST(w->slider(band)->value(), "sliderValue");
        }
        QCOMPARE(w->frames->count(), 0);
        // Compared as bytes because NaN never equals itself. The limits apply to the display only:
        // a stored gain of 135 shows as 12.0dB and stays 135.
        QVERIFY(std::memcmp(&before, &r, sizeof r) == 0);
    }

    void retranslateSetsTheCaptions()
    {
        // retranslate() looks the captions up under the context "QLabel", so this translator
        // answers that one alone.
        CaptionTranslator translator("QLabel");
        QCoreApplication::installTranslator(&translator);
        EditorWindow w(ChannelMusic);
        // The form's own texts belong to the form's context, not to QLabel.
        QCOMPARE(captions(w.editor), (QStringList { "标号", "频率：", "Q值：", "增益：", "不变：" }));

        w.editor->retranslate();
        QCOMPARE(captions(w.editor), (QStringList { "Num", "Fre:", "Q:", "Gain:", "不变：" }));
        QCOMPARE(w.label(0)->text(), QStringLiteral("1"));
        // With the translator gone, lookups give the source texts again, so the next retranslate()
        // must bring the Chinese captions back.
        QCoreApplication::removeTranslator(&translator);

        w.editor->retranslate();
        QCOMPARE(captions(w.editor), (QStringList { "标号", "频率：", "Q值：", "增益：", "不变：" }));
    }

    // The same with the program's own English translation.
    void retranslateWithTheEnglishFile()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/language/en.qm")));
        QCoreApplication::installTranslator(&english);
        Form1 editor(ChannelMusic);
        editor.retranslate();
        // The labels keep the texts already set, so the translator can go before the check. A
        // failing QCOMPARE returns at once and would skip a removal placed after it.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(captions(&editor), (QStringList { "Num", "Fre:", "Q:", "Gain:", "不变：" }));
    }
};

QTEST_MAIN(TestForm1Layout)
#include "test_form1_layout.moc"
