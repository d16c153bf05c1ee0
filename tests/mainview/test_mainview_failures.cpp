#include "viewlinkfixture.h"

#include "eq/bandwidgettable.h"
#include "form1.h"
#include "mainform.h"
#include "widgets/mylineedit.h"

#include <QSlider>
#include <QTabWidget>
#include <QThread>

using namespace ViewTest;

// The central view's exchanges that fail, through the real link: a unit that stops
// answering or answers short, an adapter removed, and the view's own timer running out
// while the link is about to report. A failure is told once and ends the busy state.
class TestMainViewFailures : public QObject, private ViewLinkFixture
{
    Q_OBJECT

private:
    // What happens in the link while this thread is held and the exchange timer runs out.
    enum Race { Answered, GivenUp, PortLost, IdleLink, ClosedLink };
    // How a mode recall ends without its upload.
    enum RecallFault { RecallCutShort, RecallPortLost, RecallNoReply };

    // The exchange timer running out now, as its timeout calls it.
    void exchangeTimesOut()
    {
        QVERIFY(QMetaObject::invokeMethod(view, "exchangeTimedOut", Qt::DirectConnection));
    }

    // Waits without handling this thread's events until the unit received n frames.
    bool unitReceivedUnattended(int n)
    {
        QElapsedTimer clock;
        clock.start();
        while (unit->frames().size() < n) {
            if (clock.elapsed() > exchangeTimeoutMs)
                return false;
            QThread::msleep(5);
        }
        return true;
    }

private slots:
    void initTestCase() { makeView(); }
    void cleanupTestCase() { deleteView(); }
    void init() { startUnit(); }
    void cleanup() { stopUnit(); }

    // A unit whose user-mode answers always end short is never answered for: the link
    // gives up as on a unit that does not answer.
    void cutUserModeGivenUp()
    {
        Shown shown;
        QVERIFY(connectThroughPanel(&shown));
        unit->setUserMode(2, markedMode());
        UnitFaults faults;
        faults.userModeSize = 150;
        unit->setFaults(faults);
        QSignalSpy asked(view, &MainView::CommunicationWrite);
        probe->clear();

        PromptWatch watch;
        view->controlPanel()->modeButton(2)->click();
        QTRY_VERIFY_WITH_TIMEOUT(watch.seen(), exchangeTimeoutMs);
        QCOMPARE(watch.text(), QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！"));
        QVERIFY(!busyFlag);
        QCOMPARE(PanelTest::writes(asked), QList<Write> { modeRecall(2) });
        QVERIFY(probe->answers().isEmpty());
        QVERIFY(!LinkProbe::link()->connected);

        // The unit did load mode 2 each time: the connection shows it, and other modes load.
        unit->setFaults(UnitFaults());
        QVERIFY(connectThroughPanel(&shown));
        QCOMPARE(currentMode, 2);
        QCOMPARE(eqChannels[0].gain[0], 20.0f);
        QCOMPARE(loadMode(3), QStringLiteral("用户模式调用完成！"));
        QVERIFY(!busyFlag);
    }

    // A unit that stops answering during a mode load: the link gives up, the user is
    // told once, and the power button connects again.
    void silentUnitDuringModeLoad()
    {
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        unit->setSilent(true);
        view->controlPanel()->modeButton(4)->click();
        QVERIFY(busyFlag);
        QVERIFY(QTest::qWaitFor([&] { return messages.count() > 1; }, exchangeTimeoutMs));
        QCOMPARE(messages.entries.last().title, QStringLiteral("设备没反应了！"));
        QVERIFY(!busyFlag);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备未连接"));
        // Nothing is left that could tell it again: the view waits for nothing, the link
        // is closed, and whatever it sent has arrived.
        QVERIFY(!exchangeTimer()->isActive());
        QVERIFY(!resetTimer()->isActive());
        QVERIFY(!LinkProbe::link()->connected);
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 2);

        unit->setSilent(false);
        QVERIFY(connectLogged(messages));
        QCOMPARE(messages.texts(), (QStringList { QStringLiteral("     设备连接完成！"),
                                                 QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！"),
                                                 QStringLiteral("     设备连接完成！") }));
        QCOMPARE(messages.count(), 3);
        QVERIFY(!busyFlag);
    }

    // A connection that fails part-way leaves the store holding the blocks that came;
    // the visible tab shows them, and nothing is sent for showing them.
    void failedConnectionShowsStore_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("stallAt");
        QTest::addColumn<bool>("portLost");
        QTest::addColumn<QString>("text");
        QTest::newRow("adapter removed after block 1")
            << int(ChannelMusic) << 2 << true << QStringLiteral("USB接口已断开！");
        QTest::newRow("no reply after block 2")
            << int(ChannelMic) << 3 << false
            << QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
    }
    void failedConnectionShowsStore()
    {
        QFETCH(int, tab);
        QFETCH(int, stallAt);
        QFETCH(bool, portLost);
        QFETCH(QString, text);
        // The band the tab shows, stored by the block before stallAt.
        const int band = tab == ChannelMusic ? 3 : 0;
        const float stored = tab == ChannelMusic ? -20.0f : 10.0f;
        const QString uploaded = tab == ChannelMusic ? QStringLiteral("-2.0dB") : QStringLiteral("1.0dB");
        MyLineEdit *gain = bandWidgetTable.gainEdit(band, view->channelForm(tab)->bandEditor()->ui);
        view->tabs()->setCurrentIndex(tab);
        view->refreshCurrentPage();
        QCOMPARE(gain->text(), QStringLiteral("0.0dB"));

        MainForm *form = view->channelForm(tab);
        QSignalSpy fromTab(form, &MainForm::CommunicationWrite);
        QSignalSpy fromEditor(form->bandEditor(), &Form1::CommunicationWrite);
        QSignalSpy fromPage(form->channelPage(), SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
        QSignalSpy fromPanel(view->controlPanel(), &MainControl::CommunicationWrite);
        QVERIFY(fromPage.isValid());
        unit->setImage(unitImage());
        MessageLog messages;
        QVERIFY(connectStalledAt(stallAt));
        if (portLost)
            probe->raisePortError(QSerialPort::ResourceError);
        QVERIFY(QTest::qWaitFor([&] { return messages.count() > 0; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), QStringList { text });
        QCOMPARE(eqChannels[tab].gain[band], stored);
        QCOMPARE(gain->text(), uploaded);
        QCOMPARE(view->controlPanel()->sliderAt(0)->value(), musicVolume);
        QCOMPARE(statusLabel(view)->text(), QStringLiteral("设备未连接"));
        QVERIFY(!busyFlag);
        for (const QSignalSpy *spy : { &fromTab, &fromEditor, &fromPage, &fromPanel })
            QCOMPARE(spy->count(), 0);
        view->tabs()->setCurrentIndex(ChannelMusic);
    }

    // A mode recall that ends without its upload leaves the store holding the mode from
    // before the click: the panel names that mode again, and its button has nothing to load.
    void failedModeRecallRestoresMode_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("uploads cut short")
            << int(RecallCutShort) << QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
        QTest::newRow("adapter removed") << int(RecallPortLost) << QStringLiteral("USB接口已断开！");
        QTest::newRow("no reply")
            << int(RecallNoReply) << QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
    }
    void failedModeRecallRestoresMode()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        MessageLog messages;
        QVERIFY(connectLogged(messages));
        MainControl *panel = view->controlPanel();
        const int mode = currentMode;
        const int failed = (mode + 5) % 8;
        QVERIFY(highlighted(mode));
        unit->setUserMode(failed, markedMode());
        UnitFaults faults;
        faults.userModeSize = 150;
        faults.silent = fault != RecallCutShort;
        unit->setFaults(faults);
        QVERIFY(clearUnitLog());
        panel->modeButton(failed)->click();
        QVERIFY(busyFlag);
        QCOMPARE(currentMode, failed);
        if (fault == RecallPortLost) {
            QVERIFY(unit->waitForFrames(1));
            probe->raisePortError(QSerialPort::ResourceError);
        }
        QVERIFY(QTest::qWaitFor([&] { return messages.count() > 1; }, exchangeTimeoutMs));
        QCOMPARE(messages.entries.last().text, text);
        QCOMPARE(currentMode, mode);
        QVERIFY(highlighted(mode));
        QVERIFY(!busyFlag);
        QCOMPARE(eqChannels[ChannelMusic].gain[0], 0.0f);

        unit->setFaults(UnitFaults());
        QSignalSpy asked(view, &MainView::CommunicationWrite);
        panel->modeButton(mode)->click();
        QCOMPARE(PanelTest::writes(asked), QList<Write>());
    }

    // The exchange timer runs out while the link has just emitted something this thread
    // has not handled yet. The link's answer to the timer's question comes behind it, so
    // an answer just accepted is never reported missing, and a failure is told once.
    void timerRacesTheLink_data()
    {
        QTest::addColumn<int>("race");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("stillConnected");
        const QString noReply = QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
        QTest::newRow("answer accepted") << int(Answered) << QStringList { QStringLiteral("用户模式调用完成！") } << true;
        QTest::newRow("frame given up") << int(GivenUp) << QStringList { noReply } << false;
        QTest::newRow("adapter removed") << int(PortLost) << QStringList { QStringLiteral("USB接口已断开！") } << false;
        // Nothing in flight and nothing coming: the link gives up and reports it.
        QTest::newRow("idle link") << int(IdleLink) << QStringList { noReply } << false;
        // The user closed the link meanwhile: no failure to tell.
        QTest::newRow("closed link") << int(ClosedLink) << QStringList() << false;
    }
    void timerRacesTheLink()
    {
        QFETCH(int, race);
        QFETCH(QStringList, texts);
        QFETCH(bool, stillConnected);
        {
            Shown shown;
            QVERIFY(connectThroughPanel(&shown));
        }
        MessageLog messages;
        probe->clear();
        const int emitted = probe->emitted();
        QVERIFY(clearUnitLog());
        if (race == IdleLink || race == ClosedLink) {
            // A factory reset's follow-up the view waits on, with nothing sent yet.
            dispatch(view, QByteArray::fromHex("358208FF"));
            resetTimer()->stop();
            if (race == ClosedLink)
                probe->close();
        } else {
            unit->setSilent(race != Answered);
            view->controlPanel()->modeButton(3)->click();
            QVERIFY(busyFlag);
            if (race == PortLost) {
                QVERIFY(unitReceivedUnattended(1));
                probe->raisePortError(QSerialPort::ResourceError);
            }
            // This thread handles nothing meanwhile: what the link emits waits in its queue.
            QVERIFY(probe->waitForEmitted(emitted + 1));
        }
        exchangeTimesOut();
        QVERIFY(QTest::qWaitFor([&] { return !exchangeTimer()->isActive() && !busyFlag; }, exchangeTimeoutMs));
        LinkProbe::sync();
        QCoreApplication::processEvents();

        QCOMPARE(messages.texts(), texts);
        QCOMPARE(messages.count(), texts.size());
        QCOMPARE(bool(LinkProbe::link()->connected), stillConnected);
        QVERIFY(!view->factoryResetPending());
        QVERIFY(!resetTimer()->isActive());
    }
};

QTEST_MAIN(TestMainViewFailures)
#include "test_mainview_failures.moc"
