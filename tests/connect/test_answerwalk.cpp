#include "connect/answerwalk.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <QtTest>

// What the link takes out of a run of the line, against the unit's own bytes: the answer
// awaited when every reading of the run holds it, nothing otherwise.
class TestAnswerWalk : public QObject
{
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
    void acknowledgementAsItComes();
    void everyCut();
    void restAfterAPause_data();
    void restAfterAPause();
    void overlongRun();
};

namespace {
// Bytes of an answer's payload in which none reads as the start of an answer.
QByteArray payload(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        quint8 b = quint8(i * 37 + seed * 53 + 5);
        if (b == 0x10 || b == 0x35 || b == 0xFF)
            b ^= 0x40;
        bytes[i] = char(b);
    }
    return bytes;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// bytes with marks (hex) written from at on, as the unit's data can hold anywhere.
QByteArray marked(QByteArray bytes, int at, const char *marks)
{
    const QByteArray m = hex(marks);
    bytes.replace(at, m.size(), m);
    return bytes;
}

QByteArray block(int k)
{
    return QByteArray(1, char(0x10)) + char(k) + payload(uploadBlockLength(k) - 2, k);
}

QByteArray userMode(int size)
{
    return hex("35820903") + payload(size - 4, size);
}

QByteArray blockExpected(int k)
{
    return buildExpected(k, AckBlock, -1, -1);
}

const QByteArray acknowledgement = hex("35820206");
const QByteArray effectAnswer = hex("3582041B") + payload(10, 9);
const QByteArray userModeExpected = hex("35820903");
const QByteArray effectExpected = hex("3582041B");
} // namespace

// Each row: the run as the line gave it between two silences, the answer awaited, and
// what is taken at the silence that ends it.
void TestAnswerWalk::runs_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("taken");

    const QByteArray b1 = block(1), b2 = block(2), b5 = block(5);
    const QByteArray short160 = userMode(ShortUserModeUploadSize);
    const QByteArray long199 = userMode(UserModeUploadSize);
    const QByteArray none;

    // The healthy part: the awaited answer, its copies, late answers and padding.
    QTest::newRow("block 5") << b5 << blockExpected(5) << b5;
    QTest::newRow("block 1 in padding") << hex("FFFF") + b1 + hex("FF") << blockExpected(1) << b1;
    QTest::newRow("block 5 behind three bytes of noise") << hex("000102") + b5 << blockExpected(5) << b5;
    QTest::newRow("block 2 behind a late block 1 holding 10 02")
        << marked(b1, 20, "1002") + b2 << blockExpected(2) << b2;
    QTest::newRow("block 5 answered twice, back to back") << b5 + b5 << blockExpected(5) << b5;
    QTest::newRow("effect-mode answer holding 10 05 at its end")
        << marked(effectAnswer, 12, "1005") << effectExpected << marked(effectAnswer, 12, "1005");
    QTest::newRow("199-byte upload") << long199 << userModeExpected << long199;
    QTest::newRow("199-byte upload answered twice") << long199 + long199 << userModeExpected << long199;
    QTest::newRow("160-byte upload") << short160 << userModeExpected << short160;
    // Behind the first 160 bytes the second copy's head could be the 199-byte form's rest;
    // the readings agree on the first 160 bytes.
    QTest::newRow("two 160-byte uploads back to back") << short160 + short160 << userModeExpected << short160;
    QTest::newRow("160-byte upload, 39 FF") << short160 + QByteArray(39, char(0xFF)) << userModeExpected << short160;
    // Bytes 160 on read as a block 5 that ends too soon: only one reading.
    QTest::newRow("199-byte upload whose byte 160 reads 10 05")
        << marked(long199, 160, "1005") << userModeExpected << marked(long199, 160, "1005");
    // Bytes 160 on read as an upload cut short: the readings differ only in the upload's
    // length. Twice, they would also read as a 160-byte upload, then one made of both
    // copies, then one cut short; whole, they read only as the two uploads.
    const QByteArray headAt160 = marked(long199, 160, "35820903");
    QTest::newRow("199-byte upload whose byte 160 reads 35 82 09")
        << headAt160 << userModeExpected << headAt160.left(160);
    QTest::newRow("199-byte upload whose byte 160 reads 35 82 09, twice")
        << headAt160 + headAt160 << userModeExpected << headAt160.left(160);
    // The copy's head behind a 160-byte upload, the line paused or cut there: as long as a
    // 199-byte upload, but the readings differ only in the upload's length.
    QTest::newRow("160-byte upload, 39 bytes of its copy")
        << short160 + short160.left(39) << userModeExpected << short160;
    QTest::newRow("160-byte upload, its copy cut after two bytes, FF behind")
        << short160 + short160.left(2) + QByteArray(37, char(0xFF)) << userModeExpected << short160;
    QTest::newRow("acknowledgement, then block 1") << acknowledgement + b1 << blockExpected(1) << b1;
    QTest::newRow("acknowledgement") << acknowledgement << acknowledgement << acknowledgement;

    // Refused: the bytes leave another reading, or none.
    QTest::newRow("block 5 cut short") << b5.left(20) << blockExpected(5) << none;
    QTest::newRow("block 1 cut, its copy at once") << b1.left(60) + b1 << blockExpected(1) << none;
    // The copy's last bytes, left over behind an upload made of the cut one and the copy,
    // read only as an answer cut short.
    const QByteArray headAtEnd = marked(short160, ShortUserModeUploadSize - 3, "358204");
    QTest::newRow("160-byte upload cut after its head, its copy at once, ending in 35 82 04")
        << headAtEnd.left(4) + headAtEnd << userModeExpected << none;
    QTest::newRow("rest of a paused late block 1 holding 10 02, block 2")
        << marked(b1, 80, "1002").mid(60) + b2 << blockExpected(2) << none;
    QTest::newRow("noise reading 10 05 in front of block 5") << hex("1005") + b5 << blockExpected(5) << none;
    QTest::newRow("four bytes of noise in front of block 5") << hex("00010203") + b5 << blockExpected(5) << none;
    QTest::newRow("block 5, a stray byte behind it") << b5 + hex("00") << blockExpected(5) << none;
    QTest::newRow("another block than the one awaited") << b1 << blockExpected(5) << none;
    QTest::newRow("block 5 twice, its data changed between") << b5 + marked(b5, 10, "01")
                                                             << blockExpected(5) << none;
    const QByteArray cut189to5 = marked(long199, 160, "1005").left(189);
    QTest::newRow("199-byte upload cut at byte 189, 10 05 at 160, awaiting block 5")
        << cut189to5 << blockExpected(5) << none;
    // Its first 160 bytes are whole, but only with a block behind them, which no unit
    // answering in order sends.
    QTest::newRow("199-byte upload cut at byte 189, 10 05 at 160, awaiting the upload")
        << cut189to5 << userModeExpected << none;
    const QByteArray cut189toEffect = marked(long199, 160, "3582041B").left(189);
    QTest::newRow("199-byte upload cut at byte 189, 35 82 04 1B at 160, awaiting the effect")
        << cut189toEffect << effectExpected << none;
    QTest::newRow("late 160-byte upload and block 5 back to back")
        << short160 + b5 << blockExpected(5) << none;
    QTest::newRow("199-byte upload cut at byte 100") << long199.left(100) << userModeExpected << none;
    // The unit answers in order, and the link writes nothing more until it takes the
    // awaited answer: behind it stand only its copies.
    QTest::newRow("block 1, then an acknowledgement") << b1 + acknowledgement << blockExpected(1) << none;
    // The cut head and the copy read as one upload only with the copy's last bytes as an
    // acknowledgement behind it.
    const QByteArray ackAtEnd = marked(short160, ShortUserModeUploadSize - 4, "35820206");
    QTest::newRow("160-byte upload cut after its head, its copy at once, ending in an acknowledgement")
        << ackAtEnd.left(4) + ackAtEnd << userModeExpected << none;
}

void TestAnswerWalk::runs()
{
    QFETCH(QByteArray, run);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, taken);

    // However the line cuts the run into reads, nothing that carries data is taken before
    // the silence, and the silence takes the same.
    for (const int piece : { 1, 7, 32, int(run.size()) }) {
        AnswerWalk walk;
        QByteArray early;
        for (int at = 0; at < run.size(); at += piece)
            early += walk.read(run.mid(at, piece), expected);
        QVERIFY(walk.inProgress());
        const QByteArray atSilence = walk.lineSilent(expected);
        QVERIFY(!walk.inProgress());
        const QByteArray got = early.isEmpty() ? atSilence : early;
        QCOMPARE(got.toHex(' '), taken.toHex(' '));
        if (expected != acknowledgement)
            QVERIFY(early.isEmpty());
    }
}

// An acknowledgement carries no data: it is taken by the read that completes it, and a
// silence that comes later takes nothing more.
void TestAnswerWalk::acknowledgementAsItComes()
{
    AnswerWalk walk;
    QVERIFY(walk.read(hex("FF3582"), acknowledgement).isEmpty());
    QCOMPARE(walk.read(hex("0206") + block(1).left(10), acknowledgement), acknowledgement);
    QVERIFY(walk.read(hex("35820307"), acknowledgement).isEmpty());
}

// Every data answer cut by a line fault at every byte, then the line silent: nothing is
// taken; the next run brings it whole, and it is taken.
void TestAnswerWalk::everyCut()
{
    const QList<QPair<QByteArray, QByteArray>> answers {
        { block(1), blockExpected(1) },
        { block(5), blockExpected(5) },
        { effectAnswer, effectExpected },
        { userMode(UserModeUploadSize), userModeExpected },
    };
    for (const auto &[answer, expected] : answers) {
        for (int cut = 1; cut < answer.size(); ++cut) {
            AnswerWalk walk;
            const QString where = QStringLiteral("%1 cut at %2").arg(QString::fromLatin1(answer.left(4).toHex(' '))).arg(cut);
            walk.read(answer.left(cut), expected);
            // Cut at byte 160, a user-mode upload is the whole shorter form. Cut past it, it
            // agrees with a whole 160-byte one but is not taken on its own: its bytes past
            // the cut could be another's.
            const QByteArray holds = answer.size() == UserModeUploadSize && cut == ShortUserModeUploadSize
                ? answer.left(ShortUserModeUploadSize)
                : QByteArray();
            QVERIFY2(walk.lineSilent(expected) == holds, qPrintable(where));
            walk.read(answer, expected);
            QVERIFY2(walk.lineSilent(expected) == answer, qPrintable(where));
        }
    }
}

// A pause past the silence bound inside the awaited answer: its head ends one run, cut
// short, and the next run begins with its rest, which may read as answers of its own.
// A run that may begin with a rest is not taken from: the next copy is.
void TestAnswerWalk::restAfterAPause_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("pauseAt");
    QTest::addColumn<QByteArray>("next"); // the next run, the rest at its start

    const QByteArray ff39(39, char(0xFF));
    const QByteArray tail1005 = marked(block(5), 27, "1005");
    QTest::newRow("block 5 whose last bytes read 10 05, FF behind")
        << tail1005 << blockExpected(5) << 24 << tail1005.mid(24) + ff39;
    QTest::newRow("block 5, its copy behind") << tail1005 << blockExpected(5) << 24 << tail1005.mid(24) + tail1005;
    const QByteArray tailHead = marked(effectAnswer, 10, "3582041B");
    QTest::newRow("effect-mode answer whose last bytes read its head, FF behind")
        << tailHead << effectExpected << 7 << tailHead.mid(7) + ff39;
    // Read from behind the rest, the copy and the stray bytes behind it would make a whole
    // block 5 out of the copy's bytes from 5 on.
    const QByteArray at5 = marked(block(5), 5, "1005");
    QTest::newRow("block 5 holding 10 05 at byte 5, paused at 24; its copy, five stray bytes")
        << at5 << blockExpected(5) << 24 << at5 + hex("0102030405");
    // Behind the rest, the copy's bytes from 5 on and the FF would be another block 5.
    QTest::newRow("block 5 holding 10 05 at byte 5, paused at 24; its copy, five FF")
        << at5 << blockExpected(5) << 24 << at5 + QByteArray(5, char(0xFF));
}

void TestAnswerWalk::restAfterAPause()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, expected);
    QFETCH(int, pauseAt);
    QFETCH(QByteArray, next);

    AnswerWalk walk;
    walk.read(answer.left(pauseAt), expected);
    QVERIFY(walk.lineSilent(expected).isEmpty());
    walk.read(next, expected);
    QCOMPARE(walk.lineSilent(expected).toHex(' '), QByteArray());
    // The rest is owed to one run only.
    walk.read(answer, expected);
    QCOMPARE(walk.lineSilent(expected).toHex(' '), answer.toHex(' '));
}

// A run longer than the unit ever sends between two silences is noise: dropped whole.
void TestAnswerWalk::overlongRun()
{
    AnswerWalk walk;
    const QByteArray b5 = block(5);
    for (int sent = 0; sent <= AnswerWalk::runRoom; sent += b5.size())
        walk.read(b5, blockExpected(5));
    QVERIFY(walk.inProgress());
    QVERIFY(walk.lineSilent(blockExpected(5)).isEmpty());
    walk.read(b5, blockExpected(5));
    QCOMPARE(walk.lineSilent(blockExpected(5)), b5);
}

QTEST_GUILESS_MAIN(TestAnswerWalk)
#include "test_answerwalk.moc"
