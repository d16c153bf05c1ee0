/*
 * Gives LevelMeter two bars and two captions, each caption sharing its bar's x and width and
 * starting 5 units below it.
 */
#include "widgets/vumeter.h"

Vumeter::Vumeter(QWidget *parent)
    : LevelMeter(12, parent)
{
}

QList<MeterPainting::Caption> Vumeter::captions() const
{
    return { { QRect(20, 505, 25, 20), QStringLiteral("L") },
             { QRect(55, 505, 25, 20), QStringLiteral("R") } };
}

QList<MeterPainting::Bar> Vumeter::bars() const
{
    return { { QRect(20, 20, 25, 480), getLeftValue() }, { QRect(55, 20, 25, 480), getRightValue() } };
}
