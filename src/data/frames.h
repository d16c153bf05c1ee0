#pragma once

#include <QByteArray>

// Frames to the unit: six header bytes, one length byte, the payload. Most payloads
// are [module, parameter, value bytes..., 8-bit sum of the bytes before it].

// A5 67 followed by the ASCII digits "5928".
extern const QByteArray frameHeader;

enum ModuleCode {
    ModuleHost = 1,
    ModuleMusic = 2,
    ModuleMic = 3,
    ModuleEffect = 4,
    ModuleCentre = 6,
    ModuleSub = 7,
    ModuleSystem = 8,
    ModuleModeRecall = 9,
    ModuleSurround = 14,
};

enum FrameType {
    FrameHostState = -1,
    FrameBlockRequest = -2,
    FrameEqBand = 3,
    FrameFullDownload = 16,
    FrameParam = 19,
    FrameParam16 = 20,
    FrameFactoryReset = 21,
    FrameModeRecall = 24,
    FrameEffectMode = 25,
};

enum AckKind {
    AckFullDownload = 16,
    AckParam = 19,
    AckFactoryReset = 21,
    AckParamAlias = 22,
    AckBlockAlias = 23,
    AckModeRecall = 24,
    AckEffectMode = 25,
    AckBlock = 254,
    AckHostState = 255,
};

// Host-link states carried by FrameHostState.
constexpr int HostOnline = 0x7F;
constexpr int HostOffline = 0x00;
// Command byte of the effect-mode frame (module 4).
constexpr int EffectModeCommand = 0x1B;
// Number of upload blocks the unit sends after connecting.
constexpr int UploadBlockCount = 5;

// What the unit sends back (see answers.h). An upload block begins with this mark and its
// number, and a request for an upload (a block or a user mode) carries it too; every
// other answer (acknowledgement, effect-mode answer, user-mode upload) begins with the
// two answer marks, then module and parameter.
constexpr char UploadBlockMark = 0x10;
constexpr char AnswerMark[2] = { 0x35, char(0x82) };
// An acknowledgement: the two answer marks, module, parameter.
constexpr int AcknowledgementSize = 4;

// The header, the length byte, then len bytes of payload.
QByteArray wrapFrame(int len, const QByteArray &payload);
// A complete frame of the given FrameType; empty for a type the panel never sends.
// a: module (FrameEffectMode: the command 1B; FrameBlockRequest: block number),
// b: parameter (FrameEqBand: band; FrameModeRecall and FrameEffectMode: mode;
// FrameHostState: state), c: value, Q x10 or the recall's fourth byte,
// d: gain in tenths, e: frequency in hertz. Unused arguments are -1.
QByteArray buildFrame(int type, int a, int b, float c, float d, int e, int f, int g, int h);
// The request of upload block k (1..5).
QByteArray buildBlockRequest(int k);
// The acknowledgement the unit must send back for a frame; empty accepts any reply.
QByteArray buildExpected(int type, int kind, int a, int b);
// Total length of upload block k (1..5): 114, 44, 43, 42, 29; 2 for any other k.
int uploadBlockLength(int k);
// The module byte of a channel index (0..5); -1 for any other index.
int moduleForChannel(int channel);
