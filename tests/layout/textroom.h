#pragma once

// Measures whether the texts a window shows fit the room their widgets give them, and
// fills the window with the widest texts its own code writes.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QSlider;
class QWidget;

namespace TextRoom {

// Who shows a text too wide (or too tall) for its room, in words a developer can act on.
QStringList overflows(QWidget *window);

// Object names from the window down to w, so a failure names the widget.
QString widgetPath(const QWidget *w);

// The widest texts the labels and edits of a window have shown, by widget.
class WidestTexts
{
public:
    // Records the current text of every visible label and edit under scope that is
    // wider, in the widget's own font, than what it showed before.
    void record(QWidget *scope);
    // Moves every visible slider under scope through its whole range, recording the
    // texts the window's own code writes for each value. A slider is moved only once.
    void sweepSliders(QWidget *scope);
    // Puts the widest recorded text back into each widget still alive and visible.
    void apply(QWidget *scope) const;

private:
    void keepWider(const QList<QWidget *> &widgets);

    struct Shown
    {
        QString text;
        int width;
    };
    QHash<const QWidget *, Shown> widest;
    QHash<const QWidget *, QString> lastSeen;
    QSet<const QSlider *> swept;
};

} // namespace TextRoom
