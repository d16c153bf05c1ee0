#include "mainform.h"
#include "ui_mainform.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "eq/bandwidgettable.h"
#include "eq/chartbridge.h"
#include "eq/chartview.h"
#include "form1.h"
#include "pages/centreout.h"
#include "pages/effect.h"
#include "pages/microphone.h"
#include "pages/music.h"
#include "pages/pageedit.h"
#include "pages/subwooferout.h"
#include "pages/surround.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QStackedLayout>

namespace {
// What differs between the channel tabs: the EQ reset and bypass parameters (of the
// channel's module), and the crossover slopes and handles that refresh gives the chart.
struct ChannelLook
{
    int resetParameter, bypassParameter;
    int hpfType, lpfType;
    bool hpfHandle, lpfHandle;
};

const ChannelLook channelLooks[ChannelCount] = {
    { 4, 5, CrossoverOff, CrossoverOff, false, false },
    { 5, 6, CrossoverLinkwitzRiley4, CrossoverOff, true, false },
    { 24, 25, CrossoverLinkwitzRiley4, CrossoverLinkwitzRiley4, true, true },
    { 5, 6, CrossoverOff, CrossoverOff, false, false },
    // The subwoofer's handles follow its cut rows, which its page sets on refresh.
    { 7, 8, CrossoverLinkwitzRiley4, CrossoverLinkwitzRiley4, false, false },
    { 6, 7, CrossoverOff, CrossoverOff, false, false },
};

// The subwoofer chart's crossovers start from these before its page moves them.
constexpr int subHpfStartHz = 30;
constexpr int subLpfStartHz = 400;

// How a dragged crossover handle lands in the store and in its page row's edit.
enum CutEncoding {
    CutIndexHz,  // scale index; the edit shows the index's frequency
    CutPlainHz,  // scale index; the edit shows the dragged frequency itself
    CutKiloHz,   // (kHz - 4) x 100; the edit shows kilohertz
};

struct CutRoute
{
    int channel;
    int selection;
    int *store;
    int row;
    int frameType;
    int parameter;
    CutEncoding encoding;
};

const CutRoute cutRoutes[] = {
    { ChannelMic, SelectionHpf, &micLowCut, 1, FrameParam, 2, CutIndexHz },
    { ChannelEffect, SelectionHpf, &echoLowCut, 2, FrameParam16, 4, CutPlainHz },
    { ChannelSub, SelectionHpf, &subLowCut, 0, FrameParam, 2, CutIndexHz },
    { ChannelEffect, SelectionLpf, &echoHighCut, 3, FrameParam16, 5, CutKiloHz },
    { ChannelSub, SelectionLpf, &subHighCut, 1, FrameParam, 3, CutIndexHz },
};

// The frequency of a cut's stored value.
int cutHz(const CutRoute &route, int value)
{
    return route.encoding == CutKiloHz ? highCutToHz(value) : indexToHz(value);
}

// The tab page holding each channel. The central view builds its six tabs in channel
// order and each takes the lowest channel still free; a page gives its channel back
// when it goes, so the interface can be built again after the first one is gone.
MainForm *channelHolders[ChannelCount] = {};

int takeFreeChannel(MainForm *form)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!channelHolders[ch]) {
            channelHolders[ch] = form;
            return ch;
        }
    }
    return ChannelCount;
}

bool validChannel(int ch)
{
    return ch >= 0 && ch < ChannelCount;
}

// One decimal place, as the band editor shows it, read back as a number.
float oneDecimal(float value)
{
    return QString::number(double(value), 'f', 1).toFloat();
}
} // namespace

MainForm::MainForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainForm)
{
    ui->setupUi(this);
    pageLayout = new QStackedLayout(ui->widget_change);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout = new QStackedLayout(ui->widget_form1);
    editorLayout->setContentsMargins(0, 0, 0, 0);

    channel = takeFreeChannel(this);
    if (validChannel(channel)) {
        createPage();
        setDragRanges();
        editor = new Form1(channel, ui->widget_form1);
        editorLayout->addWidget(editor);
        channelCharts[channel] = ui->widget_chart;
    }

    connect(ui->widget_chart, &Chartview::valueChange, this, &MainForm::EQ_ValueChange);
    connect(ui->widget_chart, &Chartview::selectChang, this, &MainForm::selectChang);
    connect(this, &MainForm::EQ_ViewSizeChange, ui->widget_chart, &Chartview::sizeChange);
    connect(this, &MainForm::CommunicationWrite, CommunicationThread::instance(), &CommunicationThread::Write);
    showEqModeLabel();
}

// The chart table must not keep pointing at this tab's chart once it is gone.
MainForm::~MainForm()
{
    if (validChannel(channel)) {
        if (channelCharts[channel] == ui->widget_chart)
            channelCharts[channel] = nullptr;
        if (channelHolders[channel] == this)
            channelHolders[channel] = nullptr;
    }
    delete ui;
}

Chartview *MainForm::chart() const
{
    return ui->widget_chart;
}

// A crossover handle is dragged over the range of the cut row it moves; a handle with
// no row keeps the chart's whole range.
void MainForm::setDragRanges()
{
    for (const CutRoute &route : cutRoutes) {
        const StoreRange *range = rangeOf(route.store);
        if (route.channel != channel || !range)
            continue;
        const int low = cutHz(route, range->low);
        const int high = cutHz(route, range->high);
        if (route.selection == SelectionHpf)
            ui->widget_chart->setHpfDragRange(low, high);
        else
            ui->widget_chart->setLpfDragRange(low, high);
    }
}

// The channel's page, with the calls refresh and retranslate make on it.
void MainForm::createPage()
{
    QWidget *parent = ui->widget_change;
    switch (channel) {
    case ChannelMusic:
        page = music = new Music(parent);
        refreshPage = [this] { music->refresh(); };
        retranslatePage = [this] { music->retranslate(); };
        break;
    case ChannelMic:
        page = microphone = new Microphone(parent);
        refreshPage = [this] { microphone->refresh(); };
        retranslatePage = [this] { microphone->retranslate(); };
        break;
    case ChannelEffect:
        page = effect = new Effect(parent);
        refreshPage = [this] { effect->refresh(); };
        retranslatePage = [this] { effect->retranslate(); };
        break;
    case ChannelCentre:
        page = centreOut = new CentreOut(parent);
        refreshPage = [this] { centreOut->refresh(); };
        retranslatePage = [this] { centreOut->retranslate(); };
        break;
    case ChannelSub:
        page = subwooferOut = new SubwooferOut(parent);
        refreshPage = [this] { subwooferOut->refresh(); };
        retranslatePage = [this] { subwooferOut->retranslate(); };
        break;
    case ChannelSurround:
        page = surroundOut = new surround(parent);
        refreshPage = [this] { surroundOut->refresh(); };
        retranslatePage = [this] { surroundOut->retranslate(); };
        break;
    default:
        return;
    }
    pageLayout->addWidget(page);
}

void MainForm::showEqModeLabel()
{
    if (!validChannel(channel))
        return;
    ui->label->setText(eqChannels[channel].eqMode != 0 ? QLabel::tr("参量") : QLabel::tr("图示"));
}

void MainForm::selectChang(int num)
{
    selection = num;
    if (num != SelectionNone && num != SelectionHpf && num != SelectionLpf && editor)
        editor->focusGainSlider(num);
}

// The band or handle is the one the chart reported pressed, not the parameter's field.
void MainForm::EQ_ValueChange(GEQ_Param Param)
{
    if (!validChannel(channel))
        return;
    if (selection >= 0 && selection < 10)
        storeBand(selection, Param);
    else if (selection == SelectionHpf || selection == SelectionLpf)
        storeCut(selection, Param);
}

void MainForm::storeBand(int band, const GEQ_Param &param)
{
    EqChannelRecord &r = eqChannels[channel];
    r.freq[band] = param.freq;
    r.gain[band] = oneDecimal(param.gain) * 10;
    r.q[band] = oneDecimal(param.q) * 10;
    VDEBUG << "均衡器改变值：" << r.freq[band] << " " << r.gain[band] << " " << r.q[band];

    {
        // The editor's own slots would store and send the values a second time.
        QScopedValueRollback<bool> guard(editor->chartUpdate, true);
        bandWidgetTable.freqEdit(band, editor->ui)->setText(QString::number(double(r.freq[band]), 'g', 6)
                                                            + QStringLiteral("Hz"));
        bandWidgetTable.qEdit(band, editor->ui)->setText(QString::number(double(r.q[band] / 10), 'f', 1));
        bandWidgetTable.gainEdit(band, editor->ui)->setText(QString::number(double(r.gain[band] / 10), 'f', 1)
                                                            + QStringLiteral("dB"));
        bandWidgetTable.gainSlider(band, editor->ui)->setValue(int((r.gain[band] + 120) / 2));
    }
    VDEBUG << "均衡器鼠标控制处：" << r.q[band] << " " << r.gain[band] << " " << r.freq[band];
    sendEqBandFrame(this, moduleForChannel(channel), band, r.q[band], r.gain[band], int(r.freq[band]));
}

void MainForm::storeCut(int handle, const GEQ_Param &param)
{
    const CutRoute *route = nullptr;
    for (const CutRoute &r : cutRoutes) {
        if (r.channel == channel && r.selection == handle)
            route = &r;
    }
    if (!route)
        return;

    int value = 0;
    QString text;
    switch (route->encoding) {
    case CutIndexHz:
        value = hzToIndex(param.freq);
        text = QString::number(indexToHz(value)) + QStringLiteral("Hz");
        break;
    case CutPlainHz:
        value = hzToIndex(param.freq);
        text = QString::number(param.freq) + QStringLiteral("Hz");
        break;
    case CutKiloHz:
        value = hzToHighCut(param.freq);
        text = kilohertzText(value);
        break;
    }
    *route->store = value;

    // Each page has its own flag that keeps its slider slot from sending the value again.
    bool *guard = nullptr;
    HSlider *slider = nullptr;
    MyLineEdit *edit = nullptr;
    if (microphone) {
        guard = &microphone->chartUpdate;
        slider = microphone->sliderAt(route->row);
        edit = microphone->editAt(route->row);
    } else if (effect) {
        guard = &effect->settingSlider;
        slider = effect->sliderAt(route->row);
        edit = effect->editAt(route->row);
    } else if (subwooferOut) {
        guard = &subwooferOut->chartUpdate;
        slider = subwooferOut->sliderAt(route->row);
        edit = subwooferOut->editAt(route->row);
    }
    if (guard && slider) {
        QScopedValueRollback<bool> rollback(*guard, true);
        slider->setValue(value);
    }
    if (edit)
        edit->setText(text);
    sendParamFrame(this, route->frameType, moduleForChannel(channel), route->parameter, value);
}

// EQ bypass of the shown channel: the word flips between 0 and 255.
void MainForm::on_pushButton_2_clicked()
{
    if (!validChannel(currentChannel))
        return;
    EqChannelRecord &r = eqChannels[currentChannel];
    r.bypass = r.bypass == 255 ? 0 : 255;
    ui->widget_chart->setBypass(r.bypass == 255);
    sendParamFrame(this, FrameParam, moduleForChannel(currentChannel),
                   channelLooks[currentChannel].bypassParameter, r.bypass);
}

// EQ reset of the shown channel: the unit and the store go back to the default bands.
void MainForm::on_pushButton_clicked()
{
    if (!validChannel(currentChannel))
        return;
    sendParamFrame(this, FrameParam, moduleForChannel(currentChannel),
                   channelLooks[currentChannel].resetParameter, 0);
    resetEQ(currentChannel);
    refresh();
}

void MainForm::refresh()
{
    if (!validChannel(channel))
        return;
    Chartview *chart = ui->widget_chart;
    const ChannelLook &look = channelLooks[channel];
    // Each setter below would draw the whole curve again; switching drawing back on at
    // the end draws it once, from the complete state.
    chart->setDrawingEnabled(false);
    editor->refresh();
    loadChannelIntoChart(channel);
    const bool graphic = eqChannels[channel].eqMode == 0;
    chart->setFrequencyLock(graphic);
    editor->setEqMode(graphic ? 2 : 1);
    if (channel == ChannelSub) {
        chart->setLpfType(look.lpfType);
        chart->setHpfType(look.hpfType);
        chart->setCrossoverFreq(0, subHpfStartHz);
        chart->setCrossoverFreq(1, subLpfStartHz);
        refreshPage();
    } else {
        refreshPage();
        chart->setLpfType(look.lpfType);
        chart->setHpfType(look.hpfType);
        chart->setCrossoverHandlesSelectable(look.hpfHandle, look.lpfHandle);
        chart->setHpfHandleVisible(look.hpfHandle);
        chart->setLpfHandleVisible(look.lpfHandle);
    }
    showEqModeLabel();
    chart->setDrawingEnabled(true);
}

void MainForm::retranslate()
{
    ui->pushButton->setText(QLabel::tr("EQ-复位"));
    ui->pushButton_2->setText(QLabel::tr("EQ-直通"));
    if (!validChannel(channel))
        return;
    editor->retranslate();
    showEqModeLabel();
    retranslatePage();
}
