#include "eq/microphoneeqdialog.h"

#include "ui_microphoneeqdialog.h"

#include <QKeyEvent>

MicrophoneEQDialog::MicrophoneEQDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_MicrophoneEQDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Microphone EQ"));
}

MicrophoneEQDialog::~MicrophoneEQDialog()
{
    delete ui;
}

// Only Ctrl+H closes it. Other keys skip QDialog's handling, so Escape does not.
void MicrophoneEQDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_H && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
