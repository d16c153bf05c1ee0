#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPoint>

class MainView;
class MicrophoneEQDialog;
class MusicEQDialog;
class QStackedLayout;
class QTranslator;

namespace Ui {
class MainWindow;
}

// The program's one top-level window: frameless, holding the central view with its own
// title bar. It carries out the title bar's window requests, switches the interface
// language and retranslates everything, and signs the computer off at the unit before
// it closes.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The translator that LanguageChange loads the chosen language into.
    void setTranslator(QTranslator *translator);

    // The compiled-in translation of a language index: 0 Chinese, 1 English, none otherwise.
    static QString translationFile(int languageNumber);
    // Sets languageIndex from the settings file (English when it holds no language) and
    // installs that language's translation; the returned translator belongs to owner.
    static QTranslator *installStartLanguage(QObject *owner);

    // The central view the window holds.
    MainView *view() const { return mainView; }
    // Re-sets every translated text of the interface.
    void retranslate();

    // How long closing waits for the link thread to send the sign-off frame.
    static constexpr int closeWaitMs = 350;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

public slots:
    void windowChange(int way);
    void titlePull(QPoint pos);
    void LanguageChange(int num);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool confirmClose();

    Ui::MainWindow *ui;
    QStackedLayout *stackedLayout = nullptr;
    MainView *mainView = nullptr;
    QTranslator *translator = nullptr;
    // Kept for the window's lifetime and never shown: the equalisers are edited on the tabs.
    MusicEQDialog *musicEqDialog = nullptr;
    MicrophoneEQDialog *micEqDialog = nullptr;
};
