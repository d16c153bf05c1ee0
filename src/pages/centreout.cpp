#include "pages/centreout.h"

#include "data/alldata.h"
#include "ui_centreout.h"

CentreOut::CentreOut(QWidget *parent)
    : OutputPage(ModuleCentre, &centreEffectIn, parent)
    , ui(new Ui::CentreOut)
{
    ui->setupUi(this);
    // Music and microphone to the centre are parameters 2 and 3 of module 6.
    setControls({ { ui->lineEdit_1, ui->horizontalSlider_1, &centreMusicVolume, 2 },
                  { ui->lineEdit_2, ui->horizontalSlider_2, &centreMicVolume, 3 } },
                ui->widget_ONOFF);
}

CentreOut::~CentreOut()
{
    delete ui;
}

// No caption of this page has a translation.
void CentreOut::retranslate()
{
}
