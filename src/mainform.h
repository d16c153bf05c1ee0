#pragma once

#include "eq/chartmodel.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class CentreOut;
class Chartview;
class Effect;
class Form1;
class Microphone;
class Music;
class QStackedLayout;
class SubwooferOut;
class surround;

namespace Ui {
class MainForm;
}

// One channel tab: the channel's equaliser chart, its band editor, its channel page and
// the EQ reset and bypass buttons. The chart never touches the store; this page turns
// its drags into store values, editor and page texts and frames, and reloads the whole
// tab from the store on refresh.
class MainForm : public QWidget
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    // Reloads band editor, chart and channel page from the store; sends nothing.
    void refresh();
    // Re-sets the translated texts of the tab, its band editor and its page.
    void retranslate();

    // The channel this tab shows; ChannelCount when every channel already had a tab.
    int channelIndex() const { return channel; }
    Chartview *chart() const;
    // Null on a tab that got no channel.
    Form1 *bandEditor() const { return editor; }
    QWidget *channelPage() const { return page; }

signals:
    void EQ_ViewSizeChange();
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void selectChang(int num);
    void EQ_ValueChange(GEQ_Param Param);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    void createPage();
    void setDragRanges();
    void storeBand(int band, const GEQ_Param &param);
    void storeCut(int handle, const GEQ_Param &param);
    void showEqModeLabel();

    Ui::MainForm *ui;
    QStackedLayout *pageLayout;
    QStackedLayout *editorLayout;
    Music *music = nullptr;
    Microphone *microphone = nullptr;
    Effect *effect = nullptr;
    CentreOut *centreOut = nullptr;
    SubwooferOut *subwooferOut = nullptr;
    surround *surroundOut = nullptr;
    QWidget *page = nullptr;
    std::function<void()> refreshPage;
    std::function<void()> retranslatePage;
    int channel;
    Form1 *editor = nullptr;
    int selection = SelectionNone;
};
