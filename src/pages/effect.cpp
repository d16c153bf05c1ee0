#include "pages/effect.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"
#include "pages/pagechart.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "ui_effect.h"
#include "widgets/signalmapperhelper.h"

#include <QScopedValueRollback>
#include <QSignalMapper>
#include <QStackedLayout>

namespace {
constexpr int rowCount = 4;
// Rows: reverb low cut, reverb high cut (both hidden), effect low cut, effect high cut.
// Low cuts hold frequency indexes; high cuts hold (kHz - 4) x 100, 10 Hz a step.
int *const rowGlobals[rowCount] = { &revLowCut, &revHighCut, &echoLowCut, &echoHighCut };
constexpr int rowParameters[rowCount] = { 2, 3, 4, 5 };

bool isKilohertz(int row)
{
    return row == 1 || row == 3;
}

// The chart handle a row moves (0 high-pass, 1 low-pass); -1 for none.
int chartHandle(int row)
{
    return row == 2 ? 0 : row == 3 ? 1 : -1;
}

int rowHz(int row, int value)
{
    return isKilohertz(row) ? highCutToHz(value) : indexToHz(value);
}
} // namespace

Effect::Effect(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Effect)
{
    ui->setupUi(this);
    // The mode pages' sheets set every slider property this page's sheet sets.
    applyPageStyles(this, effectSliderStyle);
    modePage1 = new mode_effect1(ui->widget);
    modePage2 = new mode_effect2(ui->widget);
    modeStack = new QStackedLayout(ui->widget);
    modeStack->addWidget(modePage1);
    modeStack->addWidget(modePage2);
    modeStack->setCurrentWidget(modePage1);

    modeMapper = new QSignalMapper(this);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    signalMapperHelper.mapClicked(ui->pushButton_Echo_Echo, modeMapper, EffectModeEchoEcho);
    signalMapperHelper.mapClicked(ui->pushButton_Echo_Rev, modeMapper, EffectModeEchoRev);
    connect(modeMapper, SIGNAL(mapped(int)), this, SLOT(button_mode_slot(int)));
    // The hidden reverb high cut has no validator.
    ui->lineEdit_REV_LCUT->setValidator(hertzValidator(revLowCut, this));
    ui->lineEdit_ECHO_LCUT->setValidator(hertzValidator(echoLowCut, this));
    ui->lineEdit_ECHO_HCUT->setValidator(kilohertzValidator(echoHighCut, this));
    for (int row = 0; row < rowCount; ++row) {
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             ui->horizontalSlider_REV_LCUT, ui->horizontalSlider_REV_HCUT, ui->label_REV_HCUT,
             ui->label_REV_LCUT, ui->lineEdit_REV_HCUT, ui->lineEdit_REV_LCUT })
        hidden->setVisible(false);
}

Effect::~Effect()
{
    delete ui;
}

MyLineEdit *Effect::editAt(int row) const
{
    MyLineEdit *const edits[rowCount] = { ui->lineEdit_REV_LCUT, ui->lineEdit_REV_HCUT,
                                          ui->lineEdit_ECHO_LCUT, ui->lineEdit_ECHO_HCUT };
    return row >= 0 && row < rowCount ? edits[row] : nullptr;
}

HSlider *Effect::sliderAt(int row) const
{
    HSlider *const sliders[rowCount] = { ui->horizontalSlider_REV_LCUT, ui->horizontalSlider_REV_HCUT,
                                         ui->horizontalSlider_ECHO_LCUT, ui->horizontalSlider_ECHO_HCUT };
    return row >= 0 && row < rowCount ? sliders[row] : nullptr;
}

void Effect::showModeButtons()
{
    ui->pushButton_Echo_Echo->setStyleSheet(styleNormalButton);
    ui->pushButton_Echo_Rev->setStyleSheet(styleNormalButton);
    if (effectMode == EffectModeEchoEcho) {
        ui->pushButton_Echo_Echo->setStyleSheet(styleSelectedButton);
        modeStack->setCurrentWidget(modePage1);
    } else if (effectMode == EffectModeEchoRev) {
        ui->pushButton_Echo_Rev->setStyleSheet(styleSelectedButton);
        modeStack->setCurrentWidget(modePage2);
    }
}

// The unit answers a mode change with the ten values of the mode; the dispatcher
// stores them and refreshes this tab, so the new mode page shows old values until then.
void Effect::button_mode_slot(int num)
{
    if (num == effectMode || (num != EffectModeEchoEcho && num != EffectModeEchoRev))
        return;
    effectMode = num;
    showModeButtons();
    if (!refreshing)
        emit CommunicationWrite(buildExpected(1, AckEffectMode, ModuleEffect, EffectModeCommand),
                                buildFrame(FrameEffectMode, EffectModeCommand, effectMode, -1, -1, -1, -1, -1, -1));
}

// A low cut is read in hertz (the whole text), a high cut in kilohertz without its unit.
bool Effect::readRow(int row, int *value) const
{
    const MyLineEdit *edit = editAt(row);
    if (!isKilohertz(row)) {
        int hz = 0;
        if (!readEditInt(edit, edit->text(), &hz))
            return false;
        *value = hzToIndex(hz);
        return true;
    }
    return readKilohertz(edit, withoutUnit(edit->text(), QStringLiteral("KHz")), value);
}

void Effect::showRow(int row)
{
    const int value = shownValue(*rowGlobals[row]);
    editAt(row)->setText(isKilohertz(row) ? kilohertzText(value)
                                          : QString::number(indexToHz(value)) + QStringLiteral("Hz"));
}

void Effect::moveHandle(int row)
{
    if (chartHandle(row) >= 0)
        moveChartHandle(ChannelEffect, chartHandle(row), rowHz(row, *rowGlobals[row]));
}

void Effect::Edit_slot(int num)
{
    QScopedValueRollback<bool> guard(settingSlider, true);
    int value = 0;
    if (!editAt(num) || !readRow(num, &value))
        return;
    *rowGlobals[num] = value;
    sliderAt(num)->setValue(value);
    showRow(num);
    moveHandle(num);
    if (refreshing)
        return;
    sendParamFrame(this, FrameParam16, ModuleEffect, rowParameters[num], value);
    // The entered text stands now: leaving the field enters nothing a second time.
    editAt(num)->clearFocus();
}

void Effect::Slider_slot(int num)
{
    if (settingSlider)
        return;
    HSlider *slider = sliderAt(num);
    if (!slider)
        return;
    *rowGlobals[num] = slider->value();
    showRow(num);
    moveHandle(num);
    if (!refreshing)
        sendParamFrame(this, FrameParam16, ModuleEffect, rowParameters[num], *rowGlobals[num]);
}

// A mode the page does not know leaves the shown mode page as it is, unrefreshed.
void Effect::refresh()
{
    QScopedValueRollback<bool> refreshGuard(refreshing, true);
    QScopedValueRollback<bool> sliderGuard(settingSlider, true);
    showModeButtons();
    if (effectMode == EffectModeEchoEcho)
        modePage1->refresh();
    else if (effectMode == EffectModeEchoRev)
        modePage2->refresh();
    for (int row = 0; row < rowCount; ++row)
        sliderAt(row)->setValue(shownValue(*rowGlobals[row]));
    showRow(2);
    showRow(3);
    setChartCrossover(ChannelEffect, 0, rowHz(2, shownValue(echoLowCut)));
    setChartCrossover(ChannelEffect, 1, rowHz(3, shownValue(echoHighCut)));
}

void Effect::retranslate()
{
    ui->label_REV_LCUT->setText(QLabel::tr("混响低切："));
    ui->label_REV_HCUT->setText(QLabel::tr("混响高切："));
    ui->label_ECHO_LCUT->setText(QLabel::tr("效果低切："));
    ui->label_ECHO_HCUT->setText(QLabel::tr("效果高切："));
    ui->label->setText(QLabel::tr("效果模式："));
}
