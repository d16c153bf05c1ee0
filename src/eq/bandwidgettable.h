#pragma once

class DSlider;
class MyLineEdit;
class QLabel;
class Ui_Form1;

// Finds a band's widgets in a band editor's form: band b (0..30) lives in grid column
// b + 1. Works only on the form it is handed, so one instance serves every editor.
class BandWidgetTable
{
public:
    BandWidgetTable() = default;

    // Lookups: the band's widget, or null for a band outside 0..30.
    QLabel *bandLabel(int band, Ui_Form1 *ui) const;
    MyLineEdit *freqEdit(int band, Ui_Form1 *ui) const;
    MyLineEdit *qEdit(int band, Ui_Form1 *ui) const;
    MyLineEdit *gainEdit(int band, Ui_Form1 *ui) const;
    DSlider *gainSlider(int band, Ui_Form1 *ui) const;

    // Range setters: every band from first to last inclusive, in ascending order;
    // nothing when first > last. Bands outside 0..30 are passed over.
    void setLabelsVisible(int first, int last, Ui_Form1 *ui, bool on) const;
    void setFreqEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const;
    void setQEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const;
    void setGainEditsVisible(int first, int last, Ui_Form1 *ui, bool on) const;
    void setGainSlidersVisible(int first, int last, Ui_Form1 *ui, bool on) const;
    void setLabelsEnabled(int first, int last, Ui_Form1 *ui, bool on) const;
    void setFreqEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const;
    void setQEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const;
    void setGainEditsEnabled(int first, int last, Ui_Form1 *ui, bool on) const;
    void setGainSlidersEnabled(int first, int last, Ui_Form1 *ui, bool on) const;
};

// The shared instance the band editors and the channel tab pages use.
extern BandWidgetTable bandWidgetTable;
