#include "form1.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "eq/bandwidgettable.h"
#include "eq/chartbridge.h"
#include "eq/chartview.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"
#include "widgets/stylesheetupdate.h"

#include "ui_form1.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QSignalMapper>
#include <QStringList>

#include <algorithm>

namespace {
constexpr int FormBands = 31;       // band columns in the form
constexpr int FixedColumns = 10;    // frequency fields that keep their place when unused
constexpr int QStep = 1;            // tenths of Q
constexpr int GainStep = 2;         // tenths of a decibel, one slider step

const QString normalEditStyle = QStringLiteral(
    "QLineEdit{background-color:rgb(235,235,235);border:2px solid rgb(100,149,237);"
    "border-radius:4px;color:rgb(50,50,50);}"
    "QLineEdit:hover{background-color:rgb(245,245,245);border:2px solid rgb(100,149,237);}"
    "QLineEdit:disabled{background-color:rgb(235,235,235);border:2px solid rgb(190,190,190);"
    "color:rgb(80,80,80);}");
const QString selectedEditStyle = QStringLiteral(
    "QLineEdit{background-color:rgb(189,224,255);border:2px solid rgb(100,149,237);"
    "border-radius:4px;color:rgb(50,50,50);}"
    "QLineEdit:disabled{background-color:rgb(235,235,235);border:2px solid rgb(190,190,190);"
    "color:rgb(80,80,80);}");
const QString lockedEditStyle = QStringLiteral(
    "QLineEdit{background-color:rgb(235,235,235);border:2px solid rgb(190,190,190);"
    "border-radius:4px;color:rgb(80,80,80);}");
// A field or slider with no sheet of its own shows the resting look the editor carries.
const QString editorLook;
// Drawn in the colour of the panel behind the editor, so an unused field does not show.
const QString blankEditStyle = QStringLiteral(
    "QLineEdit{background-color:rgb(70,70,70);border:2px solid rgb(70,70,70);"
    "border-radius:4px;color:rgb(70,70,70);}");

QString sliderStyle(const QString &restingHandle)
{
    return QStringLiteral(
               "QSlider{border-color:#cbcbcb;}"
               "QSlider::groove:vertical{background:#cbcbcb;width:12px;border-radius:1px;"
               "padding-left:-4px;padding-right:-4px;padding-top:1px;padding-bottom:1px;}"
               "QSlider::sub-page:vertical{background:#cbcbcb;border-radius:2px;}"
               "QSlider::add-page:vertical{background:#439cf4;width:10px;border-radius:2px;}"
               "QSlider::handle:vertical{border-image:url(%1);margin:-2px -7px -2px -7px;height:11px;}"
               "QSlider::handle:vertical:hover,QSlider::handle:vertical:pressed,"
               "QSlider::handle:vertical:focus{border-image:url(:/Image/img/true.png);height:12px;}")
        .arg(restingHandle);
}

// The unit suffixes are matched as typed, in any of the four spellings.
const QStringList hzSuffixes = { QStringLiteral("Hz"), QStringLiteral("hZ"),
                                 QStringLiteral("hz"), QStringLiteral("HZ") };
const QStringList dbSuffixes = { QStringLiteral("dB"), QStringLiteral("Db"),
                                 QStringLiteral("db"), QStringLiteral("DB") };

QString withoutSuffix(const QString &text, const QStringList &suffixes)
{
    return suffixes.contains(text.right(2)) ? text.left(text.size() - 2) : text;
}

// Whole hertz; anything that is not an integer (a decimal point included) reads as 0.
int readFrequency(const QString &text)
{
    return withoutSuffix(text, hzSuffixes).toInt(nullptr, 10);
}

bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A decimal number in tenths: "2" is 20, "-0.5" is -5. Digits past the first decimal
// are cut off (toward zero), "1." reads as 10, and text that is not a number reads as 0.
int readTenths(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return 0;
    const QString fraction = parts.value(1);
    if (!allDigits(fraction))
        return 0;
    const QString tenth = fraction.isEmpty() ? QStringLiteral("0") : fraction.left(1);
    return (parts.at(0) + tenth).toInt(nullptr, 10);
}

// One decimal place, as the edits show it, read back as a number.
float oneDecimal(float value)
{
    return QString::number(double(value), 'f', 1).toFloat();
}

QString frequencyText(float hz)
{
    return QString::number(double(hz), 'g', 6) + QStringLiteral("Hz");
}

QString qText(float q10)
{
    return QString::number(double(q10 / 10), 'f', 1);
}

QString gainText(float gain10)
{
    return QString::number(double(gain10 / 10), 'f', 1) + QStringLiteral("dB");
}

// Slider value v stands for a gain of 2v - 120 tenths; odd tenths fall to the step below.
int sliderValueOf(float gain10)
{
    return int((std::clamp(gain10, float(BandMinGain10), float(BandMaxGain10)) + 120) * 0.5f);
}
} // namespace

Form1::Form1(int channel, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_Form1)
{
    ui->setupUi(this);

    Q_ASSERT(channel >= 0 && channel < ChannelCount);
    this->channel = channel;
    // The count shapes the columns and the key wrapping, so keep it to the columns the
    // form can show even if the record holds something else.
    bandCount = std::clamp(int(eqChannels[channel].bandCount), 1, FixedColumns);
    settingSlider = false;
    settingText = false;
    chartUpdate = false;
    highlightedBand = -1;

    styleNormalEdit = normalEditStyle;
    styleNormalSlider = sliderStyle(QStringLiteral(":/Image/img/false.png"));
    styleSelectedSlider = sliderStyle(QStringLiteral(":/Image/img/true.png"));
    styleSelectedEdit = selectedEditStyle;
    styleNormalLabel = QStringLiteral("color: rgb(255,255,255);");
    styleSelectedLabel = QStringLiteral("color: rgb(236,36,36);");
    styleBlankEdit = blankEditStyle;
    styleLockedEdit = lockedEditStyle;

    // The resting look of the fields and sliders lives once on the editor, where Qt
    // parses it once, instead of in a copy on each of its 124 widgets that every polish
    // would parse again. A widget carries a sheet of its own only while its look differs
    // (selected, locked, blank); its own sheet then wins over the editor's.
    setStyleSheet(styleNormalEdit + styleNormalSlider);
    for (int band = 0; band < FormBands; ++band)
        bandWidgetTable.gainSlider(band, ui)->setStep(1);
    wireMappers();
    connect(this, &Form1::CommunicationWrite, CommunicationThread::instance(), &CommunicationThread::Write);

    showBands();
    refreshing = false;
}

// The mappers go first: closing a window that holds a focused field makes the field
// enter a typed text and report OutSelected while the editor is half destroyed.
Form1::~Form1()
{
    qDeleteAll(mappers);
    mappers.clear();
    delete ui;
}

EqChannelRecord &Form1::record() const
{
    return eqChannels[channel];
}

QWidget *Form1::fieldWidget(Field field, int band) const
{
    switch (field) {
    case FieldFreq:
        return bandWidgetTable.freqEdit(band, ui);
    case FieldQ:
        return bandWidgetTable.qEdit(band, ui);
    case FieldGain:
        return bandWidgetTable.gainEdit(band, ui);
    case FieldSlider:
        return bandWidgetTable.gainSlider(band, ui);
    }
    return nullptr;
}

// One mapper per (signal, row of widgets); every widget is registered with its band.
void Form1::wireMappers()
{
    using EditMap = void (SignalMapperHelper::*)(MyLineEdit *, QSignalMapper *, int) const;
    using SliderMap = void (SignalMapperHelper::*)(DSlider *, QSignalMapper *, int) const;
    using Slot = void (Form1::*)(int);
    struct EditWiring
    {
        EditMap map;
        Slot freq;
        Slot q;
        Slot gain;
    };
    struct SliderWiring
    {
        SliderMap map;
        Slot slot;
    };

    const EditWiring editWirings[] = {
        { &SignalMapperHelper::mapEditingFinished, &Form1::LineEdit_Freq_slot,
          &Form1::LineEdit_QValue_slot, &Form1::LineEdit_Gain_slot },
        { &SignalMapperHelper::mapEditInSelected, &Form1::IsChart_SelectedFocus_slot,
          &Form1::IsChart_SelectedFocus_slot, &Form1::IsChart_SelectedFocus_slot },
        { &SignalMapperHelper::mapEditOutSelected, &Form1::IsChart_LeaveFocus_slot,
          &Form1::IsChart_LeaveFocus_slot, &Form1::IsChart_LeaveFocus_slot },
        { &SignalMapperHelper::mapIswheelTo, &Form1::LineEdit_Freq_To_slot,
          &Form1::LineEdit_QValue_To_slot, &Form1::LineEdit_Gain_To_slot },
        { &SignalMapperHelper::mapIswheelDown, &Form1::LineEdit_Freq_Down_slot,
          &Form1::LineEdit_QValue_Down_slot, &Form1::LineEdit_Gain_Down_slot },
        { &SignalMapperHelper::mapKeyPressTo, &Form1::LineEdit_Freq_PressTo_slot,
          &Form1::LineEdit_QValue_PressTo_slot, &Form1::LineEdit_Gain_PressTo_slot },
        { &SignalMapperHelper::mapKeyPressDown, &Form1::LineEdit_Freq_PressDown_slot,
          &Form1::LineEdit_QValue_PressDown_slot, &Form1::LineEdit_Gain_PressDown_slot },
        { &SignalMapperHelper::mapKeyPressPgUp, &Form1::LineEdit_Freq_PressPgUp_slot,
          &Form1::LineEdit_QValue_PressPgUp_slot, &Form1::LineEdit_Gain_PressPgUp_slot },
        { &SignalMapperHelper::mapKeyPressPgDn, &Form1::LineEdit_Freq_PressPgDn_slot,
          &Form1::LineEdit_QValue_PressPgDn_slot, &Form1::LineEdit_Gain_PressPgDn_slot },
        { &SignalMapperHelper::mapKeyPressHome, &Form1::LineEdit_Freq_PressHome_slot,
          &Form1::LineEdit_QValue_PressHome_slot, &Form1::LineEdit_Gain_PressHome_slot },
        { &SignalMapperHelper::mapKeyPressEnd, &Form1::LineEdit_Freq_PressEnd_slot,
          &Form1::LineEdit_QValue_PressEnd_slot, &Form1::LineEdit_Gain_PressEnd_slot },
        { &SignalMapperHelper::mapEditKeyPressLeft, &Form1::LineEdit_Freq_PressLeft_slot,
          &Form1::LineEdit_QValue_PressLeft_slot, &Form1::LineEdit_Gain_PressLeft_slot },
        { &SignalMapperHelper::mapEditKeyPressRight, &Form1::LineEdit_Freq_PressRight_slot,
          &Form1::LineEdit_QValue_PressRight_slot, &Form1::LineEdit_Gain_PressRight_slot },
    };
    const SliderWiring sliderWirings[] = {
        { &SignalMapperHelper::mapDSliderValueChanged, &Form1::LineSlider_Gain_slot },
        { &SignalMapperHelper::mapDSliderInSelected, &Form1::IsChart_SelectedFocus_slot },
        { &SignalMapperHelper::mapDSliderOutSelected, &Form1::IsChart_LeaveFocus_slot },
        { &SignalMapperHelper::mapDSliderKeyPressLeft, &Form1::LineSlider_Gain_PressLeft_slot },
        { &SignalMapperHelper::mapDSliderKeyPressRight, &Form1::LineSlider_Gain_PressRight_slot },
    };

    auto newMapper = [this](Slot slot) {
        auto *mapper = new QSignalMapper;
        mappers.append(mapper);
        connect(mapper, &QSignalMapper::mappedInt, this, slot);
        return mapper;
    };
    for (const EditWiring &w : editWirings) {
        const std::pair<Field, Slot> rows[] = { { FieldFreq, w.freq }, { FieldQ, w.q }, { FieldGain, w.gain } };
        for (const auto &[field, slot] : rows) {
            QSignalMapper *mapper = newMapper(slot);
            for (int band = 0; band < FormBands; ++band)
                (mapperHelper.*w.map)(static_cast<MyLineEdit *>(fieldWidget(field, band)), mapper, band);
        }
    }
    for (const SliderWiring &w : sliderWirings) {
        QSignalMapper *mapper = newMapper(w.slot);
        for (int band = 0; band < FormBands; ++band)
            (mapperHelper.*w.map)(bandWidgetTable.gainSlider(band, ui), mapper, band);
    }
}

// Bands past the count are hidden. The frequency fields of the first ten columns stay
// in the layout, disabled and blank, so the used columns keep their width.
void Form1::showBands()
{
    const int last = FormBands - 1;
    bandWidgetTable.setLabelsVisible(bandCount, last, ui, false);
    bandWidgetTable.setQEditsVisible(bandCount, last, ui, false);
    bandWidgetTable.setGainEditsVisible(bandCount, last, ui, false);
    bandWidgetTable.setGainSlidersVisible(bandCount, last, ui, false);
    bandWidgetTable.setFreqEditsVisible(FixedColumns, last, ui, false);
    for (int band = bandCount; band < FixedColumns; ++band) {
        MyLineEdit *edit = bandWidgetTable.freqEdit(band, ui);
        edit->setEnabled(false);
        edit->setStyleSheet(styleBlankEdit);
    }
}

void Form1::setEqMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    const bool parametric = mode == 1;
    // Disabling the focused field moves the focus on, and each field it leaves reports
    // its editing finished: a change of look, not a user's entry, so nothing is sent.
    const QScopedValueRollback<bool> quiet(refreshing, true);
    for (int band = 0; band < bandCount; ++band) {
        for (Field field : { FieldFreq, FieldQ }) {
            QWidget *edit = fieldWidget(field, band);
            edit->setEnabled(parametric);
            setStyleSheetIfChanged(edit, parametric ? editorLook : styleLockedEdit);
        }
    }
}

void Form1::focusGainSlider(int band)
{
    if (DSlider *slider = bandWidgetTable.gainSlider(band, ui))
        slider->setFocus(Qt::OtherFocusReason);
}

void Form1::refresh()
{
    refreshing = true;
    const EqChannelRecord &r = record();
    for (int band = 0; band < FormBands; ++band) {
        bandWidgetTable.freqEdit(band, ui)->setText(frequencyText(heldBandHz(r.freq[band])));
        bandWidgetTable.qEdit(band, ui)->setText(qText(heldBandQ10(r.q[band])));
        bandWidgetTable.gainEdit(band, ui)->setText(gainText(heldBandGain10(r.gain[band])));
        bandWidgetTable.gainSlider(band, ui)->setValue(sliderValueOf(heldBandGain10(r.gain[band])));
    }
    refreshing = false;
}

void Form1::retranslate()
{
    ui->label->setText(QCoreApplication::translate("QLabel", "标号"));
    ui->label_2->setText(QCoreApplication::translate("QLabel", "频率："));
    ui->label_3->setText(QCoreApplication::translate("QLabel", "Q值："));
    ui->label_4->setText(QCoreApplication::translate("QLabel", "增益："));
}

// Back in the normal look, the fields and the slider drop their own sheet and show the
// editor's again. The number label has no resting look on the editor: it turns white.
void Form1::setBandLook(int band, bool selected)
{
    const QString editStyle = selected ? styleSelectedEdit : editorLook;
    for (Field field : { FieldFreq, FieldQ, FieldGain }) {
        if (QWidget *edit = fieldWidget(field, band))
            setStyleSheetIfChanged(edit, editStyle);
    }
    if (QLabel *label = bandWidgetTable.bandLabel(band, ui))
        label->setStyleSheet(selected ? styleSelectedLabel : styleNormalLabel);
    if (DSlider *slider = bandWidgetTable.gainSlider(band, ui))
        setStyleSheetIfChanged(slider, selected ? styleSelectedSlider : editorLook);
}

// One equaliser frame with the band's values as they now stand in the store. A value
// no field can show (0 Hz, Q 0) is held as the fields show it, then stored and sent.
void Form1::sendBand(int num)
{
    if (refreshing)
        return;
    EqChannelRecord &r = record();
    r.freq[num] = heldBandHz(r.freq[num]);
    r.q[num] = heldBandQ10(r.q[num]);
    r.gain[num] = heldBandGain10(r.gain[num]);
    sendEqBandFrame(this, moduleForChannel(channel), num, r.q[num], r.gain[num], int(r.freq[num]));
}

// ---- Typed values and the slider ----

void Form1::LineEdit_Freq_slot(int num)
{
    MyLineEdit *edit = bandWidgetTable.freqEdit(num, ui);
    if (!edit || refreshing)
        return;
    const int hz = std::clamp(readFrequency(edit->text()), BandMinHz, BandMaxHz);
    chartSetFreq(num, hz, channel, true);
    record().freq[num] = hz;
    edit->setText(frequencyText(record().freq[num]));
    sendBand(num);
}

// The field keeps the text as typed; a refresh or a step rewrites it.
void Form1::LineEdit_QValue_slot(int num)
{
    MyLineEdit *edit = bandWidgetTable.qEdit(num, ui);
    if (!edit || refreshing)
        return;
    const int q10 = std::clamp(readTenths(edit->text()), BandMinQ10, BandMaxQ10);
    chartSetQ(num, q10 / 10.0f, channel, true);
    record().q[num] = q10;
    sendBand(num);
}

void Form1::LineEdit_Gain_slot(int num)
{
    if (settingText || chartUpdate || refreshing)
        return;
    MyLineEdit *edit = bandWidgetTable.gainEdit(num, ui);
    if (!edit)
        return;
    const int gain10 = std::clamp(readTenths(withoutSuffix(edit->text(), dbSuffixes)), BandMinGain10,
                                  BandMaxGain10);
    settingSlider = true;
    bandWidgetTable.gainSlider(num, ui)->setValue((gain10 + 120) / 2);
    settingSlider = false;
    chartSetGain(num, gain10 / 10.0f, channel, true);
    record().gain[num] = gain10;
    edit->setText(gainText(gain10));
    sendBand(num);
}

// A slider moved by the editor itself or by the tab page's chart drag leaves the store
// alone: the typed or dragged gain, which may be an odd number of tenths, stays what is
// stored and sent, rather than the slider's coarser even-tenth value.
void Form1::LineSlider_Gain_slot(int num)
{
    if (refreshing)
        return;
    DSlider *slider = bandWidgetTable.gainSlider(num, ui);
    if (!slider || settingSlider || chartUpdate)
        return;
    const int gain10 = 2 * slider->value() - 120;
    record().gain[num] = gain10;
    settingText = true;
    bandWidgetTable.gainEdit(num, ui)->setText(gainText(gain10));
    settingText = false;
    chartSetGain(num, gain10 / 10.0f, channel, true);
    sendBand(num);
}

void Form1::LineButton_Pass_slot(int)
{
}

// ---- Steps from the wheel and the Up and Down keys ----

// One point of the unit's frequency scale; a value between points first falls to the
// point below it.
void Form1::stepFreq(int num, int direction)
{
    MyLineEdit *edit = bandWidgetTable.freqEdit(num, ui);
    if (!edit || !edit->hasFocus())
        return;
    const int index = hzToIndex(int(heldBandHz(record().freq[num]))) + direction;
    const int hz = std::clamp(indexToHz(index), BandMinHz, BandMaxHz);
    chartSetFreq(num, hz, channel, true);
    record().freq[num] = hz;
    edit->setText(frequencyText(hz));
    sendBand(num);
}

void Form1::stepQ(int num, int direction)
{
    MyLineEdit *edit = bandWidgetTable.qEdit(num, ui);
    if (!edit || !edit->hasFocus())
        return;
    const float q10 = oneDecimal(heldBandQ10(heldBandQ10(record().q[num]) + direction * QStep));
    chartSetQ(num, q10 / 10, channel, true);
    edit->setText(qText(q10));
    record().q[num] = q10;
    sendBand(num);
}

// A gain stored as an odd number of tenths stays odd: the step is two tenths.
void Form1::stepGain(int num, int direction)
{
    if (direction > 0)
        VDEBUG << "经过滚轮处1：" << num;
    else
        VDEBUG << "经过键盘处1：" << num;
    MyLineEdit *edit = bandWidgetTable.gainEdit(num, ui);
    if (!edit || !edit->hasFocus())
        return;
    const float gain10 = oneDecimal(heldBandGain10(heldBandGain10(record().gain[num]) + direction * GainStep));
    chartSetGain(num, gain10 / 10, channel, true);
    edit->setText(gainText(gain10));
    if (settingText || chartUpdate)
        return;
    settingSlider = true;
    bandWidgetTable.gainSlider(num, ui)->setValue(sliderValueOf(gain10));
    settingSlider = false;
    chartSetGain(num, gain10 / 10, channel, true);
    record().gain[num] = gain10;
    sendBand(num);
}

void Form1::LineEdit_Freq_To_slot(int num) { stepFreq(num, 1); }
void Form1::LineEdit_QValue_To_slot(int num) { stepQ(num, 1); }
void Form1::LineEdit_Gain_To_slot(int num) { stepGain(num, 1); }
void Form1::LineEdit_Freq_Down_slot(int num) { stepFreq(num, -1); }
void Form1::LineEdit_QValue_Down_slot(int num) { stepQ(num, -1); }
void Form1::LineEdit_Gain_Down_slot(int num) { stepGain(num, -1); }
void Form1::LineEdit_Freq_PressTo_slot(int num) { stepFreq(num, 1); }
void Form1::LineEdit_QValue_PressTo_slot(int num) { stepQ(num, 1); }
void Form1::LineEdit_Gain_PressTo_slot(int num) { stepGain(num, 1); }
void Form1::LineEdit_Freq_PressDown_slot(int num) { stepFreq(num, -1); }
void Form1::LineEdit_QValue_PressDown_slot(int num) { stepQ(num, -1); }
void Form1::LineEdit_Gain_PressDown_slot(int num) { stepGain(num, -1); }

// ---- Moving the focus ----

// A disabled field (graphic mode) does not take the focus, so the focus stays put.
void Form1::focusField(Field field, int band)
{
    if (QWidget *widget = fieldWidget(field, band))
        widget->setFocus(Qt::OtherFocusReason);
}

void Form1::focusFirst(Field field, int num)
{
    if (num != 0)
        focusField(field, 0);
}

void Form1::focusLast(Field field, int num)
{
    if (num != bandCount - 1)
        focusField(field, bandCount - 1);
}

// Between the ends the tab order leads to the same field of the neighbouring band.
void Form1::focusPrevious(Field field, int num)
{
    if (num == 0)
        focusField(field, bandCount - 1);
    else
        focusNextPrevChild(false);
}

void Form1::focusNext(Field field, int num)
{
    if (num == bandCount - 1)
        focusField(field, 0);
    else
        focusNextPrevChild(true);
}

void Form1::LineEdit_Freq_PressPgUp_slot(int num) { focusField(FieldGain, num); }
void Form1::LineEdit_QValue_PressPgUp_slot(int num) { focusField(FieldFreq, num); }
void Form1::LineEdit_Gain_PressPgUp_slot(int num) { focusField(FieldQ, num); }
void Form1::LineEdit_Freq_PressPgDn_slot(int num) { focusField(FieldQ, num); }
void Form1::LineEdit_QValue_PressPgDn_slot(int num) { focusField(FieldGain, num); }
void Form1::LineEdit_Gain_PressPgDn_slot(int num) { focusField(FieldFreq, num); }
void Form1::LineEdit_Freq_PressHome_slot(int num) { focusFirst(FieldFreq, num); }
void Form1::LineEdit_QValue_PressHome_slot(int num) { focusFirst(FieldQ, num); }
void Form1::LineEdit_Gain_PressHome_slot(int num) { focusFirst(FieldGain, num); }
void Form1::LineEdit_Freq_PressEnd_slot(int num) { focusLast(FieldFreq, num); }
void Form1::LineEdit_QValue_PressEnd_slot(int num) { focusLast(FieldQ, num); }
void Form1::LineEdit_Gain_PressEnd_slot(int num) { focusLast(FieldGain, num); }
void Form1::LineEdit_Freq_PressLeft_slot(int num) { focusPrevious(FieldFreq, num); }
void Form1::LineEdit_QValue_PressLeft_slot(int num) { focusPrevious(FieldQ, num); }
void Form1::LineEdit_Gain_PressLeft_slot(int num) { focusPrevious(FieldGain, num); }
void Form1::LineEdit_Freq_PressRight_slot(int num) { focusNext(FieldFreq, num); }
void Form1::LineEdit_QValue_PressRight_slot(int num) { focusNext(FieldQ, num); }
void Form1::LineEdit_Gain_PressRight_slot(int num) { focusNext(FieldGain, num); }
void Form1::LineSlider_Gain_PressLeft_slot(int num) { focusPrevious(FieldSlider, num); }
void Form1::LineSlider_Gain_PressRight_slot(int num) { focusNext(FieldSlider, num); }

// ---- Focus and the chart selection ----

void Form1::IsChart_SelectedFocus_slot(int num)
{
    if (highlightedBand != -1)
        setBandLook(highlightedBand, false);
    if (Chartview *chart = channelCharts[channel])
        chart->selectBand(num);
    setBandLook(num, true);
    highlightedBand = num;
}

// The band stays selected on the chart after the editor loses the focus.
void Form1::IsChart_LeaveFocus_slot(int num)
{
    if (Chartview *chart = channelCharts[channel])
        chart->selectBand(num);
    setBandLook(num, false);
}
