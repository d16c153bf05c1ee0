#pragma once

#include <QDialog>

class QKeyEvent;
class Ui_MusicEQDialog;

// A placeholder window for a music equaliser of its own. The main window keeps one for
// its lifetime but never shows it: the equalisers are edited on the channel tabs.
class MusicEQDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MusicEQDialog(QWidget *parent = nullptr);
    ~MusicEQDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui_MusicEQDialog *ui;
};
