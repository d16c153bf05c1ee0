/*
 * Keeps the feedback setting, the H_Curve value and the low cut in step between the global store,
 * the widgets, the chart and the unit. Signal mappers reduce each widget's signal to a row or
 * button index; the slots then write the store, update the display and send one parameter frame.
 * refresh() runs the other way, from store to widgets, with flags raised so that nothing is
 * written back or sent. The low cut is stored as an index, which indexToHz() turns into hertz for
 * the text and the chart.
 */
#include "pages/microphone.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pagechart.h"
#include "pages/pageedit.h"
#include "pages/pagestyles.h"
#include "ui_microphone.h"
#include "widgets/signalmapperhelper.h"

#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int feedbackCount = 4;
constexpr int rowHCurve = 0;
constexpr int rowLowCut = 1;
constexpr int rowCount = 2;
// Parameters (module 3) of the rows, then of the feedback buttons.
constexpr int rowParameters[rowCount] = { 4, 2 };
constexpr int feedbackParameter = 3;

QString hzText(int index)
{
    return QString::number(indexToHz(index)) + QStringLiteral("Hz");
}
} // namespace

Microphone::Microphone(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Microphone)
{
    // The form comes first: the lookup functions used below read their widgets from ui.
    ui->setupUi(this);
    applyPageStyles(this, pageSliderStyle);
    buttonMapper = new QSignalMapper(this);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    ui->lineEdit_1->setValidator(plainValidator(micHCurve, this));
    ui->lineEdit_2->setValidator(hertzValidator(micLowCut, this));
    for (int row = 0; row < rowCount; ++row) {
        signalMapperHelper.mapEditingFinished(editAt(row), editMapper, row);
        signalMapperHelper.mapSliderValueChanged(sliderAt(row), sliderMapper, row);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    for (int i = 0; i < feedbackCount; ++i)
        signalMapperHelper.mapClicked(feedbackButton(i), buttonMapper, i);
    connect(buttonMapper, SIGNAL(mapped(int)), this, SLOT(button_input_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    // The hidden row stays fully connected, so refresh() and the slots treat it like the visible
    // one.
    ui->label_2->setVisible(false);
    ui->horizontalSlider_1->setVisible(false);
    ui->lineEdit_1->setVisible(false);
}

Microphone::~Microphone()
{
    // This frees only the form's struct of pointers; the widgets are children of the page and go
    // with it.
    delete ui;
}

// An index outside 0..3 gives null, which the slot and refresh() use to recognise a number without
// a button.
QPushButton *Microphone::feedbackButton(int index) const
{
    QPushButton *const buttons[feedbackCount] = { ui->pushButton_input_1, ui->pushButton_input_2,
                                                  ui->pushButton_input_3, ui->pushButton_input_4 };
    return index >= 0 && index < feedbackCount ? buttons[index] : nullptr;
}

MyLineEdit *Microphone::editAt(int row) const
{
    MyLineEdit *const edits[rowCount] = { ui->lineEdit_1, ui->lineEdit_2 };
    return row >= 0 && row < rowCount ? edits[row] : nullptr;
}

HSlider *Microphone::sliderAt(int row) const
{
    HSlider *const sliders[rowCount] = { ui->horizontalSlider_1, ui->horizontalSlider_2 };
    return row >= 0 && row < rowCount ? sliders[row] : nullptr;
}

void Microphone::button_input_slot(int num)
{
    QPushButton *chosen = feedbackButton(num);
    // A press on the button already in force ends here and sends no frame. If the store holds a
    // number outside 0..3, no button matches it and every press goes through.
    if (!chosen || num == micFeedback)
        return;
    micFeedback = num;
    for (int i = 0; i < feedbackCount; ++i)
        feedbackButton(i)->setStyleSheet(styleNormalButton);
    chosen->setStyleSheet(styleSelectedButton);
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleMic, feedbackParameter, micFeedback);
}

// The edit text of a row from the store.
void Microphone::showRow(int row)
{
    if (row == rowHCurve)
        ui->lineEdit_1->setText(shownText(micHCurve) + QStringLiteral("dB"));
    else
        ui->lineEdit_2->setText(hzText(shownValue(micLowCut)));
}

void Microphone::sendRow(int row)
{
    // Row order is not parameter order: row 0 goes out as parameter 4, row 1 as parameter 2. The
    // low cut is sent as its index, not in hertz.
    sendParamFrame(this, FrameParam, ModuleMic, rowParameters[row], row == rowHCurve ? micHCurve : micLowCut);
}

void Microphone::Edit_slot(int num)
{
    // Without this flag the setValue() below would run Slider_slot, which would move the chart
    // handle and send the value, and this slot would then send it again. The guard restores the
    // flag on the early returns too.
    QScopedValueRollback<bool> guard(settingSlider, true);
    MyLineEdit *edit = editAt(num);
    if (!edit)
        return;
    int value = 0;
    if (!readEditInt(edit, withoutUnit(edit->text(), num == rowHCurve ? QStringLiteral("dB") : QStringLiteral("Hz")),
                     &value))
        return;
    if (num == rowHCurve) {
        micHCurve = value;
    } else {
        // The typed hertz become an index, and the chart and the edit then show the frequency of
        // that index, which can differ from the number typed.
        micLowCut = hzToIndex(value);
        setChartCrossoverAndRedraw(ChannelMic, 0, indexToHz(micLowCut));
    }
    sliderAt(num)->setValue(num == rowHCurve ? micHCurve : micLowCut);
    showRow(num);
    if (refreshing)
        return;
    sendRow(num);
    // The entered text stands now: leaving the field enters nothing a second time.
    edit->clearFocus();
}

void Microphone::Slider_slot(int num)
{
    // Either flag means that code is moving the slider, not the user, so store, chart, text and
    // unit are left alone here.
    if (settingSlider || chartUpdate)
        return;
    HSlider *slider = sliderAt(num);
    if (!slider)
        return;
    if (num == rowHCurve) {
        micHCurve = slider->value();
    } else {
        micLowCut = slider->value();
        moveChartHandle(ChannelMic, 0, indexToHz(micLowCut));
    }
    showRow(num);
    if (!refreshing)
        sendRow(num);
}

void Microphone::refresh()
{
    // All three flags are restored on return. With Slider_slot muted, a slider that stops at its
    // end cannot overwrite the stored value.
    QScopedValueRollback<bool> refreshGuard(refreshing, true);
    QScopedValueRollback<bool> sliderGuard(settingSlider, true);
    QScopedValueRollback<bool> chartGuard(chartUpdate, true);
    setChartCrossover(ChannelMic, 0, indexToHz(shownValue(micLowCut)));
    for (int i = 0; i < feedbackCount; ++i)
        feedbackButton(i)->setStyleSheet(styleNormalButton);
    if (QPushButton *chosen = feedbackButton(micFeedback))
        chosen->setStyleSheet(styleSelectedButton);
    ui->horizontalSlider_1->setValue(shownValue(micHCurve));
    ui->horizontalSlider_2->setValue(shownValue(micLowCut));
    // The muted slot sets no text, so both edits are filled here.
    showRow(rowHCurve);
    showRow(rowLowCut);
}

void Microphone::retranslate()
{
    ui->label_3->setText(QLabel::tr("话筒低切："));
    ui->label_4->setText(QLabel::tr("话筒反馈："));
}
