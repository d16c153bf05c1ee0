#include "pages/effectmodepage.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pagestyles.h"
#include "widgets/hslider.h"
#include "widgets/signalmapperhelper.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int echoDelays[] = { 12, 24, 36, 49, 61, 73, 86, 98, 110, 122, 135, 147, 159, 172, 184, 196 };
constexpr int echoDelayCount = int(sizeof(echoDelays) / sizeof(echoDelays[0]));
} // namespace

EffectModePage::EffectModePage(int *store, int firstParameter, QWidget *parent)
    : QWidget(parent)
    , store(store)
    , firstParameter(firstParameter)
    , sliderMapper(new QSignalMapper(this))
{
    // The page carries the look of all it holds before its form is built, so Qt styles
    // each widget once, for its final place, in whatever order the form builds them.
    setStyleSheet(modePageStyle);
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
}

void EffectModePage::setRows(const QVector<Row> &pageRows)
{
    rows = pageRows;
    for (int i = 0; i < rows.size(); ++i)
        signalMapperHelper.mapSliderValueChanged(rows[i].slider, sliderMapper, i);
}

int EffectModePage::echoDelayMs(int value)
{
    return value >= 0 && value < echoDelayCount ? echoDelays[value] : value;
}

QString EffectModePage::valueText(ValueText kind, int value)
{
    switch (kind) {
    case EchoDelay:
        return QString::number(echoDelayMs(value)) + QStringLiteral("ms");
    case TripleMs:
        return QString::number(value * 3) + QStringLiteral("ms");
    case TenthsSeconds:
        return QString::number(value / 10.0, 'g', 6) + QStringLiteral("s");
    case Milliseconds:
        return QString::number(value) + QStringLiteral("ms");
    case PlainValue:
        break;
    }
    return QString::number(value);
}

HSlider *EffectModePage::sliderAt(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].slider : nullptr;
}

QLabel *EffectModePage::valueLabelAt(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].value : nullptr;
}

void EffectModePage::disableAll()
{
    for (const Row &row : qAsConst(rows)) {
        row.slider->setEnabled(false);
        row.value->setStyleSheet(disabledValueStyle);
    }
}

void EffectModePage::showValue(int row)
{
    rows[row].value->setText(valueText(rows[row].text, rows[row].slider->value()));
}

// A refresh only shows: a stored value beyond the slider's end shows as that end and
// stays stored as the unit sent it, until the user moves the slider.
void EffectModePage::Slider_slot(int num)
{
    if (num < 0 || num >= rows.size())
        return;
    showValue(num);
    if (refreshing)
        return;
    store[num] = rows[num].slider->value();
    sendParamFrame(this, FrameParam, ModuleEffect, firstParameter + num, store[num]);
}

// A slider already at its stored value emits nothing, so the labels are set here as
// well: otherwise a label keeps the form's "0" where the unit runs a 12 ms delay.
void EffectModePage::refresh()
{
    QScopedValueRollback<bool> guard(refreshing, true);
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].slider->setValue(shownValue(store[i]));
        showValue(i);
    }
}
