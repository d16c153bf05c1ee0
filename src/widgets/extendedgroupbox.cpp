/*
 * Keeps the check box, the flat look and the added widgets in step: init sets the starting state,
 * addWidget brings a newcomer into line with it, and onChecked switches them together on a click.
 */
#include "widgets/extendedgroupbox.h"

ExtendedGroupBox::ExtendedGroupBox(QWidget *parent, int expanded)
    : QGroupBox(parent)
{
    init(expanded);
}

ExtendedGroupBox::ExtendedGroupBox(const QString &title, QWidget *parent, int expanded)
    : QGroupBox(title, parent)
{
    init(expanded);
}

// Only the user's click folds the box: code that calls setChecked leaves the
// contents as they are.
void ExtendedGroupBox::init(int expanded)
{
    setObjectName(QStringLiteral("ExtendedGroupBox"));
    setCheckable(true);
    this->expanded = expanded;
    if (expanded == 0) {
        setFlat(true);
        setChecked(false);
    }
    connect(this, &QGroupBox::clicked, this, &ExtendedGroupBox::onChecked);
}

void ExtendedGroupBox::addWidget(QWidget *widget)
{
    if (!widget)
        return;
    // onChecked runs only on a click, so a widget added to a folded box has to be hidden here.
    if (expanded == 0)
        widget->setVisible(false);
    widgets.append(widget);
}

void ExtendedGroupBox::onChecked(bool checked)
{
    setFlat(!checked);
    for (const QPointer<QWidget> &widget : qAsConst(widgets)) {
        if (widget)
            widget->setVisible(checked);
    }
    expanded = checked ? 1 : 0;
}
