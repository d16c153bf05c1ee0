#include "pages/centreout.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "ui_centreout.h"
#include "widgets/signalmapperhelper.h"

#include <QIntValidator>
#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int rowCount = 2;
// Store globals and parameters (module 6) of the volume rows.
int *const rowGlobals[rowCount] = { &centreMusicVolume, &centreMicVolume };
constexpr int rowParameters[rowCount] = { 2, 3 };
constexpr int effectInParameter = 4;
// The unit's on value of the effect feed.
constexpr int effectInOn = 71;
} // namespace

CentreOut::CentreOut(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CentreOut)
{
    ui->setupUi(this);
    applyPageStyles(this, pageSliderStyle);
    applySwitchLook(ui->widget_ONOFF);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    auto *volumeRange = new QIntValidator(0, 80, this);
    for (int row = 0; row < rowCount; ++row) {
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
        editAt(row)->setValidator(volumeRange);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));
}

CentreOut::~CentreOut()
{
    delete ui;
}

MyLineEdit *CentreOut::editAt(int row) const
{
    MyLineEdit *const edits[rowCount] = { ui->lineEdit_1, ui->lineEdit_2 };
    return row >= 0 && row < rowCount ? edits[row] : nullptr;
}

HSlider *CentreOut::sliderAt(int row) const
{
    HSlider *const sliders[rowCount] = { ui->horizontalSlider_1, ui->horizontalSlider_2 };
    return row >= 0 && row < rowCount ? sliders[row] : nullptr;
}

// The edit keeps the text as typed.
void CentreOut::Edit_slot(int num)
{
    // Clearing the focus below makes a focused edit report editingFinished once more;
    // that nested call finds settingSlider set and must not send the value again.
    if (settingSlider)
        return;
    QScopedValueRollback<bool> guard(settingSlider, true);
    MyLineEdit *edit = editAt(num);
    int value = 0;
    if (!edit || !readEditInt(edit, edit->text(), &value))
        return;
    *rowGlobals[num] = value;
    sliderAt(num)->setValue(value);
    if (refreshing)
        return;
    sendParamFrame(this, FrameParam, ModuleCentre, rowParameters[num], value);
    edit->clearFocus();
}

void CentreOut::Slider_slot(int num)
{
    if (settingSlider)
        return;
    HSlider *slider = sliderAt(num);
    if (!slider)
        return;
    *rowGlobals[num] = slider->value();
    editAt(num)->setText(QString::number(slider->value()));
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleCentre, rowParameters[num], *rowGlobals[num]);
}

void CentreOut::OnOffCheckedChanged_slot(bool checked)
{
    centreEffectIn = checked ? effectInOn : 0;
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleCentre, effectInParameter, centreEffectIn);
}

void CentreOut::refresh()
{
    QScopedValueRollback<bool> refreshGuard(refreshing, true);
    QScopedValueRollback<bool> sliderGuard(settingSlider, true);
    for (int row = 0; row < rowCount; ++row) {
        sliderAt(row)->setValue(*rowGlobals[row]);
        editAt(row)->setText(QString::number(*rowGlobals[row]));
    }
    ui->widget_ONOFF->setChecked(centreEffectIn != 0);
    ui->widget_ONOFF->ChangeBug();
}

// No caption of this page has a translation.
void CentreOut::retranslate()
{
}
