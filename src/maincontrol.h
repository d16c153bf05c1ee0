#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class MyLineEdit;
class PromptDialog;
class QPushButton;
class QSignalMapper;
class QSlider;
class SystemControl;
class QTimer;

namespace Ui {
class MainControl;
}

// The panel beside the channel tabs: connect button and link status, the eight user
// modes, saving and recalling parameter files, the system settings and the three
// master volumes with their mute buttons.
class MainControl : public QWidget
{
    Q_OBJECT
public:
    explicit MainControl(QWidget *parent = nullptr);
    ~MainControl() override;

    // The form. The central view writes the status label and the connect button
    // through it when the link changes.
    Ui::MainControl *ui;

    // Reloads the panel and its settings dialog from the store without sending.
    void refresh();
    // Re-sets every text after a language change.
    void retranslate();

    // Shrinks the connect button to a square centred where the layout put it.
    void squareConnectButton();
    // The idle look after a failure or at start: off picture, "设备未连接".
    void showNotConnected();
    // The look of a link the user ended: off picture, "设备已断开".
    void showDisconnected();
    // The look of a completed connection: on picture, "已连接" in green.
    void showConnected();
    // Lights the button of currentMode, none when the panel has no button for it.
    void highlightMode();

    // The widgets of master column index (0 music, 1 microphone, 2 effect) and of
    // mode button index (0..7); null for any other index.
    QPushButton *muteButtonAt(int index) const;
    QPushButton *modeButton(int index) const;
    QSlider *sliderAt(int index) const;
    MyLineEdit *editAt(int index) const;
    // The system settings dialog the panel owns.
    SystemControl *systemDialog() const { return systemControl; }

    // Writes the store's parameter file to name; the save button asks for the name.
    // It only reads the store, so it runs whatever exchange is under way.
    void saveDataFile(const QString &name);
    // Takes the parameter file name into the store and downloads it to the unit; the
    // recall button asks for the name. Refused while another exchange is under way.
    void recallDataFile(const QString &name);

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);
    void CommunicationStart(int type);
    void refreshData();
    void ChangeLanguage(int num);
    // A mode button asks for user mode index (0..7).
    void modeRecallRequested(int index);
    // The user ends the link: the sign-off is on its way and the link closes shortly.
    void disconnectRequested();
    // The user confirmed the factory reset in the settings dialog.
    void factoryResetRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_conn_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_outDevice_clicked();
    void on_pushButton_systemSet_clicked();
    void button_volume_slot(int num);
    void Slider_slot(int num);
    void Edit_slot(int num);
    void Max_VOL_Change(int num);
    void on_pushButton_ChEn_clicked();
    void setFontSize();
    void button_mode_slot(int index);

private:
    void sendVolume(int column);
    void showMuteGlyph(int column, bool soundOn);
    void setActionTexts();
    void setLinkLook(const QString &buttonStyle, const QString &text, const QString &textStyle);
    void downloadDataFile(const QString &name);
    void showVolume(int column);

    SystemControl *systemControl;
    QSignalMapper *muteMapper;
    QSignalMapper *modeMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
    bool maxChanging = false;
    int mutedVolume[3] = {};
    PromptDialog *prompt;
    // Closes the link shortly after the user's sign-off went out.
    QTimer *closeTimer;
};
