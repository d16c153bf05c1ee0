#pragma once

class QObject;
class QPushButton;
class QSignalMapper;
class QSlider;
class DSlider;
class MyLineEdit;

// Wires one control's signal to a mapper under an id, so that rows of like controls
// reach one slot that is told which control sent the signal. The signal signatures
// live here and nowhere else. Stateless: any instance does the same.
class SignalMapperHelper
{
public:
    SignalMapperHelper() = default;

    // A text the user typed and finished with Return or by leaving the edit, once;
    // focus passing through the edit and the program's setText map nothing.
    void mapEditingFinished(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapDSliderValueChanged(DSlider *slider, QSignalMapper *mapper, int id) const;
    void mapSliderValueChanged(QSlider *slider, QSignalMapper *mapper, int id) const;
    void mapDSliderKeyPressLeft(DSlider *slider, QSignalMapper *mapper, int id) const;
    void mapDSliderKeyPressRight(DSlider *slider, QSignalMapper *mapper, int id) const;
    void mapEditInSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapEditOutSelected(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapDSliderInSelected(DSlider *slider, QSignalMapper *mapper, int id) const;
    void mapDSliderOutSelected(DSlider *slider, QSignalMapper *mapper, int id) const;
    void mapIswheelTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapIswheelDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressTo(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressDown(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapEditKeyPressLeft(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapEditKeyPressRight(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressPgUp(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressPgDn(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressHome(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapKeyPressEnd(MyLineEdit *edit, QSignalMapper *mapper, int id) const;
    void mapClicked(QPushButton *button, QSignalMapper *mapper, int id) const;
    void mapValueChanged(QObject *sender, QSignalMapper *mapper, int id) const;
    void mapTriggered(QObject *sender, QSignalMapper *mapper, int id) const;

private:
    static void wire(QObject *sender, const char *signal, QSignalMapper *mapper, int id);
};

// The shared instance the pages, the main control panel and the settings dialog use.
extern SignalMapperHelper signalMapperHelper;
