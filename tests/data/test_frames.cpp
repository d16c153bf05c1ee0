/*
 * Checks, byte for byte, the frames sent to the unit and the acknowledgements expected for them.
 * Each _data slot fills a table that sets built bytes beside the bytes they must equal, and Qt
 * Test runs the slot of the same name once per row. Frame rows leave out the six-byte header,
 * which frames() compares separately. The last slot goes through the send helpers and checks that
 * acknowledgement and frame arrive together in one signal.
 */
#include "data/alldata.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {
const QByteArray header = QByteArray::fromHex("A56735393238");

// Emits the pair the way a page does, for the send helpers.
class Sender : public QObject
{
    Q_OBJECT
signals:
    // The acknowledgement comes first and the frame second; the spy checks read arguments 0 and 1
    // in that order.
    void CommunicationWrite(QByteArray expected, QByteArray frame);
};
} // namespace

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void expected_data();
    void expected();
    void modules();
    void unsentTypesBuildNothing();
    void sendHelpersPairFrameAndAcknowledgement();
};

void TestFrames::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("afterHeader");
    // Fills the argument slots a row gives no value. It is an ordinary -1, so in a slot the type
    // does use it goes out as data.
    const int u = -1;
    // After the length byte come module, parameter and value, then a checksum, the low byte of the
    // sum of those three. Here 02 + 06 + 28 = 30 hex, and the length 04 counts all four bytes.
    QTest::newRow("music volume 40")
        << buildFrame(FrameParam, 2, 6, 40, u, u, u, u, u) << QByteArray::fromHex("0402062830");
    // Gain and Q go in as tenths, and the gain is offset by 120, so 30 becomes 150, or 96 hex. The
    // frequency travels as its scale index, high byte first: 1000 Hz is index 471, or 01D7. The
    // bytes add up to 17E, of which 7E is kept.
    QTest::newRow("microphone band 2 at 1000 Hz, +3.0 dB, Q 1.0")
        << buildFrame(FrameEqBand, 3, 2, 10, 30, 1000, u, u, u)
        << QByteArray::fromHex("080301020A9601D77E");
    QTest::newRow("effect low cut 255 as a 16-bit value")
        << buildFrame(FrameParam16, 4, 4, 255, u, u, u, u, u) << QByteArray::fromHex("05040400FF07");
    QTest::newRow("host online") << buildFrame(FrameHostState, 1, HostOnline, u, u, u, u, u, u)
                                 << QByteArray::fromHex("02017F");
    QTest::newRow("host offline") << buildFrame(FrameHostState, 1, HostOffline, u, u, u, u, u, u)
                                  << QByteArray::fromHex("020100");
    // The byte-sum rule does not cover every type: this frame ends in 08 although 10 + 03 is 13
    // hex, the mode recall below ends in 08 too, and the host state frames above carry no
    // checksum.
    QTest::newRow("block request 3") << buildBlockRequest(3) << QByteArray::fromHex("050000100308");
    QTest::newRow("block request through buildFrame")
        << buildFrame(FrameBlockRequest, 3, u, u, u, u, u, u, u) << QByteArray::fromHex("050000100308");
    QTest::newRow("factory reset") << buildFrame(FrameFactoryReset, 8, 0xFF, u, u, u, u, u, u)
                                   << QByteArray::fromHex("0308FF07");
    QTest::newRow("recall of user mode 2") << buildFrame(FrameModeRecall, 9, 2, 1, u, u, u, u, u)
                                           << QByteArray::fromHex("050902100108");
    QTest::newRow("effect mode echo+reverb")
        << buildFrame(FrameEffectMode, EffectModeCommand, 4, u, u, u, u, u, u)
        << QByteArray::fromHex("04041B0423");
    // Only the low byte of a one-byte value goes out.
    QTest::newRow("value 256 keeps its low byte")
        << buildFrame(FrameParam, 2, 6, 256, u, u, u, u, u) << QByteArray::fromHex("0402060008");
    QTest::newRow("16-bit -1 in two's complement")
        << buildFrame(FrameParam16, 4, 2, -1, u, u, u, u, u) << QByteArray::fromHex("050402FFFF04");
    // Floats truncate toward zero: -3.95 dB held as -39.5 tenths goes out as 81.
    QTest::newRow("gain -39.5 truncates to 81")
        << buildFrame(FrameEqBand, 2, 0, 10, -39.5f, 20, u, u, u)
        << QByteArray::fromHex("08020100" "0A" "51" "0000" "5E");
    QTest::newRow("gain -12 dB sends 00")
        << buildFrame(FrameEqBand, 2, 0, 150, -120, 20, u, u, u)
        << QByteArray::fromHex("08020100" "96" "00" "0000" "99");
    QTest::newRow("gain +12 dB sends F0")
        << buildFrame(FrameEqBand, 2, 0, 10.9f, 120, 20, u, u, u)
        << QByteArray::fromHex("08020100" "0A" "F0" "0000" "FD");
    // Extreme inputs saturate: the gain at the int ceiling keeps its low byte FF, and a
    // frequency far beyond either end of the scale goes out as that end.
    const float huge = 3e9f;
    QTest::newRow("gain beyond the int range, frequency at the int ceiling")
        << buildFrame(FrameEqBand, 2, 0, 10, huge, std::numeric_limits<int>::max(), u, u, u)
        << QByteArray::fromHex("08020100" "0A" "FF" "0B27" "3E");
    // The int floor plus 120 is 80000078 hex, so 78 goes out. At the ceiling a wrapping sum would
    // end in 77; the FF in the row above shows that it is held there instead.
    QTest::newRow("gain at the int floor, frequency at the int floor")
        << buildFrame(FrameEqBand, 2, 0, 10, -huge, std::numeric_limits<int>::min(), u, u, u)
        << QByteArray::fromHex("08020100" "0A" "78" "0000" "85");
}

void TestFrames::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, afterHeader);
    QCOMPARE(frame.left(6), header);
    QCOMPARE(frame.mid(6).toHex(' '), afterHeader.toHex(' '));
    // The length byte counts everything after itself: an 11-byte volume frame, less six header
    // bytes and the length byte, leaves 4.
    QCOMPARE(int(quint8(frame.at(6))), frame.size() - 7);
}

void TestFrames::expected_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("parameter (2,6)") << buildExpected(1, AckParam, 2, 6) << QByteArray::fromHex("35820206");
    QTest::newRow("mode recall") << buildExpected(1, AckModeRecall, 9, 2) << QByteArray::fromHex("35820902");
    QTest::newRow("effect mode") << buildExpected(1, AckEffectMode, 4, 0x1B)
                                 << QByteArray::fromHex("3582041B");
    QTest::newRow("whole-image download") << buildExpected(0, AckFullDownload, -1, -1)
                                          << QByteArray::fromHex("358213FE");
    QTest::newRow("factory reset") << buildExpected(8, AckFactoryReset, -1, -1)
                                   << QByteArray::fromHex("358208FF");
    QTest::newRow("host online") << buildExpected(1, AckHostState, 0x7F, 255)
                                 << QByteArray::fromHex("3582017F");
    QTest::newRow("host offline") << buildExpected(1, AckHostState, 0, 255)
                                  << QByteArray::fromHex("35820100");
    // These lengths include the two leading bytes, 10 and the block number, so block 1 is those
    // two plus 112 bytes of 01. Blocks count from 1, the array from 0.
    const int lengths[] = { 114, 44, 43, 42, 29 };
    for (int k = 1; k <= 5; ++k) {
        QByteArray block = QByteArray::fromHex("10") + char(k);
        block.append(QByteArray(lengths[k - 1] - 2, char(0x01)));
        QTest::addRow("block %d: %d bytes", k, lengths[k - 1]) << buildExpected(k, AckBlock, -1, -1) << block;
    }
}

void TestFrames::expected()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, bytes);
    QCOMPARE(expected.toHex(' '), bytes.toHex(' '));
}

void TestFrames::modules()
{
    // The mapping is no fixed offset: channel 2 gives 4, channel 3 gives 6 and channel 5 gives 14.
    const int modules[] = { 2, 3, 4, 6, 7, 14 };
    for (int ch = 0; ch < 6; ++ch)
        QCOMPARE(moduleForChannel(ch), modules[ch]);
    QCOMPARE(moduleForChannel(6), -1);
    QCOMPARE(moduleForChannel(-1), -1);
}

void TestFrames::unsentTypesBuildNothing()
{
    // The other arguments would make a proper frame with FrameParam, so an empty result can come
    // only from the type.
    for (int type : { 1, 2, 4, 15, 17, 18, 22, 23, -3 })
        QVERIFY2(buildFrame(type, 2, 6, 1, 1, 1, 1, 1, 1).isEmpty(), qPrintable(QString::number(type)));
}

void TestFrames::sendHelpersPairFrameAndAcknowledgement()
{
    Sender sender;
    QSignalSpy spy(&sender, &Sender::CommunicationWrite);
    sendParamFrame(&sender, FrameParam, ModuleMusic, 6, 40);
    sendParamFrame(&sender, FrameParam16, ModuleEffect, 4, 255);
    sendEqBandFrame(&sender, ModuleMic, 2, 10.0f, 30.0f, 1000);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray::fromHex("35820206"));
    QCOMPARE(spy.at(0).at(1).toByteArray(), header + QByteArray::fromHex("0402062830"));
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray::fromHex("35820404"));
    QCOMPARE(spy.at(1).at(1).toByteArray(), header + QByteArray::fromHex("05040400FF07"));
    // The acknowledgement repeats the first two bytes after the frame's length, here 03 01, so the
    // band number 2 does not appear in it.
    QCOMPARE(spy.at(2).at(0).toByteArray(), QByteArray::fromHex("35820301"));
    QCOMPARE(spy.at(2).at(1).toByteArray(), header + QByteArray::fromHex("080301020A9601D77E"));
}

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
