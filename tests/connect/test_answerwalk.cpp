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
};

Q_DECLARE_METATYPE(QList<QByteArray>)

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

// Reads one after another; an empty one is a read tick that found the line silent.
using Reads = QList<QByteArray>;
} // namespace

// Each row: what the line gives read by read, and the block the walk must know at each
// read (empty: none, for any k). Blocks hold 10 k where a walk that went wrong would
// find one, so a walk that guesses hands over bytes that are no block.
void TestAnswerWalk::reads_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<Reads>("taken");

    const QByteArray b1 = block(1), b2 = block(2), b4 = block(4), b5 = block(5);
    // Late copies whose data reads as the start of the block awaited after them.
    const QByteArray b1to2 = markedFromEnd(b1, 44, "1002");
    const QByteArray b4to5 = markedFromEnd(b4, 29, "1005");
    const QByteArray short160 = userMode(ShortUserModeUploadSize);
    const QByteArray long199 = userMode(UserModeUploadSize);
    // Block 5 as a unit sends it with an effect maximum volume of 16 and power-on volumes of 5 and 1.
    const QByteArray b5volumes = marked(b5, 10, "10051001");

    // Every kind of answer, whole, then the awaited block alone.
    QTest::newRow("acknowledgement, then block 5") << Reads { acknowledgement, b5 } << Reads { {}, b5 };
    QTest::newRow("effect-mode answer, then block 5") << Reads { effectAnswer, b5 } << Reads { {}, b5 };
    QTest::newRow("160-byte upload, then block 5") << Reads { short160, b5volumes } << Reads { {}, b5volumes };
    QTest::newRow("199-byte upload, then block 5") << Reads { long199, b5volumes } << Reads { {}, b5volumes };
    QTest::newRow("FF, then block 1") << Reads { hex("FFFF"), b1 } << Reads { {}, b1 };

    // Whatever stands in front of the block in the same read, when walked whole.
    QTest::newRow("block 1 behind a stray 10") << Reads { hex("10") + b1 } << Reads { b1 };
    QTest::newRow("block 5 behind FF and noise") << Reads { hex("FF0005") + b5 } << Reads { b5 };
    QTest::newRow("block 1 behind a late copy of itself") << Reads { b1 + b1 } << Reads { b1 };
    QTest::newRow("block 2 behind a late block 1 holding 10 02")
        << Reads { marked(b1, 20, "1002") + b2 } << Reads { b2 };
    QTest::newRow("block 5 behind an effect-mode answer holding 10 05")
        << Reads { markedFromEnd(effectAnswer, 2, "1005") + b5 } << Reads { b5 };
    // Taken for four bytes, the upload would read as block 1 from there, past block 5.
    QTest::newRow("block 5 behind a 199-byte upload holding 10 01")
        << Reads { marked(long199, 100, "1001") + b5 } << Reads { b5 };
    QTest::newRow("block 5 behind an acknowledgement and FF") << Reads { acknowledgement + hex("FF") + b5 }
                                                              << Reads { b5 };

    // A late answer alone in a read, holding 10 k where block k would begin: it begins
    // none (a late block is known for what it is). The awaited block, alone in the next
    // read, is taken.
    QTest::newRow("late block 1, then block 2") << Reads { b1to2, b2 } << Reads { b1to2, b2 };
    QTest::newRow("late block 4, then block 5") << Reads { b4to5, b5 } << Reads { b4to5, b5 };
    QTest::newRow("late 160-byte upload holding 10 05 where block 5 would begin")
        << Reads { markedFromEnd(short160, 29, "1005"), b5 } << Reads { {}, b5 };
    QTest::newRow("late block 1 in two reads, then block 2")
        << Reads { b1to2.left(50), b1to2.mid(50), b2 } << Reads { {}, {}, b2 };
    QTest::newRow("late block 4 in two reads, then block 5")
        << Reads { b4to5.left(8), b4to5.mid(8), b5 } << Reads { {}, {}, b5 };

    // A read that ends inside an answer's first bytes: they are carried, not guessed.
    QTest::newRow("late block 1 cut after its 10") << Reads { b1to2.left(1), b1to2.mid(1), b2 }
                                                   << Reads { {}, b1to2, b2 };
    QTest::newRow("late block 1 cut after 10 01") << Reads { b1to2.left(2), b1to2.mid(2), b2 }
                                                  << Reads { {}, {}, b2 };
    // Block 2's data begins 10 03: read from its second byte on, with one byte more, it
    // would end in a block 3.
    const QByteArray b2to3 = marked(b2, 2, "1003");
    QTest::newRow("late block 2 cut after its 10") << Reads { b2to3.left(1), b2to3.mid(1) + hex("FF"), block(3) }
                                                   << Reads { {}, {}, block(3) };
    const QByteArray long199to1 = marked(long199, 50, "1001");
    for (int cut = 1; cut <= 3; ++cut) {
        QTest::addRow("199-byte upload cut after %d bytes", cut)
            << Reads { long199to1.left(cut), long199to1.mid(cut), b5 } << Reads { {}, {}, b5 };
    }
    const QByteArray effectTo5 = markedFromEnd(effectAnswer, 2, "1005");
    for (int cut = 1; cut <= 3; ++cut) {
        QTest::addRow("effect-mode answer cut after %d bytes, block 5 behind it", cut)
            << Reads { effectTo5.left(cut), effectTo5.mid(cut) + b5 } << Reads { {}, b5 };
    }
    // The carried bytes and the block begin in different reads.
    QTest::newRow("block 5 cut after its 10") << Reads { acknowledgement + b5.left(1), b5.mid(1) }
                                              << Reads { {}, b5 };
    QTest::newRow("block 1 cut after its 10") << Reads { b1.left(1), b1.mid(1) } << Reads { {}, b1 };
    QTest::newRow("effect-mode answer in four reads, then block 5")
        << Reads { effectTo5.left(1), effectTo5.mid(1, 1), effectTo5.mid(2, 1), effectTo5.mid(3) + b5 }
        << Reads { {}, {}, {}, b5 };

    // User-mode uploads, 160 and 199 bytes, whole and cut.
    QTest::newRow("160-byte upload in two reads, then block 5")
        << Reads { short160.left(100), short160.mid(100), b5volumes } << Reads { {}, {}, b5volumes };
    QTest::newRow("199-byte upload cut past 160 bytes, then block 5")
        << Reads { long199.left(180), long199.mid(180), b5volumes } << Reads { {}, {}, b5volumes };
    QTest::newRow("199-byte upload cut before 160 bytes, then block 5")
        << Reads { long199.left(100), long199.mid(100), b5 } << Reads { {}, {}, b5 };
    // Behind a 160-byte upload in the same read, block 5 may be the rest of a 199-byte one.
    QTest::newRow("block 5 behind a 160-byte upload, then alone")
        << Reads { short160 + b5, silence, b5 } << Reads { {}, {}, b5 };
    // The last 39 bytes of a 199-byte upload hold 10 01: read behind a 160-byte one, they
    // would begin a block reaching past the next read. The walk cannot tell until a tick
    // finds the line silent.
    QTest::newRow("199-byte upload whose last bytes read 10 01, then block 5")
        << Reads { marked(long199, 170, "1001"), b5, silence, b5 } << Reads { {}, {}, {}, b5 };
    // Where they end the read, they begin no block 5, and leave the walk knowing.
    QTest::newRow("199-byte upload whose last bytes read 10 05, then block 5")
        << Reads { markedFromEnd(long199, 29, "1005"), b5 } << Reads { {}, b5 };

    // A line fault cuts an answer short; the silent tick after it ends it.
    QTest::newRow("cut block 1, silence, block 2") << Reads { b1.left(60), silence, b2 } << Reads { {}, {}, b2 };
    QTest::newRow("cut upload head, silence, block 5") << Reads { hex("3582"), silence, b5 } << Reads { {}, {}, b5 };
    QTest::newRow("lone 10, silence, block 5") << Reads { hex("FF10"), silence, b5 } << Reads { {}, {}, b5 };

    // Outside what the unit sends: noise that reads 10 j, an answer that pauses. The walk
    // refuses rather than takes, and a silent tick brings it back.
    QTest::newRow("noise reading 10 01 before block 5")
        << Reads { hex("1001") + b5, b5, silence, b5 } << Reads { {}, {}, {}, b5 };
    QTest::newRow("noise reading 35 82 09 before block 5")
        << Reads { hex("358209") + b5, b5, silence, b5 } << Reads { {}, {}, {}, b5 };
}

void TestAnswerWalk::reads()
{
    QFETCH(Reads, reads);
    QFETCH(Reads, taken);
    QCOMPARE(reads.size(), taken.size());

    AnswerWalk walk;
    for (int i = 0; i < reads.size(); ++i) {
        if (reads.at(i).isEmpty())
            walk.lineSilent();
        else
            walk.read(reads.at(i));
        for (int k = 1; k <= UploadBlockCount; ++k) {
            const QByteArray expected = !taken.at(i).isEmpty() && taken.at(i).at(1) == k ? taken.at(i) : QByteArray();
            QVERIFY2(walk.block(k) == expected,
                     qPrintable(QStringLiteral("read %1, block %2: %3").arg(i).arg(k).arg(QString::fromLatin1(walk.block(k).toHex(' ')))));
        }
    }
}

QTEST_GUILESS_MAIN(TestAnswerWalk)
#include "test_answerwalk.moc"
