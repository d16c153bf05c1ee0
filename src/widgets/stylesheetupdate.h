#pragma once

#include <QString>
#include <QWidget>

// Qt restyles a polished widget, and everything under it, on every setStyleSheet, even
// when the sheet is the one it already has. Refreshes set the same looks again and again.
inline void setStyleSheetIfChanged(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
