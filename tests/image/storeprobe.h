#pragma once

// Helpers for the image and upload tests: every value of the parameter store by name,
// a copy of the store to restore between cases, and exact-size byte buffers so that
// AddressSanitizer sees any read past the end of what a parser was given.

#include "data/alldata.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace StoreProbe {

struct NamedInt
{
    QString name;
    int *value;
};

// Every int value of the store that an image or an upload can touch.
inline const std::vector<NamedInt> &storeInts()
{
    static const std::vector<NamedInt> ints = [] {
        std::vector<NamedInt> list = {
            { "musicOutLimit", &musicOutLimit }, { "musicExciter", &musicExciter },
            { "musicVolume", &musicVolume }, { "musicKey", &musicKey }, { "musicInput", &musicInput },
            { "micLowCut", &micLowCut }, { "micFeedback", &micFeedback }, { "micHCurve", &micHCurve },
            { "micVolume", &micVolume }, { "effectMode", &effectMode }, { "revLowCut", &revLowCut },
            { "revHighCut", &revHighCut }, { "echoLowCut", &echoLowCut }, { "echoHighCut", &echoHighCut },
            { "effectVolume", &effectVolume }, { "centreMusicVolume", &centreMusicVolume },
            { "centreMicVolume", &centreMicVolume }, { "centreEffectIn", &centreEffectIn },
            { "subLowCut", &subLowCut }, { "subHighCut", &subHighCut }, { "subMicVolume", &subMicVolume },
            { "subVolume", &subVolume }, { "subInvert", &subInvert },
            { "surroundMusicVolume", &surroundMusicVolume }, { "surroundMicVolume", &surroundMicVolume },
            { "surroundEffectIn", &surroundEffectIn }, { "surroundVolume", &surroundVolume },
            { "musicPowerOnVolume", &musicPowerOnVolume }, { "musicMaxVolume", &musicMaxVolume },
            { "micPowerOnVolume", &micPowerOnVolume }, { "micMaxVolume", &micMaxVolume },
            { "effectPowerOnVolume", &effectPowerOnVolume }, { "effectMaxVolume", &effectMaxVolume },
            { "systemMute", &systemMute }, { "panelLock", &panelLock }, { "musicExtra", &musicExtra },
            { "micExtra1", &micExtra1 }, { "micExtra2", &micExtra2 }, { "effectExtra", &effectExtra },
            { "currentMode", &currentMode },
        };
        for (int i = 0; i < EffectParamCount; ++i) {
            list.push_back({ QStringLiteral("echoEchoParams[%1]").arg(i), &echoEchoParams[i] });
            list.push_back({ QStringLiteral("echoRevParams[%1]").arg(i), &echoRevParams[i] });
        }
        return list;
    }();
    return ints;
}

// Every value of the store by name; equaliser fields are named like "gain[c][b]".
// The names are built once: the sanitizers make each allocation expensive.
class StoreValues
{
public:
    StoreValues()
    {
        values.reserve(names().size());
        for (const NamedInt &n : storeInts())
            values.push_back(*n.value);
        for (const EqChannelRecord &r : eqChannels) {
            for (int b = 0; b < MaxBands; ++b) {
                values.push_back(r.gain[b]);
                values.push_back(r.q[b]);
                values.push_back(r.freq[b]);
            }
            for (double v : { double(r.eqMode), double(r.bypass), double(r.bandCount),
                              double(r.hpfFreq), double(r.lpfFreq) })
                values.push_back(v);
        }
    }

    double value(const QString &name) const { return values.at(size_t(names().indexOf(name))); }

    // Names whose values differ from those of other.
    QStringList changedFrom(const StoreValues &other) const
    {
        QStringList changed;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] != other.values[i])
                changed << names().at(int(i));
        }
        return changed;
    }

private:
    static const QStringList &names()
    {
        static const QStringList list = [] {
            QStringList l;
            for (const NamedInt &n : storeInts())
                l << n.name;
            for (int c = 0; c < ChannelCount; ++c) {
                for (int b = 0; b < MaxBands; ++b) {
                    for (const char *field : { "gain", "q", "freq" })
                        l << QStringLiteral("%1[%2][%3]").arg(QLatin1String(field)).arg(c).arg(b);
                }
                for (const char *field : { "eqMode", "bypass", "bandCount", "hpfFreq", "lpfFreq" })
                    l << QStringLiteral("%1[%2]").arg(QLatin1String(field)).arg(c);
            }
            return l;
        }();
        return list;
    }

    std::vector<double> values;
};

inline StoreValues storeValues()
{
    return StoreValues();
}

// Names whose values differ between two snapshots.
inline QStringList changedFields(const StoreValues &before, const StoreValues &after)
{
    return after.changedFrom(before);
}

// A copy of the whole store, to put it back between cases.
class StoreCopy
{
public:
    StoreCopy()
    {
        for (const NamedInt &n : storeInts())
            ints.push_back(*n.value);
        std::copy(std::begin(eqChannels), std::end(eqChannels), records);
    }
    void restore() const
    {
        const std::vector<NamedInt> &named = storeInts();
        for (size_t i = 0; i < named.size(); ++i)
            *named[i].value = ints[i];
        std::copy(std::begin(records), std::end(records), eqChannels);
    }

private:
    std::vector<int> ints;
    EqChannelRecord records[ChannelCount];
};

// Hex with any spacing, e.g. "10 01 96".
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Bytes in a heap block of exactly their size: QByteArray keeps a spare terminator
// byte, which would hide an off-by-one read from AddressSanitizer.
class ExactBytes
{
public:
    explicit ExactBytes(const QByteArray &bytes)
        : storage(new char[std::max(1, bytes.size())]), size(bytes.size())
    {
        std::copy(bytes.cbegin(), bytes.cend(), storage.get());
    }
    QByteArray view() const { return QByteArray::fromRawData(storage.get(), size); }

private:
    std::unique_ptr<char[]> storage;
    int size;
};

inline int randomIn(QRandomGenerator &rng, int low, int high)
{
    return int(rng.bounded(low, high + 1));
}

inline int randomOf(QRandomGenerator &rng, std::initializer_list<int> choices)
{
    return *(choices.begin() + rng.bounded(int(choices.size())));
}

// Fills every value of the store that the image carries with a random value in its
// range. onScale: band frequencies are points of the unit's scale and gains whole
// tenths, so that a trip through the unit's encodings is exact.
inline void fillRandomStore(QRandomGenerator &rng, bool onScale)
{
    for (EqChannelRecord &r : eqChannels) {
        for (int b = 0; b < 10; ++b) {
            r.gain[b] = onScale ? float(randomIn(rng, -120, 120)) : float(rng.bounded(240.0) - 120.0);
            r.q[b] = onScale ? float(randomIn(rng, 3, 150)) : float(3.0 + rng.bounded(147.0));
            r.freq[b] = onScale ? float(indexToHz(randomIn(rng, 0, 2855))) : float(20.0 + rng.bounded(19980.0));
        }
    }
    struct Range
    {
        int *value;
        int low;
        int high;
    };
    const Range ranges[] = {
        { &musicOutLimit, 0, 6 }, { &musicVolume, 0, 80 }, { &musicKey, 0, 10 }, { &musicInput, 1, 4 },
        { &micLowCut, 0, 255 }, { &micFeedback, 0, 3 }, { &micHCurve, 0, 3 }, { &micVolume, 0, 80 },
        { &revLowCut, 0, 2855 }, { &revHighCut, 0, 1600 }, { &echoLowCut, 0, 2855 },
        { &echoHighCut, 0, 1600 }, { &effectVolume, 0, 80 }, { &centreMusicVolume, 0, 80 },
        { &centreMicVolume, 0, 80 }, { &subLowCut, 0, 255 }, { &subHighCut, 0, 255 },
        { &subMicVolume, 0, 80 }, { &subVolume, 0, 80 }, { &surroundMusicVolume, 0, 80 },
        { &surroundMicVolume, 0, 80 }, { &surroundVolume, 0, 80 }, { &musicPowerOnVolume, 0, 80 },
        { &musicMaxVolume, 0, 80 }, { &micPowerOnVolume, 0, 80 }, { &micMaxVolume, 0, 80 },
        { &effectPowerOnVolume, 0, 80 }, { &effectMaxVolume, 0, 80 }, { &musicExtra, 0, 255 },
        { &micExtra1, 0, 255 }, { &micExtra2, 0, 255 }, { &effectExtra, 0, 255 }, { &currentMode, 0, 7 },
    };
    for (const Range &r : ranges)
        *r.value = randomIn(rng, r.low, r.high);
    for (int i = 0; i < EffectParamCount; ++i) {
        echoEchoParams[i] = randomIn(rng, 0, 255);
        echoRevParams[i] = randomIn(rng, 0, 255);
    }
    musicExciter = randomOf(rng, { 0, 255 });
    subInvert = randomOf(rng, { 0, 255 });
    systemMute = randomOf(rng, { 0, 255 });
    panelLock = randomOf(rng, { 0, 255 });
    centreEffectIn = randomOf(rng, { 0, 71 });
    surroundEffectIn = randomOf(rng, { 0, 71 });
    effectMode = randomOf(rng, { 0, 4 });
    const int mode = randomIn(rng, 0, 127);
    for (EqChannelRecord &r : eqChannels)
        r.eqMode = mode;
}

} // namespace StoreProbe
