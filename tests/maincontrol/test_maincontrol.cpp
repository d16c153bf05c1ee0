/*
 * Drives a real MainControl through its widgets and checks each step in three places: the global
 * store, what the widgets show, and the frames its CommunicationWrite signal carries. The store is
 * global and outlives a panel, so init resets it before building a fresh panel and spy for each
 * test. Tests that need a starting volume move the slider first and then clear the spy, leaving
 * only the writes of the step under test. Some tests change the store directly and call refresh,
 * which stands for values arriving from the unit and must send nothing.
 */
#include "panelfixture.h"

#include "maincontrol.h"
#include "systemcontrol.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <QTranslator>

using namespace PanelTest;

namespace {
// Both glyphs are private-use code points that mean nothing outside the icon font, which is why
// checkColumn compares the button's font family as well as its text.
const QString soundOn(QChar(0xE60E));
const QString soundOff(QChar(0xE54B));

// Module and parameter of each master column at the unit.
const int columnModule[3] = { 2, 3, 4 };
// Paired by index with columnModule: column 2 is addressed 04 1A, so a volume of 35 (hex 23)
// travels as 04 1A 23 with the sum 41.
const int columnParameter[3] = { 0x06, 0x07, 0x1A };

// Gives a pointer so that a test can read what a widget stored and also plant a value without the
// panel noticing. The column must be 0 to 2; it is not checked.
int *columnVolume(int column)
{
    int *const volumes[3] = { &musicVolume, &micVolume, &effectVolume };
    return volumes[column];
}

// Indexed like columnVolume. Writing through it skips the settings dialog, so no signal tells the
// panel that the maximum changed.
int *columnMaximum(int column)
{
    int *const maxima[3] = { &musicMaxVolume, &micMaxVolume, &effectMaxVolume };
    return maxima[column];
}
} // namespace

// Qt Test runs init and cleanup around every row of a _data table, not just around each test, so
// rows share no volumes, mutes or recorded writes.
class TestMainControl : public QObject
{
    Q_OBJECT

private:
    MainControl *panel = nullptr;
    // Hears only the panel's own writes. The settings dialog has a signal of the same name, and a
    // test that cares about it needs a second spy.
    QSignalSpy *sent = nullptr;

    // Setting a slider to the value it already has emits no valueChanged, so a test must move it
    // to a different value to provoke a write.
    void moveSlider(int column, int value) { panel->sliderAt(column)->setValue(value); }
    void pressMute(int column) { panel->muteButtonAt(column)->click(); }
    QString glyph(int column) const { return panel->muteButtonAt(column)->text(); }
    // Looks the widget up by object name, so the names given in the form are part of what these
    // tests depend on.
    QLabel *label(const char *name) const { return panel->findChild<QLabel *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return panel->findChild<QPushButton *>(QLatin1String(name)); }

    // Volume, edit, slider and glyph of a column agree on value.
    void checkColumn(int column, int value)
    {
        // A failing QCOMPARE returns from this helper only: the test is marked as failed, but the
        // caller carries on with its next line.
        QCOMPARE(*columnVolume(column), value);
        QCOMPARE(panel->editAt(column)->text(), QString::number(value));
        QCOMPARE(panel->sliderAt(column)->value(), value);
        // The glyph is tied to the value and not to a mute having been pressed: a column that a
        // refresh loads with 0 must show soundOff too.
        QCOMPARE(glyph(column), value ? soundOn : soundOff);
        QCOMPARE(panel->muteButtonAt(column)->font().family(), iconFont.family());
    }

private slots:
    // Runs once, before the first panel exists, so that iconFont is loaded by the time a panel is
    // built. If it fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(loadIconFont(QStringLiteral(":/form/form/iconfont.ttf"))); }

    void init()
    {
        // Must come before the panel is built, or the panel would start from the values the
        // previous test left behind.
        resetStore();
        panel = new MainControl;
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // Created last, so anything emitted while the panel is built and shown is not counted.
        sent = new QSignalSpy(panel, &MainControl::CommunicationWrite);
    }
    // Qt Test calls this after a failed test as well, so a check that returns early leaves no
    // panel behind for the next test.
    void cleanup()
    {
        delete sent;
        delete panel;
    }

    void constructed()
    {
        // isHidden asks whether the button itself was hidden, which a plain visibility check could
        // not tell apart from a parent that is not on screen.
        QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("pushButton_ChEn"))->isHidden());
        QVERIFY(panel->systemDialog()->isModal());
        QVERIFY(!panel->systemDialog()->parent());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(panel->editAt(i)->validator());
            QCOMPARE(panel->sliderAt(i)->maximum(), 80);
        }
        // The indexes just outside 0 to 2 must give null and not a neighbouring widget. The mode
        // buttons below follow the same rule for 0 to 7.
        for (int bad : { -1, 3 }) {
            QVERIFY(!panel->muteButtonAt(bad));
            QVERIFY(!panel->sliderAt(bad));
            QVERIFY(!panel->editAt(bad));
        }
        QVERIFY(panel->modeButton(7));
        QVERIFY(!panel->modeButton(8));
        QVERIFY(!panel->modeButton(-1));
        QCOMPARE(button("pushButton_save")->text(), QChar(0xE614) + QStringLiteral(" 上传数据到电脑"));
        QCOMPARE(button("pushButton_outDevice")->text(), QChar(0xE73C) + QStringLiteral(" 导出数据到设备"));
        QCOMPARE(button("pushButton_systemSet")->text(), QChar(0xE67B) + QStringLiteral(" 系统设置"));
    }

    // A slider move or an accepted edit stores the volume and sends it to its address.
    void columnSend_data()
    {
        // The frames are spelled out here instead of being built with paramFrame, so this test
        // does not rest on the helper the others use. For music, 35 is hex 23 and 02 + 06 + 23
        // gives the sum 2B.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("byEdit");
        QTest::addColumn<QByteArray>("frame");
        for (bool byEdit : { false, true }) {
            const char *how = byEdit ? "edit" : "slider";
            QTest::newRow(qPrintable(QStringLiteral("music %1").arg(how)))
                << 0 << byEdit << QByteArray::fromHex("A56735393238" "04" "020623" "2B");
            QTest::newRow(qPrintable(QStringLiteral("microphone %1").arg(how)))
                << 1 << byEdit << QByteArray::fromHex("A56735393238" "04" "030723" "2D");
            QTest::newRow(qPrintable(QStringLiteral("effect %1").arg(how)))
                << 2 << byEdit << QByteArray::fromHex("A56735393238" "04" "041A23" "41");
        }
    }
    void columnSend()
    {
        QFETCH(int, column);
        QFETCH(bool, byEdit);
        QFETCH(QByteArray, frame);
        if (byEdit)
            enter(panel->editAt(column), QStringLiteral("35"));
        else
            moveSlider(column, 35);
        checkColumn(column, 35);
        // The header takes bytes 0 to 5 and the length byte 6, so module and parameter sit at 7
        // and 8; the acknowledgement repeats these two.
        const QByteArray ack = QByteArray::fromHex("3582") + frame.mid(7, 2);
        // Exactly one write is allowed. Edit and slider follow each other, and the one that is
        // only being updated must not send the volume a second time.
        QCOMPARE(writes(*sent), (QList<Write> { { ack, frame } }));
    }

    void muteSendsZeroThenRestores_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("music") << 0;
        QTest::newRow("microphone") << 1;
        QTest::newRow("effect") << 2;
    }
    void muteSendsZeroThenRestores()
    {
        QFETCH(int, column);
        const int m = columnModule[column];
        const int p = columnParameter[column];
        moveSlider(column, 35);
        // Drops the write of 35 that set up the column, leaving just the two that the mute presses
        // cause.
        sent->clear();
        pressMute(column);
        // Store, edit and slider all read 0 here, so the 35 that returns on the next press has to
        // come from a volume the panel remembered separately.
        checkColumn(column, 0);
        pressMute(column);
        checkColumn(column, 35);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(m, p, 0), paramWrite(m, p, 35) }));
    }

    // A column at 0 remembers nothing: every press sends 0 again.
    void muteAtZeroNeverRestores()
    {
        for (int i = 0; i < 3; ++i)
            pressMute(1);
        checkColumn(1, 0);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(3, 7, 0), paramWrite(3, 7, 0), paramWrite(3, 7, 0) }));
    }

    // Moving the slider of a muted column drops the remembered volume.
    void sliderCancelsMute()
    {
        moveSlider(0, 35);
        pressMute(0);
        moveSlider(0, 12);
        sent->clear();
        // If the 35 were still remembered, this press would bring it back. Instead it counts as a
        // new mute of 12, and the press after it restores 12.
        pressMute(0);
        checkColumn(0, 0);
        pressMute(0);
        checkColumn(0, 12);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(2, 6, 0), paramWrite(2, 6, 12) }));
    }

    void editAboveMaximumRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("music") << 0;
        QTest::newRow("microphone") << 1;
        QTest::newRow("effect") << 2;
    }
    void editAboveMaximumRefused()
    {
        QFETCH(int, column);
        *columnMaximum(column) = 50;
        // 20 is the volume that must survive. The 60 typed below fits the slider's range of 80 but
        // exceeds the column's maximum of 50, while 50 itself is accepted.
        moveSlider(column, 20);
        sent->clear();
        enter(panel->editAt(column), QStringLiteral("60"));
        checkColumn(column, 20);
        QVERIFY(sent->isEmpty());
        enter(panel->editAt(column), QStringLiteral("50"));
        checkColumn(column, 50);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(columnModule[column], columnParameter[column], 50) }));
    }

    // A unit that holds 200 for a volume has it read signed, -56, which no slider can
    // show: a refused volume and one brought back from a mute show the nearest value
    // the slider can, as a refresh does. The refusal sends nothing; the mute sends what
    // the unit held.
    void unshowableVolumeShowsNearest_data()
    {
        // Each column is taken through both ways back to a stored volume: a refused edit, and a
        // mute followed by a restore.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("byMute");
        const char *names[3] = { "music", "microphone", "effect" };
        for (int column = 0; column < 3; ++column) {
            QTest::addRow("%s, 78 above a maximum of 76", names[column]) << column << false;
            QTest::addRow("%s, mute and restore", names[column]) << column << true;
        }
    }
    void unshowableVolumeShowsNearest()
    {
        QFETCH(int, column);
        QFETCH(bool, byMute);
        const int m = columnModule[column];
        const int p = columnParameter[column];
        *columnVolume(column) = -56;
        *columnMaximum(column) = 76;
        // The widgets now show 0 while the store keeps -56; only the display is limited to what
        // the slider can show.
        panel->refresh();
        QCOMPARE(panel->editAt(column)->text(), QStringLiteral("0"));
        sent->clear();
        // Although the column shows 0, it is not treated as being at 0: the first press remembers
        // -56 and the second sends it. As a byte, -56 is 256 - 56 = 200, hence the 200 in the
        // expected frame.
        if (byMute) {
            pressMute(column);
            pressMute(column);
            QCOMPARE(writes(*sent), (QList<Write> { paramWrite(m, p, 0), paramWrite(m, p, 200) }));
        } else {
            // 78 lies above the maximum of 76 but within the slider's 80, so it is the column's
            // maximum that refuses it.
            enter(panel->editAt(column), QStringLiteral("78"));
            QVERIFY(sent->isEmpty());
        }
        QCOMPARE(*columnVolume(column), -56);
        QCOMPARE(panel->editAt(column)->text(), QStringLiteral("0"));
        QCOMPARE(panel->sliderAt(column)->value(), 0);
    }

    // A number past the validator's range is no volume yet: Return or leaving the edit
    // puts back the volume that stands and sends nothing.
    void unfinishedVolumePutBack_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("99, Return") << false;
        QTest::newRow("99, leaving") << true;
    }
    void unfinishedVolumePutBack()
    {
        QFETCH(bool, leaving);
        moveSlider(0, 35);
        sent->clear();
        // A widget gets keyboard focus only in the active window, and the leaving case depends on
        // a real loss of focus.
        QApplication::setActiveWindow(panel);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        MyLineEdit *edit = panel->editAt(0);
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("99"));
        // The validator lets 99 be typed without accepting it. QLineEdit does not emit
        // returnPressed for such a text, so the Return row checks a case that signal would miss.
        QCOMPARE(edit->text(), QStringLiteral("99"));
        if (leaving)
            panel->editAt(1)->setFocus();
        else
            QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("35"));
        checkColumn(0, 35);
        QVERIFY(sent->isEmpty());
    }

    // The slider goes back to the stored volume and that volume is sent again.
    void sliderAboveMaximumSnapsBack()
    {
        micMaxVolume = 50;
        moveSlider(1, 20);
        sent->clear();
        // The slider itself reaches 80, so it can be moved to 70 and has to be brought back. The
        // maximum of 50 is still allowed, as the last move shows.
        moveSlider(1, 70);
        checkColumn(1, 20);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(3, 7, 20) }));
        moveSlider(1, 50);
        checkColumn(1, 50);
    }

    // The settings dialog lowers a maximum: the panel pulls the volume down without
    // sending it; a muted column keeps its remembered volume.
    void loweredMaximumPullsVolume_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("bySlider");
        QTest::newRow("by edit") << false << false;
        QTest::newRow("by slider") << false << true;
        QTest::newRow("muted, by edit") << true << false;
        QTest::newRow("muted, by slider") << true << true;
    }
    void loweredMaximumPullsVolume()
    {
        QFETCH(bool, muted);
        QFETCH(bool, bySlider);
        SystemControl *dialog = panel->systemDialog();
        // Separates the two senders: the dialog must send the new maximum to its own address,
        // while the panel stays silent about the volume it pulls down.
        QSignalSpy dialogSent(dialog, &SystemControl::CommunicationWrite);
        moveSlider(2, 45);
        if (muted)
            pressMute(2);
        sent->clear();
        if (bySlider)
            dialog->sliderAt(2)->setValue(30);
        else
            enter(dialog->editAt(2), QStringLiteral("30"));
        QCOMPARE(effectMaxVolume, 30);
        QCOMPARE(writes(dialogSent), (QList<Write> { paramWrite(8, 6, 30) }));
        QVERIFY(sent->isEmpty());
        // A muted column is already at 0, below the new maximum of 30, so there is nothing to pull
        // down; the other goes from 45 to 30.
        checkColumn(2, muted ? 0 : 30);
        if (!muted)
            return;
        // The remembered 45 comes back and is sent in full even though the maximum is now 30,
        // because the lowering touched only the current volume.
        pressMute(2);
        checkColumn(2, 45);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(4, 0x1A, 45) }));
    }

    // A raised maximum, or a volume already below it, moves nothing.
    void maximumAboveVolumeMovesNothing()
    {
        moveSlider(0, 40);
        sent->clear();
        enter(panel->systemDialog()->editAt(0), QStringLiteral("60"));
        // The boundary case: a maximum equal to the volume of 40 does not count as below it.
        enter(panel->systemDialog()->editAt(0), QStringLiteral("40"));
        checkColumn(0, 40);
        QVERIFY(sent->isEmpty());
    }

    // The central view loads a mode; the panel passes each click on, unless busy.
    void modeButtonsAskForTheirMode()
    {
        QSignalSpy asked(panel, &MainControl::modeRecallRequested);
        QSignalSpy refreshed(panel, &MainControl::refreshData);
        panel->modeButton(2)->click();
        panel->modeButton(7)->click();
        QCOMPARE(asked.count(), 2);
        QCOMPARE(asked.at(0).at(0).toInt(), 2);
        QCOMPARE(asked.at(1).at(0).toInt(), 7);

        // From here the click must have no effect at all: the count stays at the two earlier
        // requests.
        busyFlag = true;
        panel->modeButton(4)->click();
        QCOMPARE(asked.count(), 2);
        QCOMPARE(currentMode, 0);
        QVERIFY(sent->isEmpty());
        QCOMPARE(refreshed.count(), 0);
    }

    void connectRefusedWhileBusy()
    {
        QSignalSpy started(panel, &MainControl::CommunicationStart);
        busyFlag = true;
        button("pushButton_conn")->click();
        QVERIFY(started.isEmpty());
        QVERIFY(sent->isEmpty());
        // Still the text shown before any link attempt, so the refused click did not touch the
        // status either.
        QCOMPARE(label("label_conn")->text(), QStringLiteral("设备未连接"));
    }

    void squareConnectButton_data()
    {
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        // The shorter side wins and the button is centred in the space it gives up: 81 - 50 leaves
        // 31, half of that rounded down is 15, so y goes from 20 to 35. The wider row shifts x by
        // 15 in the same way.
        QTest::newRow("taller") << QRect(10, 20, 50, 81) << QRect(10, 35, 50, 50);
        QTest::newRow("wider") << QRect(10, 20, 91, 60) << QRect(25, 20, 60, 60);
        QTest::newRow("square") << QRect(10, 20, 60, 60) << QRect(10, 20, 60, 60);
    }
    void squareConnectButton()
    {
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        QPushButton *conn = button("pushButton_conn");
        conn->setGeometry(before);
        panel->squareConnectButton();
        QCOMPARE(conn->geometry(), after);
    }

    // Showing and resizing the panel leave the connect button square.
    void connectButtonStaysSquare()
    {
        QPushButton *conn = button("pushButton_conn");
        for (const QSize size : { QSize(165, 625), QSize(300, 700), QSize(170, 420) }) {
            panel->resize(size);
            // Runs the event loop so that the resize and layout events have been handled before
            // the button is measured.
            QTest::qWait(20);
            QCOMPARE(conn->width(), conn->height());
        }
    }

    void linkLooks()
    {
        QPushButton *conn = button("pushButton_conn");
        QLabel *status = label("label_conn");
        panel->showConnected();
        QCOMPARE(conn->styleSheet(), QStringLiteral("border-image: url(:/Image/img/on.png);"));
        QCOMPARE(status->text(), QStringLiteral("已连接"));
        QCOMPARE(status->styleSheet(), QStringLiteral("color:#00EE00;"));
        panel->showDisconnected();
        QCOMPARE(conn->styleSheet(), styleLinkOff);
        QCOMPARE(status->text(), QStringLiteral("设备已断开"));
        QCOMPARE(status->styleSheet(), QStringLiteral("color: rgb(255,140,0);"));
        // Losing a link and never having had one use different texts; this one is also what the
        // panel shows at the start.
        panel->showNotConnected();
        QCOMPARE(status->text(), QStringLiteral("设备未连接"));
        QCOMPARE(conn->width(), conn->height());
    }

    // Pixel sizes follow the screen's resolution (16 and 13 pixels at 96 dpi).
    void fontsFollowScreen()
    {
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        const QFont status = label("label_conn")->font();
        QCOMPARE(status.family(), QStringLiteral("Microsoft YaHei"));
        // Points become pixels at 72 points to the inch, and the cast drops the fraction: at 96
        // dpi, 10 points give 13.33, hence 13.
        QCOMPARE(status.pixelSize(), int(dpi * 12 / 72));
        for (const char *name : { "label_1", "label_2", "label_3" }) {
            QCOMPARE(label(name)->font().family(), QStringLiteral("Microsoft YaHei"));
            QCOMPARE(label(name)->font().pixelSize(), int(dpi * 10 / 72));
        }
        QCOMPARE(button("pushButton_save")->font().family(), iconFont.family());
        QCOMPARE(button("pushButton_save")->font().pixelSize(), int(dpi * 10 / 72));
    }

    void refreshLoadsStoreWithoutSending()
    {
        musicVolume = 10;
        micVolume = 0;
        effectVolume = 30;
        musicMaxVolume = 70;
        musicPowerOnVolume = 25;
        currentMode = 5;
        // Loading moves the sliders just as a user would, so the check for an empty spy at the end
        // proves that these moves are not taken for input and echoed to the unit.
        panel->refresh();
        checkColumn(0, 10);
        checkColumn(1, 0);
        checkColumn(2, 30);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(panel->modeButton(i)->styleSheet(), i == 5 ? styleSelectedButton : styleNormalButton);
        // The dialog is refreshed along with the panel. Its first columns hold the maxima, and
        // index 3 holds the power-on volume of the music.
        QCOMPARE(panel->systemDialog()->sliderAt(0)->value(), 70);
        QCOMPARE(panel->systemDialog()->editAt(3)->text(), QStringLiteral("25"));
        QVERIFY(sent->isEmpty());
    }

    // currentMode comes from the unit: a value the panel has no button for lights none.
    void refreshWithModeOutOfRange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("8") << 8;
        QTest::newRow("-1") << -1;
        QTest::newRow("255") << 255;
    }
    void refreshWithModeOutOfRange()
    {
        QFETCH(int, mode);
        currentMode = mode;
        // The mode must not be used unchecked as a button index: 8 is just past the last button,
        // -1 just before the first.
        panel->refresh();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(panel->modeButton(i)->styleSheet(), styleNormalButton);
    }

    // A stored volume above the column's maximum (from the unit, or a maximum lowered
    // meanwhile) is what the unit plays: edit and slider both show it, and a slider
    // pushed further still snaps back to it.
    void refreshAboveMaximumShowsOneValue_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("maximum");
        QTest::newRow("30 shown, 70 over a maximum of 30") << 30 << 70 << 30;
        QTest::newRow("40 shown, 78 over a maximum of 40") << 40 << 78 << 40;
        QTest::newRow("0 shown, 80 over a maximum of 0") << 0 << 80 << 0;
    }
    void refreshAboveMaximumShowsOneValue()
    {
        QFETCH(int, shown);
        QFETCH(int, volume);
        QFETCH(int, maximum);
        for (int column = 0; column < 3; ++column) {
            *columnVolume(column) = shown;
            // Shows a volume within the maximum first, so that the second refresh has to move both
            // edit and slider up past the new maximum.
            panel->refresh();
            checkColumn(column, shown);
            *columnVolume(column) = volume;
            *columnMaximum(column) = maximum;
            panel->refresh();
            checkColumn(column, volume);
            // Tries 75 for 70 and 80 for 78; at 80 the slider is already at its end and does not
            // move.
            moveSlider(column, std::min(80, volume + 5));
            checkColumn(column, volume);
        }
        // Unlike sliderAboveMaximumSnapsBack, no write is expected: there the volume returned to
        // was within the maximum, here it lies above it.
        QVERIFY(sent->isEmpty());
    }

    // A refresh that brings another volume ends a mute.
    void refreshDropsMute()
    {
        moveSlider(0, 35);
        pressMute(0);
        // Stands for the unit reporting a new volume while the store holds the muted 0. Were the
        // 35 still remembered, the later press would restore it instead of muting 20.
        musicVolume = 20;
        panel->refresh();
        checkColumn(0, 20);
        sent->clear();
        pressMute(0);
        checkColumn(0, 0);
        QCOMPARE(writes(*sent), (QList<Write> { paramWrite(2, 6, 0) }));
    }

    void retranslate_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("mode1");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("dialogCaption");
        QTest::newRow("Chinese") << 0 << "音乐" << "模式加载" << "模式1" << " 上传数据到电脑" << "设备未连接"
                                 << "音乐最大音量：";
        QTest::newRow("English") << 1 << "MUS" << "Load Mode" << "Mode\n1" << " Save To PC" << "Not Connected"
                                 << "Mus Max Vol:";
    }
    void retranslate()
    {
        QFETCH(int, language);
        QFETCH(QString, music);
        QFETCH(QString, group);
        QFETCH(QString, mode1);
        QFETCH(QString, save);
        QFETCH(QString, status);
        QFETCH(QString, dialogCaption);
        QTranslator translator;
        QVERIFY(translator.load(language ? QStringLiteral(":/language/en.qm") : QStringLiteral(":/language/ch.qm")));
        QCoreApplication::installTranslator(&translator);
        // Set in addition to the translator because the language button's caption depends on it:
        // it names the language a click would switch to, not the current one.
        languageIndex = language;
        panel->retranslate();
        // The texts were fixed when retranslate ran, so they can be checked after the translator
        // is gone, and it does not linger if a check returns early.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(label("label_1")->text(), music);
        QCOMPARE(panel->findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), group);
        QCOMPARE(panel->modeButton(0)->text(), mode1);
        QCOMPARE(button("pushButton_save")->text(), QChar(0xE614) + save);
        QCOMPARE(label("label_conn")->text(), status);
        QCOMPARE(panel->systemDialog()->findChild<QLabel *>(QStringLiteral("label_8"))->text(), dialogCaption);
        QCOMPARE(button("pushButton_ChEn")->text(), language ? QStringLiteral("Chinese") : QStringLiteral("英文"));
    }

    void languageButtonToggles()
    {
        QSignalSpy changed(panel, &MainControl::ChangeLanguage);
        // click() works on a hidden button too, so the toggle can be tested although the panel
        // keeps this button out of sight.
        button("pushButton_ChEn")->click();
        QCOMPARE(languageIndex, 1);
        QCOMPARE(button("pushButton_ChEn")->text(), QStringLiteral("Chinese"));
        button("pushButton_ChEn")->click();
        QCOMPARE(languageIndex, 0);
        QCOMPARE(button("pushButton_ChEn")->text(), QStringLiteral("英文"));
        QCOMPARE(changed.count(), 2);
        // The signal carries the language just switched to, so the first click reports 1 and the
        // second 0.
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), 0);
    }

    // The settings dialog's (never emitted) language signal reaches the panel's.
    void dialogLanguageRelayed()
    {
        QSignalSpy changed(panel, &MainControl::ChangeLanguage);
        // A signal can be invoked by name like a slot. Both objects live in this thread, so the
        // relay has already run when the count is read.
        QVERIFY(QMetaObject::invokeMethod(panel->systemDialog(), "ChangeLanguage", Q_ARG(int, 1)));
        QCOMPARE(changed.count(), 1);
    }
};

// Because the class is declared in a .cpp file, its moc output has to be included after it;
// without that its slots and meta-object would not link.
QTEST_MAIN(TestMainControl)
#include "test_maincontrol.moc"
