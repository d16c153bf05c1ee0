#pragma once

#include <QByteArray>
#include <QPoint>
#include <QVector>
#include <QWidget>

class MainControl;
class MainForm;
class PromptDialog;
enum class Message : int;
class QTabWidget;
class QTimer;

namespace Ui {
class MainView;
}

// The main window's content: title bar, main control panel and the six channel tabs.
// It is the interface's end of the device link: it answers the link's status codes,
// takes in everything the unit uploads and drives the exchanges that span several
// replies (connecting, user and effect modes, the factory reset's follow-up).
class MainView : public QWidget
{
    Q_OBJECT
public:
    explicit MainView(QWidget *parent = nullptr);
    ~MainView() override;

    // Reloads the visible tab and the control panel from the store.
    void refreshCurrentPage();
    // Re-sets every translated text of the view, its tabs and the control panel.
    void retranslate();

    // The tab page of a channel (0..5); null for any other index.
    MainForm *channelForm(int channel) const;
    MainControl *controlPanel() const;
    QTabWidget *tabs() const;
    // A factory reset was confirmed and its follow-up upload has not completed yet.
    bool factoryResetPending() const { return resetPending; }

    // Wait between the unit's confirmation of a factory reset and the mode recall that
    // reads the restored parameters back.
    static constexpr int resetFollowUpMs = 800;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);
    void CommunicationClose();
    // Asks the link whether it still owes an answer; it tells behind all it sent before.
    void CommunicationAsk(int token);
    // Ends an open link that has nothing in flight: the exchange got no answer.
    void CommunicationGiveUp();
    void windowChange(int way);
    void titlePull(QPoint pos);
    void ChangeLanguage(int num);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_tabWidget_currentChanged(int index);
    void CommunicationData(QByteArray data);
    void CommunicationCheckout(int num);
    void refreshData();
    void SendResetData();
    void exchangeTimedOut();
    void CommunicationPending(int token, int state);
    void loadUserMode(int index);
    void startFactoryReset();

private:
    void addChannelForms();
    void refreshForm(QWidget *currentPage);
    void showPrompt(Message message);
    void requestBlock(int k);
    void requestModeRecall();
    void handleAcknowledgement(const QByteArray &data);
    void handleEffectModeAnswer(const QByteArray &data);
    void handleUserModeUpload(const QByteArray &data);
    void finishUserModeLoad();
    void handleUploadBlock(const QByteArray &data);
    void completeUpload();
    void failUserModeUpload();
    void failLink(int code);
    bool linkCarriesExchange() const;
    void watchExchange();
    void endExchange();
    void endSession();

    Ui::MainView *ui;
    // The channel tabs' forms, in channel order.
    QVector<MainForm *> forms;
    PromptDialog *prompt;
    QTimer *resetTimer;
    bool resetPending = false;
    QByteArray lastUpload;
    // Runs while the view waits for the unit to carry on an exchange (connecting, a mode
    // recall, a factory reset's follow-up) and ends one the unit leaves unfinished.
    QTimer *exchangeTimer;
    // Changes whenever the exchange goes on or ends: an answer of the link to an earlier
    // question is then out of date.
    int exchangeToken = 0;
    // A mode recall was sent and its upload has not arrived yet.
    bool recallAwaited = false;
    // A short user-mode upload was stored; the block holding what it leaves out is
    // awaited, and the recall or the reset's follow-up goes on once it arrives.
    bool restBlockAwaited = false;
    // Uploads of the wrong size in a row for the recall under way.
    int wrongSizeUploads = 0;
    // A mode button's recall has not taken its upload yet. Should it end without one,
    // the store still holds modeBeforeRecall, and the panel names that mode again.
    bool modeRecallOpen = false;
    int modeBeforeRecall = 0;
    // Uploads were stored that the visible tab and the panel do not show yet.
    bool storeUnshown = false;
    // The link reported itself open and neither the user, the link nor the unit has
    // ended the session since. An upload that comes in after the end answers an
    // exchange that is over: it is not the unit's state for this panel any more.
    bool sessionOpen = false;
};
