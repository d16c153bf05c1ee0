#pragma once

#include "pages/outputpage.h"

namespace Ui {
class CentreOut;
}

// The page of the centre output: how much music and microphone go to it, and whether
// the effect does.
class CentreOut : public OutputPage
{
    Q_OBJECT
public:
    explicit CentreOut(QWidget *parent = nullptr);
    ~CentreOut() override;

    void retranslate();

private:
    Ui::CentreOut *ui;
};
