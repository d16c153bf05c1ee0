#pragma once

#include "frames.h"

#include <QByteArray>

// Senders (pages, panels, dialogs) declare the signal
//     void CommunicationWrite(QByteArray expected, QByteArray frame);
// connected to the link's Write. These helpers build the frame and the acknowledgement
// the unit must answer with, and emit the pair from the sender, so no caller can pair a
// frame with the wrong acknowledgement.

// Emits a FrameParam or FrameParam16 frame of (module, parameter) carrying value.
template<typename Sender>
void sendParamFrame(Sender *sender, int type, int module, int parameter, int value)
{
    emit sender->CommunicationWrite(buildExpected(1, AckParam, module, parameter),
                                    buildFrame(type, module, parameter, float(value), -1.0f, -1, -1, -1, -1));
}

// Emits the equaliser frame of one band: Q and gain in tenths, frequency in hertz.
template<typename Sender>
void sendEqBandFrame(Sender *sender, int module, int band, float q10, float gain10, int hz)
{
    emit sender->CommunicationWrite(buildExpected(1, AckParam, module, 0x01),
                                    buildFrame(FrameEqBand, module, band, q10, gain10, hz, -1, -1, -1));
}

// Emits the host-link frame: HostOnline when the link opens, HostOffline to sign off.
template<typename Sender>
void sendHostStateFrame(Sender *sender, int state)
{
    emit sender->CommunicationWrite(buildExpected(ModuleHost, AckHostState, state, 255),
                                    buildFrame(FrameHostState, ModuleHost, state, -1, -1, -1, -1, -1, -1));
}

// Emits the recall of user mode (0..7); the unit answers with that mode's parameters.
template<typename Sender>
void sendModeRecallFrame(Sender *sender, int mode)
{
    emit sender->CommunicationWrite(buildExpected(1, AckModeRecall, ModuleModeRecall, mode),
                                    buildFrame(FrameModeRecall, ModuleModeRecall, mode, 1, -1, -1, -1, -1, -1));
}
