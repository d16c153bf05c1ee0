#include "systemcontrol.h"
#include "ui_systemcontrol.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "promptdialog.h"
#include "promptmessages.h"
#include "widgets/signalmapperhelper.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalMapper>

#include <algorithm>

namespace {
constexpr int rowCount = 6;
constexpr int maximumRows = 3;
constexpr int switchOn = 255;
constexpr int muteParameter = 0x0C;
constexpr int lockParameter = 0x0D;

// One volume row: its store value, its parameter in the system module and the row of
// the same channel on the other side of the rule power-on <= maximum.
struct VolumeRow
{
    int *value;
    int parameter;
    int paired;
    const char *caption;
};

const VolumeRow volumeRows[rowCount] = {
    { &musicMaxVolume, 0x02, 3, QT_TRANSLATE_NOOP("QLabel", "音乐最大音量：") },
    { &micMaxVolume, 0x04, 4, QT_TRANSLATE_NOOP("QLabel", "话筒最大音量：") },
    { &effectMaxVolume, 0x06, 5, QT_TRANSLATE_NOOP("QLabel", "效果最大音量：") },
    { &musicPowerOnVolume, 0x01, 0, QT_TRANSLATE_NOOP("QLabel", "音乐开机音量：") },
    { &micPowerOnVolume, 0x03, 1, QT_TRANSLATE_NOOP("QLabel", "话筒开机音量：") },
    { &effectPowerOnVolume, 0x05, 2, QT_TRANSLATE_NOOP("QLabel", "效果开机音量：") },
};

bool validRow(int row)
{
    return row >= 0 && row < rowCount;
}

bool isMaximumRow(int row)
{
    return row < maximumRows;
}
} // namespace

bool scaleToScreen(QFont &font, int widthDivisor, int points)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    font.setPointSize(std::max(1, screen->geometry().width() / widthDivisor));
    const int pixels = int(screen->logicalDotsPerInch() * points / 72);
    if (pixels > 0)
        font.setPixelSize(pixels);
    return true;
}

QFont panelFont(int widthDivisor, int points, int weight)
{
    QFont font(QStringLiteral("Microsoft YaHei"), 10, weight, false);
    scaleToScreen(font, widthDivisor, points);
    return font;
}

SystemControl::SystemControl(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SystemControl)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QLabel::tr("系统设置"));

    prompt = new PromptDialog(QLabel::tr("错误提示"), QLabel::tr("错误文本"), PromptError, this);

    applySwitchLook(ui->widget_mute);
    applySwitchLook(ui->widget_lock);
    connect(ui->widget_mute, SIGNAL(checkedChanged(bool)), this, SLOT(MuteOnOffCheckedChanged_slot(bool)));
    connect(ui->widget_lock, SIGNAL(checkedChanged(bool)), this, SLOT(LockOnOffCheckedChanged_slot(bool)));

    sliderMapper = new QSignalMapper;
    editMapper = new QSignalMapper;
    for (int row = 0; row < rowCount; ++row) {
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        editAt(row)->setValidator(plainValidator(*volumeRows[row].value, this));
        editAt(row)->setStyleSheet(pageEditStyle);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray,QByteArray)));

    setFontSize();
}

// The mappers have no parent; the dialog owns them.
SystemControl::~SystemControl()
{
    delete sliderMapper;
    delete editMapper;
    delete ui;
}

MyLineEdit *SystemControl::editAt(int index) const
{
    MyLineEdit *const edits[rowCount] = { ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3,
                                          ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6 };
    return validRow(index) ? edits[index] : nullptr;
}

HSlider *SystemControl::sliderAt(int index) const
{
    HSlider *const sliders[rowCount] = { ui->horizontalSlider_1, ui->horizontalSlider_2, ui->horizontalSlider_3,
                                         ui->horizontalSlider_4, ui->horizontalSlider_5, ui->horizontalSlider_6 };
    return validRow(index) ? sliders[index] : nullptr;
}

void SystemControl::sendRow(int row)
{
    sendParamFrame(this, FrameParam, ModuleSystem, volumeRows[row].parameter, *volumeRows[row].value);
}

// The panel pulls its master volume down to a lowered maximum.
void SystemControl::sendMaximum(int row)
{
    sendRow(row);
    emit Max_VOL_Change(row);
}

// An edit that would put a power-on volume above its maximum is refused outright: nothing
// is sent and the edit shows the stored value again, as a refresh does.
void SystemControl::Edit_slot(int num)
{
    if (!validRow(num))
        return;
    settingSlider = true;
    const VolumeRow &row = volumeRows[num];
    const int v = editAt(num)->text().toInt();
    const int q = editAt(row.paired)->text().toInt();
    const bool breaksRule = isMaximumRow(num) ? v < q : v > q;
    if (breaksRule) {
        editAt(num)->setText(shownText(*row.value));
    } else {
        *row.value = v;
        sliderAt(num)->setValue(v);
        if (!refreshing)
            isMaximumRow(num) ? sendMaximum(num) : sendRow(num);
    }
    settingSlider = false;
}

void SystemControl::Slider_slot(int num)
{
    if (settingSlider || !validRow(num))
        return;
    if (isMaximumRow(num))
        maximumSliderMoved(num);
    else
        powerOnSliderMoved(num);
}

// A maximum slider drags the power-on value down with it; only the maximum is sent.
void SystemControl::maximumSliderMoved(int num)
{
    const VolumeRow &row = volumeRows[num];
    const int v = sliderAt(num)->value();
    const int p = sliderAt(row.paired)->value();
    *row.value = v;
    if (v <= p && !pullingPowerOn) {
        pullingPowerOn = true;
        sliderAt(row.paired)->setValue(v);
        pullingPowerOn = false;
    }
    editAt(num)->setText(QString::number(*row.value));
    if (!refreshing)
        sendMaximum(num);
}

// A power-on slider stops at its maximum, and the maximum is sent as the power-on value.
void SystemControl::powerOnSliderMoved(int num)
{
    if (clampingPowerOn)
        return;
    const VolumeRow &row = volumeRows[num];
    const int v = sliderAt(num)->value();
    const int m = sliderAt(row.paired)->value();
    if (v < m || pullingPowerOn) {
        *row.value = v;
    } else {
        clampingPowerOn = true;
        *row.value = m;
        sliderAt(num)->setValue(m);
        clampingPowerOn = false;
    }
    editAt(num)->setText(QString::number(*row.value));
    if (!refreshing && !pullingPowerOn)
        sendRow(num);
}

void SystemControl::MuteOnOffCheckedChanged_slot(bool checked)
{
    systemMute = checked ? switchOn : 0;
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleSystem, muteParameter, systemMute);
}

void SystemControl::LockOnOffCheckedChanged_slot(bool checked)
{
    panelLock = checked ? switchOn : 0;
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleSystem, lockParameter, panelLock);
}

// The reset is an exchange of its own, the follow-up reading the restored parameters
// back included: refused, as the mode buttons are, while another one is under way. The
// confirmation runs an event loop of its own, so the panel is asked again after it.
void SystemControl::on_pushButton_reset_clicked()
{
    if (refreshing || busyFlag)
        return;
    if (prompt->showMessage(Message::ConfirmFactoryReset) != 1)
        return;
    if (busyFlag)
        return;
    emit factoryResetRequested();
}

// The store's values are shown as they stand, a power-on volume above its maximum
// included: the slider rules (a maximum drags its power-on volume down, a power-on
// volume stops at its maximum) are for the user's moves, and a refresh writes nothing.
void SystemControl::refresh()
{
    refreshing = true;
    settingSlider = true;
    for (int row = 0; row < rowCount; ++row) {
        sliderAt(row)->setValue(shownValue(*volumeRows[row].value));
        editAt(row)->setText(shownText(*volumeRows[row].value));
    }
    settingSlider = false;
    ui->widget_mute->setChecked(systemMute != 0);
    ui->widget_mute->ChangeBug();
    ui->widget_lock->setChecked(panelLock != 0);
    ui->widget_lock->ChangeBug();
    refreshing = false;
}

void SystemControl::retranslate()
{
    setWindowTitle(QLabel::tr("系统设置"));
    QLabel *const captions[rowCount] = { ui->label_8, ui->label_7, ui->label_6, ui->label_5, ui->label_4, ui->label };
    for (int row = 0; row < rowCount; ++row)
        captions[row]->setText(QLabel::tr(volumeRows[row].caption));
    ui->label_2->setText(QLabel::tr("音量管理"));
    ui->label_3->setText(QLabel::tr("静音："));
    ui->label_13->setText(QLabel::tr("面板锁："));
    ui->pushButton_reset->setText(QLabel::tr("恢复出厂设置"));
}

// Without a screen the form's fonts stay.
void SystemControl::setFontSize()
{
    if (!QGuiApplication::primaryScreen())
        return;
    const QFont captionFont = panelFont(192, 10);
    for (QLabel *label : { ui->label_8, ui->label_7, ui->label_6, ui->label_5, ui->label_4, ui->label,
                           ui->label_3, ui->label_13, ui->label_2 })
        label->setFont(captionFont);
    const QFont switchFont = panelFont(192, 10, QFont::Bold);
    ui->widget_mute->setFontSize(switchFont);
    ui->widget_lock->setFontSize(switchFont);
    const QFont editFont = panelFont(213, 9);
    for (int row = 0; row < rowCount; ++row)
        editAt(row)->setFont(editFont);
    ui->label_2->setFont(panelFont(160, 12));
}
