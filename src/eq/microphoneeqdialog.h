#pragma once

#include <QDialog>

class QKeyEvent;
class Ui_MicrophoneEQDialog;

// A placeholder window for a microphone equaliser of its own. The main window keeps one
// for its lifetime but never shows it: the equalisers are edited on the channel tabs.
class MicrophoneEQDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MicrophoneEQDialog(QWidget *parent = nullptr);
    ~MicrophoneEQDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui_MicrophoneEQDialog *ui;
};
