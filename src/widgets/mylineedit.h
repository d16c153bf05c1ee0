#pragma once

#include <QLineEdit>

// The value entry field of the forms. Focus, the wheel (only while focused) and eight
// navigation keys are reported as signals; the keys never reach the text cursor, so
// the band editor can use them to move between bands and fields.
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

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool focused = false;
};
