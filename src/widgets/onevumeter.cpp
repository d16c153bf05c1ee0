#include "widgets/onevumeter.h"

OneVumeter::OneVumeter(QWidget *parent)
    : LevelMeter(15, parent)
{
}

// Repaints too: a caption set on an otherwise idle meter would not show until
// something else repainted it.
void OneVumeter::setText(QString text)
{
    this->text = text;
    update();
}

QList<MeterPainting::Caption> OneVumeter::captions() const
{
    return { { QRect(20, 505, 60, 20), text } };
}

QList<MeterPainting::Bar> OneVumeter::bars() const
{
    return { { QRect(20, 20, 60, 480), getLeftValue() } };
}
