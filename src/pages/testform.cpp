/*
 * Creates its form on construction and deletes it on destruction.
 */
#include "pages/testform.h"

#include "ui_testform.h"

TestForm::TestForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TestForm)
{
    ui->setupUi(this);
}

TestForm::~TestForm()
{
    delete ui;
}
