#pragma once

#include "widgets/signalmapperhelper.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class DSlider;
class MyLineEdit;
class QSignalMapper;
class Ui_Form1;
struct EqChannelRecord;

// The band editor under a channel tab's equaliser chart: one column per band with the
// band number, frequency, Q and gain edits and a gain slider. It keeps no band values of
// its own; every accepted change goes into the channel's equaliser record, onto the
// chart and out to the unit as one band frame. The channel tab page drives it.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(int channel, QWidget *parent = nullptr);
    ~Form1() override;

    // 1 parametric (frequency and Q editable), 2 graphic (both locked); other values do nothing.
    void setEqMode(int mode);
    // Gives the band's gain slider the focus, which highlights the band and selects it
    // on the chart; a band that is not in the form is ignored.
    void focusGainSlider(int band);
    // Reloads every band's edits and slider from the store; sends nothing.
    void refresh();
    // Sets the row captions again in the current language.
    void retranslate();

    // The form. The tab page writes chart drags into the band widgets through it.
    Ui_Form1 *ui;
    // Set by the tab page while it writes a chart drag into the band widgets, so the
    // widgets' own slots do not store or send it a second time.
    bool chartUpdate = false;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void LineEdit_Freq_slot(int num);
    void LineEdit_QValue_slot(int num);
    void LineEdit_Gain_slot(int num);
    void LineSlider_Gain_slot(int num);
    void LineButton_Pass_slot(int num);
    void IsChart_SelectedFocus_slot(int num);
    void IsChart_LeaveFocus_slot(int num);
    void LineEdit_Freq_To_slot(int num);
    void LineEdit_QValue_To_slot(int num);
    void LineEdit_Gain_To_slot(int num);
    void LineEdit_Freq_Down_slot(int num);
    void LineEdit_QValue_Down_slot(int num);
    void LineEdit_Gain_Down_slot(int num);
    void LineEdit_Freq_PressTo_slot(int num);
    void LineEdit_QValue_PressTo_slot(int num);
    void LineEdit_Gain_PressTo_slot(int num);
    void LineEdit_Freq_PressDown_slot(int num);
    void LineEdit_QValue_PressDown_slot(int num);
    void LineEdit_Gain_PressDown_slot(int num);
    void LineEdit_Freq_PressPgUp_slot(int num);
    void LineEdit_QValue_PressPgUp_slot(int num);
    void LineEdit_Gain_PressPgUp_slot(int num);
    void LineEdit_Freq_PressPgDn_slot(int num);
    void LineEdit_QValue_PressPgDn_slot(int num);
    void LineEdit_Gain_PressPgDn_slot(int num);
    void LineEdit_Freq_PressHome_slot(int num);
    void LineEdit_QValue_PressHome_slot(int num);
    void LineEdit_Gain_PressHome_slot(int num);
    void LineEdit_Freq_PressEnd_slot(int num);
    void LineEdit_QValue_PressEnd_slot(int num);
    void LineEdit_Gain_PressEnd_slot(int num);
    void LineEdit_Freq_PressLeft_slot(int num);
    void LineEdit_QValue_PressLeft_slot(int num);
    void LineEdit_Gain_PressLeft_slot(int num);
    void LineEdit_Freq_PressRight_slot(int num);
    void LineEdit_QValue_PressRight_slot(int num);
    void LineEdit_Gain_PressRight_slot(int num);
    void LineSlider_Gain_PressLeft_slot(int num);
    void LineSlider_Gain_PressRight_slot(int num);

private:
    // The widgets of one band column that the keys move between.
    enum Field { FieldFreq, FieldQ, FieldGain, FieldSlider };

    EqChannelRecord &record() const;
    QWidget *fieldWidget(Field field, int band) const;
    void wireMappers();
    void showBands();
    void setBandLook(int band, bool selected);
    void sendBand(int num);

    void stepFreq(int num, int direction);
    void stepQ(int num, int direction);
    void stepGain(int num, int direction);

    void focusField(Field field, int band);
    void focusFirst(Field field, int num);
    void focusLast(Field field, int num);
    void focusPrevious(Field field, int num);
    void focusNext(Field field, int num);

    QList<QSignalMapper *> mappers;
    SignalMapperHelper mapperHelper;

    QString styleNormalEdit;
    QString styleNormalSlider;
    QString styleSelectedSlider;
    QString styleSelectedEdit;
    QString styleNormalLabel;
    QString styleSelectedLabel;
    QString styleBlankEdit;
    QString styleLockedEdit;

    bool settingSlider = false;
    bool settingText = false;
    int highlightedBand = -1;
    int bandCount = 1;
    int channel = 0;
    bool refreshing = false;
};
