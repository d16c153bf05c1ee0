#pragma once

#include "pages/outputpage.h"

namespace Ui {
class surround;
}

// The page of the surround output: how much music and microphone go to it, its
// volume, and whether the effect goes to it.
class surround : public OutputPage
{
    Q_OBJECT
public:
    explicit surround(QWidget *parent = nullptr);
    ~surround() override;

    void retranslate();

private:
    Ui::surround *ui;
};
