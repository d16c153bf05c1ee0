// The lookup of a band's widgets in a band editor's form, on a bare form of its own.

#include "eq/bandwidgettable.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include "ui_form1.h"

#include <QtTest>

#include <functional>

namespace {
using Lookup = std::function<QWidget *(int band, Ui_Form1 *ui)>;
using RangeSetter = void (BandWidgetTable::*)(int, int, Ui_Form1 *, bool) const;

// One kind of band widget with its object name prefix, its lookup and its two range setters, so
// that the same checks run over each kind.
struct Row
{
    const char *name;
    const char *prefix;
    Lookup lookup;
    RangeSetter visible;
    RangeSetter enabled;
};

// The order matters: a position below 4 doubles as the widgets' row in the form's grid, so a kind
// moved or inserted here would be looked for in the wrong row. The sliders, at position 4, are
// mapped to grid row 5.
const Row rows[] = {
    { "label", "label", [](int b, Ui_Form1 *ui) { return bandWidgetTable.bandLabel(b, ui); },
      &BandWidgetTable::setLabelsVisible, &BandWidgetTable::setLabelsEnabled },
    { "freq", "lineEdit_Freq_", [](int b, Ui_Form1 *ui) { return bandWidgetTable.freqEdit(b, ui); },
      &BandWidgetTable::setFreqEditsVisible, &BandWidgetTable::setFreqEditsEnabled },
    { "q", "lineEdit_QValue_", [](int b, Ui_Form1 *ui) { return bandWidgetTable.qEdit(b, ui); },
      &BandWidgetTable::setQEditsVisible, &BandWidgetTable::setQEditsEnabled },
    { "gain", "lineEdit_Gain_", [](int b, Ui_Form1 *ui) { return bandWidgetTable.gainEdit(b, ui); },
      &BandWidgetTable::setGainEditsVisible, &BandWidgetTable::setGainEditsEnabled },
    { "slider", "Slider__Gain_", [](int b, Ui_Form1 *ui) { return bandWidgetTable.gainSlider(b, ui); },
      &BandWidgetTable::setGainSlidersVisible, &BandWidgetTable::setGainSlidersEnabled },
};
} // namespace

class TestBandWidgetTable : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests here, so a test that hides or disables widgets has to put them back.
    QWidget form;
    Ui_Form1 ui;

    // Passes the index and not the Row, since a data column needs a type the meta-object system
    // knows.
    void addRows()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::newRow(rows[i].name) << i;
    }

private slots:
    void initTestCase()
    {
        ui.setupUi(&form);
    }

    void lookupsFindTheBandsColumn_data() { addRows(); }
    void lookupsFindTheBandsColumn()
    {
        QFETCH(int, row);
        const Row &r = rows[row];
        for (int band = 0; band < 31; ++band) {
            QWidget *w = r.lookup(band, &ui);
            QVERIFY(w);
            // Bands count from 0, names and grid columns from 1: band 30 of "freq" is
            // lineEdit_Freq_31 in column 31.
            QCOMPARE(w->objectName(), QString::fromLatin1(r.prefix) + QString::number(band + 1));
            // Rows 0..3 hold the widgets; the slider sits in a grid layout of its own in row 5.
            QLayoutItem *cell = ui.gridLayout->itemAtPosition(row < 4 ? row : 5, band + 1);
            QVERIFY(cell);
            // A layout item that is itself a layout has no widget, so a slider is reached as the
            // first item inside its cell.
            QCOMPARE(row < 4 ? cell->widget() : cell->layout()->itemAt(0)->widget(), w);
        }
    }

    void lookupsRefuseBandsOutsideTheForm_data()
    {
        // Bands run from 0 to 30, so 31 and -1 are the nearest misses. The extremes catch a range
        // check that calculates first, as INT_MAX + 1 overflows.
        QTest::addColumn<int>("band");
        QTest::newRow("31") << 31;
        QTest::newRow("-1") << -1;
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
    }
    void lookupsRefuseBandsOutsideTheForm()
    {
        QFETCH(int, band);
        for (const Row &r : rows)
            QVERIFY2(!r.lookup(band, &ui), r.name);
        // Band 0 is valid, so only the null form can make this lookup return null.
        QVERIFY(!bandWidgetTable.freqEdit(0, nullptr));
    }

    void rangeSettersTouchExactlyTheRange_data() { addRows(); }
    void rangeSettersTouchExactlyTheRange()
    {
        QFETCH(int, row);
        const Row &r = rows[row];
        (bandWidgetTable.*r.visible)(0, 30, &ui, true);
        (bandWidgetTable.*r.enabled)(0, 30, &ui, true);

        (bandWidgetTable.*r.visible)(5, 4, &ui, false);
        (bandWidgetTable.*r.enabled)(5, 4, &ui, false);
        // A range that ends before it starts, 5 to 4, is empty: no band may have changed.
        for (int band = 0; band < 31; ++band) {
            // The form is never shown, so isVisible would be false throughout; isHidden gives each
            // widget's own state.
            QVERIFY(!r.lookup(band, &ui)->isHidden());
            QVERIFY(r.lookup(band, &ui)->isEnabled());
        }

        (bandWidgetTable.*r.visible)(3, 6, &ui, false);
        (bandWidgetTable.*r.enabled)(29, 30, &ui, false);
        (bandWidgetTable.*r.enabled)(30, 30, &ui, true);
        // Both ends belong to a range: 3 to 6 hides four bands. 29 to 30 disables two, and the
        // one-band range 30 to 30 enables the last again, leaving only 29 disabled.
        for (int band = 0; band < 31; ++band) {
            QCOMPARE(r.lookup(band, &ui)->isHidden(), band >= 3 && band <= 6);
            QCOMPARE(r.lookup(band, &ui)->isEnabled(), band != 29);
        }
        (bandWidgetTable.*r.visible)(0, 30, &ui, true);
        (bandWidgetTable.*r.enabled)(0, 30, &ui, true);
    }
};

QTEST_MAIN(TestBandWidgetTable)
#include "test_bandwidgettable.moc"
