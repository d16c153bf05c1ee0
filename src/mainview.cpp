#include "mainview.h"
#include "ui_mainview.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/uploadlayouts.h"
#include "maincontrol.h"
#include "mainform.h"
#include "promptdialog.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int ackModule = 2;
constexpr int ackParameter = 3;
constexpr int ackSize = 4;
constexpr char blockMark = 0x10;
constexpr int effectAnswerHeader = 4;
constexpr int shortUserModeUploadSize = 160;

const char *const tabTexts[ChannelCount] = {
    QT_TRANSLATE_NOOP("QLabel", "音乐"),     QT_TRANSLATE_NOOP("QLabel", "麦克风"),
    QT_TRANSLATE_NOOP("QLabel", "效果"),     QT_TRANSLATE_NOOP("QLabel", "中置输出"),
    QT_TRANSLATE_NOOP("QLabel", "超低音输出"), QT_TRANSLATE_NOOP("QLabel", "环绕输出"),
};

// A link failure: whether it ends a factory reset's follow-up, whether it is the
// serial link's (whose status the panel shows), and what the user is told.
struct LinkFailure
{
    int code;
    bool endsReset;
    bool serial;
    const char *title;
    const char *text;
};

const LinkFailure linkFailures[] = {
    { -2, true, true, QT_TRANSLATE_NOOP("QLabel", "连接设备失败！"),
      QT_TRANSLATE_NOOP("QLabel", "连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！") },
    { -1, true, true, QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"),
      QT_TRANSLATE_NOOP("QLabel", "请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！") },
    // A pulled adapter leaves a factory reset's follow-up pending.
    { 404, false, true, QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"),
      QT_TRANSLATE_NOOP("QLabel", "USB接口已断开！") },
    { -3, true, false, QT_TRANSLATE_NOOP("QLabel", "连接设备失败！"),
      QT_TRANSLATE_NOOP("QLabel", "连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！") },
    { -11, true, false, QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"),
      QT_TRANSLATE_NOOP("QLabel", "请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！") },
};

int byteAt(const QByteArray &data, int i)
{
    return i >= 0 && i < data.size() ? quint8(data.at(i)) : 0;
}

// The unit's acknowledgements all begin 35 82 and name module and parameter after it;
// anything shorter carries no module to act on.
bool isAcknowledgement(const QByteArray &data)
{
    return data.size() >= ackSize && byteAt(data, 0) == 0x35 && byteAt(data, 1) == 0x82;
}
} // namespace

MainView::MainView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainView)
{
    {
        QScopedValueRollback<QWidget *> host(MainForm::tabHost, this);
        ui->setupUi(this);
    }
    // The form leaves the effect tab selected; the program starts on music. The slot
    // is connected already, so this refreshes the music tab.
    ui->tabWidget->setCurrentIndex(0);
    currentChannel = ui->tabWidget->currentIndex();

    CommunicationThread *link = CommunicationThread::instance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationClose()), link, SLOT(Close()));
    connect(link, SIGNAL(ReadyRead(QByteArray)), this, SLOT(CommunicationData(QByteArray)));
    connect(link, SIGNAL(CommunicationCheckout(int)), this, SLOT(CommunicationCheckout(int)));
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
}

MainView::~MainView()
{
    delete ui;
}

MainForm *MainView::channelForm(int channel) const
{
    MainForm *const forms[ChannelCount] = { ui->widget_0, ui->widget_1, ui->widget_2,
                                            ui->widget_3, ui->widget_4, ui->widget_Sur };
    return channel >= 0 && channel < ChannelCount ? forms[channel] : nullptr;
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

void MainView::showPrompt(const QString &title, const QString &text, int type)
{
    prompt->setPrompt(title, text, type);
    prompt->setModal(true);
    prompt->exec();
}

void MainView::CommunicationCheckout(int num)
{
    if (num == 1 || num == 2) {
        sendHostStateFrame(this, HostOnline);
        return;
    }
    const auto failure = std::find_if(std::begin(linkFailures), std::end(linkFailures),
                                      [num](const LinkFailure &f) { return f.code == num; });
    if (failure == std::end(linkFailures))
        return;
    if (failure->endsReset)
        resetPending = false;
    busyFlag = false;
    if (failure->serial)
        ui->widget_MainControl->showNotConnected();
    showPrompt(QLabel::tr(failure->title), QLabel::tr(failure->text), PromptError);
}

void MainView::requestBlock(int k)
{
    emit CommunicationWrite(buildExpected(k, AckBlock, 0, 0), buildFrame(FrameBlockRequest, k, -1, -1, -1, -1, -1, -1, -1));
}

void MainView::requestModeRecall()
{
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
    if (isAcknowledgement(reply))
        handleAcknowledgement(reply);
    else if (reply.size() >= 2 && reply.at(0) == blockMark)
        handleUploadBlock(reply);
}

void MainView::handleAcknowledgement(const QByteArray &data)
{
    const int module = byteAt(data, ackModule);
    const int parameter = byteAt(data, ackParameter);
    switch (module) {
    case ModuleHost:
        if (parameter == HostOnline) {
            requestBlock(1);
        } else if (parameter == HostOffline) {
            busyFlag = false;
            emit CommunicationClose();
            ui->widget_MainControl->showDisconnected();
        }
        break;
    case ModuleEffect:
        if (parameter == EffectModeCommand)
            handleEffectModeAnswer(data);
        break;
    case ModuleSystem:
        if (parameter == 0xFF) {
            resetPending = true;
            resetTimer->start(resetFollowUpMs);
        }
        break;
    case ModuleModeRecall:
        handleUserModeUpload(data);
        break;
    default:
        // Plain parameter acknowledgements and the whole-image download's end here.
        break;
    }
}

// A reply cut short keeps the values it does not carry.
void MainView::handleEffectModeAnswer(const QByteArray &data)
{
    int *target = effectMode == 0 ? echoEchoParams : effectMode == 4 ? echoRevParams : nullptr;
    const int present = std::min<int>(EffectParamCount, data.size() - effectAnswerHeader);
    for (int i = 0; target && i < present; ++i)
        target[i] = byteAt(data, effectAnswerHeader + i);
    channelForm(ChannelEffect)->refresh();
    showPrompt(QLabel::tr("调用完成！"), QLabel::tr("效果模式调用完成！"), PromptDevice);
}

void MainView::handleUserModeUpload(const QByteArray &data)
{
    // The unit may send the same upload twice; the repeat is dropped.
    if (lastUpload.size() == data.size() && lastUpload == data) {
        lastUpload.clear();
        return;
    }
    VDEBUG << "上传数据大小：" << data.size();
    if (data.size() != shortUserModeUploadSize && data.size() != UserModeUploadSize) {
        requestModeRecall();
        return;
    }
    lastUpload = data;
    readUserModeUpload(data);
    if (resetPending) {
        requestBlock(5);
        return;
    }
    refreshCurrentPage();
    busyFlag = false;
    showPrompt(QLabel::tr("调用完成！"), QLabel::tr("用户模式调用完成！"), PromptDevice);
}

void MainView::handleUploadBlock(const QByteArray &data)
{
    const int k = byteAt(data, 1);
    if (k < 1 || k > UploadBlockCount)
        return;
    readUploadBlock(k, data);
    if (k < UploadBlockCount)
        requestBlock(k + 1);
    else
        completeUpload();
}

void MainView::completeUpload()
{
    refreshCurrentPage();
    busyFlag = false;
    if (resetPending) {
        resetPending = false;
        showPrompt(QLabel::tr("恢复成功！"), QLabel::tr("成功恢复出厂设置！"), PromptDevice);
        return;
    }
    if (CommunicationThread::instance()->linkType == CommunicationThread::LinkSerial)
        ui->widget_MainControl->showConnected();
    showPrompt(QLabel::tr("连接完成！"), QLabel::tr("     设备连接完成！"), PromptDevice);
}
