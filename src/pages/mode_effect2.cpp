/*
 * Binds the form's ten sliders and labels to echoRevParams and leaves storing, sending and showing
 * to the base class.
 */
#include "pages/mode_effect2.h"

#include "data/alldata.h"
#include "ui_mode_effect2.h"

mode_effect2::mode_effect2(QWidget *parent)
    : EffectModePage(echoRevParams, 14, parent)
    , ui(new Ui::mode_effect2)
{
    ui->setupUi(this);
    // The order is binding, since row n is entry n and parameter 14 + n: the fifth slider at 25
    // writes entry 4, sends parameter 18 and shows "2.5s".
    setRows({
        { ui->horizontalSlider_1, ui->label_1, PlainValue },
        { ui->horizontalSlider_2, ui->label_2, EchoDelay },
        { ui->horizontalSlider_3, ui->label_3, PlainValue },
        { ui->horizontalSlider_4, ui->label_4, PlainValue },
        { ui->horizontalSlider_5, ui->label_5, TenthsSeconds },
        { ui->horizontalSlider_6, ui->label_6, TenthsSeconds },
        { ui->horizontalSlider_7, ui->label_7, TenthsSeconds },
        { ui->horizontalSlider_8, ui->label_8, Milliseconds },
        { ui->horizontalSlider_9, ui->label_9, PlainValue },
        { ui->horizontalSlider_10, ui->label_10, PlainValue },
    });
}

mode_effect2::~mode_effect2()
{
    delete ui;
}
