#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFont>

class HSlider;
class MyLineEdit;
class PromptDialog;
class QSignalMapper;

namespace Ui {
class SystemControl;
}

// Sizes font for the primary screen, as the panel and this dialog size theirs: a point
// size of the screen's width / widthDivisor, then a pixel size of `points` at the
// screen's resolution, which is what shows. False, font untouched, without a screen.
bool scaleToScreen(QFont &font, int widthDivisor, int points);
// A font of the panel's family and the given weight, sized by scaleToScreen.
QFont panelFont(int widthDivisor, int points, int weight = 50);

// The unit's system values: maximum and power-on volume of music, microphone and
// effect (a power-on volume never above its maximum), the mute switch, the panel lock
// and the factory reset. Every change goes to the store and to the unit at once.
class SystemControl : public QDialog
{
    Q_OBJECT
public:
    explicit SystemControl(QWidget *parent = nullptr);
    ~SystemControl() override;

    // Loads the dialog from the store without sending.
    void refresh();
    // Re-sets every text after a language change.
    void retranslate();
    // Gives the texts fonts that follow the primary screen.
    void setFontSize();

    // The edit and the slider of row index (0..2 maximum, 3..5 power-on volumes of
    // music, microphone, effect); null for any other index.
    MyLineEdit *editAt(int index) const;
    HSlider *sliderAt(int index) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);
    void ChangeLanguage(int num);
    void Max_VOL_Change(int num);
    // The user confirmed the factory reset; the central view sends it.
    void factoryResetRequested();

private slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void MuteOnOffCheckedChanged_slot(bool checked);
    void LockOnOffCheckedChanged_slot(bool checked);
    void on_pushButton_reset_clicked();

private:
    void sendRow(int row);
    void sendMaximum(int row);
    void maximumSliderMoved(int row);
    void powerOnSliderMoved(int row);

    Ui::SystemControl *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
    bool pullingPowerOn = false;
    bool clampingPowerOn = false;
    PromptDialog *prompt;
};
