#include "connect/answerwalk.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <QtTest>

// Where answers begin in what the link reads, read by read, against the unit's own bytes.
class TestAnswerWalk : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void everyCut();
};

namespace {
// Bytes of an answer's payload in which no two read as the start of an answer.
QByteArray payload(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        quint8 b = quint8(i * 37 + seed * 53 + 5);
        if (b == 0x10 || b == 0x35)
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

// marks written so that they end `before` bytes before the end: where a block k that
// ends the read would begin.
QByteArray markedFromEnd(const QByteArray &bytes, int before, const char *marks)
{
    return marked(bytes, bytes.size() - before, marks);
}

QByteArray block(int k)
{
    return QByteArray(1, char(0x10)) + char(k) + payload(uploadBlockLength(k) - 2, k);
}

QByteArray userMode(int size)
{
    return hex("35820903") + payload(size - 4, size);
}

const QByteArray acknowledgement = hex("35820206");
const QByteArray effectAnswer = hex("3582041B") + payload(10, 9);
const QByteArray silence;

// Reads one after another; an empty one is a silence.
using Reads = QList<QByteArray>;

QString show(const Reads &answers)
{
    QStringList shown;
    for (const QByteArray &answer : answers)
        shown << QString::fromLatin1(answer.toHex(' '));
    return QLatin1Char('[') + shown.join(QStringLiteral("] [")) + QLatin1Char(']');
}
} // namespace

Q_DECLARE_METATYPE(QList<Reads>)

// Each row: what the line gives read by read (an empty read is a silence), and the
// answers the walk hands over at each. Payloads hold 10 k and 35 82 where a walk that
// went wrong would find an answer, so a walk that guesses hands over bytes the unit
// never sent as one answer.
void TestAnswerWalk::reads_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QList<Reads>>("handed");

    const QByteArray b1 = block(1), b2 = block(2), b4 = block(4), b5 = block(5);
    // Late copies whose data reads as the start of the block awaited after them.
    const QByteArray b1to2 = markedFromEnd(b1, 44, "1002");
    const QByteArray b4to5 = markedFromEnd(b4, 29, "1005");
    const QByteArray short160 = userMode(ShortUserModeUploadSize);
    const QByteArray long199 = userMode(UserModeUploadSize);
    // Block 5 as a unit sends it with an effect maximum volume of 16 and power-on volumes of 5 and 1.
    const QByteArray b5volumes = marked(b5, 10, "10051001");
    const QByteArray ff = hex("FFFF");

    // Every kind of answer, whole, then the awaited block alone.
    QTest::newRow("acknowledgement, then block 5") << Reads { acknowledgement, b5 } << QList<Reads> { { acknowledgement }, { b5 } };
    QTest::newRow("effect-mode answer, then block 5") << Reads { effectAnswer, b5 } << QList<Reads> { { effectAnswer }, { b5 } };
    QTest::newRow("160-byte upload, silence, then block 5")
        << Reads { short160, silence, b5volumes } << QList<Reads> { {}, { short160 }, { b5volumes } };
    QTest::newRow("199-byte upload, then block 5")
        << Reads { long199, b5volumes } << QList<Reads> { { long199 }, { b5volumes } };
    QTest::newRow("FF, then block 1") << Reads { ff, b1 } << QList<Reads> { {}, { b1 } };
    QTest::newRow("block 1 followed by FF in one read") << Reads { b1 + ff } << QList<Reads> { { b1 } };
    QTest::newRow("two acknowledgements in one read") << Reads { acknowledgement + hex("35820307") }
                                                      << QList<Reads> { { acknowledgement, hex("35820307") } };

    // Whatever stands in front of the block in the same read.
    QTest::newRow("block 1 behind a stray 10") << Reads { hex("10") + b1 } << QList<Reads> { { b1 } };
    QTest::newRow("block 5 behind FF and noise") << Reads { hex("FF0005") + b5 } << QList<Reads> { { b5 } };
    QTest::newRow("block 1 behind a late copy of itself") << Reads { b1 + b1 } << QList<Reads> { { b1, b1 } };
    const QByteArray b1holding2 = marked(b1, 20, "1002");
    QTest::newRow("block 2 behind a late block 1 holding 10 02")
        << Reads { b1holding2 + b2 } << QList<Reads> { { b1holding2, b2 } };
    const QByteArray effectTo5 = markedFromEnd(effectAnswer, 2, "1005");
    QTest::newRow("block 5 behind an effect-mode answer holding 10 05")
        << Reads { effectTo5 + b5 } << QList<Reads> { { effectTo5, b5 } };
    const QByteArray long199to1 = marked(long199, 100, "1001");
    QTest::newRow("block 5 behind a 199-byte upload holding 10 01")
        << Reads { long199to1 + b5 } << QList<Reads> { { long199to1, b5 } };

    // A late answer alone in a read, holding 10 k where block k would begin.
    QTest::newRow("late block 1, then block 2") << Reads { b1to2, b2 } << QList<Reads> { { b1to2 }, { b2 } };
    QTest::newRow("late block 4 in two reads, then block 5")
        << Reads { b4to5.left(8), b4to5.mid(8), b5 } << QList<Reads> { {}, { b4to5 }, { b5 } };
    QTest::newRow("late 160-byte upload holding 10 05 where block 5 would begin, silence, block 5")
        << Reads { markedFromEnd(short160, 29, "1005"), silence, b5 }
        << QList<Reads> { {}, { markedFromEnd(short160, 29, "1005") }, { b5 } };

    // User-mode uploads: the line, not where a read ends, tells 160 from 199 bytes.
    const QByteArray long199tail5 = markedFromEnd(long199, 29, "1005");
    QTest::newRow("199-byte upload cut at byte 160, its tail holding 10 05 where block 5 would begin")
        << Reads { long199tail5.left(160), long199tail5.mid(160), silence }
        << QList<Reads> { {}, { long199tail5 }, {} };
    const QByteArray long199tail1 = marked(long199, 170, "1001");
    QTest::newRow("199-byte upload whose tail reads 10 01, then block 5")
        << Reads { long199tail1, b5 } << QList<Reads> { { long199tail1 }, { b5 } };
    // Behind a 160-byte upload, block 5 reads as the rest of a 199-byte one until the
    // line falls silent short of it.
    QTest::newRow("block 5 behind a 160-byte upload, silence")
        << Reads { short160 + b5volumes, silence } << QList<Reads> { {}, { short160, b5volumes } };
    QTest::newRow("block 5 behind a 160-byte upload, in pieces, silence")
        << Reads { short160.left(150), short160.mid(150) + b5volumes.left(10), b5volumes.mid(10), silence }
        << QList<Reads> { {}, {}, {}, { short160, b5volumes } };
    QTest::newRow("160-byte upload, an acknowledgement cut short behind it, silence")
        << Reads { short160 + acknowledgement.left(3), silence } << QList<Reads> { {}, { short160 } };

    // A line fault cuts an answer short; the silence after it ends it.
    QTest::newRow("cut block 1, silence, block 2") << Reads { b1.left(60), silence, b2 } << QList<Reads> { {}, {}, { b2 } };
    QTest::newRow("cut block 1, silence, stale FF and block 5 in one read")
        << Reads { b1to2.left(60), silence, ff + b5 } << QList<Reads> { {}, {}, { b5 } };
    QTest::newRow("cut upload head, silence, block 5") << Reads { hex("3582"), silence, b5 } << QList<Reads> { {}, {}, { b5 } };
    QTest::newRow("lone 10, silence, block 5") << Reads { hex("FF10"), silence, b5 } << QList<Reads> { {}, {}, { b5 } };
    QTest::newRow("199-byte upload cut at byte 100, silence, block 5")
        << Reads { long199.left(100), silence, b5 } << QList<Reads> { {}, {}, { b5 } };

    // Outside what the unit sends: noise that reads 10 j or 35 82 09. The walk hands over
    // nothing it was not sent, and a silence brings it back.
    QTest::newRow("noise reading 10 01 before block 5")
        << Reads { hex("1001") + b5, b5, silence, b5 } << QList<Reads> { {}, {}, {}, { b5 } };
    QTest::newRow("noise reading 35 82 09 before block 5")
        << Reads { hex("358209") + b5, b5, silence, b5 } << QList<Reads> { {}, {}, {}, { b5 } };
}

void TestAnswerWalk::reads()
{
    QFETCH(Reads, reads);
    QFETCH(QList<Reads>, handed);
    QCOMPARE(reads.size(), handed.size());

    AnswerWalk walk;
    for (int i = 0; i < reads.size(); ++i) {
        const Reads answers = reads.at(i).isEmpty() ? walk.lineSilent() : walk.read(reads.at(i));
        QVERIFY2(answers == handed.at(i), qPrintable(QStringLiteral("read %1: %2").arg(i).arg(show(answers))));
    }
}

// Every answer the unit sends, cut by a read at every byte and with FF behind it: it is
// handed over whole, once, by the read that brings its last byte (a 160-byte upload by
// the silence behind it); and the block behind it in the next read follows.
void TestAnswerWalk::everyCut()
{
    const QByteArray b5 = marked(block(5), 10, "10051001");
    QList<QByteArray> answers;
    for (int k = 1; k <= UploadBlockCount; ++k)
        answers << marked(block(k), 2, "3582");
    answers << acknowledgement << hex("3582017F") << hex("35820405") << markedFromEnd(effectAnswer, 2, "1005")
            << markedFromEnd(userMode(UserModeUploadSize), 29, "1005")
            << marked(userMode(UserModeUploadSize), ShortUserModeUploadSize, "358209")
            << markedFromEnd(userMode(ShortUserModeUploadSize), 29, "1005");
    for (const QByteArray &answer : qAsConst(answers)) {
        const bool shortUpload = answer.size() == ShortUserModeUploadSize;
        for (int cut = 1; cut < answer.size(); ++cut) {
            AnswerWalk walk;
            const QString where = QStringLiteral("%1 cut at %2").arg(QString::fromLatin1(answer.left(4).toHex(' '))).arg(cut);
            QVERIFY2(walk.read(answer.left(cut)).isEmpty(), qPrintable(where));
            QVERIFY2(walk.inProgress(), qPrintable(where));
            Reads rest = walk.read(answer.mid(cut) + hex("FF"));
            if (shortUpload) {
                QVERIFY2(rest.isEmpty(), qPrintable(where));
                rest = walk.lineSilent();
            }
            QVERIFY2(rest == Reads { answer }, qPrintable(where + QStringLiteral(": ") + show(rest)));
            QVERIFY2(walk.read(b5) == Reads { b5 }, qPrintable(where));
        }
    }
}

QTEST_GUILESS_MAIN(TestAnswerWalk)
#include "test_answerwalk.moc"
