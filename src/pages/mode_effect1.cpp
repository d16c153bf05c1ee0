/*
 * Binds the form's eight sliders and labels to echoEchoParams; the base class does the storing,
 * sending and showing.
 */
#include "pages/mode_effect1.h"

#include "data/alldata.h"
#include "ui_mode_effect1.h"

mode_effect1::mode_effect1(QWidget *parent)
    : EffectModePage(echoEchoParams, 6, parent)
    , ui(new Ui::mode_effect1)
{
    ui->setupUi(this);
    // List position decides both the array entry and the parameter: the second slider at 3 writes
    // entry 1, sends parameter 7 and shows "49ms".
    setRows({
        { ui->horizontalSlider_1, ui->label_1, PlainValue },
        { ui->horizontalSlider_2, ui->label_2, EchoDelay },
        { ui->horizontalSlider_3, ui->label_3, PlainValue },
        { ui->horizontalSlider_4, ui->label_4, PlainValue },
        { ui->horizontalSlider_5, ui->label_5, PlainValue },
        { ui->horizontalSlider_6, ui->label_6, PlainValue },
        { ui->horizontalSlider_7, ui->label_7, PlainValue },
        { ui->horizontalSlider_8, ui->label_8, TripleMs },
    });
}

mode_effect1::~mode_effect1()
{
    delete ui;
}
