#include "viewfixture.h"

#include "connect/communicationthread.h"
#include "data/uploadlayouts.h"

#include "eq/bandwidgettable.h"
#include "form1.h"
#include "mainform.h"
#include "pages/mode_effect1.h"
#include "support/unitparameterimage.h"
#include "systemcontrol.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

using namespace ViewTest;
using StoreProbe::ExactBytes;
using StoreProbe::StoreCopy;
using StoreProbe::StoreValues;

Q_DECLARE_METATYPE(QList<PanelTest::Write>)

namespace {
// An image whose values differ from the store's start values in every block.
UnitParameterImage markedImage()
{
    UnitParameterImage image;
    image.setByte(0, 150);       // music band 0 gain: +3.0 dB
    image.setByte(40, 0xFE);     // musicOutLimit, signed
    image.setByte(111, 200);     // surroundVolume, unsigned
    image.setByte(112, 100);     // microphone band 0 gain: -2.0 dB
    image.setByte(152, 0x90);    // micLowCut, unsigned
    image.setByte(166, 7);       // echoEchoParams[0]
    image.setByte(186, 0x01);    // echoLowCut, 16 bits
    image.setByte(187, 0x02);
    image.setByte(234, 33);      // musicVolume
    image.setByte(235, 3);       // currentMode
    image.setByte(249, 0xFF);    // systemMute: -1
    image.eqMode = 0;
    image.musicKey = 7;
    return image;
}

QString gainText(MainForm *form, int band)
{
    return bandWidgetTable.gainEdit(band, form->bandEditor()->ui)->text();
}

// Every changed field names one of the allowed groups.
bool onlyChanged(const QStringList &changed, const QStringList &allowedPrefixes)
{
    for (const QString &name : changed) {
        const bool allowed = std::any_of(allowedPrefixes.begin(), allowedPrefixes.end(),
                                         [&name](const QString &p) { return name.startsWith(p); });
        if (!allowed) {
            qWarning() << "changed outside the reply:" << name;
            return false;
        }
    }
    return true;
}
} // namespace

// The upload dispatcher and the link status handler of the central view, fed with
// replies and codes written by hand. Every case starts in a session the link reported
// open (status 2), as the unit's replies only come in one. One view serves every case:
// building it is slow under the sanitizers.
class TestMainViewDispatch : public QObject
{
    Q_OBJECT

private:
    MainView *view = nullptr;
    std::unique_ptr<StoreCopy> start;
    std::unique_ptr<QSignalSpy> sent;
    std::unique_ptr<QSignalSpy> closed;
    int uploadSerial = 0;

    QList<Write> writes() const { return PanelTest::writes(*sent); }
    QTimer *resetTimer() const { return view->findChild<QTimer *>(QStringLiteral("resetTimer")); }
    QTimer *exchangeTimer() const { return view->findChild<QTimer *>(QStringLiteral("exchangeTimer")); }

    // A user-mode upload of size bytes; each differs from the one before, so the view's
    // drop of an identical repeat stays out of cases that do not test it.
    QByteArray upload(int size)
    {
        UnitParameterImage image = markedImage();
        image.setByte(1, 120 + (++uploadSerial % 100));
        QByteArray bytes = image.userModeUpload(2);
        bytes.resize(size);
        return bytes;
    }

    // The link reports itself open; the host-online frame it answers with goes nowhere
    // (the link is closed) and the exchange it starts is not waited for.
    void openSession()
    {
        checkout(view, 2);
        exchangeTimer()->stop();
    }

    void startFactoryReset()
    {
        dispatch(view, hexBytes("358208FF"));
        resetTimer()->stop();
        QVERIFY(view->factoryResetPending());
    }

private slots:
    void initTestCase()
    {
        initData();
        view = new MainView;
        start = std::make_unique<StoreCopy>();
        sent = std::make_unique<QSignalSpy>(view, &MainView::CommunicationWrite);
        closed = std::make_unique<QSignalSpy>(view, &MainView::CommunicationClose);
    }
    void cleanupTestCase()
    {
        delete view;
    }
    void init()
    {
        openSession();
        start->restore();
        busyFlag = false;
        sent->clear();
        closed->clear();
    }
    void cleanup()
    {
        if (view->factoryResetPending()) {
            PromptWatch watch;
            dispatch(view, markedImage().uploadBlock(5));
        }
        resetTimer()->stop();
        view->tabs()->setCurrentIndex(0);
    }

    // A new view starts on the music tab although its form selects the effect tab.
    void startsOnMusicTab()
    {
        QCOMPARE(view->tabs()->currentIndex(), 0);
        QCOMPARE(currentChannel, 0);
        QCOMPARE(view->tabs()->tabText(5), QStringLiteral("环绕"));
        for (int ch = 0; ch < ChannelCount; ++ch)
            QCOMPARE(view->channelForm(ch)->channelIndex(), ch);
        QVERIFY(!view->channelForm(6));
    }

    // A tab change refreshes the new tab only; refreshData also the control panel.
    void tabChangeRefreshesThatTab()
    {
        eqChannels[ChannelMic].gain[0] = 50;
        eqChannels[ChannelEffect].gain[0] = 60;
        const QString effectBefore = gainText(view->channelForm(ChannelEffect), 0);
        view->tabs()->setCurrentIndex(ChannelMic);
        QCOMPARE(currentChannel, int(ChannelMic));
        QCOMPARE(gainText(view->channelForm(ChannelMic), 0), QStringLiteral("5.0dB"));
        QCOMPARE(gainText(view->channelForm(ChannelEffect), 0), effectBefore);

        micVolume = 44;
        eqChannels[ChannelMic].gain[0] = -30;
        QVERIFY(QMetaObject::invokeMethod(view, "refreshData"));
        QCOMPARE(gainText(view->channelForm(ChannelMic), 0), QStringLiteral("-3.0dB"));
        QCOMPARE(view->controlPanel()->sliderAt(1)->value(), 44);
        QCOMPARE(writes(), QList<Write>());
    }

    // Replies that request the next step, and replies that must change nothing.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<Write>>("expected");
        const QList<Write> none;
        QTest::newRow("host online confirmed") << hexBytes("3582017F") << 0 << QList<Write> { blockRequest(1) };
        QTest::newRow("leading FF bytes are dropped") << hexBytes("FFFF3582017F") << 0 << QList<Write> { blockRequest(1) };
        QTest::newRow("block 4 is not read") << hexBytes("1004" + QString(80, QLatin1Char('5')))
                                             << 0 << QList<Write> { blockRequest(5) };
        QTest::newRow("block 4 without payload") << hexBytes("1004") << 0 << QList<Write> { blockRequest(5) };
        QTest::newRow("user-mode ack without parameters") << hexBytes("35820902") << 5 << QList<Write> { modeRecall(5) };
        QTest::newRow("FF before a user-mode ack") << hexBytes("FF35820902") << 1 << QList<Write> { modeRecall(1) };
        QTest::newRow("block 6") << hexBytes("1006AABBCC") << 0 << none;
        QTest::newRow("block 0") << hexBytes("1000") << 0 << none;
        QTest::newRow("lone block mark") << hexBytes("10") << 0 << none;
        QTest::newRow("parameter ack") << hexBytes("35820206") << 0 << none;
        QTest::newRow("full download ack") << hexBytes("358213FE") << 0 << none;
        QTest::newRow("effect ack of another parameter") << hexBytes("35820405") << 0 << none;
        QTest::newRow("system ack of another parameter") << hexBytes("35820801") << 0 << none;
        QTest::newRow("host ack of another state") << hexBytes("35820155") << 0 << none;
        QTest::newRow("35 82 alone") << hexBytes("3582") << 0 << none;
        QTest::newRow("35 82 and a module") << hexBytes("358201") << 0 << none;
        QTest::newRow("35 without 82") << hexBytes("3500017F") << 0 << none;
        QTest::newRow("82 without 35") << hexBytes("FF82017F") << 0 << none;
        QTest::newRow("FF only") << hexBytes("FFFFFF") << 0 << none;
        QTest::newRow("empty") << QByteArray() << 0 << none;
        QTest::newRow("garbage") << hexBytes("00112233445566778899") << 0 << none;
    }
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, mode);
        QFETCH(QList<Write>, expected);
        currentMode = mode;
        busyFlag = true;
        const StoreValues before;
        PromptWatch watch;
        const ExactBytes exact(reply);
        dispatch(view, exact.view());
        QCOMPARE(writes(), expected);
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
        QVERIFY(busyFlag);
        QVERIFY(!view->factoryResetPending());
        QCOMPARE(closed->count(), 0);
        QVERIFY(!watch.seen());
    }

    // The five blocks of a connection: each is stored and asks for the next; the last
    // refreshes the visible tab, frees the panel and reports. Without a serial link the
    // status widgets keep their look.
    void uploadBlocks()
    {
        const UnitParameterImage image = markedImage();
        busyFlag = true;
        statusLabel(view)->setText(QStringLiteral("unchanged"));
        const QStringList allowed[UploadBlockCount] = {
            { "gain[0]", "q[0]", "freq[0]", "gain[3]", "q[3]", "freq[3]", "gain[4]", "q[4]", "freq[4]",
              "gain[5]", "q[5]", "freq[5]", "musicOutLimit", "centre", "sub", "surround" },
            { "gain[1]", "q[1]", "freq[1]", "micLowCut", "micHCurve" },
            { "gain[2]", "q[2]", "freq[2]", "echo", "rev", "effectMode" },
            {},
            { "musicVolume", "currentMode", "musicMaxVolume", "musicPowerOnVolume", "musicExtra", "micVolume",
              "micExtra", "micMaxVolume", "micPowerOnVolume", "effectVolume", "effectMaxVolume",
              "effectPowerOnVolume", "effectExtra", "systemMute", "panelLock", "micFeedback", "musicInput",
              "musicExciter", "eqMode", "musicKey" },
        };
        for (int k = 1; k <= UploadBlockCount; ++k) {
            sent->clear();
            const StoreValues before;
            PromptWatch watch;
            dispatch(view, image.uploadBlock(k));
            QVERIFY2(onlyChanged(StoreValues().changedFrom(before), allowed[k - 1]), qPrintable(QString::number(k)));
            if (k < UploadBlockCount) {
                QCOMPARE(writes(), QList<Write> { blockRequest(k + 1) });
                QVERIFY(busyFlag);
            } else {
                QCOMPARE(writes(), QList<Write>());
                QVERIFY(watch.seen());
                QCOMPARE(watch.title(), QStringLiteral("连接完成！"));
                QCOMPARE(watch.text(), QStringLiteral("     设备连接完成！"));
                QVERIFY(!busyFlag);
            }
        }
        QCOMPARE(eqChannels[0].gain[0], 30.0f);
        // Stored as the unit sent them, also where no control can show them.
        QCOMPARE(musicOutLimit, -2);
        QCOMPARE(surroundVolume, 200);
        QCOMPARE(eqChannels[1].gain[0], -20.0f);
        QCOMPARE(micLowCut, 0x90);
        QCOMPARE(echoEchoParams[0], 7);
        QCOMPARE(echoLowCut, 0x0102);
        QCOMPARE(musicVolume, 33);
        QCOMPARE(currentMode, 3);
        QCOMPARE(systemMute, -1);
        QCOMPARE(musicKey, 7);
        for (const EqChannelRecord &r : eqChannels)
            QCOMPARE(r.eqMode, 0);
        // The visible tab and the panel show what came in.
        QCOMPARE(gainText(view->channelForm(0), 0), QStringLiteral("3.0dB"));
        QCOMPARE(view->controlPanel()->sliderAt(0)->value(), 33);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("unchanged"));
    }

    // Blocks cut short are read as far as they go and still ask for the next block.
    void shortBlocks_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<Write>>("expected");
        QTest::newRow("block 1, one byte") << hexBytes("100196") << QList<Write> { blockRequest(2) };
        QTest::newRow("block 2, header only") << hexBytes("1002") << QList<Write> { blockRequest(3) };
        QTest::newRow("block 3, half a frequency") << hexBytes("1003" + QString(12, QLatin1Char('0')) + "01")
                                                   << QList<Write> { blockRequest(4) };
        QTest::newRow("block 5, one byte") << hexBytes("100521") << QList<Write>();
    }
    void shortBlocks()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<Write>, expected);
        const int volumeBefore = musicVolume;
        const int modeBefore = currentMode;
        PromptWatch watch;
        const ExactBytes exact(reply);
        dispatch(view, exact.view());
        QCOMPARE(writes(), expected);
        if (reply.at(1) == 5) {
            QCOMPARE(musicVolume, 0x21);
            QCOMPARE(currentMode, modeBefore);
            QVERIFY(watch.seen());
        } else {
            QCOMPARE(musicVolume, volumeBefore);
        }
    }

    // The ten values of an effect mode go to the mode the store has selected; a short
    // answer changes only the values it carries. The effect tab is refreshed whatever
    // tab is shown.
    void effectModeAnswer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("values");
        QTest::newRow("echo-echo") << 0 << 10;
        QTest::newRow("echo-reverb") << 4 << 10;
        QTest::newRow("another mode stores nothing") << 1 << 10;
        QTest::newRow("cut after three values") << 0 << 3;
        QTest::newRow("header only") << 4 << 0;
    }
    void effectModeAnswer()
    {
        QFETCH(int, mode);
        QFETCH(int, values);
        effectMode = mode;
        busyFlag = true;
        view->tabs()->setCurrentIndex(ChannelMusic);
        QByteArray reply = hexBytes("3582041B");
        for (int i = 0; i < values; ++i)
            reply.append(char(1 + i));
        const StoreValues before;
        PromptWatch watch;
        const ExactBytes exact(reply);
        dispatch(view, exact.view());

        QStringList expected;
        const QString array = mode == 0 ? "echoEchoParams[%1]" : "echoRevParams[%1]";
        for (int i = 0; i < values && (mode == 0 || mode == 4); ++i) {
            expected << array.arg(i);
            QCOMPARE((mode == 0 ? echoEchoParams : echoRevParams)[i], 1 + i);
        }
        QStringList changed = StoreValues().changedFrom(before);
        changed.sort();
        expected.sort();
        QCOMPARE(changed, expected);
        QVERIFY(watch.seen());
        QCOMPARE(watch.title(), QStringLiteral("调用完成！"));
        QCOMPARE(watch.text(), QStringLiteral("效果模式调用完成！"));
        QVERIFY(busyFlag);
        QCOMPARE(writes(), QList<Write>());
    }

    // The effect tab's page shows the new values although another tab is visible.
    void effectModeAnswerRefreshesEffectTab()
    {
        effectMode = 0;
        auto *modePage = view->channelForm(ChannelEffect)->channelPage()->findChild<mode_effect1 *>();
        QVERIFY(modePage);
        PromptWatch watch;
        dispatch(view, hexBytes("3582041B") + QByteArray(10, char(5)));
        QCOMPARE(echoEchoParams[0], 5);
        QCOMPARE(modePage->sliderAt(0)->value(), 5);
    }

    // A user-mode upload of an accepted size is stored and reported, the short one once
    // block 3 has brought the values it lacks; any other size asks for the current mode
    // again and leaves the store alone.
    void userModeUpload_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("199 bytes") << 199 << true;
        QTest::newRow("160 bytes") << 160 << true;
        QTest::newRow("198 bytes") << 198 << false;
        QTest::newRow("200 bytes") << 200 << false;
        QTest::newRow("5 bytes") << 5 << false;
    }
    void userModeUpload()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        currentMode = 6;
        busyFlag = true;
        const int volumeBefore = musicVolume;
        const StoreValues before;
        PromptWatch watch;
        const QByteArray reply = upload(size);
        const ExactBytes exact(reply);
        dispatch(view, exact.view());
        if (size == ShortUserModeUploadSize) {
            QCOMPARE(writes(), QList<Write> { blockRequest(3) });
            QVERIFY(!watch.seen());
            QVERIFY(busyFlag);
            QCOMPARE(echoEchoParams[0], int(before.value("echoEchoParams[0]")));
            sent->clear();
            dispatch(view, markedImage().uploadBlock(3));
            QCOMPARE(echoEchoParams[0], 7);
        }
        QCOMPARE(watch.seen(), accepted);
        if (accepted) {
            QCOMPARE(writes(), QList<Write>());
            QCOMPARE(watch.title(), QStringLiteral("调用完成！"));
            QCOMPARE(watch.text(), QStringLiteral("用户模式调用完成！"));
            QVERIFY(!busyFlag);
            QCOMPARE(eqChannels[0].gain[0], 30.0f);
            QCOMPARE(gainText(view->channelForm(0), 0), QStringLiteral("3.0dB"));
        } else {
            QCOMPARE(writes(), QList<Write> { modeRecall(6) });
            QVERIFY(busyFlag);
            QCOMPARE(StoreValues().changedFrom(before), QStringList());
        }
        // A user mode carries no system values and keeps the current mode.
        QCOMPARE(musicVolume, volumeBefore);
        QCOMPARE(currentMode, 6);
    }

    // An upload equal to the last one taken is dropped once; the next is taken again.
    void repeatedUserModeUpload()
    {
        const QByteArray reply = upload(199);
        for (bool expectTaken : { true, false, true }) {
            PromptWatch watch;
            dispatch(view, reply);
            QCOMPARE(watch.seen(), expectTaken);
        }
        QCOMPARE(writes(), QList<Write>());
    }

    // The link closes once the unit confirms the sign-off.
    void hostOfflineConfirmed()
    {
        busyFlag = true;
        PromptWatch watch;
        dispatch(view, hexBytes("35820100"));
        QVERIFY(!busyFlag);
        QCOMPARE(closed->count(), 1);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备已断开"));
        QCOMPARE(connectButton(view)->styleSheet(), styleLinkOff);
        QVERIFY(!watch.seen());
    }

    // Factory reset: confirmation, the recall 800 ms later, the user-mode upload asks
    // for block 5, and block 5 reports the reset instead of a connection.
    void factoryResetFollowUp()
    {
        currentMode = 4;
        busyFlag = true;
        QElapsedTimer clock;
        clock.start();
        dispatch(view, hexBytes("358208FF"));
        QVERIFY(view->factoryResetPending());
        QVERIFY(writes().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(writes(), QList<Write> { modeRecall(4) }, 10000);
        QVERIFY(clock.elapsed() >= MainView::resetFollowUpMs - 50);

        sent->clear();
        {
            PromptWatch watch;
            dispatch(view, upload(199));
            QCOMPARE(writes(), QList<Write> { blockRequest(5) });
            QVERIFY(!watch.seen());
            QVERIFY(busyFlag);
        }
        sent->clear();
        PromptWatch watch;
        dispatch(view, markedImage().uploadBlock(5));
        QVERIFY(watch.seen());
        QCOMPARE(watch.title(), QStringLiteral("恢复成功！"));
        QCOMPARE(watch.text(), QStringLiteral("成功恢复出厂设置！"));
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!busyFlag);
        QCOMPARE(writes(), QList<Write>());
    }

    // A factory reset's follow-up that cannot go out (the link was closed meanwhile)
    // ends by itself, without a message, and the next connection is reported as one.
    void resetFollowUpWithoutLinkEnds()
    {
        PromptWatch watch;
        dispatch(view, hexBytes("358208FF"));
        QVERIFY(view->factoryResetPending());
        QTRY_VERIFY_WITH_TIMEOUT(!view->factoryResetPending(),
                                 MainView::resetFollowUpMs + CommunicationThread::giveUpMs + 10000);
        QCOMPARE(writes(), QList<Write> { modeRecall(currentMode) });
        QVERIFY(!watch.seen());
        QVERIFY(!busyFlag);

        // The link said it is closed: the session is over, and a block that comes late
        // is no more the unit's state. The next connection is reported as one.
        dispatch(view, markedImage().uploadBlock(5));
        QVERIFY(!watch.seen());
        openSession();
        dispatch(view, markedImage().uploadBlock(5));
        QVERIFY(watch.seen());
        QCOMPARE(watch.title(), QStringLiteral("连接完成！"));
    }

    // A mode button without a link: the selection moves and nothing is sent, as no
    // session could carry the recall; every button while busy does nothing.
    void modeButtonWithoutLink()
    {
        MainControl *panel = view->controlPanel();
        currentMode = 9; // from the unit: no button of its own
        panel->refresh();
        panel->modeButton(2)->click();
        QCOMPARE(currentMode, 2);
        QVERIFY(!busyFlag);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(panel->modeButton(i)->styleSheet(), i == 2 ? styleSelectedButton : styleNormalButton);
        QCOMPARE(writes(), QList<Write>());
        QVERIFY(!exchangeTimer()->isActive());

        busyFlag = true;
        panel->modeButton(4)->click();
        QCOMPARE(currentMode, 2);
        QCOMPARE(panel->modeButton(4)->styleSheet(), styleNormalButton);
        QCOMPARE(writes(), QList<Write>());
    }

    // However the exchange ends while a factory reset's follow-up waits, nothing more is
    // sent for it, and a failure is told once.
    void resetFollowUpEnds_data()
    {
        QTest::addColumn<int>("code"); // 0: the unit confirms the sign-off
        QTest::addColumn<QString>("text"); // empty: no message
        QTest::newRow("adapter removed") << 404 << "USB接口已断开！";
        QTest::newRow("no reply") << -1 << "请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！";
        QTest::newRow("signed off") << 0 << "";
    }
    void resetFollowUpEnds()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        MessageLog messages;
        dispatch(view, hexBytes("358208FF"));
        QVERIFY(resetTimer()->isActive());
        if (code)
            checkout(view, code);
        else
            dispatch(view, hexBytes("35820100"));
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!resetTimer()->isActive());
        QVERIFY(!exchangeTimer()->isActive());
        QCOMPARE(messages.texts(), text.isEmpty() ? QStringList() : QStringList { text });
        // Past the follow-up's delay: still nothing.
        QTest::qWait(MainView::resetFollowUpMs + 200);
        QCOMPARE(writes(), QList<Write>());
        QCOMPARE(messages.count(), text.isEmpty() ? 0 : 1);
    }

    // Once the session has ended, whoever ended it, what the unit still sends answers
    // an exchange that is over: it stores nothing, tells nothing, sends nothing and
    // starts nothing. The sign-off's own acknowledgement still closes the link.
    void lateRepliesAfterEnd_data()
    {
        QTest::addColumn<int>("ending"); // 0: the user disconnects, 1: the unit signs off, else a link status
        QTest::addColumn<QByteArray>("reply");
        const struct
        {
            const char *name;
            int code;
        } endings[] = { { "user disconnected", 0 }, { "unit signed off", 1 }, { "link given up", -1 },
                        { "adapter removed", 404 } };
        const UnitParameterImage image = markedImage();
        const struct
        {
            const char *name;
            QByteArray bytes;
        } replies[] = {
            { "block 1", image.uploadBlock(1) },
            { "block 5", image.uploadBlock(5) },
            { "user-mode upload", image.userModeUpload(2) },
            { "user-mode upload of a wrong size", image.userModeUpload(2).left(150) },
            { "effect-mode answer", hexBytes("3582041B") + QByteArray(10, char(9)) },
            { "factory reset confirmed", hexBytes("358208FF") },
            { "host online confirmed", hexBytes("3582017F") },
        };
        for (const auto &e : endings) {
            for (const auto &r : replies)
                QTest::addRow("%s, %s", e.name, r.name) << e.code << r.bytes;
        }
    }
    void lateRepliesAfterEnd()
    {
        QFETCH(int, ending);
        QFETCH(QByteArray, reply);
        // Never a repeat of the upload taken last, which is dropped for that alone.
        if (reply.startsWith(hexBytes("358209")))
            reply = upload(reply.size());
        effectMode = 0;
        busyFlag = true;
        {
            PromptWatch watch; // the failure's own message
            if (ending == 0)
                emit view->controlPanel()->disconnectRequested();
            else if (ending == 1)
                dispatch(view, hexBytes("35820100"));
            else
                checkout(view, ending);
        }
        QVERIFY(!busyFlag);
        sent->clear();
        closed->clear();
        const StoreValues before;
        MessageLog messages;
        dispatch(view, reply);
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(writes(), QList<Write>());
        QVERIFY(!busyFlag);
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!resetTimer()->isActive());
        QVERIFY(!exchangeTimer()->isActive());

        dispatch(view, hexBytes("35820100"));
        QCOMPARE(closed->count(), 1);
    }

    // Block 3 asked for after a short upload, coming once the session has ended, is as
    // late as any other answer; and it leaves nothing behind that would take the next
    // connection's block 3 for the end of a recall.
    void shortUploadRestAfterEnd_data()
    {
        QTest::addColumn<int>("ending"); // 0: the user disconnects, else a link status
        QTest::addColumn<bool>("reset");
        QTest::newRow("recall, user disconnected") << 0 << false;
        QTest::newRow("recall, link given up") << -1 << false;
        QTest::newRow("reset's follow-up, adapter removed") << 404 << true;
    }
    void shortUploadRestAfterEnd()
    {
        QFETCH(int, ending);
        QFETCH(bool, reset);
        busyFlag = true;
        if (reset)
            startFactoryReset();
        {
            PromptWatch watch;
            dispatch(view, upload(ShortUserModeUploadSize));
            QVERIFY(!watch.seen());
        }
        QCOMPARE(writes(), QList<Write> { blockRequest(3) });
        {
            PromptWatch watch; // the failure's own message
            if (ending == 0)
                emit view->controlPanel()->disconnectRequested();
            else
                checkout(view, ending);
        }
        sent->clear();
        const StoreValues before;
        MessageLog messages;
        dispatch(view, markedImage().uploadBlock(3));
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
        QCOMPARE(writes(), QList<Write>());
        QVERIFY(!busyFlag);
        QVERIFY(!exchangeTimer()->isActive());

        openSession();
        busyFlag = true;
        dispatch(view, markedImage().uploadBlock(3));
        QCOMPARE(writes(), (QList<Write> { hostOnline(), blockRequest(4) }));
        QCOMPARE(messages.count(), 0);
        QVERIFY(busyFlag);
    }

    // A message raised while the settings dialog is open opens above it, and goes back
    // to the view once answered.
    void messageOpensAboveOpenDialog()
    {
        SystemControl *settings = view->controlPanel()->systemDialog();
        settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QCOMPARE(QApplication::activeModalWidget(), settings);
        MessageLog messages;
        startFactoryReset();
        dispatch(view, markedImage().uploadBlock(5));
        checkout(view, -1);
        settings->hide();
        QCOMPARE(messages.texts(), (QStringList { QStringLiteral("成功恢复出厂设置！"),
                                                 QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！") }));
        for (const MessageLog::Entry &e : messages.entries) {
            QCOMPARE(e.above, settings);
            QCOMPARE(e.transientParent, settings->windowHandle());
        }
        auto *prompt = view->findChild<PromptDialog *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(prompt);
        QCOMPARE(prompt->parentWidget(), view);
        QVERIFY(prompt->isWindow());
    }

    // Uploads of the wrong size are asked for again a few times; then the user is told
    // and the panel is free.
    void wrongSizeUploadsAreBounded()
    {
        currentMode = 5;
        busyFlag = true;
        for (int i = 0; i < 3; ++i) {
            dispatch(view, upload(150));
            QCOMPARE(writes().size(), i + 1);
            QVERIFY(busyFlag);
        }
        QCOMPARE(writes(), (QList<Write> { modeRecall(5), modeRecall(5), modeRecall(5) }));
        PromptWatch watch;
        dispatch(view, upload(150));
        QVERIFY(watch.seen());
        QCOMPARE(watch.title(), QStringLiteral("调用失败！"));
        QCOMPARE(watch.text(), QStringLiteral("设备返回的用户模式数据有误，请重试！"));
        QCOMPARE(writes().size(), 3);
        QVERIFY(!busyFlag);
    }

    // Replies of random shape and length, most of them starting like something the
    // dispatcher acts on, each in a buffer of exactly its size: none may read past its
    // end (AddressSanitizer watches) and every prompt they raise is answered.
    void randomReplies()
    {
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<PromptDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        answerer.start(5);
        QRandomGenerator rng(20240611);
        const QByteArray prefixes[] = { hexBytes("3582017F"), hexBytes("35820100"), hexBytes("3582041B"),
                                        hexBytes("358208FF"), hexBytes("358209"), hexBytes("3582"),
                                        hexBytes("1001"), hexBytes("1002"), hexBytes("1003"), hexBytes("1004"),
                                        hexBytes("1005"), hexBytes("10"), hexBytes("FF"), QByteArray() };
        for (int i = 0; i < 400; ++i) {
            QByteArray reply = prefixes[rng.bounded(int(std::size(prefixes)))];
            if (rng.bounded(4) == 0)
                reply.prepend(QByteArray(rng.bounded(1, 4), char(0xFF)));
            const int extra = rng.bounded(4) == 0 ? rng.bounded(120, 220) : rng.bounded(0, 16);
            for (int j = 0; j < extra; ++j)
                reply.append(char(rng.bounded(256)));
            effectMode = rng.bounded(2) ? 0 : 4;
            // A sign-off among the replies ends the session; every reply is tried in one.
            openSession();
            const ExactBytes exact(reply);
            dispatch(view, exact.view());
        }
        resetTimer()->stop();
        for (const Write &w : writes())
            QVERIFY2(w.frame.startsWith(frameHeader), qPrintable(QString::fromLatin1(w.frame.toHex())));
    }

    // Link status codes: the link-up codes announce the computer; failures free the
    // panel and tell the user, the serial ones also on the status widgets.
    void linkStatus_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title"); // empty: no prompt
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("statusShown");
        QTest::addColumn<bool>("resetEnded");
        QTest::newRow("-2 serial opening failed")
            << -2 << "连接设备失败！" << "连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！" << true << true;
        QTest::newRow("-1 serial no reply")
            << -1 << "设备没反应了！" << "请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！" << true << true;
        QTest::newRow("404 adapter removed") << 404 << "设备没反应了！" << "USB接口已断开！" << true << true;
        QTest::newRow("-3 network opening failed")
            << -3 << "连接设备失败！" << "连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！" << false << true;
        QTest::newRow("-11 network no reply")
            << -11 << "设备没反应了！" << "请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！" << false << true;
        QTest::newRow("2 serial up") << 2 << "" << "" << false << false;
        QTest::newRow("1 network up") << 1 << "" << "" << false << false;
        QTest::newRow("0 unknown") << 0 << "" << "" << false << false;
        QTest::newRow("3 unknown") << 3 << "" << "" << false << false;
    }
    void linkStatus()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, statusShown);
        QFETCH(bool, resetEnded);
        startFactoryReset();
        busyFlag = true;
        statusLabel(view)->setText(QStringLiteral("before"));
        connectButton(view)->setStyleSheet(QStringLiteral("border: 1px solid red;"));
        PromptWatch watch;
        checkout(view, code);

        const bool failure = !title.isEmpty();
        QCOMPARE(watch.seen(), failure);
        if (failure) {
            QCOMPARE(watch.title(), title);
            QCOMPARE(watch.text(), text);
        }
        QCOMPARE(busyFlag, !failure);
        QCOMPARE(view->factoryResetPending(), !resetEnded);
        QCOMPARE(statusLabel(view)->text(), statusShown ? QStringLiteral("设备未连接") : QStringLiteral("before"));
        QCOMPARE(connectButton(view)->styleSheet(),
                 statusShown ? styleLinkOff : QStringLiteral("border: 1px solid red;"));
        QCOMPARE(writes(), (code == 1 || code == 2) ? QList<Write> { hostOnline() } : QList<Write>());
    }
};

QTEST_MAIN(TestMainViewDispatch)
#include "test_mainview_dispatch.moc"
