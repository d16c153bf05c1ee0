/*
 * Keeps four store values in step with their edits and sliders, the chart's crossover handles and
 * the unit. Signal mappers turn each control's signal into a row number, and the slot for it
 * stores the value, updates the other control, moves the handle if the row is a cut, and sends one
 * parameter. refresh runs the other way, from the store to the controls, and sends nothing. The
 * flags settingSlider, refreshing and chartUpdate keep a change made by code from being handled as
 * user input.
 */
#include "pages/subwooferout.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pagechart.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "ui_subwooferout.h"
#include "widgets/signalmapperhelper.h"

#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int rowCount = 4;
// Rows 0 and 1 are the cuts (frequency indexes, the chart's handles 0 and 1), rows 2
// and 3 the volumes. The volume rows send parameter 5 before 4.
int *const rowGlobals[rowCount] = { &subLowCut, &subHighCut, &subVolume, &subMicVolume };
constexpr int rowParameters[rowCount] = { 2, 3, 5, 4 };
constexpr int invertParameter = 6;
constexpr int invertOn = 255;

bool isCut(int row)
{
    return row == 0 || row == 1;
}
} // namespace

SubwooferOut::SubwooferOut(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SubwooferOut)
{
    // The form comes first: the styling and the row loop below work on widgets that setupUi
    // creates.
    ui->setupUi(this);
    applyPageStyles(this, pageSliderStyle);
    // Both states get the same colours, so the text, 0 or 180, has to tell them apart.
    ui->widget_ONOFF->setBgColor(QColor(198, 223, 245), QColor(198, 223, 245));
    ui->widget_ONOFF->setSliderColor(QColor(100, 184, 255), QColor(100, 184, 255));
    ui->widget_ONOFF->setTextColor(QColor(0, 151, 251), QColor(0, 151, 251));
    ui->widget_ONOFF->setText(QStringLiteral("0"), QStringLiteral("180"));
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    for (int row = 0; row < rowCount; ++row) {
        // The range is looked up by the variable's address, so the global itself is passed and
        // never a copy.
        editAt(row)->setValidator(isCut(row) ? hertzValidator(*rowGlobals[row], this)
                                             : plainValidator(*rowGlobals[row], this));
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));
}

SubwooferOut::~SubwooferOut()
{
    // The form object is no QObject and must be deleted here, while the mappers and validators are
    // children of the page and go with it.
    delete ui;
}

MyLineEdit *SubwooferOut::editAt(int row) const
{
    // The order must match rowGlobals and rowParameters, since the row number is all that links
    // them.
    MyLineEdit *const edits[rowCount] = { ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4 };
    return row >= 0 && row < rowCount ? edits[row] : nullptr;
}

HSlider *SubwooferOut::sliderAt(int row) const
{
    HSlider *const sliders[rowCount] = { ui->horizontalSlider_1, ui->horizontalSlider_2,
                                         ui->horizontalSlider_3, ui->horizontalSlider_4 };
    return row >= 0 && row < rowCount ? sliders[row] : nullptr;
}

// The edit text of a row from the store: a cut in hertz, a volume as it is.
void SubwooferOut::showRow(int row)
{
    const int value = shownValue(*rowGlobals[row]);
    editAt(row)->setText(isCut(row) ? QString::number(indexToHz(value)) + QStringLiteral("Hz")
                                    : QString::number(value));
}

// For cut rows only, because the row is passed on as the handle number: row 2 or 3 would select
// the low-pass handle.
void SubwooferOut::moveHandle(int row)
{
    moveChartHandle(ChannelSub, row, indexToHz(*rowGlobals[row]));
}

// A typed cut snaps to the unit's scale; a typed volume keeps its text.
void SubwooferOut::Edit_slot(int num)
{
    // setValue below triggers Slider_slot, which would send the parameter a second time. The guard
    // restores the earlier value on every return, so a call from within another guarded step does
    // not lift that guard.
    QScopedValueRollback<bool> guard(settingSlider, true);
    MyLineEdit *edit = editAt(num);
    if (!edit)
        return;
    int value = 0;
    const QString text = isCut(num) ? withoutUnit(edit->text(), QStringLiteral("Hz")) : edit->text();
    // Unreadable text leaves the store, the slider and the unit as they were.
    if (!readEditInt(edit, text, &value))
        return;
    *rowGlobals[num] = isCut(num) ? hzToIndex(value) : value;
    sliderAt(num)->setValue(*rowGlobals[num]);
    if (isCut(num)) {
        showRow(num);
        moveHandle(num);
    }
    if (refreshing)
        return;
    sendParamFrame(this, FrameParam, ModuleSub, rowParameters[num], *rowGlobals[num]);
    // The entered text stands now: leaving the field enters nothing a second time.
    edit->clearFocus();
}

void SubwooferOut::Slider_slot(int num)
{
    if (settingSlider || chartUpdate)
        return;
    HSlider *slider = sliderAt(num);
    if (!slider)
        return;
    *rowGlobals[num] = slider->value();
    // The store is written first because moveHandle and showRow read the global, not the slider.
    if (isCut(num))
        moveHandle(num);
    showRow(num);
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleSub, rowParameters[num], *rowGlobals[num]);
}

void SubwooferOut::OnOffCheckedChanged_slot(bool checked)
{
    // The stored number is also the one sent, so on is 255 and not 1.
    subInvert = checked ? invertOn : 0;
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleSub, invertParameter, subInvert);
}

void SubwooferOut::refresh()
{
    QScopedValueRollback<bool> refreshGuard(refreshing, true);
    QScopedValueRollback<bool> chartGuard(chartUpdate, true);
    // Without this guard a slider that limits a value to its own range would write the limited
    // value back into the store.
    QScopedValueRollback<bool> sliderGuard(settingSlider, true);
    // Not moveHandle, which would also select a handle on the chart.
    setChartCrossover(ChannelSub, 0, indexToHz(shownValue(subLowCut)));
    setChartCrossover(ChannelSub, 1, indexToHz(shownValue(subHighCut)));
    for (int row = 0; row < rowCount; ++row) {
        sliderAt(row)->setValue(shownValue(*rowGlobals[row]));
        showRow(row);
    }
    ui->widget_ONOFF->setChecked(subInvert != 0);
    ui->widget_ONOFF->ChangeBug();
}

void SubwooferOut::retranslate()
{
    // The texts are looked up in QLabel's translation context, so a changed source text no longer
    // matches its entry there.
    ui->label_2->setText(QLabel::tr("超低低切："));
    ui->label_3->setText(QLabel::tr("超低高切："));
}
