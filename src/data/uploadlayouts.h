#pragma once

// What the unit uploads, taken into the store: upload blocks 1, 2, 3 and 5 and the
// user-mode upload. Each parser takes the reply whole, header included, reads every
// byte signed or unsigned as its field needs, and never reads past the reply's end.

#include <QByteArray>

// Size of the user-mode upload: 35 82 09 mode, then the payloads of blocks 1, 2 and 3.
constexpr int UserModeUploadSize = 199;
// The shorter form of the user-mode upload that some units send, taken as well.
constexpr int ShortUserModeUploadSize = 160;

// Block 1 (10 01 + 112 bytes): music, centre, subwoofer and surround. Missing bytes read as 0.
void readUploadBlock1(const QByteArray &reply);
// Block 2 (10 02 + 42 bytes): microphone. Missing bytes read as 0.
void readUploadBlock2(const QByteArray &reply);
// Block 3 (10 03 + 41 bytes): effect. Missing bytes read as 0.
void readUploadBlock3(const QByteArray &reply);
// Block 5 (10 05 + 27 bytes): volumes, system values, user mode, eqMode, musicKey.
// A value the reply is too short to carry keeps its old value.
void readUploadBlock5(const QByteArray &reply);
// Block k by number; block 4 and any other number read nothing.
void readUploadBlock(int k, const QByteArray &reply);
// The user-mode upload (35 82 09 mode + blocks 1-3). A short upload changes only the
// values it carries in full; system values, musicKey, eqMode and currentMode are never touched.
void readUserModeUpload(const QByteArray &upload);
