#include "widgets/signalmapperhelper.h"

#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include <QPushButton>
#include <QSignalMapper>
#include <QSlider>

SignalMapperHelper signalMapperHelper;

// The mapping comes first so that the mapper already knows the id when the first
// signal arrives. The connection lives as long as sender and mapper do.
void SignalMapperHelper::wire(QObject *sender, const char *signal, QSignalMapper *mapper, int id)
{
    mapper->setMapping(sender, id);
    QObject::connect(sender, signal, mapper, SLOT(map()));
}

void SignalMapperHelper::mapEditingFinished(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(editingFinished()), mapper, id);
}

void SignalMapperHelper::mapDSliderValueChanged(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(valueChanged(int)), mapper, id);
}

void SignalMapperHelper::mapSliderValueChanged(QSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(valueChanged(int)), mapper, id);
}

void SignalMapperHelper::mapDSliderKeyPressLeft(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(keyPressLeft()), mapper, id);
}

void SignalMapperHelper::mapDSliderKeyPressRight(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(keyPressRight()), mapper, id);
}

void SignalMapperHelper::mapEditInSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(InSelected()), mapper, id);
}

void SignalMapperHelper::mapEditOutSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(OutSelected()), mapper, id);
}

void SignalMapperHelper::mapDSliderInSelected(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(InSelected()), mapper, id);
}

void SignalMapperHelper::mapDSliderOutSelected(DSlider *slider, QSignalMapper *mapper, int id) const
{
    wire(slider, SIGNAL(OutSelected()), mapper, id);
}

void SignalMapperHelper::mapIswheelTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(IswheelTo()), mapper, id);
}

void SignalMapperHelper::mapIswheelDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(IswheelDown()), mapper, id);
}

void SignalMapperHelper::mapKeyPressTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressTo()), mapper, id);
}

void SignalMapperHelper::mapKeyPressDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressDown()), mapper, id);
}

void SignalMapperHelper::mapEditKeyPressLeft(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressLeft()), mapper, id);
}

void SignalMapperHelper::mapEditKeyPressRight(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressRight()), mapper, id);
}

void SignalMapperHelper::mapKeyPressPgUp(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressPgUp()), mapper, id);
}

void SignalMapperHelper::mapKeyPressPgDn(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressPgDn()), mapper, id);
}

void SignalMapperHelper::mapKeyPressHome(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressHome()), mapper, id);
}

void SignalMapperHelper::mapKeyPressEnd(MyLineEdit *edit, QSignalMapper *mapper, int id) const
{
    wire(edit, SIGNAL(keyPressEnd()), mapper, id);
}

void SignalMapperHelper::mapClicked(QPushButton *button, QSignalMapper *mapper, int id) const
{
    wire(button, SIGNAL(clicked()), mapper, id);
}

void SignalMapperHelper::mapValueChanged(QObject *sender, QSignalMapper *mapper, int id) const
{
    wire(sender, SIGNAL(valueChanged(int)), mapper, id);
}

void SignalMapperHelper::mapTriggered(QObject *sender, QSignalMapper *mapper, int id) const
{
    wire(sender, SIGNAL(triggered()), mapper, id);
}
