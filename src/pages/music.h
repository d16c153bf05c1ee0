#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QSignalMapper;

namespace Ui {
class Music;
}

// The page of the music channel: input, output limit, exciter and key shift. The key
// buttons remember where the user left the flat and the sharp side.
class Music : public QWidget
{
    Q_OBJECT
public:
    explicit Music(QWidget *parent = nullptr);
    ~Music() override;

    void refresh();
    void retranslate();
    QPushButton *inputButton(int index) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void button_input_slot(int num);
    void on_horizontalSlider_valueChanged(int value);
    void on_lineEdit_editingFinished();
    void OnOffCheckedChanged_slot(bool checked);
    void on_pushButton_Failing_Tone_clicked();
    void on_pushButton_Normal_Tone_clicked();
    void on_pushButton_Raising_Tone_clicked();

private:
    void refreshInputButtons();
    void refreshKeyButtons();
    void showKey(int key, QPushButton *button);

    Ui::Music *ui;
    QSignalMapper *buttonMapper;
    bool refreshing = false;
    int rememberedFlat = -1;
    int rememberedSharp = -1;
    QStringList keyNames;
};
