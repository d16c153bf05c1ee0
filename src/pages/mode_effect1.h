#pragma once

#include "pages/effectmodepage.h"

namespace Ui {
class mode_effect1;
}

// The parameter page of the echo plus echo mode (effect mode 0): echoEchoParams 0..7,
// sent as module 4, parameters 6..13.
class mode_effect1 : public EffectModePage
{
    Q_OBJECT
public:
    explicit mode_effect1(QWidget *parent = nullptr);
    ~mode_effect1() override;

private:
    Ui::mode_effect1 *ui;
};
