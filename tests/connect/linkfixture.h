#pragma once

#include "data/alldata.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QtTest>

// Frames, images and openings the link's tests share.
namespace LinkTest {
inline QByteArray param(int module, int parameter, int value)
{
    return buildFrame(FrameParam, module, parameter, value, -1, -1, -1, -1, -1);
}

inline QByteArray volume(int value)
{
    return param(ModuleMusic, 6, value);
}

inline QByteArray band(int module, int bandIndex, float gain10, int q10 = 10)
{
    return buildFrame(FrameEqBand, module, bandIndex, float(q10), gain10, 1000, -1, -1, -1);
}

// What the unit acknowledges a parameter or band frame with: 35 82 module parameter
// (nothing in particular for a frame too short to name one).
inline QByteArray ackOf(const QByteArray &frame)
{
    if (frame.size() < 9)
        return QByteArray();
    return buildExpected(1, AckParam, quint8(frame.at(7)), quint8(frame.at(8)));
}

// The bytes an image fills with a pattern of its own, so that every block differs
// from its expected acknowledgement's filler and from the factory settings.
inline UnitParameterImage patternedImage()
{
    UnitParameterImage image;
    for (int i = 0; i < UnitParameterImage::ImageSize; ++i)
        image.setByte(i, (i * 37 + 11) & 0xFF);
    return image;
}

// bytes with 10 k at offset at, as the unit's data can hold anywhere.
inline QByteArray withBlockMark(QByteArray bytes, int at, int k)
{
    bytes[at] = char(0x10);
    bytes[at + 1] = char(k);
    return bytes;
}

// Block 5 holds an effect maximum volume of 16 with a power-on volume of 5, and a
// microphone maximum of 16 with a power-on volume of 1: two places that read 10 k.
inline UnitParameterImage volumesImage()
{
    UnitParameterImage image = patternedImage();
    image.setByte(241, 0x10);
    image.setByte(242, 0x01);
    image.setByte(246, 0x10);
    image.setByte(247, 0x05);
    return image;
}

// A unit that answers each request once, recalling user modes with the 160-byte upload.
inline UnitFaults onceShort()
{
    UnitFaults faults;
    faults.answerRepeats = false;
    faults.userModeSize = ShortUserModeUploadSize;
    return faults;
}

// bytes as a USB bridge hands a line's bytes over: in pieces of up to 32.
inline QList<QByteArray> linePieces(const QByteArray &bytes)
{
    QList<QByteArray> pieces;
    for (int at = 0; at < bytes.size(); at += 32)
        pieces.append(bytes.mid(at, 32));
    return pieces;
}

// The link handed over exactly one answer, this one, and owes nothing more.
inline void verifyOneAnswer(LinkProbe &probe, const QByteArray &answer)
{
    QVERIFY(probe.waitForAnswers(1));
    QVERIFY(probe.waitForIdle());
    QCOMPARE(probe.answers().size(), 1);
    QCOMPARE(probe.answers().first().bytes.toHex(' '), answer.toHex(' '));
    QVERIFY(probe.codes().isEmpty());
    QVERIFY(LinkProbe::link()->connected);
}

// One answered exchange, as every link session begins with (the host-online frame):
// it leaves the pacing at its normal delay whatever an earlier session left behind.
inline void exchangeOnce(SimulatedUnit &unit, LinkProbe &probe)
{
    const QByteArray online = buildFrame(FrameHostState, 1, HostOnline, -1, -1, -1, -1, -1, -1);
    probe.write(buildExpected(1, AckHostState, HostOnline, 255), online);
    QVERIFY(probe.waitForAnswers(probe.answers().size() + 1));
    // A copy sent while the answer was late would land in the cleared log otherwise.
    QVERIFY(probe.waitForDelivery(unit));
    unit.clearLog();
    probe.clear();
}

// A unit on a serial line after one exchange, holding image and answering nothing until
// told: the test sends what the unit says.
inline void openQuiet(SimulatedUnit &unit, LinkProbe &probe, const UnitParameterImage &image)
{
    QVERIFY(probe.openSerial(unit.startSerial()));
    exchangeOnce(unit, probe);
    unit.setImage(image);
    unit.setSilent(true);
}
} // namespace LinkTest
