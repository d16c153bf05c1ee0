// Schedules of what the unit sends, cut into reads as the line may cut them, walked read
// by read; the walk is held against the unit's true blocks. The input picks the unit's
// data (with 10 k, 35 82 and FF planted where they mislead a walk that guesses), then a
// schedule: whole answers of every kind, late and repeated, FF and noise between them,
// reads ending anywhere, answers cut short by a line fault with the silence after them,
// silent ticks. Two properties:
// - never a wrong block: whatever the walk hands over as block k is the unit's block k;
// - never a healthy unit refused: a read that holds block k alone, whole, is taken when
//   nothing since the last silence left the walk unable to know where answers begin
//   (told from the unit's own bytes below, not from the walk).
// With the input's first bit set, schedules also leave the model (bytes that read as
// anything, an answer that pauses for a tick); from there to the next silence nothing is
// checked, and after it both properties hold again.
#include "connect/answerwalk.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <cstdlib>

namespace {
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : data(data)
        , size(size)
    {
    }
    int byte() { return at < size ? data[at++] : 0; }
    int below(int n) { return n > 0 ? byte() % n : 0; }
    bool more() const { return at < size; }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

enum Kind { Block1 = 1, Block5 = 5, Acknowledgement, EffectAnswer, ShortUpload, LongUpload, KindCount };

// The unit's answers of a schedule, fixed for all of it: late and repeated copies are equal.
struct Unit
{
    QByteArray answer[KindCount];
};

constexpr int headerSize(int kind)
{
    return kind <= Block5 ? 2 : 4;
}

void plant(QByteArray &bytes, int at, const QByteArray &marks)
{
    for (int i = 0; i < marks.size() && at + i < bytes.size(); ++i)
        bytes[at + i] = marks.at(i);
}

Unit makeUnit(Input &in)
{
    Unit unit;
    quint32 state = quint32(in.byte()) << 8 | quint32(in.byte()) | 1u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return char(state);
    };
    const auto filled = [&](QByteArray head, int size) {
        while (head.size() < size)
            head.append(next());
        return head;
    };
    for (int k = 1; k <= UploadBlockCount; ++k)
        unit.answer[k] = filled(QByteArray(1, char(0x10)) + char(k), uploadBlockLength(k));
    // Module 04 with a parameter other than 1B: four bytes, as the fourth byte tells.
    static const char *const acknowledgements[] = { "35820206", "3582017F", "35820405", "358208FF" };
    unit.answer[Acknowledgement] = QByteArray::fromHex(acknowledgements[in.below(4)]);
    unit.answer[EffectAnswer] = filled(QByteArray::fromHex("3582041B"), 14);
    unit.answer[ShortUpload] = filled(QByteArray::fromHex("35820903"), ShortUserModeUploadSize);
    unit.answer[LongUpload] = filled(QByteArray::fromHex("35820903"), UserModeUploadSize);

    static const QByteArray marks[] = { QByteArray::fromHex("1001"), QByteArray::fromHex("1002"),
                                        QByteArray::fromHex("1003"), QByteArray::fromHex("1004"),
                                        QByteArray::fromHex("1005"), QByteArray::fromHex("3582"),
                                        QByteArray::fromHex("358209"), QByteArray::fromHex("3582041B"),
                                        QByteArray::fromHex("FF") };
    const int plants = in.below(10);
    for (int i = 0; i < plants; ++i) {
        const int kind = 1 + in.below(KindCount - 1);
        if (kind == Acknowledgement)
            continue;
        QByteArray &bytes = unit.answer[kind];
        const QByteArray &mark = marks[in.below(int(sizeof marks / sizeof marks[0]))];
        const int room = bytes.size() - headerSize(kind);
        // Where a block that ends a read with this answer would begin, or anywhere.
        int at = headerSize(kind) + in.below(room);
        // Or where a block that ends the read with it would begin, or where the longer
        // upload goes on past the shorter one.
        const int how = in.below(4);
        if (how == 1 || how == 2) {
            const int end = how == 1 ? bytes.size() : ShortUserModeUploadSize;
            at = end - uploadBlockLength(1 + in.below(UploadBlockCount));
        } else if (how == 3) {
            at = ShortUserModeUploadSize;
        }
        if (at >= headerSize(kind))
            plant(bytes, at, mark);
    }
    return unit;
}

// One byte of the stream: which answer it belongs to (index into the schedule's list of
// answers sent, -1 for FF, noise or stray bytes) and its place in that answer.
struct Origin
{
    int sent;
    int offset;
};

struct Read
{
    QByteArray bytes;
    QVector<Origin> origins;
    bool silent = false;
};

struct Sent
{
    int kind;
    int size; // bytes of it on the line: fewer than the answer's when cut short
};

class Schedule
{
public:
    explicit Schedule(const Unit &unit)
        : unit(unit)
    {
        reads.append(Read());
    }

    void put(const QByteArray &bytes, int sent, int from = 0)
    {
        for (int i = 0; i < bytes.size(); ++i) {
            reads.last().bytes.append(bytes.at(i));
            reads.last().origins.append({ sent, from + i });
        }
    }
    void endRead()
    {
        if (!reads.last().bytes.isEmpty())
            reads.append(Read());
    }
    void silence()
    {
        endRead();
        reads.last().silent = true;
        reads.append(Read());
    }

    const Unit &unit;
    QVector<Read> reads;
    QVector<Sent> sent;
};

// An answer sent whole, with read ticks falling inside it where the input says; never
// 160 bytes into a 199-byte upload (a read that ends there has read a whole 160-byte one).
void sendWhole(Schedule &s, Input &in, int kind)
{
    const QByteArray &bytes = s.unit.answer[kind];
    const int index = s.sent.size();
    s.sent.append({ kind, bytes.size() });
    int from = 0;
    const int cuts = in.below(3);
    for (int c = 0; c < cuts; ++c) {
        // Cuts inside the first bytes come often: that is where a walk must carry. So do
        // cuts where a block would end that begins where a 160-byte upload ends.
        const int how = in.below(3);
        int at = how == 0 ? from + 1 + in.below(4)
               : how == 1 ? from + 1 + in.below(bytes.size())
                          : ShortUserModeUploadSize + uploadBlockLength(1 + in.below(UploadBlockCount));
        if (kind == LongUpload && at == ShortUserModeUploadSize)
            ++at;
        if (at <= from || at >= bytes.size())
            continue;
        s.put(bytes.mid(from, at - from), index, from);
        s.endRead();
        from = at;
    }
    s.put(bytes.mid(from), index, from);
    if (in.byte() & 1)
        s.endRead();
}

// Noise never reads as the start of an answer: no 10 1..5, no 35 82.
void sendNoise(Schedule &s, Input &in, int &lastNoise)
{
    const int count = 1 + in.below(4);
    QByteArray noise;
    for (int i = 0; i < count; ++i) {
        int b = in.byte();
        if ((lastNoise == 0x10 && b >= 1 && b <= UploadBlockCount) || (lastNoise == 0x35 && b == 0x82))
            b = 0;
        noise.append(char(b));
        lastNoise = b;
    }
    s.put(noise, -1);
}

Schedule makeSchedule(const Unit &unit, Input &in, bool outside)
{
    Schedule s(unit);
    int lastNoise = -1;
    for (int elements = 0; in.more() && elements < 64; ++elements) {
        const int op = in.below(outside ? 16 : 13);
        // Noise goes on from the noise before it, in the same read or the next.
        if (op != 9 && op != 10)
            lastNoise = -1;
        if (op < 8) {
            sendWhole(s, in, 1 + in.below(KindCount - 1));
        } else if (op == 8) {
            s.put(QByteArray(1 + in.below(3), char(0xFF)), -1);
        } else if (op == 9) {
            sendNoise(s, in, lastNoise);
        } else if (op == 10) {
            s.endRead();
        } else if (op == 11) {
            s.silence();
        } else if (op == 12 || op == 14) {
            // A line fault cuts the answer short; the line falls silent.
            const int kind = 1 + in.below(KindCount - 1);
            const QByteArray &bytes = unit.answer[kind];
            const int keep = 1 + in.below(bytes.size() - 1);
            s.sent.append({ kind, keep });
            s.put(bytes.left(keep), s.sent.size() - 1);
            s.silence();
            // Outside the model: the rest comes after all, as an answer that paused.
            if (op == 14)
                s.put(bytes.mid(keep), -2);
        } else if (op == 13) {
            // Outside the model: noise that may read as the start of a block.
            s.put(QByteArray(1, char(0x10)) + char(in.byte()), -2);
        } else {
            // Outside the model: bytes that may read as anything.
            QByteArray stray;
            const int count = 1 + in.below(8);
            for (int i = 0; i < count; ++i)
                stray.append(char(in.byte()));
            s.put(stray, -2);
        }
    }
    s.endRead();
    return s;
}

[[noreturn]] void fail()
{
    std::abort();
}

// Whether what the unit sent leaves the walk no way of knowing where answers begin:
// answer i is a 160-byte upload that no read ends with (the next 39 bytes may be the
// rest of a 199-byte one), or a 199-byte upload whose last 39 bytes may read as the
// start of an answer (behind a 160-byte one they would be read as such).
bool leavesDoubt(const Schedule &s, int sentIndex, bool endsRead)
{
    const Sent &sent = s.sent.at(sentIndex);
    if (sent.size < s.unit.answer[sent.kind].size())
        return true;
    if (sent.kind == ShortUpload)
        return !endsRead;
    if (sent.kind == LongUpload) {
        const QByteArray tail = s.unit.answer[LongUpload].mid(ShortUserModeUploadSize);
        return tail.contains(char(0x10)) || tail.contains(char(0x35));
    }
    return false;
}

void run(const Schedule &s)
{
    AnswerWalk walk;
    bool doubt = false; // since the last silence, see leavesDoubt
    bool outside = false; // since the last silence, something outside the model came
    for (const Read &read : s.reads) {
        if (read.silent) {
            walk.lineSilent();
            doubt = outside = false;
            continue;
        }
        if (read.bytes.isEmpty())
            continue;
        walk.read(read.bytes);
        for (int i = 0; i < read.origins.size(); ++i) {
            const Origin &o = read.origins.at(i);
            if (o.sent == -2)
                outside = true;
            if (o.sent < 0)
                continue;
            const bool lastOfIt = i + 1 == read.origins.size() || read.origins.at(i + 1).sent != o.sent;
            if (lastOfIt && o.offset + 1 == s.sent.at(o.sent).size && leavesDoubt(s, o.sent, i + 1 == read.origins.size()))
                doubt = true;
        }
        if (outside)
            continue;

        for (int k = 1; k <= UploadBlockCount; ++k) {
            const QByteArray taken = walk.block(k);
            if (!taken.isEmpty() && taken != s.unit.answer[k])
                fail();
        }
        // A block alone and whole in the read, walked up to clean.
        const Origin &first = read.origins.first();
        const Origin &last = read.origins.last();
        if (first.sent < 0 || first.sent != last.sent || first.offset != 0)
            continue;
        const Sent &sent = s.sent.at(first.sent);
        const bool aloneAndWhole = sent.kind <= Block5 && sent.size == s.unit.answer[sent.kind].size()
                                   && read.bytes.size() == sent.size;
        if (aloneAndWhole && !doubt && walk.block(sent.kind) != s.unit.answer[sent.kind])
            fail();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1u << 16)
        return 0;
    Input in(data, size);
    const bool outside = in.byte() & 1;
    const Unit unit = makeUnit(in);
    run(makeSchedule(unit, in, outside));
    return 0;
}
