/*
 * Runs an output page whose rows each tie an edit and a slider to one global value and one
 * parameter, plus a switch for the effect feed. The subclass passes its widgets to setControls(),
 * which wires them to the slots. An edit or a slider move updates its partner, writes the global
 * and sends a frame for the page's module. settingSlider keeps one half of a row from answering
 * the other, and refreshing holds back frames while the store is being shown.
 */
#include "pages/outputpage.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/signalmapperhelper.h"
#include "widgets/switchbutton.h"

#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int effectInParameter = 4;
// The unit's on value of the effect feed.
constexpr int effectInOn = 71;
} // namespace

// The page keeps the pointer to the effect feed, not its value, so the variable must outlive the
// page.
OutputPage::OutputPage(int module, int *effectIn, QWidget *parent)
    : QWidget(parent)
    , module(module)
    , effectIn(effectIn)
{
}

// Call it once, after the form is built and before refresh(). A second call would connect the
// switch again and send each change twice.
void OutputPage::setControls(const QVector<Row> &pageRows, SwitchButton *pageOnOff)
{
    // The rows must be in place before the loop, because editAt() and sliderAt() look them up.
    rows = pageRows;
    onOff = pageOnOff;
    applyPageStyles(this, pageSliderStyle);
    applySwitchLook(onOff);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    for (int row = 0; row < rows.size(); ++row) {
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
        editAt(row)->setValidator(plainValidator(*rows[row].global, this));
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    connect(onOff, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));
}

MyLineEdit *OutputPage::editAt(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].edit : nullptr;
}

HSlider *OutputPage::sliderAt(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].slider : nullptr;
}

// The edit keeps the text as typed.
void OutputPage::Edit_slot(int num)
{
    // Raised so that moving the slider below does not run Slider_slot, which would rewrite the
    // typed text and send the value a first time.
    QScopedValueRollback<bool> guard(settingSlider, true);
    MyLineEdit *edit = editAt(num);
    int value = 0;
    // An unknown row or text that yields no number leaves store, slider and unit unchanged.
    if (!edit || !readEditInt(edit, edit->text(), &value))
        return;
    *rows[num].global = value;
    sliderAt(num)->setValue(value);
    if (refreshing)
        return;
    sendParamFrame(this, FrameParam, module, rows[num].parameter, value);
    // The entered text stands now: leaving the field enters nothing a second time.
    edit->clearFocus();
}

void OutputPage::Slider_slot(int num)
{
    if (settingSlider)
        return;
    HSlider *slider = sliderAt(num);
    if (!slider)
        return;
    *rows[num].global = slider->value();
    editAt(num)->setText(QString::number(slider->value()));
    if (!refreshing)
        sendParamFrame(this, FrameParam, module, rows[num].parameter, *rows[num].global);
}

void OutputPage::OnOffCheckedChanged_slot(bool checked)
{
    *effectIn = checked ? effectInOn : 0;
    // On goes out as 71 and off as 0, both as parameter 4 of the page's module.
    if (!refreshing)
        sendParamFrame(this, FrameParam, module, effectInParameter, *effectIn);
}

void OutputPage::refresh()
{
    QScopedValueRollback<bool> refreshGuard(refreshing, true);
    // Keeps Slider_slot from copying the shown value into the store when the stored one lies
    // beyond the slider's range.
    QScopedValueRollback<bool> sliderGuard(settingSlider, true);
    for (const Row &row : qAsConst(rows)) {
        const int shown = shownValue(*row.global);
        row.slider->setValue(shown);
        row.edit->setText(QString::number(shown));
    }
    // Any value but 0 counts as on, not just 71.
    onOff->setChecked(*effectIn != 0);
    onOff->ChangeBug();
}
