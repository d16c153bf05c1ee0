/*
 * Keeps the unit's parameters in one byte image and translates between it and the link's messages.
 * Tables map frame addresses to image offsets: applyParameter and applyBand write through them,
 * and the upload functions cut their answers from the same bytes, so a change shows in the next
 * upload that covers it. The equaliser mode and key shift live beside the image and leave only in
 * block 5. The image must keep its full size, because setByte checks offsets against ImageSize and
 * not against the array.
 */
#include "unitparameterimage.h"

#include "data/frequencyscale.h"

#include <algorithm>

namespace {
// Where a parameter frame's value lives in the download image.
struct ParameterPlace
{
    int module;
    int parameter;
    int offset;
    int size;
};
// Two-byte places hold the high byte first: for { 4, 2, 190, 2 } the value 01 2C puts 01 at 190
// and 2C at 191.
constexpr ParameterPlace parameterPlaces[] = {
    { 2, 2, 40, 1 },   { 2, 3, 253, 1 },  { 2, 6, 234, 1 },  { 8, 11, 252, 1 },
    { 3, 2, 152, 1 },  { 3, 3, 251, 1 },  { 3, 4, 153, 1 },  { 3, 7, 239, 1 },
    { 4, 2, 190, 2 },  { 4, 3, 192, 2 },  { 4, 4, 186, 2 },  { 4, 5, 188, 2 },
    { 4, 26, 244, 1 }, { 6, 2, 54, 1 },   { 6, 3, 55, 1 },   { 6, 4, 56, 1 },
    { 7, 2, 69, 1 },   { 7, 3, 70, 1 },   { 7, 4, 84, 1 },   { 7, 5, 83, 1 },
    { 7, 6, 85, 1 },   { 14, 2, 88, 1 },  { 14, 3, 89, 1 },  { 14, 4, 90, 1 },
    { 14, 5, 111, 1 }, { 8, 1, 237, 1 },  { 8, 2, 236, 1 },  { 8, 3, 242, 1 },
    { 8, 4, 241, 1 },  { 8, 5, 247, 1 },  { 8, 6, 246, 1 },  { 8, 12, 249, 1 },
    { 8, 13, 250, 1 },
};
// Echo+echo values are effect parameters 6..13, echo+reverb values 14..23.
constexpr int echoEchoFirst = 6, echoEchoCount = 8, echoEchoOffset = 166;
constexpr int echoRevFirst = 14, echoRevCount = 10, echoRevOffset = 176;
// The key shift has an address but no place in the image, so applyParameter handles it before the
// table lookup.
constexpr int keyModule = 8, keyParameter = 10;

// Where a channel's equaliser bands live in the download image.
struct BandPlace
{
    int module;
    // Offsets of the first band. Gain and q take one byte a band and freq two, so ten bands from 0
    // fill 0..9, 10..19 and 20..39.
    int gain;
    int q;
    int freq;
    int bands;
    // In hertz; only the first bands entries are read.
    float defaults[10];
};
constexpr BandPlace bandPlaces[] = {
    { 2, 0, 10, 20, 10, { 57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000 } },
    { 3, 112, 122, 132, 10, { 57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000 } },
    { 4, 154, 157, 160, 3, { 100, 1001, 6300 } },
    { 6, 57, 60, 63, 3, { 100, 1001, 6300 } },
    { 7, 71, 74, 77, 3, { 63, 120, 250 } },
    { 14, 91, 96, 101, 5, { 100, 250, 1000, 2500, 6300 } },
};
constexpr int flatGain = 120;
constexpr int unitQ = 10;

// Factory values of single parameters: offset, value.
constexpr int factoryValues[][2] = {
    { 69, 10 }, { 70, 255 }, { 152, 10 }, { 236, 80 }, { 241, 80 }, { 246, 80 }, { 252, 1 },
};

// Image ranges of the upload blocks' payloads.
struct BlockRange
{
    int first;
    int count;
};
// The ranges join without gaps and cover the image exactly: 112 + 42 + 40 + 40 + 20 = 254.
// loadUserMode also relies on where the last one starts.
constexpr BlockRange blockRanges[] = { { 0, 112 }, { 112, 42 }, { 154, 40 }, { 194, 40 }, { 234, 20 } };
constexpr int uploadMark = 0x10;
constexpr int block5Spare = 5;

const ParameterPlace *findPlace(int module, int parameter)
{
    for (const ParameterPlace &place : parameterPlaces) {
        if (place.module == module && place.parameter == parameter)
            return &place;
    }
    return nullptr;
}

const BandPlace *findBands(int module)
{
    for (const BandPlace &place : bandPlaces) {
        if (place.module == module)
            return &place;
    }
    return nullptr;
}

// Out-of-range reads give 0, also for the negative index that arises when a one-byte value fills a
// two-byte place.
int u8(const QByteArray &bytes, int i)
{
    return i >= 0 && i < bytes.size() ? quint8(bytes.at(i)) : 0;
}
} // namespace

UnitParameterImage::UnitParameterImage()
    : image(ImageSize, '\0')
{
    for (const BandPlace &place : bandPlaces) {
        for (int band = 0; band < place.bands; ++band) {
            // Frequencies are stored as a scale index, not in hertz, high byte first: an index of
            // 300 becomes 1 and 44, as setByte keeps the low eight bits.
            const int index = hzToIndex(int(place.defaults[band]));
            setByte(place.gain + band, flatGain);
            setByte(place.q + band, unitQ);
            setByte(place.freq + 2 * band, index >> 8);
            setByte(place.freq + 2 * band + 1, index);
        }
    }
    for (const auto &value : factoryValues)
        setByte(value[0], value[1]);
}

void UnitParameterImage::setBytes(const QByteArray &bytes)
{
    image = bytes.left(ImageSize);
    image.append(QByteArray(ImageSize - image.size(), '\0'));
}

int UnitParameterImage::byte(int offset) const
{
    return u8(image, offset);
}

void UnitParameterImage::setByte(int offset, int value)
{
    if (offset >= 0 && offset < ImageSize)
        image[offset] = char(value & 0xFF);
}

bool UnitParameterImage::applyParameter(const QByteArray &payload)
{
    // Band frames carry module, 1, band, q, gain, two frequency bytes and the sum. They are picked
    // out first because the general path knows no bands.
    if (payload.size() == 8 && u8(payload, 1) == 1)
        return applyBand(payload);
    // The shortest valid payload is module, parameter, one value byte and the sum. The sum is
    // dropped here, not checked; that is up to the caller.
    if (payload.size() < 4)
        return false;
    const int module = u8(payload, 0);
    const int parameter = u8(payload, 1);
    // The value bytes sit between the address and the sum.
    const QByteArray value = payload.mid(2, payload.size() - 3);
    if (module == keyModule && parameter == keyParameter) {
        musicKey = u8(value, value.size() - 1);
        return true;
    }
    int offset = -1;
    int size = 1;
    if (const ParameterPlace *place = findPlace(module, parameter)) {
        offset = place->offset;
        size = place->size;
    } else if (module == 4 && parameter >= echoEchoFirst && parameter < echoEchoFirst + echoEchoCount) {
        // Parameter 8 lands at 166 + 8 - 6 = 168.
        offset = echoEchoOffset + parameter - echoEchoFirst;
    } else if (module == 4 && parameter >= echoRevFirst && parameter < echoRevFirst + echoRevCount) {
        offset = echoRevOffset + parameter - echoRevFirst;
    } else {
        return false;
    }
    // Right-aligned: a one-byte value for a two-byte place is its low byte.
    for (int i = 0; i < size; ++i)
        setByte(offset + size - 1 - i, u8(value, value.size() - 1 - i));
    return true;
}

bool UnitParameterImage::applyBand(const QByteArray &payload)
{
    const BandPlace *place = findBands(u8(payload, 0));
    const int band = u8(payload, 2);
    // Checked before the first write, so a rejected frame changes nothing. Without the limit, band
    // 3 of module 4 would put its gain at 154 + 3 = 157, which is the q of band 0.
    if (!place || band >= place->bands)
        return false;
    // The frame sends q before gain, while the image holds the gains first.
    setByte(place->q + band, u8(payload, 3));
    setByte(place->gain + band, u8(payload, 4));
    setByte(place->freq + 2 * band, u8(payload, 5));
    setByte(place->freq + 2 * band + 1, u8(payload, 6));
    return true;
}

void UnitParameterImage::loadUserMode(const UnitParameterImage &mode)
{
    // Copies offsets 0..233, the ranges of blocks 1 to 4. Of the rest only the effect mode is
    // taken over; the current-mode byte, key shift and equaliser mode keep their values.
    image.replace(0, blockRanges[4].first, mode.image.left(blockRanges[4].first));
    setByte(EffectModeOffset, mode.byte(EffectModeOffset));
}

QByteArray UnitParameterImage::uploadBlock(int k) const
{
    if (k < 1 || k > 5)
        return QByteArray();
    QByteArray block;
    block.append(char(uploadMark));
    block.append(char(k));
    block.append(image.mid(blockRanges[k - 1].first, blockRanges[k - 1].count));
    // The effect mode lies at 245, outside this block's range, and is added as a 41st payload
    // byte.
    if (k == 3)
        block.append(image.at(EffectModeOffset));
    // Brings the payload to 20 + 1 + 1 + 5 = 27 bytes.
    if (k == 5) {
        block.append(char(eqMode));
        block.append(char(musicKey));
        block.append(QByteArray(block5Spare, '\0'));
    }
    return block;
}

QByteArray UnitParameterImage::userModeUpload(int m) const
{
    QByteArray upload = QByteArray::fromHex("358209");
    upload.append(char(m));
    // mid(2) drops each block's mark and number, which gives 4 + 112 + 42 + 41 = 199 bytes.
    for (int k = 1; k <= 3; ++k)
        upload.append(uploadBlock(k).mid(2));
    return upload;
}

QByteArray UnitParameterImage::effectModeAnswer(int mode) const
{
    QByteArray answer = QByteArray::fromHex("3582041B");
    // Mode 0 sends offsets 166..175, two more than its eight single parameters reach; mode 4 sends
    // 176..185. Other modes get ten zeros, so the answer is 14 bytes long in each case.
    if (mode == 0)
        answer.append(image.mid(echoEchoOffset, 10));
    else if (mode == 4)
        answer.append(image.mid(echoRevOffset, 10));
    else
        answer.append(QByteArray(10, '\0'));
    return answer;
}
