#pragma once

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QString>

// A checkable group box whose check box folds it: unchecked, it turns flat and hides
// the widgets added to it; checked, it shows them again with its frame. The widgets
// are placed by the caller and stay owned by their own parents.
class ExtendedGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ExtendedGroupBox(QWidget *parent = nullptr, int expanded = 1);
    ExtendedGroupBox(const QString &title, QWidget *parent = nullptr, int expanded = 1);

    void addWidget(QWidget *widget);
    int isExpanded() const { return expanded; }

private slots:
    void onChecked(bool checked);

private:
    void init(int expanded);

    // Guarded: a widget deleted by its parent drops out instead of dangling.
    QList<QPointer<QWidget>> widgets;
    int expanded = 1;
};
