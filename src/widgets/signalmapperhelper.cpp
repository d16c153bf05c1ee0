#include "widgets/signalmapperhelper.h"

#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include <QPushButton>
#include <QSignalMapper>
#include <QSlider>

SignalMapperHelper signalMapperHelper;

namespace {
// As wire(), connected through the signal's member function: a connection by name
// looks both signatures up at run time, and the band editors make thousands on start.
template <typename Sender, typename Signal>
void wireMember(Sender *sender, Signal signal, QSignalMapper *mapper, int id)
{
    mapper->setMapping(sender, id);
    QObject::connect(sender, signal, mapper, qOverload<>(&QSignalMapper::map));
}
} // namespace

// The mapping comes first so that the mapper already knows the id when the first
// signal arrives. The connection lives as long as sender and mapper do.
void SignalMapperHelper::wire(QObject *sender, const char *signal, QSignalMapper *mapper, int id)
{
    mapper->setMapping(sender, id);
    QObject::connect(sender, signal, mapper, SLOT(map()));
}

// QLineEdit's own editingFinished comes on every focus-out and Return, typed or not, and
// the validator's fixup marks a typed text as unmodified before it comes: only the edit,
// which sees the whole key press or focus-out, can tell which text the user entered.
void SignalMapperHelper::mapEditingFinished(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::textEntered, mapper, id);
}

void SignalMapperHelper::mapDSliderValueChanged(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &QAbstractSlider::valueChanged, mapper, id);
}

void SignalMapperHelper::mapSliderValueChanged(QSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &QAbstractSlider::valueChanged, mapper, id);
}

void SignalMapperHelper::mapDSliderKeyPressLeft(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &DSlider::keyPressLeft, mapper, id);
}

void SignalMapperHelper::mapDSliderKeyPressRight(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &DSlider::keyPressRight, mapper, id);
}

void SignalMapperHelper::mapEditInSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::InSelected, mapper, id);
}

void SignalMapperHelper::mapEditOutSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::OutSelected, mapper, id);
}

void SignalMapperHelper::mapDSliderInSelected(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &DSlider::InSelected, mapper, id);
}

void SignalMapperHelper::mapDSliderOutSelected(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wireMember(slider, &DSlider::OutSelected, mapper, id);
}

void SignalMapperHelper::mapIswheelTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::IswheelTo, mapper, id);
}

void SignalMapperHelper::mapIswheelDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::IswheelDown, mapper, id);
}

void SignalMapperHelper::mapKeyPressTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressTo, mapper, id);
}

void SignalMapperHelper::mapKeyPressDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressDown, mapper, id);
}

void SignalMapperHelper::mapEditKeyPressLeft(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressLeft, mapper, id);
}

void SignalMapperHelper::mapEditKeyPressRight(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressRight, mapper, id);
}

void SignalMapperHelper::mapKeyPressPgUp(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressPgUp, mapper, id);
}

void SignalMapperHelper::mapKeyPressPgDn(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressPgDn, mapper, id);
}

void SignalMapperHelper::mapKeyPressHome(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressHome, mapper, id);
}

void SignalMapperHelper::mapKeyPressEnd(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wireMember(edit, &MyLineEdit::keyPressEnd, mapper, id);
}

void SignalMapperHelper::mapClicked(QPushButton *button, QSignalMapper *mapper, int id) const
{
    wireMember(button, &QAbstractButton::clicked, mapper, id);
}

void SignalMapperHelper::mapValueChanged(QObject *sender, QSignalMapper *mapper, int id) const
{
    wire(sender, SIGNAL(valueChanged(int)), mapper, id);
}

void SignalMapperHelper::mapTriggered(QObject *sender, QSignalMapper *mapper, int id) const
{
    wire(sender, SIGNAL(triggered()), mapper, id);
}
