#pragma once

#include "promptmessages.h"

#include <QDialog>
#include <QString>

namespace Ui {
class PromptDialog;
}

// The application's message box for the unit's exchanges. Each owner keeps one and
// re-sets it before every message; exec() returns 1 for OK, 0 for Cancel or close.
class PromptDialog : public QDialog
{
    Q_OBJECT
public:
    // The first message as setPrompt sets it; a type outside PromptType opens as an error.
    PromptDialog(const QString &title, const QString &text, int type, QWidget *parent = nullptr);
    ~PromptDialog() override;

    // Title, text, picture and buttons of the next message. A type outside PromptType
    // changes only title and text.
    void setPrompt(const QString &title, const QString &text, int type);
    // Shows a message modally, above whatever dialog is open, and returns exec()'s result.
    // While the dialog is already open the message replaces the one shown and -1 is
    // returned at once: a second exec() would only nest.
    int showMessage(Message id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setButtons(bool withCancel);
    void setTextFont();
    void openAboveModalWindow();

    Ui::PromptDialog *ui;
};
