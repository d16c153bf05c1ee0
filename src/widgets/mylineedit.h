#pragma once

#include <QLineEdit>
#include <QString>

// The value entry field of the forms. Focus, the wheel (only while focused) and eight
// navigation keys are reported as signals; the keys never reach the text cursor, so
// the band editor can use them to move between bands and fields.
//
// The field shows what stands: the text the program last set, or the text the user
// last entered. A text the user typed is entered once, with Return or by leaving the
// field, as the validator's fixup left it; a text the validator does not let through
// then is put back to the one that stands. When another window takes the focus, such a
// text stays as typed, for the user to finish on coming back.
class MyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MyLineEdit(QWidget *parent = nullptr);

signals:
    void InSelected();
    void OutSelected();
    void IswheelTo();
    void IswheelDown();
    void keyPressTo();
    void keyPressDown();
    void keyPressPgUp();
    void keyPressPgDn();
    void keyPressHome();
    void keyPressEnd();
    void keyPressLeft();
    void keyPressRight();
    // The user finished a text of their own that differs from the one that stood; it
    // stands from now on. Focus passing through the field and the program's setText
    // never report it.
    void textEntered();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void noteProgramText();
    void takeFinishedText();
    void beginFinishing();
    void endFinishing(bool windowLeft);

    bool focused = false;
    // Between the start of Return or focus-out handling and editingFinished, when Qt
    // may run the validator's fixup.
    bool finishing = false;
    // The user had typed when the finishing began.
    bool typed = false;
    QString standing;
};
