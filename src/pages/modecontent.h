#pragma once

#include <QWidget>

// The content of an effect mode page's scroll area. It takes its sheet when the area
// takes it in, just before the area sizes and polishes it, so Qt styles it once. With
// the sheet from construction Qt would restyle it all when it changes parent, and with
// the sheet set after the form, once more.
class ModeContent : public QWidget
{
    Q_OBJECT
public:
    explicit ModeContent(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};
