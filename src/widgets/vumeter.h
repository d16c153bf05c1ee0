#pragma once

#include "widgets/levelmeter.h"

// A painted stereo level meter: a left and a right gradient bar labelled "L" and "R",
// each masked from the top down to its level and lined like a column of lamps.
// Levels are held within the range.
class Vumeter : public LevelMeter
{
    Q_OBJECT
public:
    explicit Vumeter(QWidget *parent = nullptr);

protected:
    QList<MeterPainting::Caption> captions() const override;
    QList<MeterPainting::Bar> bars() const override;
};
