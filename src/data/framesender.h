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
