#pragma once

#include <QScrollArea>

// The scroll area of an effect mode page, with its scroll bars' sheet from the start.
// A sheet set on the area after the form would restyle the whole content once more.
class ModeScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit ModeScrollArea(QWidget *parent = nullptr);
};
