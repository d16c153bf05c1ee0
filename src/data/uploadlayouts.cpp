#include "uploadlayouts.h"

#include "alldata.h"

#include <cstdint>

namespace {
// How one uploaded field is read and stored.
enum class Code {
    G,         // gain byte, unsigned, stored as byte - 120 (tenths of a dB)
    Q,         // Q x10, unsigned
    F,         // frequency index, two bytes big-endian unsigned, stored in hertz
    S,         // one byte read signed
    U,         // one byte read unsigned
    W,         // two bytes big-endian unsigned
    Skip,      // bytes nothing reads
    EqModeAll, // one signed byte into the eqMode word of all six records
};

// What to do with a field whose bytes lie past the end of the reply.
enum class Missing {
    ReadZero,  // the bytes read as 0
    KeepValue, // the field keeps its value
};

struct UploadField
{
    Code code;
    int count;   // bands, values or skipped bytes
    int channel; // G, Q, F
    int *value;  // S, U, W: the first of count consecutive ints
    bool traced; // the field writes a debug line
};

constexpr UploadField eq(Code code, int channel, int bands, bool traced = false)
{
    return { code, bands, channel, nullptr, traced };
}
constexpr UploadField val(Code code, int *value, int count = 1) { return { code, count, 0, value, false }; }
constexpr UploadField skip(int count) { return { Code::Skip, count, 0, nullptr, false }; }

constexpr UploadField block1Layout[] = {
    eq(Code::G, ChannelMusic, 10, true), eq(Code::Q, ChannelMusic, 10, true), eq(Code::F, ChannelMusic, 10),
    val(Code::S, &musicOutLimit), skip(13),
    val(Code::S, &centreMusicVolume), val(Code::S, &centreMicVolume), val(Code::S, &centreEffectIn),
    eq(Code::G, ChannelCentre, 3), eq(Code::Q, ChannelCentre, 3), eq(Code::F, ChannelCentre, 3),
    val(Code::U, &subLowCut), val(Code::U, &subHighCut),
    eq(Code::G, ChannelSub, 3), eq(Code::Q, ChannelSub, 3), eq(Code::F, ChannelSub, 3),
    val(Code::S, &subVolume), val(Code::S, &subMicVolume), val(Code::S, &subInvert), skip(2),
    val(Code::U, &surroundMusicVolume), val(Code::U, &surroundMicVolume), val(Code::U, &surroundEffectIn),
    eq(Code::G, ChannelSurround, 5), eq(Code::Q, ChannelSurround, 5), eq(Code::F, ChannelSurround, 5),
    val(Code::U, &surroundVolume),
};

constexpr UploadField block2Layout[] = {
    eq(Code::G, ChannelMic, 10), eq(Code::Q, ChannelMic, 10), eq(Code::F, ChannelMic, 10),
    val(Code::U, &micLowCut), val(Code::S, &micHCurve),
};

constexpr UploadField block3Layout[] = {
    eq(Code::G, ChannelEffect, 3), eq(Code::Q, ChannelEffect, 3), eq(Code::F, ChannelEffect, 3, true),
    val(Code::S, echoEchoParams, EffectParamCount), val(Code::S, echoRevParams, EffectParamCount),
    val(Code::W, &echoLowCut), val(Code::W, &echoHighCut), val(Code::W, &revLowCut), val(Code::W, &revHighCut),
    val(Code::S, &effectMode),
};

constexpr UploadField block5Layout[] = {
    val(Code::S, &musicVolume), val(Code::S, &currentMode),
    val(Code::S, &musicMaxVolume), val(Code::S, &musicPowerOnVolume), val(Code::S, &musicExtra),
    val(Code::S, &micVolume), val(Code::S, &micExtra1), val(Code::S, &micMaxVolume),
    val(Code::S, &micPowerOnVolume), val(Code::S, &micExtra2),
    val(Code::S, &effectVolume), skip(1), // effectMode came with block 3
    val(Code::S, &effectMaxVolume), val(Code::S, &effectPowerOnVolume), val(Code::S, &effectExtra),
    val(Code::S, &systemMute), val(Code::S, &panelLock), val(Code::S, &micFeedback),
    val(Code::S, &musicInput), val(Code::S, &musicExciter),
    { Code::EqModeAll, 1, 0, nullptr, false }, val(Code::S, &musicKey),
    skip(5),
};

constexpr int fieldSize(const UploadField &f)
{
    return (f.code == Code::F || f.code == Code::W) ? 2 * f.count : f.count;
}

template<int N>
constexpr int layoutSize(const UploadField (&layout)[N])
{
    int size = 0;
    for (const UploadField &f : layout)
        size += fieldSize(f);
    return size;
}

constexpr int blockHeaderSize = 2;
constexpr int userModeHeaderSize = 4;
static_assert(layoutSize(block1Layout) + blockHeaderSize == 114, "block 1 layout");
static_assert(layoutSize(block2Layout) + blockHeaderSize == 44, "block 2 layout");
static_assert(layoutSize(block3Layout) + blockHeaderSize == 43, "block 3 layout");
static_assert(layoutSize(block5Layout) + blockHeaderSize == 29, "block 5 layout");
static_assert(userModeHeaderSize + layoutSize(block1Layout) + layoutSize(block2Layout)
                      + layoutSize(block3Layout) == UserModeUploadSize,
              "user-mode upload layout");

// Debug labels of the traced fields, which differ between the blocks and the user-mode upload.
struct UploadTrace
{
    const char *gain;
    const char *q;
    const char *freq;
};
constexpr UploadTrace blockTrace = { "连接处增益：", "连接处Q值：", "效果页面均衡器的频率总：" };
constexpr UploadTrace userModeTrace = { nullptr, nullptr, "效果页面均衡器的频率模：" };

// Walks a reply from a start offset; every read is bounds-checked.
class UploadReader
{
public:
    UploadReader(const QByteArray &reply, int start, Missing missing, const UploadTrace &trace)
        : data(reply), pos(start), missing(missing), trace(trace)
    {
    }

    void read(const UploadField &f)
    {
        for (int i = 0; i < f.count; ++i)
            readOne(f, i);
    }

private:
    int byteAt(int i) const { return i >= 0 && i < data.size() ? uint8_t(data[i]) : 0; }

    // The raw value of the next width bytes; false when it must be left alone.
    bool take(int width, int &raw)
    {
        const bool present = pos + width <= data.size();
        raw = width == 2 ? (byteAt(pos) << 8) | byteAt(pos + 1) : byteAt(pos);
        pos += width;
        return present || missing == Missing::ReadZero;
    }

    void readOne(const UploadField &f, int i)
    {
        int raw = 0;
        if (!take(f.code == Code::F || f.code == Code::W ? 2 : 1, raw))
            return;
        EqChannelRecord &r = eqChannels[f.channel];
        switch (f.code) {
        case Code::G:
            r.gain[i] = float(byteToGain10(raw));
            if (f.traced && trace.gain)
                VDEBUG << trace.gain << raw;
            break;
        case Code::Q:
            r.q[i] = float(raw);
            if (f.traced && trace.q)
                VDEBUG << trace.q << raw << ' ' << r.q[i];
            break;
        case Code::F:
            r.freq[i] = float(indexToHz(raw));
            if (f.traced && trace.freq)
                VDEBUG << trace.freq << r.freq[i] << ' ' << debugHex(data.mid(pos));
            break;
        case Code::S:
            f.value[i] = int8_t(raw);
            break;
        case Code::U:
        case Code::W:
            f.value[i] = raw;
            break;
        case Code::EqModeAll:
            for (EqChannelRecord &record : eqChannels)
                record.eqMode = int8_t(raw);
            break;
        case Code::Skip:
            break;
        }
    }

    const QByteArray &data;
    int pos;
    Missing missing;
    const UploadTrace &trace;
};

template<int N>
void readLayout(UploadReader &in, const UploadField (&layout)[N])
{
    for (const UploadField &f : layout)
        in.read(f);
}

template<int N>
void readBlock(const QByteArray &reply, const UploadField (&layout)[N], Missing missing)
{
    UploadReader in(reply, blockHeaderSize, missing, blockTrace);
    readLayout(in, layout);
}
} // namespace

void readUploadBlock1(const QByteArray &reply)
{
    readBlock(reply, block1Layout, Missing::ReadZero);
}

void readUploadBlock2(const QByteArray &reply)
{
    readBlock(reply, block2Layout, Missing::ReadZero);
}

void readUploadBlock3(const QByteArray &reply)
{
    readBlock(reply, block3Layout, Missing::ReadZero);
}

void readUploadBlock5(const QByteArray &reply)
{
    // Zero is not a neutral value here (musicInput 1..4, the maximum volumes), so a
    // value the reply lacks is kept rather than invented.
    readBlock(reply, block5Layout, Missing::KeepValue);
}

void readUploadBlock(int k, const QByteArray &reply)
{
    using BlockReader = void (*)(const QByteArray &);
    static constexpr BlockReader readers[] = { readUploadBlock1, readUploadBlock2,
                                               readUploadBlock3, nullptr, readUploadBlock5 };
    if (k >= 1 && k <= UploadBlockCount && readers[k - 1])
        readers[k - 1](reply);
}

void readUserModeUpload(const QByteArray &upload)
{
    // The unit also answers with 160 bytes, which cannot hold the whole layout; values
    // it does not carry keep theirs, so a later save never stores zeros it never sent.
    UploadReader in(upload, userModeHeaderSize, Missing::KeepValue, userModeTrace);
    readLayout(in, block1Layout);
    readLayout(in, block2Layout);
    readLayout(in, block3Layout);
}
