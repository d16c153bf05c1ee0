/*
 * Gives the scroll area its sheet before it holds content.
 */
#include "pages/modescrollarea.h"

#include "pages/pagestyles.h"

ModeScrollArea::ModeScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setStyleSheet(modeScrollStyle);
}
