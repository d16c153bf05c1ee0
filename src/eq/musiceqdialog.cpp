#include "eq/musiceqdialog.h"

#include "ui_musiceqdialog.h"

#include <QKeyEvent>

MusicEQDialog::MusicEQDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_MusicEQDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Music EQ"));
}

MusicEQDialog::~MusicEQDialog()
{
    delete ui;
}

// Only Ctrl+M closes it. Other keys skip QDialog's handling, so Escape does not.
void MusicEQDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_M && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
