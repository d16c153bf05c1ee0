#include "pages/modecontent.h"

#include "pages/pagestyles.h"
#include "widgets/stylesheetupdate.h"

#include <QEvent>

ModeContent::ModeContent(QWidget *parent)
    : QWidget(parent)
{
    // As Qt does for a plain QWidget with a sheet: the sheet's background is drawn.
    setAttribute(Qt::WA_StyledBackground, true);
    if (parent)
        setStyleSheet(modeContentStyle);
}

void ModeContent::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && parentWidget())
        setStyleSheetIfChanged(this, modeContentStyle);
    QWidget::changeEvent(event);
}
