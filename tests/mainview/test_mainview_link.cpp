#include "viewlinkfixture.h"

#include "data/uploadlayouts.h"
#include "eq/bandwidgettable.h"
#include "form1.h"
#include "mainform.h"

#include <QFileDialog>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace ViewTest;
using StoreProbe::StoreValues;

// The central view's exchanges with a unit that answers, through the real link: what
// each stores and tells, what the panel refuses while one is under way, and answers
// that come after the user ended the session.
class TestMainViewLink : public QObject, private ViewLinkFixture
{
    Q_OBJECT

private:
    enum Action { Connect, LoadMode, Reset };
    // An exchange whose answer the link has handed over while the session ends.
    enum LateAnswer { ResetRecallAfterDisconnect, Block5AfterDisconnect, Block2AfterSignOff };
    // What the user starts while the connection waits part-way through its uploads.
    enum WhileConnecting { SaveCancelled, FileRecallPicked, ResetConfirmed };

private slots:
    void initTestCase() { makeView(); }
    void cleanupTestCase() { deleteView(); }
    void init() { startUnit(); }
    void cleanup() { stopUnit(); }

    // Connecting: host online, then blocks 1 to 5, each once the one before arrived;
    // the store holds the unit's values, the visible tab and the panel show them, and
    // the panel shows the serial link connected.
    void connectSequence()
    {
        unit->setImage(unitImage());
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(shown.title, QStringLiteral("连接完成！"));
        QCOMPARE(shown.text, QStringLiteral("     设备连接完成！"));

        const QList<QByteArray> expected = frames({ hostOnline(), blockRequest(1), blockRequest(2), blockRequest(3),
                                                    blockRequest(4), blockRequest(5) });
        QCOMPARE(unit->distinctFrames(), expected);
        QVERIFY(unit->hostOnline());
        QVERIFY(unit->greetings() >= 1); // greeted again only while an answer is late

        QCOMPARE(eqChannels[0].gain[3], -20.0f);
        QCOMPARE(centreMusicVolume, -127); // read signed, stored as it came
        QCOMPARE(eqChannels[1].gain[0], 10.0f);
        QCOMPARE(micHCurve, 2);
        QCOMPARE(echoRevParams[0], 9);
        QCOMPARE(revHighCut, 0x0304);
        QCOMPARE(musicVolume, 21);
        QCOMPARE(micVolume, 17);
        QCOMPARE(panelLock, -1); // read signed: on
        QCOMPARE(musicKey, 3);

        MainForm *music = view->channelForm(0);
        QCOMPARE(bandWidgetTable.gainEdit(3, music->bandEditor()->ui)->text(), QStringLiteral("-2.0dB"));
        QCOMPARE(view->controlPanel()->sliderAt(0)->value(), 21);
        QCOMPARE(view->controlPanel()->sliderAt(1)->value(), 17);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("已连接"));
        QCOMPARE(connectButton(view)->styleSheet(), QStringLiteral("border-image: url(:/Image/img/on.png);"));
        QVERIFY(!busyFlag);
    }

    // No adapter: the failure is shown and the panel is free again.
    void connectWithoutAdapter()
    {
        LinkProbe::setPorts({});
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(shown.title, QStringLiteral("连接设备失败！"));
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备未连接"));
        QCOMPARE(connectButton(view)->styleSheet(), styleLinkOff);
        QVERIFY(!busyFlag);
        QVERIFY(unit->frames().isEmpty());
    }

    // A user-mode answer the line ends short of 160 bytes is an answer cut short: the
    // link never hands it over and asks again; once one comes whole, the mode is loaded.
    void cutUserModeAskedAgainByLink()
    {
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        unit->setUserMode(2, markedMode());
        UnitFaults faults;
        faults.userModeSize = 150;
        faults.userModeSizeCount = 2;
        unit->setFaults(faults);
        QSignalSpy asked(view, &MainView::CommunicationWrite);
        probe->clear();

        QCOMPARE(loadMode(2), QStringLiteral("用户模式调用完成！"));
        QCOMPARE(eqChannels[0].gain[0], 20.0f);
        QVERIFY(!busyFlag);
        QCOMPARE(probe->answers().size(), 1);
        QCOMPARE(probe->answers().first().bytes.size(), UserModeUploadSize);
        QCOMPARE(PanelTest::writes(asked), QList<Write> { modeRecall(2) });
        QVERIFY(unit->count(modeRecall(2).frame) >= 3);
    }

    // The upload that follows a factory reset is the answer to the panel's own recall:
    // it is taken even when it equals the upload taken before, and the reset completes.
    void factoryResetWithUnchangedUpload()
    {
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        unit->setUserMode(2, markedMode());
        QCOMPARE(loadMode(2), QStringLiteral("用户模式调用完成！"));
        const QByteArray before = lastUserModeUpload();
        QVERIFY(!before.isEmpty());

        QCOMPARE(factoryReset(), QStringLiteral("成功恢复出厂设置！"));
        QCOMPARE(lastUserModeUpload(), before);
        QVERIFY(unit->count(blockRequest(5).frame) >= 1);
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!busyFlag);
        QCOMPARE(loadMode(3), QStringLiteral("用户模式调用完成！"));
    }

    // A unit that recalls the mode with the 160-byte upload and answers each request
    // once: the follow-up takes that upload whole and block 5 at its first answer.
    void factoryResetFromShortUpload()
    {
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        UnitFaults faults;
        faults.userModeSize = ShortUserModeUploadSize;
        faults.answerRepeats = false;
        unit->setFaults(faults);

        QCOMPARE(factoryReset(), QStringLiteral("成功恢复出厂设置！"));
        QCOMPARE(lastUserModeUpload().size(), ShortUserModeUploadSize);
        QCOMPARE(probe->answers().constLast().bytes.toHex(' '), unit->image().uploadBlock(5).toHex(' '));
        QVERIFY(!probe->codes().contains(-1));
        QVERIFY(LinkProbe::link()->connected);
        QVERIFY(!busyFlag);
    }

    // The 160-byte upload stops two bytes into the effect's values. A mode recall and a
    // factory reset against a unit that sends it read the rest from block 3 before they
    // complete: the store then holds what the unit holds, every byte of it, although the
    // unit's new values differ from the store's old ones past the short upload's end.
    void shortUploadReadsTheRest_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("mode recall") << int(LoadMode) << QStringList { QStringLiteral("用户模式调用完成！") };
        QTest::newRow("factory reset") << int(Reset)
                                       << QStringList { QStringLiteral("是否恢复出厂设置？"),
                                                        QStringLiteral("成功恢复出厂设置！") };
    }
    void shortUploadReadsTheRest()
    {
        QFETCH(int, action);
        QFETCH(QStringList, texts);
        // Connected, the store holds echoRevParams[0] and revHighCut of unitImage(); the
        // factory settings have other values there.
        unit->setImage(unitImage());
        {
            Shown shown;
            QVERIFY(connectThroughPanel(&shown));
        }
        const int mode = action == LoadMode ? 2 : currentMode;
        UnitParameterImage recalled = markedMode();
        recalled.setByte(156, 130);  // effect band 2 gain
        recalled.setByte(166, 7);    // echoEchoParams[0]
        recalled.setByte(185, 0xF0); // echoRevParams[9], signed
        recalled.setByte(188, 0x01); // echoHighCut, 16 bits
        recalled.setByte(189, 0x2C);
        recalled.setByte(UnitParameterImage::EffectModeOffset, 4);
        if (action == LoadMode)
            unit->setUserMode(mode, recalled);
        UnitFaults faults;
        faults.userModeSize = ShortUserModeUploadSize;
        unit->setFaults(faults);
        QVERIFY(clearUnitLog());
        MessageLog messages;
        QSignalSpy asked(view, &MainView::CommunicationWrite);

        if (action == LoadMode)
            view->controlPanel()->modeButton(mode)->click();
        else
            clickReset();
        QVERIFY(busyFlag);
        QVERIFY(QTest::qWaitFor([] { return !busyFlag; }, exchangeTimeoutMs));
        QVERIFY(probe->waitForIdle());
        LinkProbe::sync();
        QCoreApplication::processEvents();

        QCOMPARE(messages.texts(), texts);
        QCOMPARE(messages.count(), texts.size());
        QCOMPARE(lastUserModeUpload().size(), ShortUserModeUploadSize);
        const Write reset { buildExpected(0, AckFactoryReset, -1, -1),
                            buildFrame(FrameFactoryReset, -1, -1, -1, -1, -1, -1, -1, -1) };
        const QList<Write> sent = action == LoadMode
            ? QList<Write> { modeRecall(mode), blockRequest(3) }
            : QList<Write> { reset, modeRecall(mode), blockRequest(3), blockRequest(5) };
        QVERIFY(storeEqualsUnit());
        QCOMPARE(PanelTest::writes(asked), sent);
        QCOMPARE(unit->distinctFrames(), frames(sent));
        QCOMPARE(currentMode, mode);
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!exchangeTimer()->isActive());
        QVERIFY(LinkProbe::link()->connected);
    }

    // Bytes in front of the answer the link waits for (a late acknowledgement, noise)
    // reach the view as the link found the answer: each exchange completes.
    void prefixedReplies_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("blockPrefix");
        QTest::addColumn<QString>("text");
        QTest::newRow("late acknowledgement before host online")
            << int(Connect) << QByteArray::fromHex("35820206") << QByteArray() << QStringLiteral("     设备连接完成！");
        QTest::newRow("late acknowledgement before each block")
            << int(Connect) << QByteArray() << QByteArray::fromHex("35820206") << QStringLiteral("     设备连接完成！");
        QTest::newRow("noise before a user mode") << int(LoadMode) << QByteArray::fromHex("00") << QByteArray()
                                                  << QStringLiteral("用户模式调用完成！");
        QTest::newRow("noise before the reset's follow-up")
            << int(Reset) << QByteArray::fromHex("00") << QByteArray::fromHex("00") << QStringLiteral("成功恢复出厂设置！");
    }
    void prefixedReplies()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, blockPrefix);
        QFETCH(QString, text);
        UnitFaults faults;
        faults.prefix = prefix;
        faults.blockPrefix = blockPrefix;
        Shown shown;
        if (action != Connect) {
            QVERIFY(connectThroughPanel(&shown));
            unit->setFaults(faults);
        } else {
            unit->setFaults(faults);
            QVERIFY(connectThroughPanel(&shown));
        }
        QString result = shown.text;
        if (action == LoadMode)
            result = loadMode(3);
        else if (action == Reset)
            result = factoryReset();
        QCOMPARE(result, text);
        QVERIFY(!busyFlag);
        QVERIFY(!view->factoryResetPending());
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("已连接"));

        unit->setFaults(UnitFaults());
        QCOMPARE(loadMode(5), QStringLiteral("用户模式调用完成！"));
    }

    // While a mode loads, the panel is busy: other mode buttons and the connect button do
    // nothing, and the click sends one recall.
    void modeLoadHoldsBusy()
    {
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        QVERIFY(clearUnitLog());
        QSignalSpy asked(view, &MainView::CommunicationWrite);
        QSignalSpy started(view->controlPanel(), &MainControl::CommunicationStart);
        view->controlPanel()->modeButton(2)->click();
        QVERIFY(busyFlag);
        view->controlPanel()->modeButton(4)->click();
        connectButton(view)->click();
        QCOMPARE(currentMode, 2);
        QCOMPARE(view->controlPanel()->modeButton(4)->styleSheet(), styleNormalButton);

        QVERIFY(QTest::qWaitFor([&] { return messages.count() > 1; }, exchangeTimeoutMs));
        QCOMPARE(messages.entries.last().text, QStringLiteral("用户模式调用完成！"));
        QCOMPARE(PanelTest::writes(asked), QList<Write> { modeRecall(2) });
        QCOMPARE(unit->distinctFrames(), QList<QByteArray> { modeRecall(2).frame });
        QVERIFY(started.isEmpty());
        QVERIFY(LinkProbe::link()->connected);
        QVERIFY(!busyFlag);
    }

    // What the user starts from the panel while the connection waits part-way through
    // its uploads. Save runs and leaves the panel busy; a file recall and a factory
    // reset are refused without a word. The power button does nothing meanwhile, and
    // once the unit answers again the connection completes with the unit's values.
    void actionsWhileConnecting_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("save, dialog cancelled") << int(SaveCancelled);
        QTest::newRow("file recall") << int(FileRecallPicked);
        QTest::newRow("factory reset") << int(ResetConfirmed);
    }
    void actionsWhileConnecting()
    {
        QFETCH(int, action);
        // A file whose values differ from the unit's in every block.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("other.ov"));
        eqChannels[ChannelMusic].gain[3] = 60;
        eqChannels[ChannelMic].gain[0] = -40;
        echoRevParams[0] = 4;
        musicVolume = 50;
        {
            PromptWatch watch;
            view->controlPanel()->saveDataFile(file);
            QCOMPARE(watch.text(), QStringLiteral("数据保存完成"));
        }
        initData();

        unit->setImage(unitImage());
        MessageLog messages;
        QVERIFY(connectStalledAt(2));
        auto fileDialogAnswered = answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            if (action == FileRecallPicked) {
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        if (action == SaveCancelled)
            view->controlPanel()->findChild<QPushButton *>(QStringLiteral("pushButton_save"))->click();
        else if (action == FileRecallPicked)
            view->controlPanel()->findChild<QPushButton *>(QStringLiteral("pushButton_outDevice"))->click();
        else
            clickReset();
        stopModalAnswers();
        QCOMPARE(*fileDialogAnswered, action == SaveCancelled);
        QVERIFY(busyFlag);
        connectButton(view)->click();
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("请稍后......"));

        unit->setSilent(false);
        QVERIFY(QTest::qWaitFor([&] { return !busyFlag; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("     设备连接完成！") });
        QCOMPARE(unit->distinctFrames(), frames({ hostOnline(), blockRequest(1), blockRequest(2), blockRequest(3),
                                                  blockRequest(4), blockRequest(5) }));
        QVERIFY(storeEqualsUnit());
        QCOMPARE(eqChannels[ChannelMusic].gain[3], -20.0f);
        QVERIFY(LinkProbe::link()->connected);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("已连接"));
    }

    // While a mode loads, System Set's factory reset is refused without being asked, and
    // the view refuses a request that reaches it all the same: the recall alone reaches
    // the unit and completes.
    void resetRefusedDuringModeRecall()
    {
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        unit->setUserMode(2, markedMode());
        QVERIFY(clearUnitLog());
        view->controlPanel()->modeButton(2)->click();
        QVERIFY(busyFlag);
        clickReset();
        emit view->controlPanel()->factoryResetRequested();
        QVERIFY(QTest::qWaitFor([&] { return !busyFlag; }, exchangeTimeoutMs));
        // A reset let through would wait in the link's queue behind the recall: once the
        // link owes nothing, the unit has everything it was sent.
        QVERIFY(probe->waitForIdle());
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), (QStringList { QStringLiteral("     设备连接完成！"),
                                                 QStringLiteral("用户模式调用完成！") }));
        QCOMPARE(unit->distinctFrames(), QList<QByteArray> { modeRecall(2).frame });
        QCOMPARE(eqChannels[ChannelMusic].gain[0], 20.0f);
        QVERIFY(!view->factoryResetPending());
    }

    // A confirmed factory reset holds the panel busy from its frame until its follow-up
    // (the mode recall, then block 5) completes, so nothing else starts meanwhile. A
    // unit that never confirms the reset is given up on by the link, and that ends it.
    void resetHoldsBusyUntilFollowUp_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("text");
        QTest::newRow("unit confirms") << false << QStringLiteral("成功恢复出厂设置！");
        QTest::newRow("unit silent")
            << true << QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
    }
    void resetHoldsBusyUntilFollowUp()
    {
        QFETCH(bool, silent);
        QFETCH(QString, text);
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        const int mode = currentMode;
        const Write reset { buildExpected(0, AckFactoryReset, -1, -1),
                            buildFrame(FrameFactoryReset, -1, -1, -1, -1, -1, -1, -1, -1) };
        QVERIFY(clearUnitLog());
        unit->setSilent(silent);
        clickReset();
        QVERIFY(busyFlag);
        if (!silent) {
            // The follow-up's recall went out; its upload and block 5 are still to come.
            QVERIFY(QTest::qWaitFor([&] { return unit->count(modeRecall(mode).frame) >= 1; }, exchangeTimeoutMs));
            QVERIFY(busyFlag);
        }
        view->controlPanel()->modeButton((mode + 1) % 8)->click();
        QCOMPARE(currentMode, mode);

        QVERIFY(QTest::qWaitFor([&] { return !busyFlag; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), (QStringList { QStringLiteral("     设备连接完成！"),
                                                 QStringLiteral("是否恢复出厂设置？"), text }));
        const QList<QByteArray> sent = silent ? frames({ reset })
                                              : frames({ reset, modeRecall(mode), blockRequest(5) });
        QCOMPARE(unit->distinctFrames(), sent);
        QCOMPARE(bool(LinkProbe::link()->connected), !silent);
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!exchangeTimer()->isActive());
        QVERIFY(!resetTimer()->isActive());
    }

    // Between the user's sign-off and the link's close, a mode button only moves the
    // selection and a confirmed factory reset does nothing, as without a link: nothing
    // goes out over the closing link and the panel is never busy.
    void actionsAfterSignOff_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("mode button") << false;
        QTest::newRow("factory reset") << true;
    }
    void actionsAfterSignOff()
    {
        QFETCH(bool, reset);
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        const int mode = currentMode;
        const int other = (mode + 3) % 8;
        QVERIFY(clearUnitLog());
        QSignalSpy sent(view, &MainView::CommunicationWrite);
        QSignalSpy sentBySettings(view->controlPanel()->systemDialog(), &SystemControl::CommunicationWrite);
        connectButton(view)->click();
        QVERIFY(LinkProbe::link()->connected);
        if (reset)
            clickReset();
        else
            view->controlPanel()->modeButton(other)->click();
        QVERIFY(!busyFlag);
        QCOMPARE(currentMode, reset ? mode : other);
        QVERIFY(highlighted(currentMode));

        QVERIFY(QTest::qWaitFor([] { return !LinkProbe::link()->connected; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(PanelTest::writes(sent), QList<Write>());
        QCOMPARE(PanelTest::writes(sentBySettings), QList<Write>());
        QCOMPARE(unit->distinctFrames(), frames({ hostOffline() }));
        QCOMPARE(messages.count(), reset ? 2 : 1);
        QVERIFY(!busyFlag);
        QVERIFY(!exchangeTimer()->isActive());
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备已断开"));
    }

    // The session ends while the link has just handed over the answer the view waited for;
    // the answer reaches the view after the end. It is an answer to an exchange that is
    // over: the store keeps what it held, nothing is told (the user ended the exchange,
    // so nothing of it completes) and nothing more is sent.
    void lateAnswerAfterEnd_data()
    {
        QTest::addColumn<int>("late");
        QTest::addColumn<QByteArray>("answerStart");
        QTest::newRow("reset's recall answered after the user disconnected")
            << int(ResetRecallAfterDisconnect) << QByteArray::fromHex("358209");
        QTest::newRow("block 5 answered after the user disconnected") << int(Block5AfterDisconnect) << QByteArray::fromHex("1005");
        QTest::newRow("block 2 answered after the unit signed off") << int(Block2AfterSignOff) << QByteArray::fromHex("1002");
    }
    void lateAnswerAfterEnd()
    {
        QFETCH(int, late);
        QFETCH(QByteArray, answerStart);
        {
            Shown shown;
            QVERIFY(connectThroughPanel(&shown));
        }
        probe->clear();
        // Whatever the unit sends next differs from the store in what it carries.
        UnitParameterImage changed = unitImage();
        changed.setByte(0, 140);   // music band 0 gain (user modes)
        changed.setByte(112, 90);  // microphone band 0 gain (block 2)
        changed.setByte(234, 40);  // musicVolume (block 5)
        changed.musicKey = 8;
        unit->setImage(changed);
        unit->setUserMode(currentMode, changed);

        // From here until the end is handled, this thread handles no events unless said:
        // what the link emits waits in its queue, as it does when the interface is busy.
        int emitted = probe->emitted();
        if (late == ResetRecallAfterDisconnect) {
            probe->write(buildExpected(0, AckFactoryReset, -1, -1),
                         buildFrame(FrameFactoryReset, -1, -1, -1, -1, -1, -1, -1, -1));
            QVERIFY(probe->waitForEmitted(++emitted));
            QCoreApplication::processEvents(); // the reset's acknowledgement alone
            QVERIFY(view->factoryResetPending());
            resetTimer()->stop();
            emitted = probe->emitted();
            QVERIFY(QMetaObject::invokeMethod(view, "SendResetData", Qt::DirectConnection));
        } else if (late == Block5AfterDisconnect) {
            // Block 4 comes unasked: the view asks for block 5.
            dispatch(view, changed.uploadBlock(4));
        } else {
            // The sign-off (the main window's, on exit) waits for the unit; block 1 comes
            // unasked meanwhile, and the view's request of block 2 queues behind the sign-off.
            unit->setSilent(true);
            QVERIFY(clearUnitLog());
            probe->write(hostOffline().expected, hostOffline().frame);
            QVERIFY(unit->waitForFrames(1));
            dispatch(view, changed.uploadBlock(1));
            LinkProbe::sync();
            emitted = probe->emitted();
            unit->setSilent(false);
            QVERIFY(probe->waitForEmitted(++emitted)); // the sign-off's acknowledgement
        }
        const StoreValues before;
        QVERIFY(probe->waitForEmitted(emitted + 1)); // the late answer
        MessageLog messages;
        QVERIFY(clearUnitLog());
        QSignalSpy sent(view, &MainView::CommunicationWrite);
        if (late != Block2AfterSignOff) {
            QVERIFY(!busyFlag);
            connectButton(view)->click();
        }

        QVERIFY(QTest::qWaitFor([] { return !LinkProbe::link()->connected; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();

        // The late answer did come in, whole.
        QVERIFY(std::any_of(probe->answers().cbegin(), probe->answers().cend(), [&](const LinkProbe::Answer &a) {
            return a.bytes.startsWith(answerStart) && a.bytes.size() > 20;
        }));
        QCOMPARE(StoreValues().changedFrom(before), QStringList());
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(PanelTest::writes(sent), QList<Write>());
        // The panel's own sign-off is all that went out.
        for (const QByteArray &f : unit->frames())
            QCOMPARE(f.toHex(' '), hostOffline().frame.toHex(' '));
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备已断开"));
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!exchangeTimer()->isActive());
        QVERIFY(!busyFlag);
    }

    // The user ends the link while a factory reset's follow-up waits, and connects again
    // at once: the follow-up's recall never reaches the unit, and the connection alone
    // is told.
    void disconnectDuringResetFollowUp()
    {
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        dispatch(view, QByteArray::fromHex("358208FF"));
        QVERIFY(resetTimer()->isActive());
        QVERIFY(clearUnitLog());
        connectButton(view)->click();
        QVERIFY(!resetTimer()->isActive());
        QVERIFY(!view->factoryResetPending());
        QVERIFY(QTest::qWaitFor([] { return !LinkProbe::link()->connected; }, exchangeTimeoutMs));

        QVERIFY(connectLogged(messages));
        QTest::qWait(MainView::resetFollowUpMs);
        QCOMPARE(messages.texts(), (QStringList { QStringLiteral("     设备连接完成！"),
                                                 QStringLiteral("     设备连接完成！") }));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(unit->count(modeRecall(currentMode).frame), 0);
        QCOMPARE(unit->distinctFrames().mid(1), frames({ hostOnline(), blockRequest(1), blockRequest(2),
                                                         blockRequest(3), blockRequest(4), blockRequest(5) }));
        QVERIFY(!busyFlag);
    }

    // A unit that answers block requests late answers each block twice, and the second
    // copy can come alone while the next block is awaited. Here the values put 10 02 in
    // block 1 and 10 05 in block 4 where the next block would begin if it ended such a
    // read: the connection completes all the same, with the store holding the unit's values.
    void lateBlocksHoldingTheNextBlockMark()
    {
        UnitParameterImage image = unitImage();
        image.setByte(67, 0x01);  // centre band 2 at 434 Hz: scale index 01 10
        image.setByte(68, 0x10);
        image.setByte(69, 2);     // subLowCut
        image.setByte(205, 0x10); // block 4 bytes 13 and 14
        image.setByte(206, 0x05);
        unit->setImage(image);
        UnitFaults faults;
        faults.lateMs = 150;
        unit->setFaults(faults);

        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(shown.text, QStringLiteral("     设备连接完成！"));
        QCOMPARE(subLowCut, 2);
        QCOMPARE(eqChannels[ChannelCentre].freq[2], 434.0f);
        // The store's download image (behind the frame's header, FE and 13) against the
        // unit's, but for what block 4 carries: the panel keeps none of it (filler in the image).
        const QByteArray stored = buildFullDownload().mid(frameHeader.size() + 2);
        const QByteArray held = unit->image().bytes();
        const int block4First = 194;
        const int block4End = block4First + uploadBlockLength(4) - 2;
        QStringList differing;
        for (int i = 0; i < held.size(); ++i) {
            if ((i < block4First || i >= block4End) && stored.at(i) != held.at(i))
                differing << QStringLiteral("%1: %2 %3").arg(i).arg(quint8(stored.at(i))).arg(quint8(held.at(i)));
        }
        QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("offset: store unit; ") + differing.join(QStringLiteral(", "))));
        QVERIFY(!busyFlag);
    }
};

QTEST_MAIN(TestMainViewLink)
#include "test_mainview_link.moc"
