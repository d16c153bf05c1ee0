#include "pages/surround.h"

#include "data/alldata.h"
#include "ui_surround.h"

surround::surround(QWidget *parent)
    : OutputPage(ModuleSurround, &surroundEffectIn, parent)
    , ui(new Ui::surround)
{
    ui->setupUi(this);
    // Module 14: the surround volume is parameter 5, after the effect feed's 4.
    setControls({ { ui->lineEdit_Music_Vol, ui->horizontalSlider_Music_Vol, &surroundMusicVolume, 2 },
                  { ui->lineEdit_Mic_Vol, ui->horizontalSlider_Mic_Vol, &surroundMicVolume, 3 },
                  { ui->lineEdit_Sur_Vol, ui->horizontalSlider_Sur_Vol, &surroundVolume, 5 } },
                ui->widget_ONOFF);
}

surround::~surround()
{
    delete ui;
}

// No caption of this page has a translation.
void surround::retranslate()
{
}
