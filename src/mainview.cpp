#include "mainview.h"
#include "ui_mainview.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/answers.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"
#include "maincontrol.h"
#include "mainform.h"
#include "promptdialog.h"
#include "promptmessages.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int ackModule = 2;
constexpr int ackParameter = 3;
// The upload block that holds every value the short user-mode upload leaves out.
constexpr int shortUploadRestBlock = 3;
// A unit that keeps answering a recall with an upload of the wrong size is asked again
// this many times, then the user is told.
constexpr int wrongSizeRecalls = 3;

const char *const tabTexts[ChannelCount] = {
    QT_TRANSLATE_NOOP("QLabel", "音乐"),     QT_TRANSLATE_NOOP("QLabel", "麦克风"),
    QT_TRANSLATE_NOOP("QLabel", "效果"),     QT_TRANSLATE_NOOP("QLabel", "中置输出"),
    QT_TRANSLATE_NOOP("QLabel", "超低音输出"), QT_TRANSLATE_NOOP("QLabel", "环绕输出"),
};

// A link failure: whether it is the serial link's (whose status the panel shows), and
// what the user is told. Every failure ends the exchange under way, a factory reset's
// follow-up included: nothing is in flight any more that could still complete it.
struct LinkFailure
{
    int code;
    bool serial;
    Message message;
};

const LinkFailure linkFailures[] = {
    { -2, true, Message::SerialConnectFailed },
    { -1, true, Message::SerialNoResponse },
    { 404, true, Message::SerialPortLost },
    { -3, false, Message::NetworkConnectFailed },
    { -11, false, Message::NetworkNoResponse },
};

const LinkFailure *findLinkFailure(int code)
{
    const auto failure = std::find_if(std::begin(linkFailures), std::end(linkFailures),
                                      [code](const LinkFailure &f) { return f.code == code; });
    return failure == std::end(linkFailures) ? nullptr : failure;
}

int byteAt(const QByteArray &data, int i)
{
    return i >= 0 && i < data.size() ? quint8(data.at(i)) : 0;
}
} // namespace

MainView::MainView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainView)
{
    ui->setupUi(this);
    addChannelForms();
    // The form leaves the effect tab selected; the program starts on music. The slot
    // is connected already, so this refreshes the music tab.
    ui->tabWidget->setCurrentIndex(0);
    currentChannel = ui->tabWidget->currentIndex();

    CommunicationThread *link = CommunicationThread::instance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationClose()), link, SLOT(Close()));
    connect(link, SIGNAL(ReadyRead(QByteArray)), this, SLOT(CommunicationData(QByteArray)));
    connect(link, SIGNAL(CommunicationCheckout(int)), this, SLOT(CommunicationCheckout(int)));
    connect(this, SIGNAL(CommunicationAsk(int)), link, SLOT(reportPending(int)));
    connect(this, SIGNAL(CommunicationGiveUp()), link, SLOT(giveUpIfIdle()));
    connect(link, SIGNAL(Pending(int,int)), this, SLOT(CommunicationPending(int,int)));
    connect(ui->widget_5, &Title::windowChange, this, &MainView::windowChange);
    connect(ui->widget_5, &Title::titlePull, this, &MainView::titlePull);

    prompt = new PromptDialog(QLabel::tr("错误提示"), QLabel::tr("错误文本"), PromptError, this);

    connect(ui->widget_MainControl, &MainControl::refreshData, this, &MainView::refreshData);
    connect(ui->widget_MainControl, &MainControl::ChangeLanguage, this, &MainView::ChangeLanguage);

    resetTimer = new QTimer(this);
    resetTimer->setObjectName(QStringLiteral("resetTimer"));
    resetTimer->setSingleShot(true);
    connect(resetTimer, &QTimer::timeout, this, &MainView::SendResetData);
    resetPending = false;

    exchangeTimer = new QTimer(this);
    exchangeTimer->setObjectName(QStringLiteral("exchangeTimer"));
    exchangeTimer->setSingleShot(true);
    connect(exchangeTimer, &QTimer::timeout, this, &MainView::exchangeTimedOut);
    connect(ui->widget_MainControl, &MainControl::modeRecallRequested, this, &MainView::loadUserMode);
    connect(ui->widget_MainControl, &MainControl::factoryResetRequested, this, &MainView::startFactoryReset);
    // The link closes shortly after the sign-off, whether or not the unit confirms it.
    connect(ui->widget_MainControl, &MainControl::disconnectRequested, this, &MainView::endSession);
}

MainView::~MainView()
{
    delete ui;
}

// Each form is built inside a tab page the tab widget already holds, so Qt styles its
// widgets once, in the place they keep. A page filled first would be restyled whole
// when the tab widget takes it in.
void MainView::addChannelForms()
{
    QWidget *const tabPages[ChannelCount] = { ui->tab_0, ui->tab_1, ui->tab_2, ui->tab_3, ui->tab_4, ui->tab_5 };
    const char *const formNames[ChannelCount] = { "widget_0", "widget_1", "widget_2",
                                                  "widget_3", "widget_4", "widget_Sur" };
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto *form = new MainForm(tabPages[ch]);
        form->setObjectName(QLatin1String(formNames[ch]));
        tabPages[ch]->layout()->addWidget(form);
        forms.append(form);
    }
}

MainForm *MainView::channelForm(int channel) const
{
    return channel >= 0 && channel < forms.size() ? forms[channel] : nullptr;
}

MainControl *MainView::controlPanel() const
{
    return ui->widget_MainControl;
}

QTabWidget *MainView::tabs() const
{
    return ui->tabWidget;
}

void MainView::showEvent(QShowEvent *)
{
    refreshCurrentPage();
}

void MainView::refreshForm(QWidget *currentPage)
{
    QWidget *const tabPages[ChannelCount] = { ui->tab_0, ui->tab_1, ui->tab_2, ui->tab_3, ui->tab_4, ui->tab_5 };
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (currentPage == tabPages[ch]) {
            channelForm(ch)->refresh();
            return;
        }
    }
}

void MainView::refreshCurrentPage()
{
    refreshForm(ui->tabWidget->currentWidget());
    ui->widget_MainControl->refresh();
}

void MainView::on_tabWidget_currentChanged(int index)
{
    currentChannel = index;
    refreshForm(ui->tabWidget->currentWidget());
}

void MainView::refreshData()
{
    refreshCurrentPage();
}

void MainView::retranslate()
{
    for (int ch = 0; ch < ChannelCount; ++ch)
        ui->tabWidget->setTabText(ch, QLabel::tr(tabTexts[ch]));
    for (int ch = 0; ch < ChannelCount; ++ch)
        channelForm(ch)->retranslate();
    ui->widget_MainControl->retranslate();
}

void MainView::showPrompt(Message message)
{
    prompt->showMessage(message);
}

void MainView::CommunicationCheckout(int num)
{
    if (num == 1 || num == 2) {
        sessionOpen = true;
        sendHostStateFrame(this, HostOnline);
        watchExchange();
        return;
    }
    failLink(num);
}

void MainView::failLink(int code)
{
    const LinkFailure *failure = findLinkFailure(code);
    if (!failure)
        return;
    endSession();
    if (failure->serial)
        ui->widget_MainControl->showNotConnected();
    showPrompt(failure->message);
}

// An exchange the view drives goes on only when the unit answers; the timer ends it
// when neither the unit nor the link has anything left that could carry it on.
void MainView::watchExchange()
{
    ++exchangeToken;
    exchangeTimer->start(CommunicationThread::giveUpMs);
}

// Nothing of the exchange may go out after this: its follow-up waits end with it.
// Whether it completed or failed part-way, the panel then shows what the store holds.
void MainView::endExchange()
{
    ++exchangeToken;
    recallAwaited = false;
    restBlockAwaited = false;
    wrongSizeUploads = 0;
    resetPending = false;
    busyFlag = false;
    exchangeTimer->stop();
    resetTimer->stop();
    if (modeRecallOpen) {
        modeRecallOpen = false;
        currentMode = modeBeforeRecall;
        ui->widget_MainControl->highlightMode();
    }
    if (storeUnshown) {
        storeUnshown = false;
        refreshCurrentPage();
    }
}

// Whatever the unit sends from now on answers something that is over.
void MainView::endSession()
{
    sessionOpen = false;
    endExchange();
}

// Only the link knows whether an answer may still come, and replies and status codes
// it sent may still wait in this thread's queue: the link is asked, and its answer
// arrives behind them.
void MainView::exchangeTimedOut()
{
    emit CommunicationAsk(exchangeToken);
}

void MainView::CommunicationPending(int token, int state)
{
    // The exchange went on or ended since the question was asked.
    if (token != exchangeToken)
        return;
    switch (state) {
    case CommunicationThread::FrameAwaited:
        // The link ends it itself: answered, or given up and reported.
        watchExchange();
        break;
    case CommunicationThread::LinkIdle:
        VDEBUG << "交换未完成：" << token;
        // The link reports the give-up like one of its own; should another window's
        // frame keep it busy, the question is asked again later.
        watchExchange();
        emit CommunicationGiveUp();
        break;
    default:
        // The user closed the link; a failure would have been told before this answer.
        endSession();
        break;
    }
}

// An exchange goes to the unit only in a session: once the user has signed off, the
// link still open for the sign-off would carry a request whose answer nobody takes.
bool MainView::linkCarriesExchange() const
{
    return sessionOpen && CommunicationThread::instance()->connected;
}

// A mode button: the unit is asked for the mode's parameters. Without a session only
// the selection changes.
void MainView::loadUserMode(int index)
{
    if (index == currentMode)
        return;
    const bool recall = linkCarriesExchange();
    if (recall) {
        modeRecallOpen = true;
        modeBeforeRecall = currentMode;
    }
    currentMode = index;
    ui->widget_MainControl->highlightMode();
    if (!recall)
        return;
    busyFlag = true;
    wrongSizeUploads = 0;
    requestModeRecall();
}

// System Set's reset, confirmed by the user. The unit's confirmation starts the
// follow-up that reads the restored parameters back; the panel stays busy until that
// completes or fails, so no other exchange can take the link's requests meanwhile.
void MainView::startFactoryReset()
{
    if (busyFlag || !linkCarriesExchange())
        return;
    busyFlag = true;
    watchExchange();
    emit CommunicationWrite(buildExpected(0, AckFactoryReset, -1, -1),
                            buildFrame(FrameFactoryReset, -1, -1, -1, -1, -1, -1, -1, -1));
}

void MainView::requestBlock(int k)
{
    watchExchange();
    emit CommunicationWrite(buildExpected(k, AckBlock, 0, 0), buildFrame(FrameBlockRequest, k, -1, -1, -1, -1, -1, -1, -1));
}

void MainView::requestModeRecall()
{
    recallAwaited = true;
    watchExchange();
    sendModeRecallFrame(this, currentMode);
}

void MainView::SendResetData()
{
    requestModeRecall();
}

// Everything the link accepted from the unit arrives here, one reply per call.
void MainView::CommunicationData(QByteArray data)
{
    VDEBUG << "上传的数据：" << debugHex(data);
    // The unit sometimes puts FF bytes in front of a reply.
    int start = 0;
    while (start < data.size() && byteAt(data, start) == 0xFF)
        ++start;
    const QByteArray reply = data.mid(start);
    const AnswerKind kind = answerHead(reply).kind;
    // Anything that begins 35 82 and is shorter than an acknowledgement names no module.
    if (kind != AnswerKind::UploadBlock && reply.size() < AcknowledgementSize)
        return;
    if (kind == AnswerKind::Acknowledgement) {
        handleAcknowledgement(reply);
        return;
    }
    // The unit's data changes nothing once the session is over.
    if (!sessionOpen)
        return;
    if (kind == AnswerKind::EffectModeAnswer)
        handleEffectModeAnswer(reply);
    else if (kind == AnswerKind::UserModeUpload)
        handleUserModeUpload(reply);
    else if (kind == AnswerKind::UploadBlock)
        handleUploadBlock(reply);
}

void MainView::handleAcknowledgement(const QByteArray &data)
{
    const int module = byteAt(data, ackModule);
    const int parameter = byteAt(data, ackParameter);
    // Signing off is the one answer that still has something to do once the session
    // is over: it closes the link.
    if (!sessionOpen && !(module == ModuleHost && parameter == HostOffline))
        return;
    switch (module) {
    case ModuleHost:
        if (parameter == HostOnline) {
            requestBlock(1);
        } else if (parameter == HostOffline) {
            // Signing off ends whatever was under way, a factory reset's follow-up included.
            endSession();
            emit CommunicationClose();
            ui->widget_MainControl->showDisconnected();
        }
        break;
    case ModuleSystem:
        if (parameter == 0xFF) {
            resetPending = true;
            watchExchange();
            resetTimer->start(resetFollowUpMs);
        }
        break;
    default:
        // Plain parameter acknowledgements and the whole-image download's end here.
        break;
    }
}

// A reply cut short keeps the values it does not carry. The values are stored as the
// unit sent them, also beyond a slider's range: the mode page shows what it can.
void MainView::handleEffectModeAnswer(const QByteArray &data)
{
    int *target = effectMode == 0 ? echoEchoParams : effectMode == 4 ? echoRevParams : nullptr;
    const int present = std::min<int>(EffectParamCount, data.size() - EffectModeAnswerHeaderSize);
    for (int i = 0; target && i < present; ++i)
        target[i] = byteAt(data, EffectModeAnswerHeaderSize + i);
    channelForm(ChannelEffect)->refresh();
    showPrompt(Message::EffectModeLoaded);
}

void MainView::handleUserModeUpload(const QByteArray &data)
{
    // The unit may send the same upload twice; the repeat is dropped. The answer to a
    // recall of the panel's own is always taken, even when it equals the last one.
    const bool awaited = recallAwaited;
    recallAwaited = false;
    if (!awaited && lastUpload.size() == data.size() && lastUpload == data) {
        lastUpload.clear();
        return;
    }
    VDEBUG << "上传数据大小：" << data.size();
    if (data.size() != ShortUserModeUploadSize && data.size() != UserModeUploadSize) {
        if (++wrongSizeUploads > wrongSizeRecalls)
            failUserModeUpload();
        else
            requestModeRecall();
        return;
    }
    wrongSizeUploads = 0;
    lastUpload = data;
    readUserModeUpload(data);
    storeUnshown = true;
    modeRecallOpen = false;
    // The short form ends early in the effect's values. The store holds the unit's
    // state only once the block that carries all of them has been read too.
    restBlockAwaited = data.size() == ShortUserModeUploadSize;
    if (restBlockAwaited) {
        requestBlock(shortUploadRestBlock);
        return;
    }
    finishUserModeLoad();
}

// The user mode is in the store: a recall is done, and a factory reset's follow-up goes
// on to read the restored system values.
void MainView::finishUserModeLoad()
{
    if (resetPending) {
        requestBlock(5);
        return;
    }
    endExchange();
    showPrompt(Message::UserModeLoaded);
}

// The link stays open: the unit answers, only not with a user mode the panel can read.
// The store still holds the mode from before the click, and the panel names that one.
void MainView::failUserModeUpload()
{
    endExchange();
    showPrompt(Message::UserModeUnreadable);
}

void MainView::handleUploadBlock(const QByteArray &data)
{
    const int k = byteAt(data, 1);
    if (k < 1 || k > UploadBlockCount)
        return;
    readUploadBlock(k, data);
    storeUnshown = true;
    // This block completes a short user-mode upload; the connection's own sequence
    // would go on with the next block instead.
    if (k == shortUploadRestBlock && restBlockAwaited) {
        restBlockAwaited = false;
        finishUserModeLoad();
        return;
    }
    if (k < UploadBlockCount)
        requestBlock(k + 1);
    else
        completeUpload();
}

void MainView::completeUpload()
{
    const bool reset = resetPending;
    endExchange();
    if (reset) {
        showPrompt(Message::FactoryResetDone);
        return;
    }
    if (CommunicationThread::instance()->linkType == CommunicationThread::LinkSerial)
        ui->widget_MainControl->showConnected();
    showPrompt(Message::Connected);
}
