/*
 * Turns a band index into a widget of the form through tables of pointers to members, so nothing
 * is searched by object name at run time. The lookups go straight to column, which checks the form
 * and the index before it applies a table entry. The range setters go through applyToRange, which
 * walks the bands and asks column for each widget. The tables are constant and the form comes in
 * with each call, so no state is kept between calls.
 */
#include "eq/bandwidgettable.h"

#include "ui_form1.h"


BandWidgetTable bandWidgetTable;

namespace {
// One entry per band column, so a band index picks its widget without a search.
#define BAND_COLUMNS(M, name)                                                                 \
    M(name, 1), M(name, 2), M(name, 3), M(name, 4), M(name, 5), M(name, 6), M(name, 7),         \
    M(name, 8), M(name, 9), M(name, 10), M(name, 11), M(name, 12), M(name, 13), M(name, 14),   \
    M(name, 15), M(name, 16), M(name, 17), M(name, 18), M(name, 19), M(name, 20), M(name, 21), \
    M(name, 22), M(name, 23), M(name, 24), M(name, 25), M(name, 26), M(name, 27), M(name, 28), \
    M(name, 29), M(name, 30), M(name, 31)
// Pastes the column number onto the member name: label and 1 become &Ui_Form1::label1. A member
// missing from the form stops the build instead of failing at run time.
#define FORM_MEMBER(name, n) &Ui_Form1::name##n

// The order of the entries is the mapping, here and in the four tables below: index 0 holds column
// 1 and index 30 holds column 31.
QLabel *Ui_Form1::*const labels[] = { BAND_COLUMNS(FORM_MEMBER, label) };
MyLineEdit *Ui_Form1::*const freqEdits[] = { BAND_COLUMNS(FORM_MEMBER, lineEdit_Freq_) };
MyLineEdit *Ui_Form1::*const qEdits[] = { BAND_COLUMNS(FORM_MEMBER, lineEdit_QValue_) };
MyLineEdit *Ui_Form1::*const gainEdits[] = { BAND_COLUMNS(FORM_MEMBER, lineEdit_Gain_) };
DSlider *Ui_Form1::*const gainSliders[] = { BAND_COLUMNS(FORM_MEMBER, Slider__Gain_) };

#undef FORM_MEMBER
#undef BAND_COLUMNS

template<typename W, int N>
W *column(W *Ui_Form1::*const (&table)[N], int band, Ui_Form1 *ui)
{
    // Both tests come before the member access, so a null form or a band such as 31 gives null
    // instead of a read past the table. N is deduced from the table and follows its length.
    if (!ui || band < 0 || band >= N)
        return nullptr;
    return ui->*table[band];
}

// The setter is a QWidget member pointer, so one loop serves setVisible and setEnabled for every
// widget type. A range of -2 to 1 touches bands 0 and 1 only, because column gives null for the
// rest.
template<typename W, int N>
void applyToRange(W *Ui_Form1::*const (&table)[N], int first, int last, Ui_Form1 *ui,
                  void (QWidget::*setter)(bool), bool on)
{
    for (int band = first; band <= last; ++band) {
        if (W *widget = column(table, band, ui))
            (widget->*setter)(on);
    }
}
} // namespace

QLabel *BandWidgetTable::bandLabel(int band, Ui_Form1 *ui) const
{
    return column(labels, band, ui);
}

MyLineEdit *BandWidgetTable::freqEdit(int band, Ui_Form1 *ui) const
{
    return column(freqEdits, band, ui);
}

MyLineEdit *BandWidgetTable::qEdit(int band, Ui_Form1 *ui) const
{
    return column(qEdits, band, ui);
}

MyLineEdit *BandWidgetTable::gainEdit(int band, Ui_Form1 *ui) const
{
    return column(gainEdits, band, ui);
}

DSlider *BandWidgetTable::gainSlider(int band, Ui_Form1 *ui) const
{
    return column(gainSliders, band, ui);
}

void BandWidgetTable::setLabelsVisible(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(labels, first, last, ui, &QWidget::setVisible, on);
}

void BandWidgetTable::setFreqEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(freqEdits, first, last, ui, &QWidget::setVisible, on);
}

void BandWidgetTable::setQEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(qEdits, first, last, ui, &QWidget::setVisible, on);
}

void BandWidgetTable::setGainEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(gainEdits, first, last, ui, &QWidget::setVisible, on);
}

void BandWidgetTable::setGainSlidersVisible(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(gainSliders, first, last, ui, &QWidget::setVisible, on);
}

void BandWidgetTable::setLabelsEnabled(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(labels, first, last, ui, &QWidget::setEnabled, on);
}

void BandWidgetTable::setFreqEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(freqEdits, first, last, ui, &QWidget::setEnabled, on);
}

void BandWidgetTable::setQEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(qEdits, first, last, ui, &QWidget::setEnabled, on);
}

void BandWidgetTable::setGainEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(gainEdits, first, last, ui, &QWidget::setEnabled, on);
}

void BandWidgetTable::setGainSlidersEnabled(int first, int last, Ui_Form1 *ui, bool on) const
{
    applyToRange(gainSliders, first, last, ui, &QWidget::setEnabled, on);
}
