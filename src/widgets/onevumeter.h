#pragma once

#include "widgets/levelmeter.h"

#include <QString>

// A painted vertical level meter: one gradient bar, red at the top and green at the
// bottom, masked from the top down to the level and lined like a column of lamps,
// with a caption below it. Levels are held within the range.
class OneVumeter : public LevelMeter
{
    Q_OBJECT
public:
    explicit OneVumeter(QWidget *parent = nullptr);

public slots:
    void setText(QString);

protected:
    QList<MeterPainting::Caption> captions() const override;
    QList<MeterPainting::Bar> bars() const override;

private:
    QString text = QStringLiteral("Text");
};
