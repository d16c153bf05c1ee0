/*
 * Holds the start-up values of the panel's parameters and the button style sheets, with the code
 * that sets what a plain initialiser doesn't. initData writes the six equaliser records whole,
 * clears the effect arrays and tries to load the icon font; resetEQ later puts one channel's
 * default bands back. Both read defaultFreqs and defaultBandCounts, so a default changed there
 * reaches start-up and reset alike.
 */
#include "alldata.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>

// initData leaves this and the other plain ints alone, so calling it again doesn't bring back the
// numbers given here.
int musicOutLimit = 0;
int musicExciter = 0;
int musicVolume = 0;
int musicKey = 5;
int musicInput = 1;

int micLowCut = 10;
int micFeedback = 0;
int micHCurve = 0;
int micVolume = 0;

int effectMode = 0;
int echoEchoParams[EffectParamCount] = {};
int echoRevParams[EffectParamCount] = {};
int revLowCut = 0;
int revHighCut = 0;
int echoLowCut = 0;
int echoHighCut = 0;
int effectVolume = 0;

int centreMusicVolume = 0;
int centreMicVolume = 0;
int centreEffectIn = 0;
int subLowCut = 10;
int subHighCut = 255;
int subMicVolume = 0;
int subVolume = 0;
int subInvert = 0;
int surroundMusicVolume = 0;
int surroundMicVolume = 0;
int surroundEffectIn = 0;
int surroundVolume = 0;

int musicPowerOnVolume = 0;
int musicMaxVolume = 80;
int micPowerOnVolume = 0;
int micMaxVolume = 80;
int effectPowerOnVolume = 0;
int effectMaxVolume = 80;
int systemMute = 0;
int panelLock = 0;
int musicExtra = 0;
int micExtra1 = 0;
int micExtra2 = 0;
int effectExtra = 0;
int currentMode = 0;

// Zeroed until initData runs; with a bandCount of 0, resetEQ would write frequencies but no Q or
// gain.
EqChannelRecord eqChannels[ChannelCount] = {};

int currentChannel = 0;
bool busyFlag = false;
int languageIndex = 0;
Chartview *channelCharts[ChannelCount] = {};

// Objects, constructed before main in this order.
QFont iconFont;
// A private LAN address: the unit's factory default. Tests replace it with loopback.
QString defaultHost = QStringLiteral("192.168.1.100");
QString defaultPort = QStringLiteral("8080");
QByteArray recallBuffer;

// The stops at 0.49999 and 0.5 almost coincide, so the two colours meet in a hard edge instead of
// blending. The pressed rule stands after hover because both match while the mouse holds the
// button down, and the later of two equally specific rules wins.
const QString styleNormalButton = QStringLiteral(
    "QPushButton{border:1px solid #0097FB;"
    "background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(69,155,237),stop:0.49999 rgb(69,155,237),"
    "stop:0.5 rgb(99,184,255),stop:1 rgb(99,184,255));"
    "border-radius:3px;color:#1E1E1E;}"
    "QPushButton:hover{background:qconicalgradient(cx:0.2,cy:0.2,angle:180,stop:0 rgb(69,175,237),"
    "stop:0.49999 rgb(69,175,237),stop:0.5 rgb(99,164,255),stop:1 rgb(99,164,255));color:#141414;}"
    "QPushButton:pressed{background:rgb(69,145,237);color:#141414;}");

// Every stop has the same colour, which gives a flat orange.
const QString styleSelectedButton = QStringLiteral(
    "QPushButton{border:1px solid #FA8C00;"
    "background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(250,140,00),stop:0.49999 rgb(250,140,00),"
    "stop:0.5 rgb(250,140,00),stop:1 rgb(250,140,00));"
    "border-radius:3px;color:#1E1E1E;}"
    "QPushButton:hover{background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(250,140,00),"
    "stop:0.49999 rgb(250,140,00),stop:0.5 rgb(250,140,00),stop:1 rgb(250,140,00));color:#1E1E1E;}");

const QString styleKeyButton = QStringLiteral(
    "QPushButton{border:1px solid #FA8C00;"
    "background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(250,140,00),stop:0.49999 rgb(250,140,00),"
    "stop:0.5 rgb(255,176,81),stop:1 rgb(255,176,81));"
    "border-radius:3px;color:#1E1E1E;}"
    "QPushButton:hover{background:qconicalgradient(cx:0.2,cy:0.2,angle:180,stop:0 rgb(255,170,66),"
    "stop:0.49999 rgb(255,170,66),stop:0.5 rgb(225,171,68),stop:1 rgb(225,171,68));color:#141414;}"
    "QPushButton:pressed{background:rgb(255,130,66);border:1px solid #0097FB;}");

const QString styleLinkOff = QStringLiteral(
    "QPushButton{border-image:url(:/Image/img/off.png);background:transparent;}"
    "QPushButton:hover{border-image:url(:/Image/img/hover.png);}");

const QString styleLinkOn = QStringLiteral(
    "QPushButton{border-image:url(:/Image/img/on.png);background:transparent;}"
    "QPushButton:hover{border-image:url(:/Image/img/hover.png);}");

namespace {
constexpr int defaultBandCounts[ChannelCount] = { 7, 7, 3, 3, 3, 5 };

// Bands 0..9 of each channel as initData sets them; the first bandCount are the
// shown bands that resetEQ restores.
constexpr float defaultFreqs[ChannelCount][10] = {
    { 57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000 },
    { 57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000 },
    { 100, 1001, 6300, 1000, 2500, 6300, 16000, 6300, 10000, 16000 },
    { 100, 1001, 6300, 1000, 2500, 6300, 16000, 6300, 10000, 16000 },
    { 63, 120, 250, 1000, 2500, 6300, 16000, 6300, 10000, 16000 },
    { 100, 250, 1000, 2500, 6300, 6300, 16000, 6300, 10000, 16000 },
};
// Never shown, saved or sent; only copied into hidden editor rows and the chart block.
constexpr float hiddenBandFreq = 1000.0f;

} // namespace

bool loadIconFont(const QString &resource)
{
    // Fonts need the GUI application's font database; a console process has none.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const int id = QFontDatabase::addApplicationFont(resource);
    if (id == -1)
        return false;
    // A font file can hold several families; the first is taken, and first() needs a list that
    // isn't empty.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    iconFont = QFont(families.first());
    iconFont.setPointSize(10);
    return true;
}

void initData()
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Filling a zeroed local and assigning it whole leaves gain and spare at 0 and drops
        // whatever the channel held before.
        EqChannelRecord r {};
        std::fill(std::begin(r.q), std::end(r.q), 10.0f);
        // The fill has to precede the copy: it covers all 31 bands, and the ten table values then
        // replace the first ten.
        std::fill(std::begin(r.freq), std::end(r.freq), hiddenBandFreq);
        std::copy(std::begin(defaultFreqs[ch]), std::end(defaultFreqs[ch]), r.freq);
        r.hpfFreq = 50;
        r.lpfFreq = 20000;
        r.hpfShown = 1;
        r.lpfShown = 0;
        r.bandCount = defaultBandCounts[ch];
        std::fill(std::begin(r.chartSwitches), std::end(r.chartSwitches), uint8_t(1));
        r.channel = ch;
        r.bypass = 0;
        r.eqMode = 127;
        eqChannels[ch] = r;
    }
    std::fill(std::begin(echoEchoParams), std::end(echoEchoParams), 0);
    std::fill(std::begin(echoRevParams), std::end(echoRevParams), 0);
    // The result is ignored: if the font can't be loaded, the records are still filled and
    // iconFont stays as it was.
    loadIconFont(QStringLiteral(":/form/form/iconfont.ttf"));
}

void resetEQ(int ch)
{
    if (ch == -1)
        ch = currentChannel;
    // Checked after -1 is replaced, so an out-of-range currentChannel is caught too.
    if (ch < 0 || ch >= ChannelCount)
        return;
    EqChannelRecord &r = eqChannels[ch];
    const int shown = defaultBandCounts[ch];
    std::copy(defaultFreqs[ch], defaultFreqs[ch] + shown, r.freq);
    // A music or microphone channel has 7 default bands, 0 to 6; with ten bands in use, these
    // three complete it.
    if (r.bandCount == 10) {
        r.freq[7] = 6300;
        r.freq[8] = 10000;
        r.freq[9] = 16000;
    }
    // The clamp keeps both fills inside the 31-element arrays: a bandCount of 40 counts as 31, a
    // negative one as 0. The filters, bypass, eqMode and bandCount itself keep their values.
    const int bands = std::clamp(int(r.bandCount), 0, MaxBands);
    std::fill(r.q, r.q + bands, 10.0f);
    std::fill(r.gain, r.gain + bands, 0.0f);
}
