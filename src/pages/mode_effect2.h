#pragma once

#include "pages/effectmodepage.h"

namespace Ui {
class mode_effect2;
}

// The parameter page of the echo plus reverb mode (effect mode 4): echoRevParams 0..9,
// sent as module 4, parameters 14..23.
class mode_effect2 : public EffectModePage
{
    Q_OBJECT
public:
    explicit mode_effect2(QWidget *parent = nullptr);
    ~mode_effect2() override;

private:
    Ui::mode_effect2 *ui;
};
