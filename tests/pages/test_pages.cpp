/*
 * Drives the settings pages held by a PageSet the way a user would, and checks three things after
 * each action: the store global, the widget text and the recorded writes. Rows name pages, widgets
 * and globals as strings, which child() and storeGlobal() turn into objects, so one test body
 * serves many controls. Each write is a pair whose second half is the whole frame: header, length,
 * payload, checksum. The store is global and outlives a PageSet, so init must reset it and build
 * fresh pages before each row. Refresh tests set the globals directly and then expect no write at
 * all.
 */
#include "pageset.h"

#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QValidator>
#include <QtTest>

// The control tables of every page: each control writes its store global and sends
// exactly its frame once; a refresh shows the store and sends nothing.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the first test, and init and cleanup around each data
    // row, not just around each function. A test therefore starts with reset globals and an empty
    // PageSet history, and no row may count on what an earlier one left behind.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by name: X takes its rows from X_data. Renaming one
    // without the other leaves the test without data, and its QFETCH calls then fail at run time,
    // not at compile time.
    void sliderStoresAndSends_data();
    void sliderStoresAndSends();
    void editStoresAndSends_data();
    void editStoresAndSends();
    void editRejectsIncompleteInput_data();
    void editRejectsIncompleteInput();
    void editLosesFocusAfterSending();
    void typedTextTidiedByTheValidator_data();
    void typedTextTidiedByTheValidator();
    void sliderStepsSendEachValue();
    void selectionButtons_data();
    void selectionButtons();
    void switchSendsOnValueAndZero_data();
    void switchSendsOnValueAndZero();
    void refreshShowsStoreAndSendsNothing_data();
    void refreshShowsStoreAndSendsNothing();
    void refreshIsQuietWithSwitchesOn();

private:
    // Owned by the fixture: made in init, deleted in cleanup, and null between rows. Tests use it
    // without a null check because init has always run first.
    PageSet *pages = nullptr;
};

// The default locale set here also reaches the validators the pages make later. The "1,001" row of
// the edit table needs it: under a locale that does not group digits with a comma, that text would
// not read as 1001.
void TestPages::initTestCase()
{
    // A locale with group separators: its validators accept "1,001".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPages::init()
{
    // Reset before the pages are built, so that a page reading the globals while it is being set
    // up cannot pick up values from the previous row.
    resetPageStore();
    pages = new PageSet;
}

// Runs even when a row stopped early at a failed check, so the pages of that row are gone before
// init makes the next set.
void TestPages::cleanup()
{
    delete pages;
    pages = nullptr;
}

void TestPages::sliderStoresAndSends_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("global");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Each row must stream its values in the order and with the types of these columns. A bare
    // string literal is streamed as a QString, so the two byte columns need the explicit
    // QByteArray; without it the row fails the type check.
    QTest::addColumn<QByteArray>("frame");

    // How to work out a frame: after the header comes a length that counts the payload and the
    // checksum, then the payload, then the low byte of the payload's sum. Here the payload is 02
    // 02 04, three bytes plus one gives length 04, and 2 + 2 + 4 gives 08. The expected column is
    // 3582 followed by the first two payload bytes.
    QTest::newRow("music out limit") << "music" << "horizontalSlider" << 4 << "musicOutLimit" << "lineEdit"
                                     << "1.5V" << QByteArray("35820202") << QByteArray(HDR "04" "020204" "08");
    QTest::newRow("mic low cut") << "mic" << "horizontalSlider_2" << 13 << "micLowCut" << "lineEdit_2"
                                 << "33Hz" << QByteArray("35820302") << QByteArray(HDR "04" "03020D" "12");
    QTest::newRow("mic h curve") << "mic" << "horizontalSlider_1" << 2 << "micHCurve" << "lineEdit_1"
                                 << "2dB" << QByteArray("35820304") << QByteArray(HDR "04" "030402" "09");
    // The four effect cut-offs have positions above 255, so their value takes two bytes, high byte
    // first, and the length becomes 05. Position 471 is 0x01D7, and 04 + 04 + 01 + D7 gives the
    // checksum E0.
    QTest::newRow("effect low cut") << "effect" << "horizontalSlider_ECHO_LCUT" << 471 << "echoLowCut"
                                    << "lineEdit_ECHO_LCUT" << "998Hz" << QByteArray("35820404")
                                    << QByteArray(HDR "05" "040401D7" "E0");
    // The high cut runs in steps of 0.01 from 4KHz: position 123 is 4 + 1.23 = 5.23KHz, and 1400
    // is 4 + 14 = 18KHz, shown without decimals.
    QTest::newRow("effect high cut") << "effect" << "horizontalSlider_ECHO_HCUT" << 123 << "echoHighCut"
                                     << "lineEdit_ECHO_HCUT" << "5.23KHz" << QByteArray("35820405")
                                     << QByteArray(HDR "05" "0405007B" "84");
    // Position 472 reads 1001Hz while 471 in the low cut row above reads 998Hz, so positions are
    // not evenly spaced hertz. Both units and rounding come from the page's table, not from a
    // fixed step.
    QTest::newRow("reverb low cut") << "effect" << "horizontalSlider_REV_LCUT" << 472 << "revLowCut"
                                    << "lineEdit_REV_LCUT" << "1001Hz" << QByteArray("35820402")
                                    << QByteArray(HDR "05" "040201D8" "DF");
    QTest::newRow("reverb high cut") << "effect" << "horizontalSlider_REV_HCUT" << 1400 << "revHighCut"
                                     << "lineEdit_REV_HCUT" << "18KHz" << QByteArray("35820403")
                                     << QByteArray(HDR "05" "04030578" "84");
    QTest::newRow("centre music") << "centre" << "horizontalSlider_1" << 80 << "centreMusicVolume"
                                  << "lineEdit_1" << "80" << QByteArray("35820602") << QByteArray(HDR "04" "060250" "58");
    QTest::newRow("centre mic") << "centre" << "horizontalSlider_2" << 7 << "centreMicVolume"
                                << "lineEdit_2" << "7" << QByteArray("35820603") << QByteArray(HDR "04" "060307" "10");
    QTest::newRow("sub low cut") << "sub" << "horizontalSlider_1" << 205 << "subLowCut" << "lineEdit_1"
                                 << "300Hz" << QByteArray("35820702") << QByteArray(HDR "04" "0702CD" "D6");
    QTest::newRow("sub high cut") << "sub" << "horizontalSlider_2" << 100 << "subHighCut" << "lineEdit_2"
                                  << "120Hz" << QByteArray("35820703") << QByteArray(HDR "04" "070364" "6E");
    QTest::newRow("sub volume") << "sub" << "horizontalSlider_3" << 5 << "subVolume" << "lineEdit_3"
                                << "5" << QByteArray("35820705") << QByteArray(HDR "04" "070505" "11");
    QTest::newRow("sub mic volume") << "sub" << "horizontalSlider_4" << 30 << "subMicVolume" << "lineEdit_4"
                                    << "30" << QByteArray("35820704") << QByteArray(HDR "04" "07041E" "29");
    QTest::newRow("surround music") << "surround" << "horizontalSlider_Music_Vol" << 1 << "surroundMusicVolume"
                                    << "lineEdit_Music_Vol" << "1" << QByteArray("35820E02")
                                    << QByteArray(HDR "04" "0E0201" "11");
    QTest::newRow("surround mic") << "surround" << "horizontalSlider_Mic_Vol" << 12 << "surroundMicVolume"
                                  << "lineEdit_Mic_Vol" << "12" << QByteArray("35820E03")
                                  << QByteArray(HDR "04" "0E030C" "1D");
    QTest::newRow("surround volume") << "surround" << "horizontalSlider_Sur_Vol" << 40 << "surroundVolume"
                                     << "lineEdit_Sur_Vol" << "40" << QByteArray("35820E05")
                                     << QByteArray(HDR "04" "0E0528" "3B");
    // On the two mode pages the display is a label instead of an edit, and slider n belongs to
    // array element n - 1. The second payload byte climbs with the element: 06 plus the index for
    // echoEchoParams, 0E plus the index for echoRevParams. So slider 8 of mode1 is element 7 and
    // sends 0D, while slider 8 of mode2 sends 15.
    QTest::newRow("echo-a rep") << "mode1" << "horizontalSlider_1" << 9 << "echoEchoParams[0]" << "label_1"
                                << "9" << QByteArray("35820406") << QByteArray(HDR "04" "040609" "13");
    QTest::newRow("echo-a dly") << "mode1" << "horizontalSlider_2" << 15 << "echoEchoParams[1]" << "label_2"
                                << "196ms" << QByteArray("35820407") << QByteArray(HDR "04" "04070F" "1A");
    QTest::newRow("echo-b dly") << "mode1" << "horizontalSlider_8" << 127 << "echoEchoParams[7]" << "label_8"
                                << "381ms" << QByteArray("3582040D") << QByteArray(HDR "04" "040D7F" "90");
    QTest::newRow("echo dly") << "mode2" << "horizontalSlider_2" << 3 << "echoRevParams[1]" << "label_2"
                              << "49ms" << QByteArray("3582040F") << QByteArray(HDR "04" "040F03" "16");
    QTest::newRow("rev vol") << "mode2" << "horizontalSlider_4" << 50 << "echoRevParams[3]" << "label_4"
                             << "50" << QByteArray("35820411") << QByteArray(HDR "04" "041132" "47");
    // The reverb times are stored in tenths of a second: 5 shows as 0.5s, and 60 in the next row
    // as 6s with no trailing decimal.
    QTest::newRow("rev 1 time") << "mode2" << "horizontalSlider_5" << 5 << "echoRevParams[4]" << "label_5"
                                << "0.5s" << QByteArray("35820412") << QByteArray(HDR "04" "041205" "1B");
    QTest::newRow("rev 3 time") << "mode2" << "horizontalSlider_7" << 60 << "echoRevParams[6]" << "label_7"
                                << "6s" << QByteArray("35820414") << QByteArray(HDR "04" "04143C" "54");
    QTest::newRow("rev dly") << "mode2" << "horizontalSlider_8" << 40 << "echoRevParams[7]" << "label_8"
                             << "40ms" << QByteArray("35820415") << QByteArray(HDR "04" "041528" "41");
    QTest::newRow("rev h_cut2") << "mode2" << "horizontalSlider_10" << 100 << "echoRevParams[9]" << "label_10"
                                << "100" << QByteArray("35820417") << QByteArray(HDR "04" "041764" "7F");
}

void TestPages::sliderStoresAndSends()
{
    QFETCH(QString, page);
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(QString, global);
    QFETCH(QString, display);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, frame);

    HSlider *s = pages->child<HSlider>(page, slider);
    QVERIFY(s);
    // Moves the slider from code, with no refresh before it, so the single write counted below can
    // come only from this change and not from setting the page up.
    s->setValue(value);

    QCOMPARE(*storeGlobal(global), value);
    QWidget *shown = pages->child<QWidget>(page, display);
    QVERIFY(shown);
    // Read through the text property because the display is a line edit on some pages and a label
    // on others; a cast to either class would fail for part of the table.
    QCOMPARE(shown->property("text").toString(), text);
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).first.toHex().toUpper(), expected);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), frame);
}

// This table has no column for the first half of the write, because the test derives it from the
// frame itself. The slider column names the control that must follow the typed number.
void TestPages::editStoresAndSends_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("global");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("mic low cut 33") << "mic" << "lineEdit_2" << "33" << "micLowCut" << 13 << "horizontalSlider_2"
                                    << "33Hz" << QByteArray(HDR "04" "03020D" "12");
    // A typed frequency with no position of its own takes one that exists, and the edit is
    // rewritten to show it: 175 becomes position 142, which is 174Hz. In the same way 999 below
    // lies between 998Hz at 471 and 1001Hz at 472 and takes 471.
    QTest::newRow("mic low cut snaps") << "mic" << "lineEdit_2" << "175" << "micLowCut" << 142
                                       << "horizontalSlider_2" << "174Hz" << QByteArray(HDR "04" "03028E" "93");
    QTest::newRow("mic low cut top") << "mic" << "lineEdit_2" << "200" << "micLowCut" << 155
                                     << "horizontalSlider_2" << "200Hz" << QByteArray(HDR "04" "03029B" "A0");
    QTest::newRow("mic h curve") << "mic" << "lineEdit_1" << "3" << "micHCurve" << 3 << "horizontalSlider_1"
                                 << "3dB" << QByteArray(HDR "04" "030403" "0A");
    QTest::newRow("effect low cut") << "effect" << "lineEdit_ECHO_LCUT" << "999" << "echoLowCut" << 471
                                    << "horizontalSlider_ECHO_LCUT" << "998Hz" << QByteArray(HDR "05" "040401D7" "E0");
    QTest::newRow("effect low cut top") << "effect" << "lineEdit_ECHO_LCUT" << "1001" << "echoLowCut" << 472
                                        << "horizontalSlider_ECHO_LCUT" << "1001Hz"
                                        << QByteArray(HDR "05" "040401D8" "E1");
    // The group separator is part of what the user may type: 1,001 must give the same position,
    // text and frame as 1001 in the row above.
    QTest::newRow("effect low cut grouped") << "effect" << "lineEdit_ECHO_LCUT" << "1,001" << "echoLowCut" << 472
                                            << "horizontalSlider_ECHO_LCUT" << "1001Hz"
                                            << QByteArray(HDR "05" "040401D8" "E1");
    QTest::newRow("effect low cut bottom") << "effect" << "lineEdit_ECHO_LCUT" << "20" << "echoLowCut" << 0
                                           << "horizontalSlider_ECHO_LCUT" << "20Hz"
                                           << QByteArray(HDR "05" "04040000" "08");
    // The two ends and a middle value pin the conversion back from KHz: (18 - 4) / 0.01 is 1400,
    // (12 - 4) / 0.01 is 800, and 4 gives 0.
    QTest::newRow("effect high cut top") << "effect" << "lineEdit_ECHO_HCUT" << "18" << "echoHighCut" << 1400
                                         << "horizontalSlider_ECHO_HCUT" << "18KHz"
                                         << QByteArray(HDR "05" "04050578" "86");
    QTest::newRow("effect high cut 12") << "effect" << "lineEdit_ECHO_HCUT" << "12" << "echoHighCut" << 800
                                        << "horizontalSlider_ECHO_HCUT" << "12KHz"
                                        << QByteArray(HDR "05" "04050320" "2C");
    // The hidden reverb edit has no validator: a text the page wrote reads back as it shows.
    QTest::newRow("reverb high cut 4.02") << "effect" << "lineEdit_REV_HCUT" << "4.02KHz" << "revHighCut" << 2
                                          << "horizontalSlider_REV_HCUT" << "4.02KHz"
                                          << QByteArray(HDR "05" "04030002" "09");
    QTest::newRow("effect high cut bottom") << "effect" << "lineEdit_ECHO_HCUT" << "4" << "echoHighCut" << 0
                                            << "horizontalSlider_ECHO_HCUT" << "4KHz"
                                            << QByteArray(HDR "05" "04050000" "09");
    // Volumes carry no unit, so the edit is left as typed: 080 is stored as 80 but still reads
    // 080. The frequency and dB rows differ, since there the page writes the text again with its
    // unit.
    QTest::newRow("centre music keeps text") << "centre" << "lineEdit_1" << "080" << "centreMusicVolume" << 80
                                             << "horizontalSlider_1" << "080" << QByteArray(HDR "04" "060250" "58");
    QTest::newRow("surround mic") << "surround" << "lineEdit_Mic_Vol" << "12" << "surroundMicVolume" << 12
                                  << "horizontalSlider_Mic_Vol" << "12" << QByteArray(HDR "04" "0E030C" "1D");
    QTest::newRow("surround volume") << "surround" << "lineEdit_Sur_Vol" << "33" << "surroundVolume" << 33
                                     << "horizontalSlider_Sur_Vol" << "33" << QByteArray(HDR "04" "0E0521" "34");
    QTest::newRow("sub low cut snaps") << "sub" << "lineEdit_1" << "301" << "subLowCut" << 205
                                       << "horizontalSlider_1" << "300Hz" << QByteArray(HDR "04" "0702CD" "D6");
    // The checksum keeps only its low byte: 07 + 03 + FF is 0x109, so 09 is sent.
    QTest::newRow("sub high cut top") << "sub" << "lineEdit_2" << "400" << "subHighCut" << 255
                                      << "horizontalSlider_2" << "400Hz" << QByteArray(HDR "04" "0703FF" "09");
    QTest::newRow("sub volume keeps text") << "sub" << "lineEdit_3" << "05" << "subVolume" << 5
                                           << "horizontalSlider_3" << "05" << QByteArray(HDR "04" "070505" "11");
    QTest::newRow("sub mic volume") << "sub" << "lineEdit_4" << "80" << "subMicVolume" << 80
                                    << "horizontalSlider_4" << "80" << QByteArray(HDR "04" "070450" "5B");
}

// Typed values go out from the edit's slot only, never also from the slider it moves.
void TestPages::editStoresAndSends()
{
    QFETCH(QString, page);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, global);
    QFETCH(int, stored);
    QFETCH(QString, slider);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);

    MyLineEdit *e = pages->child<MyLineEdit>(page, edit);
    QVERIFY(e);
    e->clear();
    QTest::keyClicks(e, typed);
    // Shows that the validator let every typed character through. Without this check a refused key
    // would leave a shorter number, and the row would go on to test a value it does not name.
    QCOMPARE(e->text(), typed);
    QTest::keyClick(e, Qt::Key_Return);

    QCOMPARE(*storeGlobal(global), stored);
    // The slider has to follow the typed number, and that move is what could cause a second frame.
    // The write count below therefore covers both ways of sending.
    QCOMPARE(pages->child<HSlider>(page, slider)->value(), stored);
    QCOMPARE(e->text(), text);
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), frame);
    // Bytes 7 and 8 of the frame are the first two payload bytes, after the header and the length
    // byte. With 3582 in front they must equal the first half of the write, so 03 02 in the frame
    // goes with 35820302.
    QCOMPARE(writes.at(0).first, writes.at(0).second.mid(7, 2).prepend(QByteArray::fromHex("3582")));
}

void TestPages::editRejectsIncompleteInput_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("global");

    // The numbers lie just outside each range, such as 19 and 201 for the microphone or 81 for a
    // volume that ends at 80. The empty rows type nothing, so Return is pressed on a cleared edit.
    QTest::newRow("mic 19 Hz") << "mic" << "lineEdit_2" << "19" << "micLowCut";
    QTest::newRow("mic 201 Hz") << "mic" << "lineEdit_2" << "201" << "micLowCut";
    QTest::newRow("centre 81") << "centre" << "lineEdit_1" << "81" << "centreMusicVolume";
    QTest::newRow("sub 3 Hz") << "sub" << "lineEdit_1" << "3" << "subLowCut";
    QTest::newRow("effect 3 kHz") << "effect" << "lineEdit_ECHO_HCUT" << "3" << "echoHighCut";
    QTest::newRow("effect empty") << "effect" << "lineEdit_ECHO_LCUT" << "" << "echoLowCut";
    QTest::newRow("centre empty") << "centre" << "lineEdit_2" << "" << "centreMicVolume";
}

void TestPages::editRejectsIncompleteInput()
{
    QFETCH(QString, page);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, global);

    const int before = *storeGlobal(global);
    MyLineEdit *e = pages->child<MyLineEdit>(page, edit);
    // Puts the stored value into the edit first, so the text saved next is the one the page has to
    // restore. Without it the comparison at the end would rest on whatever text the edit was
    // created with.
    pages->refresh(page);
    const QString shown = e->text();
    e->clear();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(*storeGlobal(global), before);
    // Also guards against a key that is silently refused: if the edit dropped the 1 of 81, the 8
    // left over would be in range and would be stored and sent.
    QVERIFY(pages->writes().isEmpty());
    QCOMPARE(e->text(), shown);
}

// An out-of-range number is put back and sends nothing, and the edit keeps the focus
// for another try; a number in range is sent and the edit gives up the focus.
void TestPages::editLosesFocusAfterSending()
{
    pages->window.show();
    QApplication::setActiveWindow(&pages->window);
    // A widget reports focus only while its window is active, so the window must be shown and
    // active before any focus check means anything.
    QVERIFY(QTest::qWaitForWindowActive(&pages->window));
    MyLineEdit *e = pages->child<MyLineEdit>("centre", "lineEdit_1");
    pages->refresh("centre");
    e->setFocus();
    QVERIFY(e->hasFocus());
    // Selecting the whole text makes the typed digits replace the 0 the refresh put there, instead
    // of being added to it.
    e->selectAll();
    QTest::keyClicks(e, "81");
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(e->hasFocus());
    // The 0 comes from the reset store, shown by the refresh above. The rejected 81 has reached
    // neither the store nor the edit.
    QCOMPARE(e->text(), QStringLiteral("0"));
    QVERIFY(pages->writes().isEmpty());
    e->selectAll();
    QTest::keyClicks(e, "80");
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY(!e->hasFocus());
    QCOMPARE(centreMusicVolume, 80);
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), QByteArray(HDR "04" "060250" "58"));
}

void TestPages::typedTextTidiedByTheValidator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");
    // Chooses how the user finishes the edit: false presses Return, true leaves it with Tab. Both
    // ways end the input, and both must store and send the same number once.
    QTest::addColumn<bool>("leaving");
    const struct
    {
        const char *name;
        QLocale locale;
        const char *typed;
        const char *tidied;
    } locales[] = {
        { "English", QLocale(QLocale::English, QLocale::UnitedStates), "10,00", "1,000" },
        { "Chinese", QLocale(QLocale::Chinese, QLocale::China), "10,00", "1,000" },
        { "German", QLocale(QLocale::German, QLocale::Germany), "10.00", "1.000" },
    };
    // Every locale yields two rows, one for each way of finishing. The typed text has its
    // separator one digit too far right for that locale, and the tidied text holds the same
    // digits, 1000, grouped correctly.
    for (const auto &l : locales) {
        QTest::addRow("%s, Return", l.name) << l.locale << l.typed << l.tidied << false;
        QTest::addRow("%s, Tab", l.name) << l.locale << l.typed << l.tidied << true;
    }
}

// A number with its group separator in the wrong place is tidied by the validator when
// the user finishes it; the tidied number is what the user entered, stored and sent once.
void TestPages::typedTextTidiedByTheValidator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, tidied);
    QFETCH(bool, leaving);

    // A validator reads the default locale as it is when the page makes it.
    const QLocale previous;
    // Must come before the effect page is first asked for below, because its validator takes the
    // locale in force when it is made. The guard on the next line restores the old default even
    // when a failed check returns early, so later rows keep the locale they expect.
    QLocale::setDefault(locale);
    const auto restoreLocale = qScopeGuard([previous] { QLocale::setDefault(previous); });
    MyLineEdit *e = pages->child<MyLineEdit>("effect", "lineEdit_ECHO_LCUT");
    // Fails if the page was made before the default changed. Without it the German row could run
    // with an English validator, and its result would say nothing about German input.
    QCOMPARE(e->validator()->locale(), locale);
    QString tidiedByValidator = typed;
    // Tries the validator alone on a copy of the text. This keeps the premise, that the validator
    // repairs this spelling, apart from what the page then does with the repaired number.
    e->validator()->fixup(tidiedByValidator);
    QCOMPARE(tidiedByValidator, tidied);
    pages->window.show();
    QApplication::setActiveWindow(&pages->window);
    QVERIFY(QTest::qWaitForWindowActive(&pages->window));
    pages->refresh("effect");
    e->setFocus();
    QVERIFY(e->hasFocus());

    e->selectAll();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, leaving ? Qt::Key_Tab : Qt::Key_Return);
    // The expected position comes from the same conversion helpers rather than from a literal. The
    // text is checked through the way back as well, because 1000 has to land on a position of the
    // table and the edit shows that position's frequency.
    const int index = hzToIndex(1000);
    QCOMPARE(echoLowCut, index);
    QCOMPARE(e->text(), QString::number(indexToHz(index)) + QStringLiteral("Hz"));
    // Waits for the focus to go instead of checking at once. The edit must lose it in the Return
    // rows too, not only when Tab moves it on.
    QTRY_VERIFY(!e->hasFocus());
    // Finishes the edit twice more with its text unchanged, once by Return and once by losing the
    // focus. Neither may send, so the count below still has to be 1.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    e->clearFocus();
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 1);
    // Builds the frame by hand for a position found at run time: length 05, payload 04 04, high
    // byte, low byte, then the sum of those four cut to one byte. For position 471 the tail would
    // be 01 D7 E0.
    const QByteArray frame = QByteArray::fromHex(HDR "05" "0404") + char(index >> 8) + char(index & 0xFF)
        + char((4 + 4 + (index >> 8) + (index & 0xFF)) & 0xFF);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), frame.toHex().toUpper());
}

// A slider moved by keys sends one frame per value it passes, each with that value.
void TestPages::sliderStepsSendEachValue()
{
    HSlider *s = pages->child<HSlider>("sub", "horizontalSlider_3");
    // The store is 0 after the reset and each key press moves the slider by one, so the values
    // passed are 1, 2 and 3. Sending only the last one would fail the count.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(s, Qt::Key_Right);
    QCOMPARE(subVolume, 3);
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), QByteArray(HDR "04" "070501" "0D"));
    QCOMPARE(writes.at(1).second.toHex().toUpper(), QByteArray(HDR "04" "070502" "0E"));
    QCOMPARE(writes.at(2).second.toHex().toUpper(), QByteArray(HDR "04" "070503" "0F"));
}

void TestPages::selectionButtons_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("global");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("frame");
    // Lists all the buttons of the group, so the test can also check that the ones not clicked get
    // the normal style.
    QTest::addColumn<QStringList>("row");

    const QStringList inputs { "pushButton_input_1", "pushButton_input_2", "pushButton_input_3",
                               "pushButton_input_4" };
    const QStringList modes { "pushButton_Echo_Echo", "pushButton_Echo_Rev" };
    QTest::newRow("music AUX") << "music" << "pushButton_input_3" << "musicInput" << 1 << 3
                               << QByteArray("3582080B") << QByteArray(HDR "04" "080B03" "16") << inputs;
    QTest::newRow("music BGM") << "music" << "pushButton_input_4" << "musicInput" << 2 << 4
                               << QByteArray("3582080B") << QByteArray(HDR "04" "080B04" "17") << inputs;
    // An empty frame marks a row in which the clicked button already matches the store. The test
    // then expects no write and no change of style.
    QTest::newRow("music chosen again") << "music" << "pushButton_input_1" << "musicInput" << 1 << 1
                                        << QByteArray() << QByteArray() << inputs;
    // On the mic page the button numbers run one ahead of the stored value: pushButton_input_3
    // stores 2 and pushButton_input_1 stores 0. On the music page number and value are equal.
    QTest::newRow("mic 2") << "mic" << "pushButton_input_3" << "micFeedback" << 0 << 2
                           << QByteArray("35820303") << QByteArray(HDR "04" "030302" "08") << inputs;
    QTest::newRow("mic off") << "mic" << "pushButton_input_1" << "micFeedback" << 3 << 0
                             << QByteArray("35820303") << QByteArray(HDR "04" "030300" "06") << inputs;
    QTest::newRow("mic chosen again") << "mic" << "pushButton_input_3" << "micFeedback" << 2 << 2
                                      << QByteArray() << QByteArray() << inputs;
    QTest::newRow("effect echo+rev") << "effect" << "pushButton_Echo_Rev" << "effectMode" << 0 << 4
                                     << QByteArray("3582041B") << QByteArray(HDR "04" "041B04" "23") << modes;
    QTest::newRow("effect echo+echo") << "effect" << "pushButton_Echo_Echo" << "effectMode" << 4 << 0
                                      << QByteArray("3582041B") << QByteArray(HDR "04" "041B00" "1F") << modes;
    // A stored mode that belongs to neither button must not block the choice: from 7, a click on
    // the echo button still stores 0 and sends it.
    QTest::newRow("effect unknown mode") << "effect" << "pushButton_Echo_Echo" << "effectMode" << 7 << 0
                                         << QByteArray("3582041B") << QByteArray(HDR "04" "041B00" "1F") << modes;
    QTest::newRow("effect chosen again") << "effect" << "pushButton_Echo_Rev" << "effectMode" << 4 << 4
                                         << QByteArray() << QByteArray() << modes;
}

// Another button stores its value, restyles the row and sends once; the chosen one
// changes nothing.
void TestPages::selectionButtons()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, global);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, row);

    *storeGlobal(global) = before;
    QPushButton *b = pages->child<QPushButton>(page, button);
    // Taken before the click as the reference for rows where nothing may change. No refresh has
    // run, so the test compares with the style the button has now rather than with the selected
    // style.
    const QString untouched = b->styleSheet();
    b->click();
    QCOMPARE(*storeGlobal(global), after);
    const auto writes = pages->writes();
    if (frame.isEmpty()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(b->styleSheet(), untouched);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).first.toHex().toUpper(), expected);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), frame);
    // Only the clicked button may carry the selected style; this catches a handler that highlights
    // the new choice but forgets to clear the old one.
    for (const QString &name : row)
        QCOMPARE(pages->child<QPushButton>(page, name)->styleSheet(),
                 name == button ? styleSelectedButton : styleNormalButton);
}

void TestPages::switchSendsOnValueAndZero_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("global");
    QTest::addColumn<int>("onValue");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("onFrame");
    QTest::addColumn<QByteArray>("offFrame");

    // The on value differs by switch, 255 for some and 71 for others, while off is 0 throughout.
    // 255 makes the checksum wrap: 02 + 03 + FF is 0x104, so the on frame ends in 04.
    QTest::newRow("exciter") << "music" << "musicExciter" << 255 << QByteArray("35820203")
                             << QByteArray(HDR "04" "0203FF" "04") << QByteArray(HDR "04" "020300" "05");
    QTest::newRow("effect in centre") << "centre" << "centreEffectIn" << 71 << QByteArray("35820604")
                                      << QByteArray(HDR "04" "060447" "51") << QByteArray(HDR "04" "060400" "0A");
    QTest::newRow("effect in surround") << "surround" << "surroundEffectIn" << 71 << QByteArray("35820E04")
                                        << QByteArray(HDR "04" "0E0447" "59") << QByteArray(HDR "04" "0E0400" "12");
    QTest::newRow("sub invert") << "sub" << "subInvert" << 255 << QByteArray("35820706")
                                << QByteArray(HDR "04" "0706FF" "0C") << QByteArray(HDR "04" "070600" "0D");
}

void TestPages::switchSendsOnValueAndZero()
{
    QFETCH(QString, page);
    QFETCH(QString, global);
    QFETCH(int, onValue);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, onFrame);
    QFETCH(QByteArray, offFrame);

    SwitchButton *onOff = pages->child<SwitchButton>(page, "widget_ONOFF");
    // Relies on the reset store leaving the switch off, so that the first click turns it on and
    // the second one off. The two writes are read together at the end and must be in that order.
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(onOff->isChecked());
    QCOMPARE(*storeGlobal(global), onValue);
    QTest::mouseClick(onOff, Qt::LeftButton);
    QCOMPARE(*storeGlobal(global), 0);
    const auto writes = pages->writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).first.toHex().toUpper(), expected);
    QCOMPARE(writes.at(0).second.toHex().toUpper(), onFrame);
    QCOMPARE(writes.at(1).second.toHex().toUpper(), offFrame);
}

void TestPages::refreshShowsStoreAndSendsNothing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("shown");

    // Wraps the literals in the exact column types, so a row can be written with plain strings.
    // The expected value stays a QVariant because some rows expect a number and others a text.
    auto row = [](const char *name, const char *page, const char *object, const char *property, QVariant v) {
        QTest::newRow(name) << QString(page) << QString(object) << QByteArray(property) << v;
    };
    row("music limit slider", "music", "horizontalSlider", "value", 4);
    row("music limit text", "music", "lineEdit", "text", "1.5V");
    row("music input", "music", "pushButton_input_3", "styleSheet", styleSelectedButton);
    row("music other input", "music", "pushButton_input_1", "styleSheet", styleNormalButton);
    row("music key name", "music", "pushButton_Failing_Tone", "text", "b3");
    row("music key style", "music", "pushButton_Failing_Tone", "styleSheet", styleKeyButton);
    row("music normal key", "music", "pushButton_Normal_Tone", "styleSheet", styleNormalButton);
    // The test does not set micLowCut, so this row and the next depend on the value resetPageStore
    // gives it. The same holds for the two sub frequencies and the echo delay; changing the reset
    // values means changing these rows.
    row("mic low cut", "mic", "lineEdit_2", "text", "30Hz");
    row("mic low cut slider", "mic", "horizontalSlider_2", "value", 10);
    row("mic h curve", "mic", "lineEdit_1", "text", "1dB");
    row("mic feedback", "mic", "pushButton_input_3", "styleSheet", styleSelectedButton);
    row("effect mode", "effect", "pushButton_Echo_Rev", "styleSheet", styleSelectedButton);
    row("effect other mode", "effect", "pushButton_Echo_Echo", "styleSheet", styleNormalButton);
    row("effect low cut", "effect", "lineEdit_ECHO_LCUT", "text", "998Hz");
    row("effect high cut", "effect", "lineEdit_ECHO_HCUT", "text", "18KHz");
    row("effect high cut slider", "effect", "horizontalSlider_ECHO_HCUT", "value", 1400);
    row("reverb low cut slider", "effect", "horizontalSlider_REV_LCUT", "value", 100);
    row("echo dly at 0", "mode2", "label_2", "text", "12ms");
    row("rev 1 time", "mode2", "label_5", "text", "0.5s");
    row("rev vol slider", "mode2", "horizontalSlider_4", "value", 50);
    row("centre music", "centre", "lineEdit_1", "text", "12");
    row("centre mic slider", "centre", "horizontalSlider_2", "value", 34);
    row("sub low cut", "sub", "lineEdit_1", "text", "30Hz");
    row("sub high cut", "sub", "lineEdit_2", "text", "400Hz");
    row("sub volume", "sub", "horizontalSlider_3", "value", 7);
    row("sub mic volume", "sub", "lineEdit_4", "text", "8");
    row("surround volume", "surround", "lineEdit_Sur_Vol", "text", "3");
    row("surround mic slider", "surround", "horizontalSlider_Mic_Vol", "value", 2);
}

void TestPages::refreshShowsStoreAndSendsNothing()
{
    QFETCH(QString, page);
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, shown);

    // The values within a page are mostly different from each other, such as 1, 2 and 3 for the
    // surround volumes, so a widget tied to the wrong global shows the wrong number.
    musicOutLimit = 4;
    musicInput = 3;
    musicKey = 2;
    micHCurve = 1;
    micFeedback = 2;
    effectMode = 4;
    echoLowCut = 471;
    echoHighCut = 1400;
    revLowCut = 100;
    echoRevParams[3] = 50;
    echoRevParams[4] = 5;
    centreMusicVolume = 12;
    centreMicVolume = 34;
    subVolume = 7;
    subMicVolume = 8;
    surroundMusicVolume = 1;
    surroundMicVolume = 2;
    surroundVolume = 3;
    pages->refresh(page);

    QVERIFY(pages->writes().isEmpty());
    QWidget *w = pages->child<QWidget>(page, object);
    QVERIFY(w);
    // Both sides are compared as strings, so an int property such as a slider's value can be held
    // against the same column as a text or a style sheet.
    QCOMPARE(w->property(property.constData()).toString(), shown.toString());
    // Setting widgets during a refresh must not run their handlers back into the store. These two
    // globals are checked again on every row, whichever page was refreshed.
    QCOMPARE(effectMode, 4);
    QCOMPARE(echoRevParams[3], 50);
}

// Switches follow any non-zero value without a frame; the mode page follows the mode.
void TestPages::refreshIsQuietWithSwitchesOn()
{
    // A stored 1 is not the value this switch sends when clicked, yet it has to show as on.
    musicExciter = 1;
    centreEffectIn = 1;
    surroundEffectIn = 71;
    subInvert = 255;
    effectMode = 4;
    const QStringList all { "music", "centre", "surround", "sub", "effect" };
    for (const QString &page : all)
        pages->refresh(page);
    QVERIFY(pages->writes().isEmpty());
    for (const char *page : { "music", "centre", "surround", "sub" })
        QVERIFY2(pages->child<SwitchButton>(page, "widget_ONOFF")->isChecked(), page);
    // The refresh must leave the odd 1 in place; writing the switch's own on value of 71 here
    // would change the store behind the user's back.
    QCOMPARE(centreEffectIn, 1);
    // Tested with isHidden because the window is never shown in this test: isVisible would be
    // false for both mode pages, while isHidden still tells which one was put away.
    QVERIFY(!pages->mode2()->isHidden());
    QVERIFY(pages->mode1()->isHidden());

    // Goes back the other way on the same pages, since a refresh that could only switch things on
    // or only move to mode2 would pass the first half.
    effectMode = 0;
    musicExciter = 0;
    for (const QString &page : all)
        pages->refresh(page);
    QVERIFY(pages->writes().isEmpty());
    QVERIFY(!pages->mode1()->isHidden());
    QVERIFY(!pages->child<SwitchButton>("music", "widget_ONOFF")->isChecked());
}

// Supplies a main that creates the QApplication these widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestPages)
#include "test_pages.moc"
