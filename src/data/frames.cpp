/*
 * Builds the frames for the unit and the answers expected back. buildFrame picks the payload by
 * type, summedFrame or plainFrame cuts each value to its low byte, and wrapFrame puts header and
 * length in front. buildExpected works from its own arguments, not from the frame, so a caller has
 * to pass both calls values that belong together.
 */
#include "frames.h"

#include "frequencyscale.h"
#include "parameterimage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

const QByteArray frameHeader = QByteArray::fromHex("A567") + QByteArrayLiteral("5928");

namespace {
constexpr int channelModules[] = { ModuleMusic, ModuleMic, ModuleEffect,
                                   ModuleCentre, ModuleSub, ModuleSurround };
constexpr int uploadBlockLengths[] = { 114, 44, 43, 42, 29 };
// Shifts gains of -120..120 to 0..240, so that they fit an unsigned byte.
constexpr int gainByteOffset = 120;

// a + b held to the int range; only the low byte goes out, but the sum must not overflow.
int saturatingAdd(int a, int b)
{
    const qint64 sum = qint64(a) + b;
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Payload with its trailing 8-bit sum, wrapped into a frame.
QByteArray summedFrame(std::initializer_list<int> bytes)
{
    // The sum covers the bytes as sent and is itself counted in the length: effect mode 2 gives
    // the payload 04 1B 02 21 and the length byte 04.
    QByteArray payload;
    int sum = 0;
    for (int b : bytes) {
        payload.append(char(b & 0xFF));
        sum += b & 0xFF;
    }
    payload.append(char(sum & 0xFF));
    return wrapFrame(payload.size(), payload);
}

QByteArray plainFrame(std::initializer_list<int> bytes)
{
    QByteArray payload;
    for (int b : bytes)
        payload.append(char(b & 0xFF));
    return wrapFrame(payload.size(), payload);
}
} // namespace

// len should equal the payload's size and stay below 256, since the length byte keeps only its low
// 8 bits.
QByteArray wrapFrame(int len, const QByteArray &payload)
{
    QByteArray frame = frameHeader;
    frame.append(char(len & 0xFF));
    frame.append(payload.left(len));
    return frame;
}

QByteArray buildFrame(int type, int a, int b, float c, float d, int e, int, int, int)
{
    switch (type) {
    case FrameParam:
        return summedFrame({ a, b, int(int16_t(truncateToInt(c))) });
    case FrameParam16: {
        const int v = truncateToInt(c);
        // High byte first: 1000 goes out as 03 E8.
        return summedFrame({ a, b, v >> 8, v });
    }
    case FrameEqBand: {
        const int index = hzToIndex(e);
        // A gain of -35 tenths becomes 85.
        const int gainByte = saturatingAdd(truncateToInt(d), gainByteOffset);
        return summedFrame({ a, 0x01, b, truncateToInt(c), gainByte, index >> 8, index });
    }
    case FrameEffectMode:
        return summedFrame({ ModuleEffect, a, b });
    case FrameModeRecall:
        return plainFrame({ ModuleModeRecall, b, UploadBlockMark, truncateToInt(c), 0x08 });
    case FrameFactoryReset:
        return summedFrame({ ModuleSystem, 0xFF });
    case FrameHostState:
        return plainFrame({ ModuleHost, b });
    case FrameBlockRequest:
        return buildBlockRequest(a);
    case FrameFullDownload:
        return buildFullDownload();
    default:
        return QByteArray();
    }
}

QByteArray buildBlockRequest(int k)
{
    return plainFrame({ 0x00, 0x00, UploadBlockMark, k, 0x08 });
}

QByteArray buildExpected(int type, int kind, int a, int b)
{
    const QByteArray ack(AnswerMark, sizeof AnswerMark);
    switch (kind) {
    case AckParam:
    case AckParamAlias:
    case AckModeRecall:
    case AckEffectMode:
        return ack + char(a & 0xFF) + char(b & 0xFF);
    case AckFullDownload:
        return ack + QByteArray::fromHex("13FE");
    case AckFactoryReset:
        return ack + QByteArray::fromHex("08FF");
    case AckHostState:
        // Unlike the kinds above, this one takes the module from type and the parameter from a.
        return ack + char(type & 0xFF) + char(a & 0xFF);
    case AckBlock:
    case AckBlockAlias: {
        QByteArray block;
        block.append(UploadBlockMark);
        block.append(char(type & 0xFF));
        // The filler only gives the block its full length: for block 2, 42 bytes after the first
        // two. An unknown number yields length 2, so the count never goes negative.
        block.append(QByteArray(uploadBlockLength(type) - 2, char(0x01)));
        return block;
    }
    default:
        return QByteArray();
    }
}

int uploadBlockLength(int k)
{
    return k >= 1 && k <= UploadBlockCount ? uploadBlockLengths[k - 1] : 2;
}

// A table is needed because the module codes have gaps: channel 2 is module 4, channel 3 is 6 and
// channel 5 is 14.
int moduleForChannel(int channel)
{
    return channel >= 0 && channel < 6 ? channelModules[channel] : -1;
}
