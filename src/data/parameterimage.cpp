/*
 * Turns the global parameter store into a flat byte image and back, driven by one table,
 * imageLayout, whose order is the byte order. Saving and downloading go through buildImage, which
 * appends the items one after another in the chosen encoding; recalling walks the same table with
 * a FileReader, so a changed entry affects all three. Assertions stop the build when the layout no
 * longer adds up to the fixed sizes. Loading writes straight into the store and leaves range
 * limits to holdRecalledStore. The file functions are separate and deal only in whole byte arrays.
 */
#include "parameterimage.h"

#include "alldata.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstdint>

namespace {
enum class Item {
    Gain,   // band gains of a record
    Q,      // band Q values of a record
    Freq,   // band frequencies of a record, two bytes each
    Byte,   // count consecutive ints, one byte each
    Word,   // one int, two bytes big-endian
    Filler, // count zero bytes
    Mode,   // currentMode: saved, but a recalled file keeps the current user mode
    Input,  // musicInput: only in the download image
};

struct ImageItem
{
    Item kind;
    int count;
    // Index into eqChannels, meaningful for Gain, Q and Freq only; the other entries hold 0.
    int channel;
    // First of count consecutive ints in the store; null for band items and filler, which must not
    // be read through it.
    int *value;
};

constexpr ImageItem eq(Item kind, int channel, int bands) { return { kind, bands, channel, nullptr }; }
constexpr ImageItem byte(int *value, int count = 1) { return { Item::Byte, count, 0, value }; }
constexpr ImageItem word(int *value) { return { Item::Word, 1, 0, value }; }
constexpr ImageItem filler(int count) { return { Item::Filler, count, 0, nullptr }; }

// Swapping two entries changes the meaning of files already saved, even when the total size stays
// the same and the assertions still hold.
constexpr ImageItem imageLayout[] = {
    eq(Item::Gain, ChannelMusic, 10), eq(Item::Q, ChannelMusic, 10), eq(Item::Freq, ChannelMusic, 10),
    byte(&musicOutLimit), filler(13),
    byte(&centreMusicVolume), byte(&centreMicVolume), byte(&centreEffectIn),
    eq(Item::Gain, ChannelCentre, 3), eq(Item::Q, ChannelCentre, 3), eq(Item::Freq, ChannelCentre, 3),
    byte(&subLowCut), byte(&subHighCut),
    eq(Item::Gain, ChannelSub, 3), eq(Item::Q, ChannelSub, 3), eq(Item::Freq, ChannelSub, 3),
    byte(&subVolume), byte(&subMicVolume), byte(&subInvert), filler(2),
    byte(&surroundMusicVolume), byte(&surroundMicVolume), byte(&surroundEffectIn),
    eq(Item::Gain, ChannelSurround, 5), eq(Item::Q, ChannelSurround, 5), eq(Item::Freq, ChannelSurround, 5),
    byte(&surroundVolume),
    eq(Item::Gain, ChannelMic, 10), eq(Item::Q, ChannelMic, 10), eq(Item::Freq, ChannelMic, 10),
    byte(&micLowCut), byte(&micHCurve),
    eq(Item::Gain, ChannelEffect, 3), eq(Item::Q, ChannelEffect, 3), eq(Item::Freq, ChannelEffect, 3),
    byte(echoEchoParams, EffectParamCount), byte(echoRevParams, EffectParamCount),
    word(&echoLowCut), word(&echoHighCut), word(&revLowCut), word(&revHighCut),
    filler(40),
    byte(&musicVolume), { Item::Mode, 1, 0, &currentMode },
    byte(&musicMaxVolume), byte(&musicPowerOnVolume), byte(&musicExtra),
    byte(&micVolume), byte(&micExtra1), byte(&micMaxVolume), byte(&micPowerOnVolume), byte(&micExtra2),
    byte(&effectVolume), byte(&effectMode), byte(&effectMaxVolume), byte(&effectPowerOnVolume),
    byte(&effectExtra), byte(&systemMute), byte(&panelLock), byte(&micFeedback),
    { Item::Input, 1, 0, &musicInput },
    byte(&musicExciter),
};

enum class Encoding { File, Download };

// Must agree with what appendItem writes and readItem consumes: the assertions compare only these
// sums with the fixed sizes, not the bytes really produced.
constexpr int itemSize(const ImageItem &item, Encoding enc)
{
    switch (item.kind) {
    case Item::Freq:
        return 2 * item.count;
    case Item::Word:
        return 2;
    case Item::Input:
        return enc == Encoding::Download ? 1 : 0;
    default:
        return item.count;
    }
}

constexpr int imageSize(Encoding enc)
{
    int size = 0;
    for (const ImageItem &item : imageLayout)
        size += itemSize(item, enc);
    return size;
}
static_assert(imageSize(Encoding::File) == ParameterFileSize, "file image layout");
static_assert(imageSize(Encoding::Download) == DownloadImageSize, "download image layout");

// Debug lines of the two fields developers watch: microphone Q and effect frequencies.
struct ImageTrace
{
    // A null label turns its debug line off, as allDataToBytes does for the microphone Q.
    const char *micQ;
    const char *effectFreq;
};

void appendWord(QByteArray &out, unsigned value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Unsigned arithmetic gives negative gains a defined wrap, and the caller keeps the low byte: -35
// is saved as DD hex and downloaded as 85.
unsigned gainByte(float gain, Encoding enc)
{
    // The file keeps the signed gain; the unit takes it offset by 120.
    const unsigned g = unsigned(truncateToInt(gain));
    return enc == Encoding::File ? g : g + 120u;
}

// 1000 Hz is saved as 03 E8, the hertz themselves, but downloaded as scale index 471, 01 D7.
unsigned freqWord(float hz, Encoding enc)
{
    const int f = truncateToInt(hz);
    return unsigned(enc == Encoding::File ? f : hzToIndex(f));
}

void appendEq(QByteArray &out, const ImageItem &item, Encoding enc, const ImageTrace &trace)
{
    const EqChannelRecord &r = eqChannels[item.channel];
    for (int band = 0; band < item.count; ++band) {
        switch (item.kind) {
        case Item::Gain:
            out.append(char(gainByte(r.gain[band], enc) & 0xFF));
            break;
        case Item::Q:
            out.append(char(truncateToInt(r.q[band]) & 0xFF));
            if (trace.micQ && item.channel == ChannelMic)
                VDEBUG << trace.micQ << r.q[band];
            break;
        // Only Freq gets here, since appendItem hands over no other kind besides Gain and Q.
        default:
            appendWord(out, freqWord(r.freq[band], enc));
            if (trace.effectFreq && item.channel == ChannelEffect)
                VDEBUG << trace.effectFreq << r.freq[band] << ' ' << debugHex(out);
            break;
        }
    }
}

void appendItem(QByteArray &out, const ImageItem &item, Encoding enc, const ImageTrace &trace)
{
    switch (item.kind) {
    case Item::Gain:
    case Item::Q:
    case Item::Freq:
        appendEq(out, item, enc, trace);
        break;
    case Item::Word:
        appendWord(out, unsigned(*item.value));
        break;
    case Item::Filler:
        out.append(QByteArray(item.count, '\0'));
        break;
    case Item::Input:
        if (enc == Encoding::Download)
            out.append(char(*item.value & 0xFF));
        break;
    // Byte and Mode end here; the low byte of each int is kept.
    default:
        for (int i = 0; i < item.count; ++i)
            out.append(char(item.value[i] & 0xFF));
        break;
    }
}

// Takes out by value and appends to it, so the header bytes of a download frame stay in front of
// the image.
QByteArray buildImage(Encoding enc, QByteArray out, const ImageTrace &trace)
{
    for (const ImageItem &item : imageLayout)
        appendItem(out, item, enc, trace);
    return out;
}

// Reads the file image; the caller has made sure all of it is there.
class FileReader
{
public:
    explicit FileReader(const QByteArray &image) : data(image) { }

    // Through uint8_t, so that bytes from 80 hex up read as 128..255 and not as negative numbers.
    int next() { return uint8_t(data[pos++]); }
    int nextWord()
    {
        // Read in a statement of its own: the order of two next() calls within one expression is
        // unspecified, so the high and low bytes could swap.
        const int high = next();
        return (high << 8) | next();
    }
    void skip(int n) { pos += n; }
    QByteArray rest() const { return data.mid(pos); }
    int position() const { return pos; }

private:
    // A reference, so the buffer must outlive the reader and stay unchanged while it is being
    // read.
    const QByteArray &data;
    int pos = 0;
};

void readEq(FileReader &in, const ImageItem &item)
{
    EqChannelRecord &r = eqChannels[item.channel];
    for (int band = 0; band < item.count; ++band) {
        switch (item.kind) {
        case Item::Gain:
            // File gains are signed: byte DD reads as -35, not 221.
            r.gain[band] = float(int8_t(in.next()));
            break;
        case Item::Q:
            if (item.channel == ChannelMic)
                VDEBUG << "Q值2：" << r.q[band];
            r.q[band] = float(in.next());
            break;
        default:
            r.freq[band] = float(in.nextWord());
            if (item.channel == ChannelEffect)
                VDEBUG << "效果页面均衡器的频率取：" << r.freq[band] << ' ' << debugHex(in.rest());
            break;
        }
    }
}

// Each case must advance by exactly the item's file size, or every later item would be read from
// the wrong place.
void readItem(FileReader &in, const ImageItem &item)
{
    switch (item.kind) {
    case Item::Gain:
    case Item::Q:
    case Item::Freq:
        readEq(in, item);
        break;
    case Item::Word:
        *item.value = in.nextWord();
        break;
    case Item::Filler:
    case Item::Mode:
        in.skip(item.count);
        break;
    // The file form has no byte for this item, so nothing is consumed and musicInput keeps its
    // value.
    case Item::Input:
        break;
    case Item::Byte:
        for (int i = 0; i < item.count; ++i)
            item.value[i] = in.next();
        break;
    }
}
} // namespace

QByteArray allDataToBytes()
{
    return buildImage(Encoding::File, QByteArray(), { nullptr, "效果页面均衡器的频率存：" });
}

bool bytesToAllData(QByteArray &buffer)
{
    if (buffer.size() < ParameterFileSize)
        return false;
    FileReader in(buffer);
    for (const ImageItem &item : imageLayout)
        readItem(in, item);
    // Removed only after the loop, because the reader refers to buffer. The position is then 253,
    // and bytes that followed the image are left for the caller.
    buffer.remove(0, in.position());
    return true;
}

QByteArray buildFullDownload()
{
    QByteArray frame = frameHeader;
    frame.append(char(0xFE));
    frame.append(char(0x13));
    return buildImage(Encoding::Download, frame, { "调用数据发送Q值处：", "效果页面均衡器的频率发：" });
}

QByteArray readDataFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        VDEBUG << "数据文件无法打开：" << name << " " << file.errorString();
        return QByteArray();
    }
    // An empty file gives the same result as one that cannot be opened; bytesToAllData refuses
    // both for their size.
    return file.readAll();
}

DataFileWrite writeDataFile(const QString &name, const QByteArray &image)
{
    // The bytes go to a temporary file beside the target, renamed over it by commit();
    // until then the old file is not touched, and without a commit the temporary file
    // goes with the object. Unbuffered, each write meets the system at once, so a
    // failure is logged where it happens, with the system's reason: a write that stops
    // part way (a full disk, a size limit) gives none, the next one, for the rest, does.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        VDEBUG << "数据文件无法创建：" << name << " " << file.errorString();
        return DataFileWrite::NotCreated;
    }
    // write() may accept fewer bytes than offered, so each pass continues after the last accepted
    // byte. An empty image skips the loop, and commit() then leaves an empty file.
    for (qint64 written = 0; written < image.size();) {
        const qint64 step = file.write(image.constData() + written, image.size() - written);
        // Zero counts as a failure too, since retrying without progress could loop forever.
        if (step <= 0) {
            VDEBUG << "数据文件写入失败：" << name << " " << file.errorString();
            return DataFileWrite::NotWritten;
        }
        written += step;
    }
    // commit() can fail even after every write succeeded, so the result depends on it as well.
    if (!file.commit()) {
        VDEBUG << "数据文件写入失败：" << name << " " << file.errorString();
        return DataFileWrite::NotWritten;
    }
    return DataFileWrite::Written;
}
