#pragma once

#include <QWidget>

namespace Ui {
class TestForm;
}

// A page form with music input and music mode buttons, wired to nothing.
class TestForm : public QWidget
{
    Q_OBJECT
public:
    explicit TestForm(QWidget *parent = nullptr);
    ~TestForm() override;

private:
    Ui::TestForm *ui;
};
