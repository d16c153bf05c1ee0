/*
 * Checks how upload blocks 1, 2, 3 and 5 and the user-mode upload are read into the global
 * parameter store. A block has two header bytes and a user-mode upload four, followed by payload
 * laid out largely in slices of the download image. Tests feed a reply and compare snapshots of
 * the store to see which fields changed. Missing bytes are handled in two ways: blocks 1 to 3 read
 * them as zero, while block 5 and the user-mode upload keep the fields they lack. The last test
 * ties these layouts to the download.
 */
#include "data/alldata.h"
#include "data/parameterimage.h"
#include "data/uploadlayouts.h"
#include "storeprobe.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

using namespace StoreProbe;

namespace {
// The fields that block 5 stores and blocks 1 to 3 do not. effectMode is left out on purpose:
// block 3 and the user-mode upload carry it, and block 5 skips the byte at its place, payload 11.
const QStringList block5Fields = {
    "musicVolume", "currentMode", "musicMaxVolume", "musicPowerOnVolume", "musicExtra", "micVolume",
    "micExtra1", "micMaxVolume", "micPowerOnVolume", "micExtra2", "effectVolume", "effectMaxVolume",
    "effectPowerOnVolume", "effectExtra", "systemMute", "panelLock", "micFeedback", "musicInput",
    "musicExciter", "musicKey", "eqMode[0]", "eqMode[1]", "eqMode[2]", "eqMode[3]", "eqMode[4]", "eqMode[5]",
};

// Builds a reply as the readers expect it: the byte 10, the block number, then the payload, so
// payload offset n is byte n + 2 of the reply.
QByteArray block(int k, const QByteArray &payload)
{
    return QByteArray(1, char(0x10)) + char(k) + payload;
}

// uploadBlockLength counts the two header bytes, so they are taken off to get the payload size.
QByteArray zeroBlock(int k)
{
    return block(k, QByteArray(uploadBlockLength(k) - 2, '\0'));
}

// Takes the list by value, so sorting does not touch the caller's list.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class TestUploadLayouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void blockFields_data();
    void blockFields();
    void blocksThatReadNothing();
    void shortBlocksReadMissingBytesAsZero();
    void shortBlock5KeepsWhatItLacks();
    void userModeUploadIsBlocksOneToThree();
    void shortUserModeUploads_data();
    void shortUserModeUploads();
    void downloadImageComesBackThroughUploads();

private:
    // The store as initData leaves it, taken once in initTestCase and put back before each test
    // function and data row.
    std::unique_ptr<StoreCopy> pristine;
};

void TestUploadLayouts::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    initData();
    pristine = std::make_unique<StoreCopy>();
}

void TestUploadLayouts::init()
{
    pristine->restore();
}

// One row per field (first and last band of each equaliser group): the bytes at a
// payload offset of an otherwise zero block change exactly the fields named, to the
// value given. FE and FF tell a signed field (-2, -1) from an unsigned one (254, 255).
void TestUploadLayouts::blockFields_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<double>("value");

    struct Row
    {
        int k;
        int offset;
        const char *bytes;
        const char *field;
        double value;
    };
    // Gain bytes are shifted by 120, so 96 (150) gives 30 and F0 (240) gives 120. Frequencies
    // arrive as scale indices: 01 D7 is index 471 and reads as 998 Hz. Rows with a null field name
    // bytes that must change nothing, and their value is not used.
    const Row rows[] = {
        // Block 1: music, centre, subwoofer, surround.
        { 1, 0, "96", "gain[0][0]", 30 },
        { 1, 9, "F0", "gain[0][9]", 120 },
        { 1, 10, "FF", "q[0][0]", 255 },
        { 1, 19, "96", "q[0][9]", 150 },
        { 1, 20, "01 D7", "freq[0][0]", 998 },
        // An index beyond the scale reads as its top.
        { 1, 38, "80 00", "freq[0][9]", 20000 },
        { 1, 40, "FE", "musicOutLimit", -2 },
        { 1, 54, "FE", "centreMusicVolume", -2 },
        { 1, 55, "FE", "centreMicVolume", -2 },
        { 1, 56, "FE", "centreEffectIn", -2 },
        { 1, 57, "96", "gain[3][0]", 30 },
        { 1, 59, "96", "gain[3][2]", 30 },
        { 1, 60, "FE", "q[3][0]", 254 },
        { 1, 62, "FE", "q[3][2]", 254 },
        { 1, 63, "01 D7", "freq[3][0]", 998 },
        { 1, 67, "01 D7", "freq[3][2]", 998 },
        { 1, 69, "FE", "subLowCut", 254 },
        { 1, 70, "FF", "subHighCut", 255 },
        { 1, 71, "96", "gain[4][0]", 30 },
        { 1, 73, "96", "gain[4][2]", 30 },
        { 1, 74, "FE", "q[4][0]", 254 },
        { 1, 76, "FE", "q[4][2]", 254 },
        { 1, 77, "01 D7", "freq[4][0]", 998 },
        { 1, 81, "01 D7", "freq[4][2]", 998 },
        { 1, 83, "FE", "subVolume", -2 },
        { 1, 84, "FE", "subMicVolume", -2 },
        { 1, 85, "FF", "subInvert", -1 },
        { 1, 88, "FE", "surroundMusicVolume", 254 },
        { 1, 89, "FE", "surroundMicVolume", 254 },
        { 1, 90, "FE", "surroundEffectIn", 254 },
        { 1, 91, "96", "gain[5][0]", 30 },
        { 1, 95, "96", "gain[5][4]", 30 },
        { 1, 96, "FE", "q[5][0]", 254 },
        { 1, 100, "FE", "q[5][4]", 254 },
        { 1, 101, "01 D7", "freq[5][0]", 998 },
        { 1, 109, "01 D7", "freq[5][4]", 998 },
        { 1, 111, "FE", "surroundVolume", 254 },
        { 1, 41, "FF", nullptr, 0 },
        { 1, 53, "FF", nullptr, 0 },
        { 1, 86, "FF FF", nullptr, 0 },
        // Block 2: microphone.
        { 2, 0, "96", "gain[1][0]", 30 },
        { 2, 9, "96", "gain[1][9]", 30 },
        { 2, 10, "FE", "q[1][0]", 254 },
        { 2, 19, "FE", "q[1][9]", 254 },
        { 2, 20, "01 D7", "freq[1][0]", 998 },
        { 2, 38, "01 D7", "freq[1][9]", 998 },
        { 2, 40, "FE", "micLowCut", 254 },
        { 2, 41, "FE", "micHCurve", -2 },
        // Block 3: effect.
        { 3, 0, "96", "gain[2][0]", 30 },
        { 3, 2, "96", "gain[2][2]", 30 },
        { 3, 3, "FE", "q[2][0]", 254 },
        { 3, 5, "FE", "q[2][2]", 254 },
        { 3, 6, "01 D7", "freq[2][0]", 998 },
        { 3, 10, "01 D7", "freq[2][2]", 998 },
        { 3, 12, "FE", "echoEchoParams[0]", -2 },
        { 3, 21, "FE", "echoEchoParams[9]", -2 },
        { 3, 22, "FE", "echoRevParams[0]", -2 },
        { 3, 31, "FE", "echoRevParams[9]", -2 },
        { 3, 32, "FF FE", "echoLowCut", 65534 },
        { 3, 34, "01 90", "echoHighCut", 400 },
        { 3, 36, "80 00", "revLowCut", 32768 },
        { 3, 38, "12 34", "revHighCut", 0x1234 },
        { 3, 40, "FE", "effectMode", -2 },
        // Block 5: every byte signed.
        { 5, 0, "FE", "musicVolume", -2 },
        { 5, 1, "03", "currentMode", 3 },
        { 5, 2, "FE", "musicMaxVolume", -2 },
        { 5, 3, "FE", "musicPowerOnVolume", -2 },
        { 5, 4, "FE", "musicExtra", -2 },
        { 5, 5, "FE", "micVolume", -2 },
        { 5, 6, "FE", "micExtra1", -2 },
        { 5, 7, "FE", "micMaxVolume", -2 },
        { 5, 8, "FE", "micPowerOnVolume", -2 },
        { 5, 9, "FE", "micExtra2", -2 },
        { 5, 10, "FE", "effectVolume", -2 },
        { 5, 12, "FE", "effectMaxVolume", -2 },
        { 5, 13, "FE", "effectPowerOnVolume", -2 },
        { 5, 14, "FE", "effectExtra", -2 },
        { 5, 15, "FF", "systemMute", -1 },
        { 5, 16, "FF", "panelLock", -1 },
        { 5, 17, "FE", "micFeedback", -2 },
        { 5, 18, "FE", "musicInput", -2 },
        { 5, 19, "FF", "musicExciter", -1 },
        { 5, 21, "07", "musicKey", 7 },
        { 5, 11, "FF", nullptr, 0 },
        { 5, 22, "FF FF FF FF FF", nullptr, 0 },
    };
    for (const Row &r : rows) {
        const QStringList fields = r.field ? QStringList { r.field } : QStringList();
        QTest::addRow("block %d payload %d %s", r.k, r.offset, r.field ? r.field : "unread")
                << r.k << r.offset << hex(r.bytes) << fields << r.value;
    }
    // One byte sets the equaliser mode of all six channels, so this row names six fields and does
    // not fit the single-field table above.
    QTest::addRow("block 5 payload 20 eqMode")
            << 5 << 20 << hex("FF")
            << QStringList { "eqMode[0]", "eqMode[1]", "eqMode[2]", "eqMode[3]", "eqMode[4]", "eqMode[5]" }
            << -1.0;
}

void TestUploadLayouts::blockFields()
{
    QFETCH(int, k);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QFETCH(double, value);

    // The zero block is read first to make it the baseline. Zero is itself a value here, a gain
    // byte of 00 means -120, so against the start values a zero block would already change many
    // fields and hide the one under test.
    readUploadBlock(k, zeroBlock(k));
    const auto before = storeValues();
    QByteArray reply = zeroBlock(k);
    // The payload starts after the two header bytes, hence the 2.
    reply.replace(2 + offset, bytes.size(), bytes);
    readUploadBlock(k, ExactBytes(reply).view());
    const auto after = storeValues();

    // Comparing the whole list also catches a byte that reaches a second field, and for unread
    // bytes it demands that nothing changed.
    QCOMPARE(sorted(changedFields(before, after)), sorted(fields));
    for (const QString &field : fields)
        QCOMPARE(after.value(field), value);
}

void TestUploadLayouts::blocksThatReadNothing()
{
    const auto before = storeValues();
    // Only 1, 2, 3 and 5 are blocks with a layout. The payload is as long as that of block 1 and
    // would give gains of 165 - 120 = 45, so reading it under a wrong number would show.
    for (int k : { 0, 4, 6, 16, -1 })
        readUploadBlock(k, block(k, QByteArray(112, '\xA5')));
    QCOMPARE(changedFields(before, storeValues()), QStringList());
}

void TestUploadLayouts::shortBlocksReadMissingBytesAsZero()
{
    // Set to non-zero values so that the zeros expected below can only come from the read.
    surroundVolume = 33;
    subHighCut = 200;
    // Gains and Q values whole, then one byte of the first frequency.
    const ExactBytes block1(block(1, QByteArray(20, '\x96') + hex("01")));
    readUploadBlock1(block1.view());
    QCOMPARE(eqChannels[0].gain[9], 30.0f);
    QCOMPARE(eqChannels[0].q[9], 150.0f);
    QCOMPARE(eqChannels[0].freq[0], float(indexToHz(0x0100)));
    QCOMPARE(eqChannels[0].freq[1], float(indexToHz(0)));
    QCOMPARE(subHighCut, 0);
    QCOMPARE(surroundVolume, 0);

    micHCurve = 3;
    // Not even the block number is present, yet the fields are still written: a missing gain byte
    // is 0 and becomes 0 - 120 = -120.
    const ExactBytes block2(hex("10"));
    readUploadBlock2(block2.view());
    QCOMPARE(eqChannels[1].gain[0], -120.0f);
    QCOMPARE(micHCurve, 0);

    effectMode = 4;
    revHighCut = 99;
    // One payload byte: the first gain is 150 - 120 = 30 and the rest of the block reads as zero.
    const ExactBytes block3(hex("10 03 96"));
    readUploadBlock3(block3.view());
    QCOMPARE(eqChannels[2].gain[0], 30.0f);
    QCOMPARE(eqChannels[2].gain[1], -120.0f);
    QCOMPARE(effectMode, 0);
    QCOMPARE(revHighCut, 0);
}

void TestUploadLayouts::shortBlock5KeepsWhatItLacks()
{
    // Both come late in block 5, at payload 18 and 21, so they show whether the reader goes past
    // the end of a short reply.
    musicInput = 2;
    musicKey = 8;
    const auto before = storeValues();
    // Nothing, half a header and a bare header carry no field, so the store has to stay as it is.
    readUploadBlock5(ExactBytes(QByteArray()).view());
    readUploadBlock5(ExactBytes(hex("10")).view());
    readUploadBlock5(ExactBytes(hex("10 05")).view());
    QCOMPARE(changedFields(before, storeValues()), QStringList());

    // Two payload bytes set the first two fields. The maximum volume comes next and keeps its
    // start value of 80, where blocks 1 to 3 would have set a missing field to zero.
    readUploadBlock5(ExactBytes(hex("10 05 07 03")).view());
    QCOMPARE(sorted(changedFields(before, storeValues())), (QStringList { "currentMode", "musicVolume" }));
    QCOMPARE(musicVolume, 7);
    QCOMPARE(currentMode, 3);
    QCOMPARE(musicMaxVolume, 80);
    QCOMPARE(musicInput, 2);
    QCOMPARE(musicKey, 8);
}

// The user-mode upload stores what blocks 1, 2 and 3 with the same bytes store, and
// nothing that only block 5 carries.
void TestUploadLayouts::userModeUploadIsBlocksOneToThree()
{
    QRandomGenerator rng(7031);
    for (int round = 0; round < 50; ++round) {
        // 195 bytes are the payloads of the three blocks in a row: 112 for block 1, 42 for block 2
        // and 41 for block 3.
        QByteArray payload(195, '\0');
        for (char &c : payload)
            c = char(rng.bounded(256));
        fillRandomStore(rng, true);
        // Both ways of reading must start from the same store. Otherwise a field that neither of
        // them writes could differ and look like a reading error.
        const StoreCopy start;
        const auto startValues = storeValues();

        readUploadBlock1(block(1, payload.mid(0, 112)));
        readUploadBlock2(block(2, payload.mid(112, 42)));
        readUploadBlock3(block(3, payload.mid(154, 41)));
        const auto byBlocks = storeValues();

        start.restore();
        // The fourth header byte is always a mode other than the current one, so a reader that
        // stored it in currentMode would be caught by the check on the block 5 fields.
        const QByteArray upload = hex("35 82 09") + char((currentMode + 1) % 8) + payload;
        QCOMPARE(upload.size(), UserModeUploadSize);
        readUserModeUpload(ExactBytes(upload).view());
        const auto byUserMode = storeValues();

        // Equal snapshots mean that the user-mode payload is read with the same offsets, signs and
        // scale as the three blocks.
        QCOMPARE(changedFields(byBlocks, byUserMode), QStringList());
        const QStringList changed = changedFields(startValues, byUserMode);
        for (const QString &field : block5Fields)
            QVERIFY2(!changed.contains(field), qPrintable(field));
    }
}

void TestUploadLayouts::shortUserModeUploads_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("changeCount");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("empty") << 0 << 0 << QStringList() << QStringList();
    QTest::newRow("3 bytes") << 3 << 0 << QStringList() << QStringList();
    QTest::newRow("header only") << 4 << 0 << QStringList() << QStringList();
    // Sizes include the four header bytes, so the fifth byte is the first gain.
    QTest::newRow("one gain") << 5 << 1 << QStringList { "gain[0][0]" } << QStringList();
    // 21 payload bytes: ten gains and ten Q values make 20 changes. The last byte is half a
    // frequency, and a field that is not there in full is left alone, unlike in block 1.
    QTest::newRow("half a frequency") << 25 << 20 << QStringList { "q[0][9]" } << QStringList { "freq[0][0]" };
    // 156 payload bytes hold the 76 fields of block 1, the 32 of block 2 and the first two effect
    // gains, 110 in all.
    QTest::newRow("160 bytes") << 160 << 110
                               << QStringList { "surroundVolume", "q[1][9]", "micHCurve", "gain[2][1]" }
                               << QStringList { "gain[2][2]", "q[2][0]", "freq[2][0]", "echoEchoParams[0]",
                                                "revHighCut", "effectMode" };
    // Only the last payload byte is missing, and that is effectMode; 199 bytes are the full upload
    // with its 142 fields.
    QTest::newRow("198 bytes") << 198 << 141 << QStringList { "revHighCut", "echoRevParams[9]" }
                               << QStringList { "effectMode" };
    QTest::newRow("199 bytes") << 199 << 142 << QStringList { "effectMode" } << QStringList();
    // Bytes after the full upload are ignored, so the count stays at 142.
    QTest::newRow("250 bytes") << 250 << 142 << QStringList { "effectMode" } << QStringList();
}

// From the start values every carried field changes under A5 bytes; a short upload
// changes only the fields it carries whole.
void TestUploadLayouts::shortUserModeUploads()
{
    QFETCH(int, size);
    QFETCH(int, changeCount);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, kept);

    // Header and filler make 250 bytes, the longest row, and are then cut to the size under test.
    const QByteArray upload = (hex("35 82 09 01") + QByteArray(246, '\xA5')).left(size);
    const auto before = storeValues();
    readUserModeUpload(ExactBytes(upload).view());
    const QStringList diff = changedFields(before, storeValues());

    // The exact count catches changes in fields that the two name lists do not mention.
    QCOMPARE(diff.size(), changeCount);
    for (const QString &field : changed)
        QVERIFY2(diff.contains(field), qPrintable(field));
    for (const QString &field : kept)
        QVERIFY2(!diff.contains(field), qPrintable(field));
}

// The blocks carry the download image in slices; cut from our own download they must
// rebuild the same store, which ties the download layout to the upload layouts.
void TestUploadLayouts::downloadImageComesBackThroughUploads()
{
    QRandomGenerator rng(99173);
    for (int round = 0; round < 100; ++round) {
        // The comparison needs frequencies that survive the trip through a scale index. Not every
        // value does: 1000 Hz goes out as 01 D7, which reads back as 998.
        fillRandomStore(rng, true);
        const QByteArray fileImage = allDataToBytes();
        const int key = musicKey;
        const int input = musicInput;
        // The download has no equaliser mode or key shift. Both are kept here and put into block 5
        // by hand, the mode from channel 0, since that block has one mode for all channels.
        const int mode = eqChannels[0].eqMode;
        const QByteArray image = buildFullDownload().mid(8);
        QCOMPARE(image.size(), 254);

        // Other contents replace the store before the uploads, so a field that no block carries
        // would keep a foreign value and fail.
        fillRandomStore(rng, true);
        readUploadBlock(1, block(1, image.mid(0, 112)));
        readUploadBlock(2, block(2, image.mid(112, 42)));
        // Block 3 takes image bytes 154..193 and then effectMode from byte 245, far from the other
        // effect values. The zero run 194..233 is in no block.
        readUploadBlock(3, block(3, image.mid(154, 40) + image.mid(245, 1)));
        // Twenty image bytes from 234, then mode, key shift and five bytes that are not read, 27
        // in all.
        readUploadBlock(5, block(5, image.mid(234, 20) + char(mode) + char(key) + QByteArray(5, '\0')));
        // File images are compared because they hold bytes: a field that an upload reads as -2 and
        // a recall as 254 gives FE both times.
        QCOMPARE(allDataToBytes().toHex(' '), fileImage.toHex(' '));
        QCOMPARE(musicKey, key);
        QCOMPARE(musicInput, input);
        for (const EqChannelRecord &r : eqChannels)
            QCOMPARE(r.eqMode, mode);

        fillRandomStore(rng, true);
        // The user-mode upload carries image bytes 0..193 and effectMode, so only these places of
        // the file image are compared; the rest belongs to the store that received it.
        readUserModeUpload(hex("35 82 09 00") + image.left(194) + image.mid(245, 1));
        const QByteArray afterUserMode = allDataToBytes();
        QCOMPARE(afterUserMode.left(194).toHex(' '), fileImage.left(194).toHex(' '));
        QCOMPARE(afterUserMode.at(245), fileImage.at(245));
    }
}

QTEST_GUILESS_MAIN(TestUploadLayouts)
#include "test_uploadlayouts.moc"
