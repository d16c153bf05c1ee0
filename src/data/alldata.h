#pragma once

// The parameter store: the panel's copy of every parameter of the unit and the few
// run-time values the windows share. Plain globals, read and written in the GUI
// thread only; the link thread only ever sees frames built from them.

#include "debuglog.h"
#include "frames.h"
#include "framesender.h"
#include "frequencyscale.h"
#include "settingsfile.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <cstdint>

class Chartview;

constexpr int ChannelCount = 6;
constexpr int MaxBands = 31;
constexpr int EffectParamCount = 10;

enum ChannelIndex {
    ChannelMusic = 0,
    ChannelMic = 1,
    ChannelEffect = 2,
    ChannelCentre = 3,
    ChannelSub = 4,
    ChannelSurround = 5,
};

// The equaliser of one channel.
struct EqChannelRecord
{
    float freq[MaxBands];   // hertz
    float gain[MaxBands];   // tenths of a decibel, -120..120
    float q[MaxBands];      // Q times ten, 3..150
    float hpfFreq;
    float lpfFreq;
    int32_t hpfShown;
    int32_t lpfShown;
    int32_t bandCount;
    uint8_t chartSwitches[4]; // hpf pickable, lpf pickable, hpf drawn, copy of lpfShown
    int32_t channel;
    int32_t bypass;           // 0 off, 255 on
    int32_t eqMode;           // 0 graphic, otherwise parametric
    float spare[MaxBands];
};

// Music channel
extern int musicOutLimit;
extern int musicExciter;
extern int musicVolume;
extern int musicKey;
extern int musicInput;

// Microphone channel
extern int micLowCut;
extern int micFeedback;
extern int micHCurve;
extern int micVolume;

// Effect
extern int effectMode;
extern int echoEchoParams[EffectParamCount];
extern int echoRevParams[EffectParamCount];
extern int revLowCut;
extern int revHighCut;
extern int echoLowCut;
extern int echoHighCut;
extern int effectVolume;

// Centre, subwoofer and surround outputs
extern int centreMusicVolume;
extern int centreMicVolume;
extern int centreEffectIn;
extern int subLowCut;
extern int subHighCut;
extern int subMicVolume;
extern int subVolume;
extern int subInvert;
extern int surroundMusicVolume;
extern int surroundMicVolume;
extern int surroundEffectIn;
extern int surroundVolume;

// System values and the user mode
extern int musicPowerOnVolume;
extern int musicMaxVolume;
extern int micPowerOnVolume;
extern int micMaxVolume;
extern int effectPowerOnVolume;
extern int effectMaxVolume;
extern int systemMute;
extern int panelLock;
extern int musicExtra;
extern int micExtra1;
extern int micExtra2;
extern int effectExtra;
extern int currentMode;

extern EqChannelRecord eqChannels[ChannelCount];

// Run-time values
extern int currentChannel;
extern bool busyFlag;
extern int languageIndex;
extern Chartview *channelCharts[ChannelCount];
extern QByteArray recallBuffer;
extern QString defaultHost;
extern QString defaultPort;
extern QFont iconFont;

// Button style sheets
extern const QString styleNormalButton;
extern const QString styleSelectedButton;
extern const QString styleKeyButton;
extern const QString styleLinkOff;
extern const QString styleLinkOn;

// Fills the six equaliser records, zeroes the effect arrays and loads the icon font.
void initData();
// Makes the font at resource the icon font; false, leaving iconFont alone, when it won't load.
bool loadIconFont(const QString &resource);
// Restores the default bands of channel ch (-1: currentChannel).
void resetEQ(int ch);
