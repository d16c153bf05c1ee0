#include "maincontrol.h"
#include "ui_maincontrol.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/parameterimage.h"
#include "data/storeranges.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "promptdialog.h"
#include "promptmessages.h"
#include "systemcontrol.h"
#include "widgets/signalmapperhelper.h"
#include "widgets/stylesheetupdate.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSignalMapper>
#include <QTimer>

namespace {
constexpr int columnCount = 3;
constexpr int modeCount = 8;
constexpr int closeDelayMs = 200;

const QChar glyphSoundOn(0xE60E);
const QChar glyphSoundOff(0xE54B);
const QChar glyphSave(0xE614);
const QChar glyphRecall(0xE73C);
const QChar glyphSystem(0xE67B);

const QString statusWaitStyle = QStringLiteral("color: rgb(255,140,0);");
const QString statusOnStyle = QStringLiteral("color:#00EE00;");
const QString linkOnPicture = QStringLiteral("border-image: url(:/Image/img/on.png);");

// One master volume column: its store value, its ceiling and its address at the unit.
struct MasterColumn
{
    int *volume;
    const int *maximum;
    int module;
    int parameter;
};

const MasterColumn masterColumns[columnCount] = {
    { &musicVolume, &musicMaxVolume, ModuleMusic, 0x06 },
    { &micVolume, &micMaxVolume, ModuleMic, 0x07 },
    { &effectVolume, &effectMaxVolume, ModuleEffect, 0x1A },
};

bool validColumn(int column)
{
    return column >= 0 && column < columnCount;
}

// What the user is told at the end of a save.
struct SaveOutcome
{
    DataFileWrite result;
    Message message;
};

const SaveOutcome saveOutcomes[] = {
    { DataFileWrite::Written, Message::DataSaved },
    { DataFileWrite::NotCreated, Message::DataNotCreated },
    { DataFileWrite::NotWritten, Message::DataNotWritten },
};

// A saved file is 253 bytes; one byte more is accepted and ignored.
bool parameterFileSize(qint64 size)
{
    return size == ParameterFileSize || size == ParameterFileSize + 1;
}
} // namespace

MainControl::MainControl(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainControl)
{
    ui->setupUi(this);

    systemControl = new SystemControl;
    systemControl->setModal(true);
    connect(systemControl, SIGNAL(ChangeLanguage(int)), this, SIGNAL(ChangeLanguage(int)));
    connect(systemControl, SIGNAL(Max_VOL_Change(int)), this, SLOT(Max_VOL_Change(int)));
    connect(systemControl, &SystemControl::factoryResetRequested, this, &MainControl::factoryResetRequested);

    setFontSize();

    muteMapper = new QSignalMapper;
    modeMapper = new QSignalMapper;
    sliderMapper = new QSignalMapper;
    editMapper = new QSignalMapper;
    for (int i = 0; i < modeCount; ++i) {
        modeButton(i)->setStyleSheet(pageButtonStyle);
        signalMapperHelper.mapClicked(modeButton(i), modeMapper, i);
    }
    connect(modeMapper, SIGNAL(mapped(int)), this, SLOT(button_mode_slot(int)));
    for (int i = 0; i < columnCount; ++i) {
        signalMapperHelper.mapClicked(muteButtonAt(i), muteMapper, i);
        signalMapperHelper.mapSliderValueChanged(sliderAt(i), sliderMapper, i);
    }
    connect(muteMapper, SIGNAL(mapped(int)), this, SLOT(button_volume_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    CommunicationThread *link = CommunicationThread::instance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), link, SLOT(init(int)));
    closeTimer = new QTimer(this);
    closeTimer->setSingleShot(true);
    connect(closeTimer, SIGNAL(timeout()), link, SLOT(Close()));

    for (int i = 0; i < columnCount; ++i) {
        signalMapperHelper.mapEditingFinished(editAt(i), editMapper, i);
        editAt(i)->setValidator(plainValidator(*masterColumns[i].volume, this));
        editAt(i)->setStyleSheet(pageEditStyle);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));

    prompt = new PromptDialog(QLabel::tr("错误提示"), QLabel::tr("错误文本"), PromptError, this);
    ui->pushButton_ChEn->setVisible(false);
}

// The settings dialog and the mappers have no parent; the panel owns them.
MainControl::~MainControl()
{
    delete systemControl;
    delete muteMapper;
    delete modeMapper;
    delete sliderMapper;
    delete editMapper;
    delete ui;
}

QPushButton *MainControl::muteButtonAt(int index) const
{
    QPushButton *const buttons[columnCount] = { ui->pushButton_4, ui->pushButton_5, ui->pushButton_6 };
    return validColumn(index) ? buttons[index] : nullptr;
}

QPushButton *MainControl::modeButton(int index) const
{
    QPushButton *const buttons[modeCount] = { ui->mode_1, ui->mode_2, ui->mode_3, ui->mode_4,
                                              ui->mode_5, ui->mode_6, ui->mode_7, ui->mode_8 };
    return index >= 0 && index < modeCount ? buttons[index] : nullptr;
}

QSlider *MainControl::sliderAt(int index) const
{
    QSlider *const sliders[columnCount] = { ui->verticalSlider_1, ui->verticalSlider_2, ui->verticalSlider_3 };
    return validColumn(index) ? sliders[index] : nullptr;
}

MyLineEdit *MainControl::editAt(int index) const
{
    MyLineEdit *const edits[columnCount] = { ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3 };
    return validColumn(index) ? edits[index] : nullptr;
}

void MainControl::resizeEvent(QResizeEvent *)
{
    squareConnectButton();
}

void MainControl::showEvent(QShowEvent *)
{
    squareConnectButton();
}

void MainControl::squareConnectButton()
{
    const QRect r = ui->pushButton_conn->geometry();
    const int w = r.width();
    const int h = r.height();
    if (w < h)
        ui->pushButton_conn->setGeometry(r.x(), r.y() + (h - w) / 2, w, w);
    else
        ui->pushButton_conn->setGeometry(r.x() + (w - h) / 2, r.y(), h, h);
}

void MainControl::setLinkLook(const QString &buttonStyle, const QString &text, const QString &textStyle)
{
    ui->pushButton_conn->setStyleSheet(buttonStyle);
    ui->label_conn->setText(text);
    ui->label_conn->setStyleSheet(textStyle);
    squareConnectButton();
}

void MainControl::showNotConnected()
{
    setLinkLook(styleLinkOff, QLabel::tr("设备未连接"), statusWaitStyle);
}

void MainControl::showDisconnected()
{
    setLinkLook(styleLinkOff, QLabel::tr("设备已断开"), statusWaitStyle);
}

void MainControl::showConnected()
{
    setLinkLook(linkOnPicture, QLabel::tr("已连接"), statusOnStyle);
}

// Only the serial link is the user's to open and close; a network link opened
// elsewhere is left alone.
void MainControl::on_pushButton_conn_clicked()
{
    CommunicationThread *link = CommunicationThread::instance();
    const int type = link->linkType;
    if (type != CommunicationThread::LinkNone && type != CommunicationThread::LinkSerial)
        return;
    if (busyFlag)
        return;
    busyFlag = true;
    if (link->connected) {
        sendHostStateFrame(this, HostOffline);
        emit disconnectRequested();
        busyFlag = false;
        // The sign-off leaves first; the link closes once it had time to go out.
        closeTimer->start(closeDelayMs);
        showDisconnected();
        return;
    }
    // A close still due for the link ended before must not end the one opened now.
    closeTimer->stop();
    ui->pushButton_conn->setStyleSheet(styleLinkOff);
    ui->label_conn->setText(QLabel::tr("请稍后......"));
    ui->label_conn->setStyleSheet(statusWaitStyle);
    // busyFlag stays set until the central view has finished or failed the connection.
    emit CommunicationStart(CommunicationThread::LinkSerial);
}

void MainControl::sendVolume(int column)
{
    const MasterColumn &c = masterColumns[column];
    sendParamFrame(this, FrameParam, c.module, c.parameter, *c.volume);
}

void MainControl::showMuteGlyph(int column, bool soundOn)
{
    QPushButton *button = muteButtonAt(column);
    button->setFont(iconFont);
    button->setText(soundOn ? glyphSoundOn : glyphSoundOff);
}

// Mute sends 0 and remembers the volume; the next press sends the remembered volume
// back as it was, even above a maximum lowered meanwhile, and edit and slider show it as
// a refresh does.
void MainControl::button_volume_slot(int num)
{
    if (!validColumn(num))
        return;
    const MasterColumn &c = masterColumns[num];
    int &remembered = mutedVolume[num];
    showMuteGlyph(num, remembered != 0);
    settingSlider = true;
    if (remembered != 0) {
        *c.volume = remembered;
        remembered = 0;
    } else {
        remembered = *c.volume;
        *c.volume = 0;
    }
    editAt(num)->setText(shownText(*c.volume));
    sliderAt(num)->setValue(*c.volume);
    if (!refreshing)
        sendVolume(num);
    settingSlider = false;
}

void MainControl::Slider_slot(int num)
{
    if (settingSlider || !validColumn(num))
        return;
    const MasterColumn &c = masterColumns[num];
    const int v = sliderAt(num)->value();
    if (*c.maximum < v) {
        // Putting the slider back runs this slot again with the stored volume.
        sliderAt(num)->setValue(*c.volume);
        return;
    }
    showMuteGlyph(num, v != 0);
    *c.volume = v;
    editAt(num)->setText(QString::number(v));
    mutedVolume[num] = 0;
    if (!refreshing && !maxChanging)
        sendVolume(num);
}

// A refused volume sends nothing; the edit shows the stored one again, as a refresh does.
void MainControl::Edit_slot(int num)
{
    if (!validColumn(num))
        return;
    const MasterColumn &c = masterColumns[num];
    const int v = editAt(num)->text().toInt();
    if (*c.maximum < v) {
        editAt(num)->setText(shownText(*c.volume));
        return;
    }
    showMuteGlyph(num, v != 0);
    settingSlider = true;
    *c.volume = v;
    sliderAt(num)->setValue(v);
    mutedVolume[num] = 0;
    if (!refreshing)
        sendVolume(num);
    settingSlider = false;
}

// A muted column is left alone: its remembered volume comes back unchanged.
void MainControl::Max_VOL_Change(int num)
{
    maxChanging = true;
    if (validColumn(num)) {
        const MasterColumn &c = masterColumns[num];
        if (*c.maximum < *c.volume)
            sliderAt(num)->setValue(*c.maximum);
    }
    maxChanging = false;
}

void MainControl::on_pushButton_ChEn_clicked()
{
    if (languageIndex == 0) {
        languageIndex = 1;
        ui->pushButton_ChEn->setText(QStringLiteral("Chinese"));
    } else {
        languageIndex = 0;
        ui->pushButton_ChEn->setText(QStringLiteral("英文"));
    }
    emit ChangeLanguage(languageIndex);
}

void MainControl::setActionTexts()
{
    ui->pushButton_save->setText(glyphSave + QLabel::tr(" 上传数据到电脑"));
    ui->pushButton_outDevice->setText(glyphRecall + QLabel::tr(" 导出数据到设备"));
    ui->pushButton_systemSet->setText(glyphSystem + QLabel::tr(" 系统设置"));
}

// A process without a screen keeps the form's fonts.
void MainControl::setFontSize()
{
    const bool scaled = scaleToScreen(iconFont, 192, 10);
    for (QPushButton *button : { ui->pushButton_save, ui->pushButton_outDevice, ui->pushButton_systemSet })
        button->setFont(iconFont);
    setActionTexts();
    if (!scaled)
        return;
    ui->label_conn->setFont(panelFont(160, 12));
    const QFont small = panelFont(192, 10);
    for (QWidget *w : std::initializer_list<QWidget *> { ui->pushButton_ChEn, ui->label_1, ui->label_2, ui->label_3 })
        w->setFont(small);
}

void MainControl::highlightMode()
{
    // currentMode comes from the unit's uploads: only a mode the panel has is lit.
    for (int i = 0; i < modeCount; ++i)
        setStyleSheetIfChanged(modeButton(i), i == currentMode ? styleSelectedButton : styleNormalButton);
}

// The edit and the slider show the stored volume, even one above the column's maximum:
// that is what the unit plays, and the maximum only limits what the user sets. One past
// the slider's end shows as that end and stays stored as it is. A refresh that brings
// another volume ends a mute.
void MainControl::showVolume(int column)
{
    const int v = shownValue(*masterColumns[column].volume);
    if (sliderAt(column)->value() != v)
        mutedVolume[column] = 0;
    settingSlider = true;
    sliderAt(column)->setValue(v);
    settingSlider = false;
    editAt(column)->setText(QString::number(v));
}

void MainControl::refresh()
{
    systemControl->refresh();
    refreshing = true;
    for (int i = 0; i < columnCount; ++i)
        showVolume(i);
    highlightMode();
    for (int i = 0; i < columnCount; ++i)
        showMuteGlyph(i, *masterColumns[i].volume != 0);
    refreshing = false;
}

void MainControl::retranslate()
{
    ui->pushButton_ChEn->setText(languageIndex != 0 ? QStringLiteral("Chinese") : QStringLiteral("英文"));
    ui->label_conn->setText(CommunicationThread::instance()->connected ? QLabel::tr("已连接")
                                                                       : QLabel::tr("设备未连接"));
    ui->label_1->setText(tr("音乐"));
    ui->label_2->setText(tr("话筒"));
    ui->label_3->setText(tr("效果"));
    ui->groupBox->setTitle(QLabel::tr("模式加载"));
    for (int i = 0; i < modeCount; ++i) {
        if (languageIndex == 0)
            modeButton(i)->setText(QStringLiteral("模式") + QString::number(i + 1));
        else if (languageIndex == 1)
            modeButton(i)->setText(QStringLiteral("Mode\n") + QString::number(i + 1));
    }
    setActionTexts();
    systemControl->retranslate();
}

// The central view loads the mode: the recall is an exchange of its own.
void MainControl::button_mode_slot(int index)
{
    if (busyFlag || refreshing || !modeButton(index))
        return;
    emit modeRecallRequested(index);
}

// A save is no exchange: it leaves busyFlag to whoever holds it. The dialogs are modal,
// so nothing can be started from the panel meanwhile, while an exchange under way can
// end behind them and free the panel.
void MainControl::on_pushButton_save_clicked()
{
    const QString name = QFileDialog::getSaveFileName(this, QLabel::tr("保存数据"), QStringLiteral("data"),
                                                      tr("Olvex Files(*.ov)"));
    if (!name.isEmpty())
        saveDataFile(name);
}

void MainControl::saveDataFile(const QString &name)
{
    const QByteArray image = allDataToBytes();
    VDEBUG << "导出数据大小：" << image.size();
    if (!parameterFileSize(image.size())) {
        QMessageBox::information(this, QString(), QLabel::tr("数据保存中，出现未知错误!"), QMessageBox::Ok,
                                 QMessageBox::NoButton);
        return;
    }
    // Success is told only once the file is complete on disk; any failure says so and
    // leaves a file already at that name as it was.
    const DataFileWrite result = writeDataFile(name, image);
    for (const SaveOutcome &outcome : saveOutcomes) {
        if (outcome.result == result)
            prompt->showMessage(outcome.message);
    }
}

// A recall beside another exchange would have the unit's answers to that one stored
// over the file, or the file downloaded over what that one is reading back: it is
// refused, as the mode buttons are, and holds the panel busy while it runs.
void MainControl::on_pushButton_outDevice_clicked()
{
    if (busyFlag)
        return;
    busyFlag = true;
    const QString name = QFileDialog::getOpenFileName(this, QLabel::tr("打开数据"), QString(),
                                                      tr("Olvex Files(*.ov)"));
    if (!name.isEmpty())
        downloadDataFile(name);
    busyFlag = false;
}

void MainControl::recallDataFile(const QString &name)
{
    if (busyFlag)
        return;
    busyFlag = true;
    downloadDataFile(name);
    busyFlag = false;
}

// The file is only read: a write-protected file recalls as well as any other, and a
// name that does not exist is not created.
void MainControl::downloadDataFile(const QString &name)
{
    recallBuffer = readDataFile(name);
    if (!parameterFileSize(recallBuffer.size())) {
        QMessageBox::information(this, QString(), QLabel::tr("数据错误，请核对数据!"), QMessageBox::Ok,
                                 QMessageBox::NoButton);
        recallBuffer.clear();
        return;
    }
    // The store takes a copy: recallBuffer keeps the whole file until the next recall.
    QByteArray image = recallBuffer;
    bytesToAllData(image);
    // Another program or a damaged disk can write any byte: what the controls could
    // not show is brought into their range before the download, so the unit, the store
    // and the panel hold the same values. Everything a control shows comes back as it
    // was saved, on/off bytes and volumes above their maximum included.
    holdRecalledStore();
    emit CommunicationWrite(buildExpected(0, AckFullDownload, -1, -1),
                            buildFrame(FrameFullDownload, -1, -1, -1, -1, -1, -1, -1, -1));
    emit refreshData();
    prompt->showMessage(Message::FileRecalled);
}

void MainControl::on_pushButton_systemSet_clicked()
{
    systemControl->exec();
}
