/*
 * Checks how the global parameter store turns into bytes and back: the 253-byte file image, the
 * 262-byte download frame, and data files on disk. initTestCase fills the store with initData and
 * keeps a copy, which init puts back before each test function and data row. The offset tests
 * change the store, patch the same bytes into a fresh image and compare whole images, so a stray
 * write elsewhere fails too. They then recall the patched image into a restored store and list the
 * fields that changed. The file tests check that a refused write leaves the old file as it was.
 */
#include "data/alldata.h"
#include "data/parameterimage.h"
#include "storeprobe.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace StoreProbe;

namespace {
// The file image of the store as initData and the start values leave it, written out
// row by row from the image layout.
QByteArray freshFileImage()
{
    // Ten two-byte frequencies in Hz, high byte first: 00 39 is 57 Hz and 3E 80 is 16000 Hz. The
    // music and microphone equalisers start with the same bands, so both use this run.
    const QByteArray musicBands = hex("00 39  00 86  01 90  03 E8  09 C4  18 9C  3E 80  18 9C  27 10  3E 80");
    QByteArray image;
    // An equaliser group is stored by kind, not by band: first the gains, then the Q values, then
    // the frequencies. With ten bands from byte 0, band 9 has its parts at 9, 19 and 38.
    image += QByteArray(10, '\0') + QByteArray(10, '\x0A') + musicBands; // music EQ 0..39
    image += hex("00") + QByteArray(13, '\0');                           // 40 limit, 41..53 zero
    image += hex("00 00 00");                                            // 54..56 centre levels
    image += hex("00 00 00  0A 0A 0A  00 64 03 E9 18 9C");                // 57..68 centre EQ
    image += hex("0A FF");                                               // 69..70 sub cuts
    image += hex("00 00 00  0A 0A 0A  00 3F 00 78 00 FA");                // 71..82 sub EQ
    image += hex("00 00 00  00 00");                                     // 83..85 sub, 86..87 zero
    image += hex("00 00 00");                                            // 88..90 surround levels
    image += QByteArray(5, '\0') + QByteArray(5, '\x0A')
            + hex("00 64 00 FA 03 E8 09 C4 18 9C");                      // 91..110 surround EQ
    image += hex("00");                                                  // 111 surround volume
    image += QByteArray(10, '\0') + QByteArray(10, '\x0A') + musicBands; // 112..151 mic EQ
    image += hex("0A 00");                                               // 152..153
    image += hex("00 00 00  0A 0A 0A  00 64 03 E9 18 9C");                // 154..165 effect EQ
    image += QByteArray(20, '\0');                                       // 166..185 effect params
    image += QByteArray(8, '\0');                                        // 186..193 cuts
    image += QByteArray(40, '\0');                                       // 194..233 zero
    // The three 50s are the maximum volumes, 80, at 236, 241 and 246. The last byte is the music
    // exciter; music input and key shift have no place in the file.
    image += hex("00 00 50 00 00  00 00 50 00 00  00 00 50 00 00  00 00 00  00"); // 234..252
    return image;
}

// The same store as the whole-image download frame: gains + 120, frequencies as indices.
QByteArray freshDownloadFrame()
{
    // The same bands as positions on the frequency scale: 57 Hz becomes 00 25 (37) and 1000 Hz
    // becomes 01 D7 (471). An index also takes two bytes, so the fields keep the spacing they have
    // in the file.
    const QByteArray musicBands = hex("00 25  00 72  00 FF  01 D7  03 70  05 CD  09 97  05 CD  07 3F  09 97");
    // Eight header bytes come first, so file byte n is at n + 8 in the frame, up to file byte 251.
    QByteArray frame = hex("A5 67 35 39 32 38  FE 13");
    // 78 is 120, which stands for a gain of 0 after the shift; the file has 00 in these places.
    frame += QByteArray(10, '\x78') + QByteArray(10, '\x0A') + musicBands;
    frame += QByteArray(14, '\0');
    frame += hex("00 00 00  78 78 78  0A 0A 0A  00 50 01 D8 05 CD");
    frame += hex("0A FF  78 78 78  0A 0A 0A  00 2B 00 64 00 B4");
    frame += hex("00 00 00  00 00  00 00 00");
    frame += QByteArray(5, '\x78') + QByteArray(5, '\x0A') + hex("00 50 00 B4 01 D7 03 70 05 CD");
    frame += hex("00");
    frame += QByteArray(10, '\x78') + QByteArray(10, '\x0A') + musicBands;
    frame += hex("0A 00  78 78 78  0A 0A 0A  00 50 01 D8 05 CD");
    frame += QByteArray(28 + 40, '\0');
    // musicInput goes in ahead of the exciter. That makes the image in the frame 254 bytes long
    // against the file's 253 and moves the exciter one place on.
    frame += hex("00 00 50 00 00  00 00 50 00 00  00 00 50 00 00  00 00 00  01 00"); // musicInput, exciter
    return frame;
}

// Writes through the pointer from storeInts, so the global store itself changes. An unknown name
// changes nothing, and the test then fails because the image still lacks the expected bytes.
void setNamedInt(const QString &name, int value)
{
    for (const NamedInt &n : storeInts()) {
        if (n.name == name)
            *n.value = value;
    }
}

// The program's debug lines logged while it is alive.
class LoggedLines
{
public:
    // The list is static and outlives the object, so it is emptied first; otherwise lines from an
    // earlier instance would be counted. While this handler is installed, messages go into the
    // list and are not passed on to the previous handler.
    LoggedLines()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
        previous = qInstallMessageHandler(&keep);
    }
    // Puts the earlier handler back, then turns debug lines off as initTestCase does. The filter
    // goes to that fixed state, not to whatever rules were set before the object was made.
    ~LoggedLines()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }
    // The result is a new list, so it can be used after the object is gone.
    QStringList containing(const QString &text) const { return lines().filter(text); }

private:
    // A message handler is a plain function pointer and has no object to reach, so the list it
    // writes to has to be static as well.
    static QStringList &lines()
    {
        static QStringList logged;
        return logged;
    }
    static void keep(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }

    QtMessageHandler previous;
};

// Returns the first value found under the name. -12345 marks an unknown name; it is not a value in
// the test table, so a misspelt name cannot compare equal by chance.
int namedInt(const QString &name)
{
    for (const NamedInt &n : storeInts()) {
        if (n.name == name)
            return *n.value;
    }
    return -12345;
}
} // namespace

class TestParameterImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void freshStoreImages();
    void singleValueOffsets_data();
    void singleValueOffsets();
    void bandOffsets_data();
    void bandOffsets();
    void recallKeepsCurrentMode();
    void fillerIsWrittenZeroAndNeverRead();
    void bufferConsumedFromFront_data();
    void bufferConsumedFromFront();
    void shortBufferRefused_data();
    void shortBufferRefused();
    void roundTripOfRandomStores();
    void readDataFileOnlyReads();
    void writeDataFileWholeOrNothing_data();
    void writeDataFileWholeOrNothing();

private:
    // The store as initData leaves it. It is held by pointer because the copy can only be taken
    // once initData has run, which is later than the construction of the test object.
    std::unique_ptr<StoreCopy> pristine;
};

void TestParameterImage::initTestCase()
{
    // The image functions trace every microphone Q and effect frequency; hundreds of
    // random stores would bury the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // The order matters: a copy taken before initData would make init restore a store without its
    // start values.
    initData();
    pristine = std::make_unique<StoreCopy>();
}

// QtTest calls this before each test function and again before each data row, so a value set by
// one row does not reach the next.
void TestParameterImage::init()
{
    pristine->restore();
}

void TestParameterImage::freshStoreImages()
{
    const QByteArray expectedFile = freshFileImage();
    // The size is checked first so that a byte missing from the hand-written table is reported as
    // such, not as a long run of shifted values.
    QCOMPARE(expectedFile.size(), 253);
    QCOMPARE(allDataToBytes().toHex(' '), expectedFile.toHex(' '));

    const QByteArray expectedFrame = freshDownloadFrame();
    QCOMPARE(expectedFrame.size(), 262);
    QCOMPARE(buildFullDownload().toHex(' '), expectedFrame.toHex(' '));
    // The general frame builder has to give the same bytes when asked for a full download with its
    // other arguments at -1.
    QCOMPARE(buildFrame(FrameFullDownload, -1, -1, -1, -1, -1, -1, -1, -1), expectedFrame);
}

// Each single value at its own offset, in both encodings and read back from the file;
// a distinct non-zero value shows any swapped or shifted field.
void TestParameterImage::singleValueOffsets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("fileOffset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("downloadOffset"); // within the frame

    const struct
    {
        const char *name;
        int offset;
    } bytes[] = {
        { "musicOutLimit", 40 }, { "centreMusicVolume", 54 }, { "centreMicVolume", 55 },
        { "centreEffectIn", 56 }, { "subLowCut", 69 }, { "subHighCut", 70 }, { "subVolume", 83 },
        { "subMicVolume", 84 }, { "subInvert", 85 }, { "surroundMusicVolume", 88 },
        { "surroundMicVolume", 89 }, { "surroundEffectIn", 90 }, { "surroundVolume", 111 },
        { "micLowCut", 152 }, { "micHCurve", 153 }, { "echoEchoParams[0]", 166 },
        { "echoEchoParams[9]", 175 }, { "echoRevParams[0]", 176 }, { "echoRevParams[9]", 185 },
        { "musicVolume", 234 }, { "currentMode", 235 }, { "musicMaxVolume", 236 },
        { "musicPowerOnVolume", 237 }, { "musicExtra", 238 }, { "micVolume", 239 }, { "micExtra1", 240 },
        { "micMaxVolume", 241 }, { "micPowerOnVolume", 242 }, { "micExtra2", 243 },
        { "effectVolume", 244 }, { "effectMode", 245 }, { "effectMaxVolume", 246 },
        { "effectPowerOnVolume", 247 }, { "effectExtra", 248 }, { "systemMute", 249 },
        { "panelLock", 250 }, { "micFeedback", 251 },
    };
    // C8 is 200, above 127, so a recall that took the byte as signed would give -56 and fail.
    // These fields lie before byte 252, where a frame offset is the file offset plus the eight
    // header bytes.
    for (const auto &b : bytes)
        QTest::newRow(b.name) << b.name << 0xC8 << b.offset << hex("C8") << b.offset + 8;
    // musicInput takes image byte 252 in the frame, so the exciter is at 8 + 253 = 261 and not at
    // 260.
    QTest::newRow("musicExciter") << "musicExciter" << 0xFF << 252 << hex("FF") << 261;
    // These four fields take two bytes, high byte first, and go into the frame as they are, not as
    // a scale index. 0x8001 has its top bit set and must read back as 32769, so the pair is
    // unsigned too.
    QTest::newRow("echoLowCut") << "echoLowCut" << 0x0ABC << 186 << hex("0A BC") << 194;
    QTest::newRow("echoHighCut") << "echoHighCut" << 1600 << 188 << hex("06 40") << 196;
    QTest::newRow("revLowCut") << "revLowCut" << 2855 << 190 << hex("0B 27") << 198;
    QTest::newRow("revHighCut") << "revHighCut" << 0x8001 << 192 << hex("80 01") << 200;
    // A file offset of -1 means the file has no byte for this field; only the frame carries it.
    QTest::newRow("musicInput") << "musicInput" << 3 << -1 << hex("03") << 260;
}

void TestParameterImage::singleValueOffsets()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, fileOffset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, downloadOffset);

    const QByteArray freshImage = allDataToBytes();
    const QByteArray freshFrame = buildFullDownload();
    setNamedInt(name, value);

    QByteArray expectedFile = freshImage;
    // Without a file offset the expected image stays the fresh one, which checks that the field is
    // left out of the file.
    if (fileOffset >= 0)
        expectedFile.replace(fileOffset, bytes.size(), bytes);
    QCOMPARE(allDataToBytes().toHex(' '), expectedFile.toHex(' '));
    QByteArray expectedFrame = freshFrame;
    expectedFrame.replace(downloadOffset, bytes.size(), bytes);
    QCOMPARE(buildFullDownload().toHex(' '), expectedFrame.toHex(' '));

    // Read back into the fresh store: only this value changes (file bytes are unsigned).
    if (fileOffset < 0 || name == QLatin1String("currentMode"))
        return;
    // The start values have to come back first. The store still holds the new value here, so a
    // recall would change nothing and the test could not tell whether the byte was read.
    pristine->restore();
    const auto before = storeValues();
    QByteArray buffer = expectedFile;
    QVERIFY(bytesToAllData(buffer));
    QCOMPARE(changedFields(before, storeValues()), QStringList { name });
    QCOMPARE(namedInt(name), value);
}

// Offsets are those of the file image. In a group of n bands starting at s, band b has its gain at
// s + b, its Q at s + n + b and its frequency at s + 2n + 2b: surround band 4 gives 95, 100 and
// 109. Channel numbers do not follow the image order; microphone is 1 and effect is 2, yet their
// groups come last.
void TestParameterImage::bandOffsets_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("gainOffset");
    QTest::addColumn<int>("qOffset");
    QTest::addColumn<int>("freqOffset");
    QTest::addColumn<float>("gain");
    QTest::addColumn<QByteArray>("fileGain");
    QTest::addColumn<QByteArray>("downloadGain");
    QTest::addColumn<float>("gainReadBack");

    // -6.0 dB is the file's signed C4 and the unit's 60; fractions truncate toward zero.
    QTest::newRow("music band 0") << 0 << 0 << 0 << 10 << 20 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    // Gains of 120 and -120 become F0 (240) and 00 in the frame, so the shift by 120 keeps both
    // within one unsigned byte.
    QTest::newRow("music band 9") << 0 << 9 << 9 << 19 << 38 << 120.0f << hex("78") << hex("F0") << 120.0f;
    QTest::newRow("centre band 0") << 3 << 0 << 57 << 60 << 63 << -120.0f << hex("88") << hex("00") << -120.0f;
    // -39.5 becomes -39, not -40: D9 in the file and 120 - 39 = 81, hex 51, in the frame. The
    // recall gives -39.0 because the fraction is not stored.
    QTest::newRow("centre band 2") << 3 << 2 << 59 << 62 << 67 << -39.5f << hex("D9") << hex("51") << -39.0f;
    QTest::newRow("subwoofer band 0") << 4 << 0 << 71 << 74 << 77 << 39.9f << hex("27") << hex("9F") << 39.0f;
    QTest::newRow("subwoofer band 2") << 4 << 2 << 73 << 76 << 81 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("surround band 0") << 5 << 0 << 91 << 96 << 101 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("surround band 4") << 5 << 4 << 95 << 100 << 109 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("microphone band 0") << 1 << 0 << 112 << 122 << 132 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("microphone band 9") << 1 << 9 << 121 << 131 << 150 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("effect band 0") << 2 << 0 << 154 << 157 << 160 << -60.0f << hex("C4") << hex("3C") << -60.0f;
    QTest::newRow("effect band 2") << 2 << 2 << 156 << 159 << 164 << -60.0f << hex("C4") << hex("3C") << -60.0f;
}

void TestParameterImage::bandOffsets()
{
    QFETCH(int, channel);
    QFETCH(int, band);
    QFETCH(int, gainOffset);
    QFETCH(int, qOffset);
    QFETCH(int, freqOffset);
    QFETCH(float, gain);
    QFETCH(QByteArray, fileGain);
    QFETCH(QByteArray, downloadGain);
    QFETCH(float, gainReadBack);

    const QByteArray freshImage = allDataToBytes();
    const QByteArray freshFrame = buildFullDownload();
    // A reference into the store, not a copy, so after the restore and the recall below it shows
    // the values that were read back.
    EqChannelRecord &r = eqChannels[channel];
    r.gain[band] = gain;
    r.q[band] = 37.9f;     // Q 3.79 -> 37
    r.freq[band] = 1234.6f; // 1234 Hz, scale index 549

    QByteArray expectedFile = freshImage;
    expectedFile.replace(gainOffset, 1, fileGain);
    expectedFile.replace(qOffset, 1, hex("25"));
    // The file keeps the frequency itself, 1234 as 04 D2, while the frame below has the scale
    // index 549 as 02 25.
    expectedFile.replace(freqOffset, 2, hex("04 D2"));
    QCOMPARE(allDataToBytes().toHex(' '), expectedFile.toHex(' '));

    QByteArray expectedFrame = freshFrame;
    expectedFrame.replace(8 + gainOffset, 1, downloadGain);
    expectedFrame.replace(8 + qOffset, 1, hex("25"));
    expectedFrame.replace(8 + freqOffset, 2, hex("02 25"));
    QCOMPARE(buildFullDownload().toHex(' '), expectedFrame.toHex(' '));

    pristine->restore();
    const auto before = storeValues();
    QByteArray buffer = expectedFile;
    QVERIFY(bytesToAllData(buffer));
    const QString at = QStringLiteral("[%1][%2]").arg(channel).arg(band);
    QStringList changed = changedFields(before, storeValues());
    // Sorted so that the result does not depend on the order in which fields are listed; the
    // expected names are already in alphabetical order.
    changed.sort();
    QCOMPARE(changed, (QStringList { "freq" + at, "gain" + at, "q" + at }));
    QCOMPARE(r.gain[band], gainReadBack);
    QCOMPARE(r.q[band], 37.0f);
    QCOMPARE(r.freq[band], 1234.0f);
}

void TestParameterImage::recallKeepsCurrentMode()
{
    currentMode = 5;
    QCOMPARE(uint8_t(allDataToBytes().at(235)), uint8_t(5));

    // The image says mode 3 and the store is in mode 5. Writing includes the mode, but a recall
    // must ignore that byte, so 5 stays.
    QByteArray buffer = freshFileImage();
    buffer[235] = 3;
    QVERIFY(bytesToAllData(buffer));
    QCOMPARE(currentMode, 5);
}

void TestParameterImage::fillerIsWrittenZeroAndNeverRead()
{
    QByteArray buffer = freshFileImage();
    // The first and last bytes of the unused runs 41..53, 86..87 and 194..233.
    for (int i : { 41, 53, 86, 87, 194, 233 })
        buffer[i] = char(0x5A);
    // The key shift is not in the file. It is set before the snapshot, so a recall that reset it
    // would be listed as a change, and the image written afterwards must still equal the fresh
    // one.
    musicKey = 9;
    const auto before = storeValues();
    QVERIFY(bytesToAllData(buffer));
    QCOMPARE(changedFields(before, storeValues()), QStringList());
    QCOMPARE(allDataToBytes(), freshFileImage());
}

void TestParameterImage::bufferConsumedFromFront_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("253 bytes") << QByteArray();
    QTest::newRow("254 bytes") << hex("7E");
    QTest::newRow("300 bytes") << QByteArray(47, '\x33');
}

void TestParameterImage::bufferConsumedFromFront()
{
    QFETCH(QByteArray, tail);
    QByteArray image = freshFileImage();
    image[234] = 42; // musicVolume
    const ExactBytes exact(image + tail);
    QByteArray buffer = exact.view();
    // A recall cuts its 253 bytes off the front of the buffer and leaves the rest to the caller;
    // of 300 bytes the last 47 remain.
    QVERIFY(bytesToAllData(buffer));
    QCOMPARE(buffer, tail);
    QCOMPARE(musicVolume, 42);
}

void TestParameterImage::shortBufferRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    // One byte short of an image, the largest size that must still be refused.
    QTest::newRow("252 bytes") << 252;
}

void TestParameterImage::shortBufferRefused()
{
    QFETCH(int, size);
    // The byte 11 occurs nowhere in the fresh image, so even a partial read would show among the
    // changed fields. A refusal has to leave both the buffer and the store untouched.
    const ExactBytes exact(QByteArray(size, '\x11'));
    QByteArray buffer = exact.view();
    const auto before = storeValues();
    QVERIFY(!bytesToAllData(buffer));
    QCOMPARE(buffer.size(), size);
    QCOMPARE(changedFields(before, storeValues()), QStringList());
}

// Random stores survive store -> file -> another store -> file unchanged, except that the
// recall keeps the receiving store's user mode, key shift and input.
void TestParameterImage::roundTripOfRandomStores()
{
    // A fixed seed repeats the same stores on each run, so a failing round can be reproduced.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 300; ++round) {
        fillRandomStore(rng, false);
        const QByteArray image = allDataToBytes();
        QCOMPARE(image.size(), 253);

        // The image goes into a store with other contents, so a field that the recall skips keeps
        // a foreign value and shows up in the second image.
        fillRandomStore(rng, false);
        const int mode = currentMode;
        const int key = musicKey;
        const int input = musicInput;
        QByteArray buffer = image;
        QVERIFY(bytesToAllData(buffer));
        QVERIFY(buffer.isEmpty());

        QByteArray expected = image;
        expected[235] = char(mode);
        // Images are compared and not store values, because a fraction in a gain or Q does not
        // survive the first image: -39.5 is already -39.
        QCOMPARE(allDataToBytes().toHex(' '), expected.toHex(' '));
        QCOMPARE(currentMode, mode);
        QCOMPARE(musicKey, key);
        QCOMPARE(musicInput, input);
    }
}

// Reading takes the whole file: a write-protected one reads as any other; a missing
// name or a folder reads as nothing, and nothing is created.
void TestParameterImage::readDataFileOnlyReads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.ov"));
    // The extra byte makes the file 254 bytes long, so a reader that stopped at the image size
    // would fail.
    const QByteArray bytes = freshFileImage() + char(0x5A);
    QVERIFY(writeDataFile(path, bytes) == DataFileWrite::Written);
    // With only owner read left, an ordinary user could not open the file for writing as well, so
    // this shows that the reader asks for no more than it needs.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QCOMPARE(readDataFile(path), bytes);

    const QString missing = dir.filePath(QStringLiteral("missing.ov"));
    QVERIFY(readDataFile(missing).isEmpty());
    QVERIFY(!QFile::exists(missing));
    QVERIFY(readDataFile(dir.path()).isEmpty());
}

// A file is written whole or not at all, and a file already under the name stays as it
// was until the new one is complete. A failed write is logged with the system's reason.
void TestParameterImage::writeDataFileWholeOrNothing_data()
{
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to; 0 no limit
    // The enum goes through the table as an int, which QtTest can store without registering a
    // type, and is cast back where the limit is made.
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("written");
    QTest::newRow("over an old file") << 0 << int(FileSizeLimit::Always) << true << true;
    // The image has 253 bytes, so a limit of 100 stops the write part way.
    QTest::newRow("size limit, new file") << 100 << int(FileSizeLimit::Always) << false << false;
    QTest::newRow("size limit, over an old file") << 100 << int(FileSizeLimit::Always) << true << false;
    // A full disk that gets room again while the file is written.
    QTest::newRow("refused once, over an old file") << 100 << int(FileSizeLimit::Once) << true << true;
}

void TestParameterImage::writeDataFileWholeOrNothing()
{
    QFETCH(int, sizeLimit);
    QFETCH(int, refusal);
    QFETCH(bool, oldFile);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("saved.ov"));
    // Longer than the 253-byte image, so writing over it in place without cutting it would leave
    // 47 old bytes at the end and fail the comparison.
    const QByteArray old(300, 'x');
    // Written before the limit exists, so the old file is complete in the rows that need one.
    if (oldFile)
        QVERIFY(writeDataFile(path, old) == DataFileWrite::Written);
    const QByteArray image = freshFileImage();

    DataFileWrite result;
    QStringList failures;
    {
        // Declared before the limit and therefore destroyed after it, so capture covers the whole
        // time the limit is in force. Both end with this block, which leaves the checks below with
        // normal logging and no size limit.
        LoggedLines logged;
        FileSizeLimit limit(sizeLimit, FileSizeLimit::Refusal(refusal));
        result = writeDataFile(path, image);
        failures = logged.containing(QStringLiteral("数据文件写入失败："));
    }
    // This includes the row that is refused once: a write that succeeds in the end must not log a
    // failure.
    if (written) {
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    } else {
        // One failed save gives exactly one line, not one for each attempt or step.
        QCOMPARE(failures.size(), 1);
        // EFBIG is the system's error for a file that grows past its size limit. strerror answers
        // in the local encoding, hence the conversion before comparing.
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(failures.at(0).endsWith(QLatin1Char(' ') + reason), qPrintable(failures.at(0)));
    }
    QVERIFY(result == (written ? DataFileWrite::Written : DataFileWrite::NotWritten));
    // Three outcomes are possible: the new image, the old 300 bytes, or empty, which is what
    // readDataFile gives for a name that does not exist.
    QCOMPARE(readDataFile(path), written ? image : oldFile ? old : QByteArray());
    // Hidden files are listed too, so a temporary file left behind by a failed or finished write
    // would be found even under a dot name.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, written || oldFile ? QStringList { QStringLiteral("saved.ov") } : QStringList());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc code is included after
// it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestParameterImage)
#include "test_parameterimage.moc"
