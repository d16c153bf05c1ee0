/*
 * Drives the channel pages through the store globals and checks three things against each other:
 * the widgets, the store and the frames the pages emit. Each test function or data row starts from
 * a reset store and a new PageSet, whose pages are built only when first looked up, so it matters
 * whether a test writes a global before or after touching the page. Data from the store goes to
 * the widgets through refresh(), which must stay silent. Input on a widget goes the other way, to
 * the store and out as a frame that PageSet's spies record. The _data functions hold the rows
 * QTest feeds to the function of the same name.
 */
#include "pageset.h"

#include "pages/testform.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

namespace {
// Translates the QLabel context only, as the English translation file does for the
// captions the pages set at run time.
class LabelTranslator : public QTranslator
{
public:
    // Keyed by the UTF-8 source caption. A caption missing here yields a null QString, which makes
    // Qt go on to the next translator and at last to the source text.
    QHash<QString, QString> english;

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, "QLabel") == 0 ? english.value(QString::fromUtf8(source)) : QString();
    }
    // A QTranslator without a loaded file reports itself empty, and installTranslator() then
    // returns false without announcing a language change. The map stands in for the file, so this
    // has to say otherwise.
    bool isEmpty() const override { return false; }
};

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList styleWarnings;

// While installed it replaces the normal output: a message that does not match is dropped, not
// passed on.
void collectStyleWarnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Qt reports a broken style sheet with a text such as "Could not parse stylesheet of object",
    // so the word is enough to tell these warnings from the rest.
    if (message.contains(QLatin1String("parse"), Qt::CaseInsensitive))
        styleWarnings.append(message);
}

// The frame a key press must send: header, length 04, then 08 0A, the key and a check byte.
QByteArray keyFrame(int key)
{
    // The length counts the four bytes after it, while the check byte sums only 08, 0A and the
    // key. Key 6 gives 04 08 0A 06 18, since 08 + 0A + 06 = 18 in hex.
    return QByteArray::fromHex(HDR "04" "080A") + char(key) + char(0x08 + 0x0A + key);
}
} // namespace

// The rules beside the control tables: the key shift of the music page, values from
// the unit that fit no control, the chart handles, the tab's guard flags, the row
// lookups the tab uses and the captions a language change re-sets.
class TestPageRules : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void musicKeyShift_data();
    void musicKeyShift();
    void storedValueFitsNoButton_data();
    void storedValueFitsNoButton();
    void refreshShowsNearestValue_data();
    void refreshShowsNearestValue();
    void effectModeShowsItsPage();
    void modePagesLook();
    void echoDelayTable_data();
    void echoDelayTable();
    void chartHandlesFollowControls_data();
    void chartHandlesFollowControls();
    void refreshPlacesChartHandles_data();
    void refreshPlacesChartHandles();
    void tabGuardBlocksSliderSlot_data();
    void tabGuardBlocksSliderSlot();
    void rowLookups_data();
    void rowLookups();
    void retranslateShowsLabelContext_data();
    void retranslateShowsLabelContext();
    void stylesParse();

private:
    // Owned here and alive from init() to cleanup(), so no widget or recorded frame carries over
    // into the next row.
    PageSet *pages = nullptr;
};

void TestPageRules::init()
{
    // The store is made of globals that outlive a test. They are reset before the PageSet exists,
    // so that pages built later start from known values.
    resetPageStore();
    pages = new PageSet;
}

void TestPageRules::cleanup()
{
    // Runs after a failed check too. The PageSet destructor also clears channelCharts, which would
    // otherwise keep pointing at deleted charts.
    delete pages;
    pages = nullptr;
}

// Keys run from 0 to 10 with 5 as normal: a key k below 5 reads b(5-k), one above reads #(k-5). So
// 3 is b2 and 8 is #3. The keys column lists the key after each press.
void TestPageRules::musicKeyShift_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("refreshFirst");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("flatText");
    QTest::addColumn<QString>("sharpText");

    // Each side remembers its last key: S S reaches 7, F F goes to 4 and 3, the next S returns to
    // 7 and the next F to 3. N goes to 5 and puts both captions back to b1 and #1.
    QTest::newRow("worked sequence") << 5 << false << "SSFFSFN" << QList<int> { 6, 7, 4, 3, 7, 3, 5 } << "b1" << "#1";
    QTest::newRow("flat wraps after b5") << 0 << true << "F" << QList<int> { 4 } << "b1" << "#1";
    QTest::newRow("sharp wraps after #5") << 10 << true << "S" << QList<int> { 6 } << "b1" << "#1";
    QTest::newRow("sharp cycle") << 5 << false << "SSSSSS" << QList<int> { 6, 7, 8, 9, 10, 6 } << "b1" << "#1";
    QTest::newRow("normal again") << 5 << false << "N" << QList<int> { 5 } << "b1" << "#1";
    // The page has not been refreshed with key 8 here, so the press itself must take it from the
    // store: F leaves for 4, and S comes back to 8, shown as #3.
    QTest::newRow("sharp side remembered") << 8 << false << "FS" << QList<int> { 4, 8 } << "b1" << "#3";
    QTest::newRow("refresh continues flat") << 2 << true << "F" << QList<int> { 1 } << "b4" << "#1";
    QTest::newRow("refresh continues sharp") << 7 << true << "SS" << QList<int> { 8, 9 } << "b1" << "#4";
    // 200 is not a key, so neither side has anything to continue from and the first press starts
    // at b1 or #1.
    QTest::newRow("no key, flat") << 200 << false << "F" << QList<int> { 4 } << "b1" << "#1";
    QTest::newRow("no key, both sides") << 200 << true << "SFS" << QList<int> { 6, 4, 6 } << "b1" << "#1";
    QTest::newRow("negative key") << -3 << true << "SFF" << QList<int> { 6, 4, 3 } << "b2" << "#1";
}

// Every press sends the key it reached, also when it did not change.
void TestPageRules::musicKeyShift()
{
    QFETCH(int, start);
    QFETCH(bool, refreshFirst);
    QFETCH(QString, presses);
    QFETCH(QList<int>, keys);
    QFETCH(QString, flatText);
    QFETCH(QString, sharpText);

    // Looked up before musicKey is set, so the page is built with the reset key 5. Without
    // refreshFirst it meets the start key only when a button is pressed.
    Music *music = pages->music();
    musicKey = start;
    if (refreshFirst)
        music->refresh();
    const QHash<QChar, QString> buttons { { 'F', "pushButton_Failing_Tone" }, { 'S', "pushButton_Raising_Tone" },
                                          { 'N', "pushButton_Normal_Tone" } };
    for (QChar press : presses)
        pages->child<QPushButton>("music", buttons.value(press))->click();

    const auto writes = pages->writes();
    // writes() gathers the frames of every page built so far, so equal sizes mean one frame for
    // each press and none besides.
    QCOMPARE(writes.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        // The acknowledgement to wait for names only the parameter, 08 0A, and is the same for
        // every key. The key itself is in the frame alone.
        QCOMPARE(writes.at(i).first.toHex().toUpper(), QByteArray("3582080A"));
        QCOMPARE(writes.at(i).second, keyFrame(keys.at(i)));
    }
    QCOMPARE(musicKey, keys.last());
    QCOMPARE(pages->child<QPushButton>("music", "pushButton_Failing_Tone")->text(), flatText);
    QCOMPARE(pages->child<QPushButton>("music", "pushButton_Raising_Tone")->text(), sharpText);
    // The button pressed last must carry the highlight, whichever side the earlier presses went
    // to.
    const QString shown = buttons.value(presses.back());
    QCOMPARE(pages->child<QPushButton>("music", shown)->styleSheet(), styleKeyButton);
}

void TestPageRules::storedValueFitsNoButton_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("global");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("buttons");

    const QStringList inputs { "pushButton_input_1", "pushButton_input_2", "pushButton_input_3",
                               "pushButton_input_4" };
    // These buttons carry captions that depend on the key, so the text check matters most for
    // them.
    const QStringList keys { "pushButton_Failing_Tone", "pushButton_Normal_Tone", "pushButton_Raising_Tone" };
    const QStringList modes { "pushButton_Echo_Echo", "pushButton_Echo_Rev" };
    QTest::newRow("music input 0") << "music" << "musicInput" << 0 << inputs;
    QTest::newRow("music input 5") << "music" << "musicInput" << 5 << inputs;
    QTest::newRow("music input -1") << "music" << "musicInput" << -1 << inputs;
    QTest::newRow("music key 11") << "music" << "musicKey" << 11 << keys;
    QTest::newRow("music key -1") << "music" << "musicKey" << -1 << keys;
    QTest::newRow("music key 255") << "music" << "musicKey" << 255 << keys;
    QTest::newRow("mic feedback 4") << "mic" << "micFeedback" << 4 << inputs;
    QTest::newRow("mic feedback -1") << "mic" << "micFeedback" << -1 << inputs;
    QTest::newRow("effect mode 7") << "effect" << "effectMode" << 7 << modes;
    QTest::newRow("effect mode -1") << "effect" << "effectMode" << -1 << modes;
}

// Uploaded bytes are not checked on the way in: a value no button stands for selects
// none, shows no foreign text and is left in the store.
void TestPageRules::storedValueFitsNoButton()
{
    QFETCH(QString, page);
    QFETCH(QString, global);
    QFETCH(int, value);
    QFETCH(QStringList, buttons);

    // Built before the odd value is stored, so that the captions saved below are those of a valid
    // start value.
    pages->page(page);
    QHash<QString, QString> textsBefore;
    for (const QString &name : buttons)
        textsBefore.insert(name, pages->child<QPushButton>(page, name)->text());
    *storeGlobal(global) = value;
    pages->refresh(page);

    // Refreshing must not send the odd value back to the unit.
    QVERIFY(pages->writes().isEmpty());
    QCOMPARE(*storeGlobal(global), value);
    for (const QString &name : buttons) {
        QPushButton *b = pages->child<QPushButton>(page, name);
        QCOMPARE(b->styleSheet(), styleNormalButton);
        // A key of 11 must not turn up as #6, which is what counting on from 5 would give.
        QCOMPARE(b->text(), textsBefore.value(name));
    }
    // Modes 7 and -1 have no page of their own, and mode1 stays up for them. isHidden() reads the
    // widget's own flag; isVisible() would be false here in any case, as the window is not shown.
    if (page == QLatin1String("effect"))
        QVERIFY(!pages->mode1()->isHidden());
}

// The sliderValue column is a position, not always the number displayed: position 155 of the
// microphone's low cut reads 200Hz, while position 80 of the centre volume reads 80.
void TestPageRules::refreshShowsNearestValue_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("global");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");

    // The slider stops at its end and the edit or label beside it shows the same value;
    // the store keeps what the unit sent.
    QTest::newRow("music out limit 9") << "music" << "musicOutLimit" << 9 << "horizontalSlider" << 6
                                       << "lineEdit" << "2V";
    QTest::newRow("echo-a rep 200") << "mode1" << "echoEchoParams[0]" << 200 << "horizontalSlider_1" << 15
                                    << "label_1" << "15";
    // The text belongs to the position the slider stopped at: -5 becomes 0, and delay step 0 is
    // 12ms.
    QTest::newRow("echo dly -5") << "mode2" << "echoRevParams[1]" << -5 << "horizontalSlider_2" << 0
                                 << "label_2" << "12ms";
    QTest::newRow("mic low cut 9999") << "mic" << "micLowCut" << 9999 << "horizontalSlider_2" << 155
                                      << "lineEdit_2" << "200Hz";
    QTest::newRow("sub high cut 300") << "sub" << "subHighCut" << 300 << "horizontalSlider_2" << 255
                                      << "lineEdit_2" << "400Hz";
    QTest::newRow("centre volume 200") << "centre" << "centreMicVolume" << 200 << "horizontalSlider_2" << 80
                                       << "lineEdit_2" << "80";
    QTest::newRow("surround volume -127") << "surround" << "surroundVolume" << -127 << "horizontalSlider_Sur_Vol"
                                          << 0 << "lineEdit_Sur_Vol" << "0";
    QTest::newRow("effect high cut 5000") << "effect" << "echoHighCut" << 5000 << "horizontalSlider_ECHO_HCUT"
                                          << 1400 << "lineEdit_ECHO_HCUT" << "18KHz";
}

void TestPageRules::refreshShowsNearestValue()
{
    QFETCH(QString, page);
    QFETCH(QString, global);
    QFETCH(int, value);
    QFETCH(QString, slider);
    QFETCH(int, sliderValue);
    QFETCH(QString, display);
    QFETCH(QString, text);

    // Mode 4 is the one that brings up mode2; with the reset value 0 the effect page would be
    // showing mode1.
    if (page == QLatin1String("mode2"))
        effectMode = 4;
    *storeGlobal(global) = value;
    pages->refresh(page);
    QVERIFY(pages->writes().isEmpty());
    QCOMPARE(pages->child<HSlider>(page, slider)->value(), sliderValue);
    QCOMPARE(*storeGlobal(global), value);
    // The display is a line edit on some pages and a label on others. Both have a text property,
    // so one lookup serves for either.
    QCOMPARE(pages->child<QWidget>(page, display)->property("text").toString(), text);

    // Only the user's move stores and sends the slider's value.
    const int moved = sliderValue == 0 ? 1 : sliderValue - 1;
    // The new position has to differ from the one shown, because setting a slider to the value it
    // already has signals no change. A slider at 6 moves to 5, one at 0 moves to 1.
    pages->child<HSlider>(page, slider)->setValue(moved);
    QCOMPARE(*storeGlobal(global), moved);
    // The effect page and its mode pages have separate spies, so a mode slider whose frame was
    // sent by both would count as two.
    QCOMPARE(pages->writes().size(), 1);
}

// The mode page follows the button at once; the mode pages themselves send nothing.
void TestPageRules::effectModeShowsItsPage()
{
    Effect *effect = pages->effect();
    effect->refresh();
    // The store starts with mode 0, whose page is mode1, so this click is a real switch, and the
    // later one switches back.
    pages->child<QPushButton>("effect", "pushButton_Echo_Rev")->click();
    QVERIFY(pages->mode1()->isHidden());
    QVERIFY(!pages->mode2()->isHidden());
    pages->child<QPushButton>("effect", "pushButton_Echo_Echo")->click();
    QVERIFY(!pages->mode1()->isHidden());
    QVERIFY(pages->mode2()->isHidden());
    const auto writes = pages->writes();
    // One frame for each click: the refresh before them adds none.
    QCOMPARE(writes.size(), 2);
    // Echo_Echo sends mode 0. The last byte is the sum of the three before it: 04 + 1B + 00 = 1F.
    QCOMPARE(writes.at(1).second.toHex().toUpper(), QByteArray(HDR "04" "041B00" "1F"));
}

// Each mode page, shown, has the narrow scroll bar and its rows on the panel's grey.
void TestPageRules::modePagesLook()
{
    pages->page(QStringLiteral("effect"));
    // Style sheets and layouts take full effect only on a window that is shown, and both checks
    // below depend on them.
    pages->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages->window));
    // 0 and 4 are the modes of mode1 and mode2.
    for (int mode : { 0, 4 }) {
        effectMode = mode;
        pages->refresh(QStringLiteral("effect"));
        QWidget *page = mode == 0 ? static_cast<QWidget *>(pages->mode1()) : pages->mode2();
        auto *area = page->findChild<QScrollArea *>();
        QVERIFY(area);
        // Retried, because the bar gets its final width only once pending layout events have been
        // handled.
        QTRY_COMPARE(area->verticalScrollBar()->width(), 13);
        const QImage content = area->widget()->grab().toImage();
        // Samples the top edge at mid-width, where the background must show through.
        QCOMPARE(content.pixelColor(content.width() / 2, 0), QColor(70, 70, 70));
    }
}

void TestPageRules::echoDelayTable_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("ms");
    QTest::newRow("0") << 0 << 12;
    QTest::newRow("3") << 3 << 49;
    QTest::newRow("9") << 9 << 122;
    QTest::newRow("15") << 15 << 196;
    // Only steps 0 to 15 are in the table; a value on either side of it comes back as it went in.
    QTest::newRow("16 unchanged") << 16 << 16;
    QTest::newRow("-1 unchanged") << -1 << -1;
}

void TestPageRules::echoDelayTable()
{
    QFETCH(int, value);
    QFETCH(int, ms);
    QCOMPARE(EffectModePage::echoDelayMs(value), ms);
}

// The channel column indexes PageSet::charts, which is filled for the microphone, effect and
// subwoofer only. A row for another channel would find a null chart.
void TestPageRules::chartHandlesFollowControls_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("channel");
    // 100 is expected when the low cut handle becomes selected, 200 for the high cut handle and -1
    // for no selection.
    QTest::addColumn<int>("selection");
    // 0 compares the chart's hpfFreq, 1 its lpfFreq.
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("hz");

    QTest::newRow("mic slider") << "mic" << "horizontalSlider_2" << "13" << 1 << 100 << 0 << 33;
    QTest::newRow("mic edit clears selection") << "mic" << "lineEdit_2" << "33" << 1 << -1 << 0 << 33;
    QTest::newRow("effect low slider") << "effect" << "horizontalSlider_ECHO_LCUT" << "471" << 2 << 100 << 0 << 998;
    QTest::newRow("effect high slider") << "effect" << "horizontalSlider_ECHO_HCUT" << "123" << 2 << 200 << 1 << 5230;
    // Not every frequency has a slider step: 999 typed lands on 998, the same step the slider
    // reaches at 471.
    QTest::newRow("effect low edit") << "effect" << "lineEdit_ECHO_LCUT" << "999" << 2 << 100 << 0 << 998;
    // This edit takes kHz, so 18 means 18000 Hz, while the subwoofer's edits below take Hz.
    QTest::newRow("effect high edit") << "effect" << "lineEdit_ECHO_HCUT" << "18" << 2 << 200 << 1 << 18000;
    QTest::newRow("sub low slider") << "sub" << "horizontalSlider_1" << "205" << 4 << 100 << 0 << 300;
    QTest::newRow("sub high slider") << "sub" << "horizontalSlider_2" << "100" << 4 << 200 << 1 << 120;
    QTest::newRow("sub low edit") << "sub" << "lineEdit_1" << "301" << 4 << 100 << 0 << 300;
    QTest::newRow("sub high edit") << "sub" << "lineEdit_2" << "400" << 4 << 200 << 1 << 400;
}

void TestPageRules::chartHandlesFollowControls()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(int, channel);
    QFETCH(int, selection);
    QFETCH(int, which);
    QFETCH(int, hz);

    Chartview *chart = pages->charts[channel];
    // The lookup goes by type as well as name, so a name that belongs to an edit gives null here
    // and the input is typed instead.
    if (HSlider *slider = pages->child<HSlider>(page, control)) {
        slider->setValue(input.toInt());
    } else {
        MyLineEdit *edit = pages->child<MyLineEdit>(page, control);
        edit->clear();
        QTest::keyClicks(edit, input);
        // Return commits the entry. Clearing the field and typing the digits must not send
        // anything, or the count at the end would exceed one.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(chart->selectedBand(), selection);
    const ChartParamBlock block = chart->getParams();
    QCOMPARE(int(which == 0 ? block.hpfFreq : block.lpfFreq), hz);
    // A control that moves its neighbour or the chart along with it must not cause a second frame.
    QCOMPARE(pages->writes().size(), 1);
}

void TestPageRules::refreshPlacesChartHandles_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("hpf");
    QTest::addColumn<int>("lpf");

    // An lpf of -1 marks a page that does not place that handle. The frequencies follow from
    // resetPageStore(): a stored low cut of 10 is 30 Hz here, and the subwoofer's high cut of 255
    // is 400 Hz.
    QTest::newRow("mic start values") << "mic" << 1 << 30 << -1;
    QTest::newRow("effect start values") << "effect" << 2 << 20 << 4000;
    QTest::newRow("sub start values") << "sub" << 4 << 30 << 400;
}

// The handles go to the stored cuts without a frame and without a selection.
void TestPageRules::refreshPlacesChartHandles()
{
    QFETCH(QString, page);
    QFETCH(int, channel);
    QFETCH(int, hpf);
    QFETCH(int, lpf);

    Chartview *chart = pages->charts[channel];
    // Both handles are first put where no row expects the refresh to leave them, so a refresh that
    // moved nothing would be noticed.
    chart->setCrossoverFreq(0, 1000);
    chart->setCrossoverFreq(1, 10000);
    pages->refresh(page);
    const ChartParamBlock block = chart->getParams();
    QCOMPARE(int(block.hpfFreq), hpf);
    // For the microphone the second handle must still stand at the 10000 set above.
    QCOMPARE(int(block.lpfFreq), lpf == -1 ? 10000 : lpf);
    QCOMPARE(chart->selectedBand(), SelectionNone);
    QVERIFY(pages->writes().isEmpty());
}

void TestPageRules::tabGuardBlocksSliderSlot_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("global");

    QTest::newRow("mic low cut") << "mic" << 1 << "micLowCut";
    QTest::newRow("effect low cut") << "effect" << 2 << "echoLowCut";
    QTest::newRow("effect high cut") << "effect" << 3 << "echoHighCut";
    QTest::newRow("sub low cut") << "sub" << 0 << "subLowCut";
    QTest::newRow("sub high cut") << "sub" << 1 << "subHighCut";
}

// The tab moves a cut slider after a chart drag under the page's guard and sends the
// frame itself: the page must neither store nor send.
void TestPageRules::tabGuardBlocksSliderSlot()
{
    QFETCH(QString, page);
    QFETCH(int, row);
    QFETCH(QString, global);

    // Read before the page is built, so the comparison below also covers building it.
    const int before = *storeGlobal(global);
    HSlider *slider = nullptr;
    // The guard is a public flag of the page, chartUpdate on two of them and settingSlider on the
    // effect page. The pointer lets the steps below serve all three.
    bool *guard = nullptr;
    if (page == QLatin1String("mic")) {
        slider = pages->mic()->sliderAt(row);
        guard = &pages->mic()->chartUpdate;
    } else if (page == QLatin1String("sub")) {
        slider = pages->sub()->sliderAt(row);
        guard = &pages->sub()->chartUpdate;
    } else {
        slider = pages->effect()->sliderAt(row);
        guard = &pages->effect()->settingSlider;
    }
    QVERIFY(slider);
    *guard = true;
    // 50 differs from every start value in these rows (0, 10 and 255), so a slot that stored it in
    // spite of the guard would change the global.
    slider->setValue(50);
    *guard = false;
    // The guard holds back the page's reaction, not the slider itself, which still has to move.
    QCOMPARE(slider->value(), 50);
    QCOMPARE(*storeGlobal(global), before);
    QVERIFY(pages->writes().isEmpty());
}

// Indices count from 0 while numbered object names count from 1: microphone slider 1 is
// horizontalSlider_2. The rows probe valid indices as well as ones just past an end, such as -1 or
// 4.
void TestPageRules::rowLookups_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("object");

    QTest::newRow("mic edit 1") << "mic" << "edit" << 1 << "lineEdit_2";
    QTest::newRow("mic slider 1") << "mic" << "slider" << 1 << "horizontalSlider_2";
    QTest::newRow("mic slider 2") << "mic" << "slider" << 2 << "";
    QTest::newRow("mic button 3") << "mic" << "button" << 3 << "pushButton_input_4";
    QTest::newRow("mic button 4") << "mic" << "button" << 4 << "";
    QTest::newRow("effect edit 2") << "effect" << "edit" << 2 << "lineEdit_ECHO_LCUT";
    QTest::newRow("effect slider 3") << "effect" << "slider" << 3 << "horizontalSlider_ECHO_HCUT";
    QTest::newRow("effect edit 4") << "effect" << "edit" << 4 << "";
    QTest::newRow("effect slider -1") << "effect" << "slider" << -1 << "";
    QTest::newRow("sub edit 0") << "sub" << "edit" << 0 << "lineEdit_1";
    QTest::newRow("sub slider 1") << "sub" << "slider" << 1 << "horizontalSlider_2";
    QTest::newRow("sub edit 4") << "sub" << "edit" << 4 << "";
    QTest::newRow("centre slider 1") << "centre" << "slider" << 1 << "horizontalSlider_2";
    QTest::newRow("centre edit 2") << "centre" << "edit" << 2 << "";
    QTest::newRow("surround edit 2") << "surround" << "edit" << 2 << "lineEdit_Sur_Vol";
    QTest::newRow("surround slider 3") << "surround" << "slider" << 3 << "";
    QTest::newRow("music button 0") << "music" << "button" << 0 << "pushButton_input_1";
    QTest::newRow("music button -1") << "music" << "button" << -1 << "";
    QTest::newRow("mode1 slider 7") << "mode1" << "slider" << 7 << "horizontalSlider_8";
    QTest::newRow("mode1 slider 8") << "mode1" << "slider" << 8 << "";
    QTest::newRow("mode2 label 9") << "mode2" << "label" << 9 << "label_10";
    QTest::newRow("mode2 label 10") << "mode2" << "label" << 10 << "";
}

void TestPageRules::rowLookups()
{
    QFETCH(QString, page);
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QString, object);

    // Only the kinds a page is asked for are told apart, and the last lookup in each chain takes
    // whatever is left. A new row with kind "button" for the effect page would end up in
    // sliderAt().
    QObject *found = nullptr;
    QWidget *p = pages->page(page);
    if (auto *m = qobject_cast<Microphone *>(p))
        found = kind == "edit" ? static_cast<QObject *>(m->editAt(index))
                : kind == "slider" ? static_cast<QObject *>(m->sliderAt(index)) : m->feedbackButton(index);
    else if (auto *e = qobject_cast<Effect *>(p))
        found = kind == "edit" ? static_cast<QObject *>(e->editAt(index)) : e->sliderAt(index);
    else if (auto *s = qobject_cast<SubwooferOut *>(p))
        found = kind == "edit" ? static_cast<QObject *>(s->editAt(index)) : s->sliderAt(index);
    else if (auto *c = qobject_cast<CentreOut *>(p))
        found = kind == "edit" ? static_cast<QObject *>(c->editAt(index)) : c->sliderAt(index);
    else if (auto *r = qobject_cast<surround *>(p))
        found = kind == "edit" ? static_cast<QObject *>(r->editAt(index)) : r->sliderAt(index);
    else if (auto *mu = qobject_cast<Music *>(p))
        found = mu->inputButton(index);
    else if (auto *mode = qobject_cast<EffectModePage *>(p))
        found = kind == "label" ? static_cast<QObject *>(mode->valueLabelAt(index)) : mode->sliderAt(index);
    // A lookup that returns null is compared as an empty name, so a missing row shows up as a
    // plain mismatch and not as a crash.
    QCOMPARE(found ? found->objectName() : QString(), object);
}

void TestPageRules::retranslateShowsLabelContext_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    QTest::newRow("music key") << "music" << "label_3" << "Music-KEY:";
    QTest::newRow("music input") << "music" << "label_4" << "Music-Input:";
    // The rows named untranslated have no entry in the map below and must show the caption the
    // page has without a translation.
    QTest::newRow("music limit untranslated") << "music" << "label_2" << "Music Out Limit:";
    QTest::newRow("mic low cut") << "mic" << "label_3" << "MIC-HP:";
    QTest::newRow("mic feedback") << "mic" << "label_4" << "MIC-FBX:";
    QTest::newRow("effect low cut") << "effect" << "label_ECHO_LCUT" << "EFF-HP:";
    QTest::newRow("effect high cut") << "effect" << "label_ECHO_HCUT" << "EFF-LP:";
    QTest::newRow("effect mode") << "effect" << "label" << "Eff-Mode: ";
    QTest::newRow("reverb low cut") << "effect" << "label_REV_LCUT" << "REV-HP:";
    QTest::newRow("reverb high cut") << "effect" << "label_REV_HCUT" << "REV-LP:";
    QTest::newRow("sub low cut") << "sub" << "label_2" << "SUB-HP:";
    QTest::newRow("sub high cut") << "sub" << "label_3" << "SUB-LP:";
    QTest::newRow("sub volume untranslated") << "sub" << "label_4" << "SUB VOL: ";
    QTest::newRow("centre untranslated") << "centre" << "label_2" << "C Music Vol:";
    QTest::newRow("surround untranslated") << "surround" << "label_Sur_Vol" << "SUR Vol:";
}

void TestPageRules::retranslateShowsLabelContext()
{
    QFETCH(QString, page);
    QFETCH(QString, label);
    QFETCH(QString, shown);

    LabelTranslator translator;
    translator.english = {
        { "音乐变调：", "Music-KEY:" }, { "音乐输入：", "Music-Input:" }, { "话筒低切：", "MIC-HP:" },
        { "话筒反馈：", "MIC-FBX:" }, { "效果低切：", "EFF-HP:" }, { "效果高切：", "EFF-LP:" },
        { "效果模式：", "Eff-Mode: " }, { "混响低切：", "REV-HP:" }, { "混响高切：", "REV-LP:" },
        { "超低低切：", "SUB-HP:" }, { "超低高切：", "SUB-LP:" },
    };
    // Built before the translator is installed, so an English caption cannot come from
    // construction alone.
    QWidget *p = pages->page(page);
    QCoreApplication::installTranslator(&translator);
    QMetaObject::invokeMethod(p, [p] {
        if (auto *m = qobject_cast<Music *>(p))
            m->retranslate();
        else if (auto *mc = qobject_cast<Microphone *>(p))
            mc->retranslate();
        else if (auto *e = qobject_cast<Effect *>(p))
            e->retranslate();
        else if (auto *s = qobject_cast<SubwooferOut *>(p))
            s->retranslate();
        else if (auto *c = qobject_cast<CentreOut *>(p))
            c->retranslate();
        else if (auto *r = qobject_cast<surround *>(p))
            r->retranslate();
    }, Qt::DirectConnection);
    // Taken out before the checks, because a failing QCOMPARE returns from the function at once.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(pages->child<QLabel>(page, label)->text(), shown);
    QVERIFY(pages->writes().isEmpty());
}

// Every page and the test page shown at once: a typing error in a style sheet would
// only show as a warning when the widgets are polished.
void TestPageRules::stylesParse()
{
    styleWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectStyleWarnings);
    // Looking a page up is enough to build it and add it to the window; the effect page brings
    // both mode pages with it.
    for (const char *name : { "music", "mic", "effect", "centre", "sub", "surround" })
        pages->page(name);
    // Not one of PageSet's named pages, so it is added by hand. The window owns it and deletes it
    // with the rest.
    auto *test = new TestForm(&pages->window);
    pages->layout->addWidget(test);
    // Brings up mode2, so that its widgets are polished and painted along with the others.
    effectMode = 4;
    pages->refresh("effect");
    pages->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages->window));
    // Rendering the whole window makes the widgets use their styles while the collecting handler
    // is still in place.
    pages->window.grab();
    qInstallMessageHandler(previous);
    QVERIFY2(styleWarnings.isEmpty(), qPrintable(styleWarnings.join('\n')));
    // Confirms that the refresh left mode2's first row in view, so the style check did take it in.
    QVERIFY(!pages->mode2()->sliderAt(0)->isHidden());
}

QTEST_MAIN(TestPageRules)
#include "test_page_rules.moc"
