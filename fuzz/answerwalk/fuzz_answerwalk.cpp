// What the unit sends, cut into reads as the line may cut them and walked read by read as
// the link does; every answer the walk hands over is held against the unit's true bytes,
// which the harness follows byte by byte (which answer each byte belongs to, and where in
// it), never against the walk's own rule.
//
// The model (see AnswerWalk): the unit's answers of every kind, whole, in order, back to
// back, late and repeated; their data picked by the input, with 10 k, 35 82, 35 82 09,
// 35 82 04 1B, 10, 35 and FF planted where a walk that guesses goes wrong (where a block
// would begin that ends with the answer or at byte 160, at byte 160 itself, across it, at
// the answer's end). Between answers FF and noise, where no two noise bytes in a row, in
// one read or across reads, read 10 1..5 or 35 82; the last byte of the answer before the
// noise takes no part in that (the walk knows where that answer ends). Reads end
// anywhere: inside answers' first bytes, just before their end, at byte 160 of a 199-byte
// upload (often), anywhere else. A line fault cuts an answer short and the line falls
// silent. A 160-byte upload is followed by a silence; what stands behind it before that
// silence (FF, noise, whole short answers, the start of one a fault cut, fewer bytes in
// all than the 39 that would make it a 199-byte upload) is walked as answers at the
// silence. The link's repeat: at a read that does not bring the answer awaited and leaves
// the walk with nothing in progress, the link sends its frame again, and the unit may
// later send that answer once more, after a silence or back to back.
//
// Three properties, inside the model:
// - never a wrong answer: every answer handed over is one whole answer the unit sent, at
//   or after the place of the one handed over before it, so a part of one, two glued
//   together, or the first 160 bytes of a 199-byte upload fail;
// - healthy: every whole answer is handed over exactly once, in order, by the read that
//   brings its last byte, a 160-byte upload and what stood behind it by the silence that
//   follows; cut answers never;
// - an answer begun and not handed over leaves the walk in progress, so the link sends
//   nothing that would come back to back behind it.
// A line fault that cuts a 199-byte upload at or past its 160th byte leaves the bytes of
// a 160-byte upload, with what reads as answers behind it past byte 160, and then the
// silence: the bytes alone cannot tell which the unit sent, the walk takes the 160-byte
// upload (see AnswerWalk), and that cut is outside the model here. With the input's first bit set, schedules
// also leave the model (noise that reads 10 j or 35 82, stray bytes, an answer that
// pauses, that cut, answers back to back behind a 160-byte upload); from the read that
// brings the first such byte to the next silence nothing is checked, after it all three
// properties hold again. Every schedule ends in a silence.
#include "connect/answerwalk.h"
#include "data/alldata.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <QByteArray>
#include <QList>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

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

// The unit's data: cheap bytes that the input seeds but need not spell out.
class Bytes
{
public:
    explicit Bytes(quint32 seed)
        : state(seed | 1u)
    {
    }
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

private:
    quint32 state;
};

enum Kind { Block1 = 1, Block5 = 5, Acknowledgement, EffectAnswer, ShortUpload, LongUpload, KindCount };

constexpr int headSize(int kind)
{
    return kind <= Block5 ? 2 : AcknowledgementSize;
}

// Bytes that may stand behind a 160-byte upload before its silence: one more and they
// would read as the rest of a 199-byte one.
constexpr int tailRoom = UserModeUploadSize - ShortUserModeUploadSize - 1;

// The unit's answers, fixed for a whole schedule: late and repeated copies are equal.
struct Unit
{
    QByteArray answer[KindCount];
};

Unit makeUnit(Input &in, Bytes &data)
{
    Unit unit;
    const auto filled = [&](QByteArray head, int size) {
        while (head.size() < size)
            head.append(char(data.next()));
        return head;
    };
    for (int k = 1; k <= UploadBlockCount; ++k)
        unit.answer[k] = filled(QByteArray(1, UploadBlockMark) + char(k), uploadBlockLength(k));
    // Module 9 begins a user-mode upload, and module 4 with parameter 1B the effect-mode
    // answer: neither is an acknowledgement's head.
    int module = in.byte();
    if (module == ModuleModeRecall)
        module = ModuleEffect;
    int parameter = in.byte();
    if (module == ModuleEffect && parameter == EffectModeCommand)
        ++parameter;
    unit.answer[Acknowledgement] = QByteArray(AnswerMark, 2) + char(module) + char(parameter);
    unit.answer[EffectAnswer] = filled(QByteArray(AnswerMark, 2) + char(ModuleEffect) + char(EffectModeCommand),
                                       AcknowledgementSize + EffectParamCount);
    const QByteArray userModeHead = QByteArray(AnswerMark, 2) + char(ModuleModeRecall) + char(in.byte());
    unit.answer[ShortUpload] = filled(userModeHead, ShortUserModeUploadSize);
    unit.answer[LongUpload] = filled(userModeHead, UserModeUploadSize);

    static const QByteArray marks[] = {
        QByteArray::fromHex("1001"),   QByteArray::fromHex("1002"), QByteArray::fromHex("1003"),
        QByteArray::fromHex("1004"),   QByteArray::fromHex("1005"), QByteArray::fromHex("3582"),
        QByteArray::fromHex("358209"), QByteArray::fromHex("3582041B"), QByteArray::fromHex("358204"),
        QByteArray::fromHex("10"),     QByteArray::fromHex("35"),   QByteArray::fromHex("FF"),
    };
    const int plants = in.below(12);
    for (int i = 0; i < plants; ++i) {
        const int kind = Block1 + in.below(KindCount - 1);
        const QByteArray &mark = marks[in.below(int(std::size(marks)))];
        QByteArray &bytes = unit.answer[kind];
        const int size = bytes.size();
        const int block = uploadBlockLength(1 + in.below(UploadBlockCount));
        int at;
        switch (in.below(6)) {
        case 0: // where a block would begin that ends with the answer
            at = size - block;
            break;
        case 1: // where a block would begin that ends at byte 160
            at = ShortUserModeUploadSize - block;
            break;
        case 2: // where a 199-byte upload goes on past a 160-byte one
            at = ShortUserModeUploadSize;
            break;
        case 3: // across byte 160
            at = ShortUserModeUploadSize - 1 - in.below(3);
            break;
        case 4: // at the answer's very end, where a read may end after it
            at = size - mark.size();
            break;
        default:
            at = headSize(kind) + in.below(size - headSize(kind));
            break;
        }
        for (int j = 0; j < mark.size() && at + j < size; ++j) {
            if (at + j >= headSize(kind))
                bytes[at + j] = mark.at(j);
        }
    }
    return unit;
}

constexpr int NoiseOrigin = -1;   // FF and noise between answers
constexpr int OutsideOrigin = -2; // bytes outside the model

// Where a byte on the line comes from: an answer sent (its index) and its place in it.
struct Origin
{
    int sent;
    int offset;
};

struct Sent
{
    int kind;
    int size;       // bytes of it on the line: fewer than the answer's when cut short
    bool atSilence; // handed over by the next silence: a 160-byte upload and what stands behind it
    qint64 end;     // stream position just past its last byte
};

// The unit and the link at the two ends of the line, and the walk between them: the
// schedule is built as it is walked, since the link's repeats depend on what the walk did.
class Run
{
public:
    Run(const Unit &unit, Input &in, Bytes &link, bool leaves)
        : unit(unit)
        , in(in)
        , link(link)
        , leaves(leaves)
    {
        awaited = nextAwaited();
    }

    void schedule();

private:
    // Ops below Ff send a whole answer; from InModel on they leave the model.
    enum Op { Ff = 8, Noise, ReadEnd, Silence, Fault, Repeat, InModel, Ops = InModel + 5 };

    bool whole(int index) const { return sent.at(index).size == unit.answer[sent.at(index).kind].size(); }
    const QByteArray &answerOf(int index) const { return unit.answer[sent.at(index).kind]; }
    // What the link asks for next: drawn apart from the input, so the input reads the same
    // whatever the walk hands over.
    int nextAwaited() { return Block1 + int(link.next() % (KindCount - 1)); }

    void put(const QByteArray &bytes, int origin, int from = 0);
    void putNoise(int count);
    void putCut(int kind, int size, bool atSilence);
    void answer(int kind, bool atSilence = false);
    void shortUploadAndTail();
    void leave(int op);
    QVarLengthArray<int, 4> cuts(int kind, int size);

    void endRead();
    void silence();
    void check(const QList<QByteArray> &handed, const QVector<int> &expected);
    void linkTick(const QList<QByteArray> &handed);
    [[noreturn]] void fail(const char *what) const;

    const Unit &unit;
    Input &in;
    Bytes &link;
    const bool leaves;
    AnswerWalk walk;

    QByteArray readBytes;
    QVector<Origin> readOrigins;
    QVector<Sent> sent;
    QVector<int> waiting; // whole answers to be handed over by the next silence
    qint64 onLine = 0;
    qint64 fed = 0;
    int matched = 0; // answers sent before this one are past: nothing handed over may be them
    int reads = 0;
    bool outside = false;
    int lastNoise = -1;
    int awaited;
    QVector<int> owed; // answers the unit owes again for the link's repeats
};

void Run::put(const QByteArray &bytes, int origin, int from)
{
    readBytes += bytes;
    for (int i = 0; i < bytes.size(); ++i)
        readOrigins.append({ origin, from + i });
    onLine += bytes.size();
    if (origin >= 0)
        sent[origin].end = onLine;
    if (origin == OutsideOrigin)
        outside = true;
    if (origin != NoiseOrigin)
        lastNoise = -1;
}

// Noise goes on from the noise or FF before it, in this read or an earlier one, and never
// reads as the start of an answer.
void Run::putNoise(int count)
{
    QByteArray noise;
    for (int i = 0; i < count; ++i) {
        int b = in.byte();
        if ((lastNoise == quint8(UploadBlockMark) && b >= 1 && b <= UploadBlockCount)
            || (lastNoise == quint8(AnswerMark[0]) && b == quint8(AnswerMark[1])))
            b ^= 0x80;
        noise.append(char(b));
        lastNoise = b;
    }
    put(noise, NoiseOrigin);
}

// Where reads end inside an answer of size bytes (or the part of it a fault leaves).
QVarLengthArray<int, 4> Run::cuts(int kind, int size)
{
    QVarLengthArray<int, 4> at;
    const int count = in.below(4);
    for (int c = 0; c < count; ++c) {
        int cut;
        switch (in.below(7)) {
        case 0:
        case 1: // inside the first bytes, where only carrying knows what begins
            cut = 1 + in.below(headSize(kind) + 1);
            break;
        case 2:
        case 3: // where a 199-byte upload reads as a 160-byte one so far
            cut = ShortUserModeUploadSize;
            break;
        case 4: // just before the end
            cut = size - 1 - in.below(3);
            break;
        case 5: // where a block would begin that ends the answer
            cut = size - uploadBlockLength(1 + in.below(UploadBlockCount));
            break;
        default:
            cut = 1 + in.below(size - 1);
            break;
        }
        if (cut > 0 && cut < size)
            at.append(cut);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// The first size bytes of an answer, with read ends inside where the input says.
void Run::putCut(int kind, int size, bool atSilence)
{
    const int index = sent.size();
    sent.append({ kind, size, atSilence, onLine });
    const QByteArray &bytes = unit.answer[kind];
    int from = 0;
    for (int cut : cuts(kind, size)) {
        put(bytes.mid(from, cut - from), index, from);
        endRead();
        from = cut;
    }
    put(bytes.mid(from, size - from), index, from);
}

void Run::answer(int kind, bool atSilence)
{
    if (kind == ShortUpload && !atSilence) {
        shortUploadAndTail();
        return;
    }
    putCut(kind, unit.answer[kind].size(), atSilence);
}

// Nothing comes back to back behind a 160-byte upload but what cannot make it a 199-byte
// one; then the line falls silent.
void Run::shortUploadAndTail()
{
    putCut(ShortUpload, ShortUserModeUploadSize, true);
    int room = tailRoom;
    for (bool more = true; more && room > 0 && in.more();) {
        const int what = in.below(8);
        if (what == 0 || what == 1) {
            const int count = std::min(room, 1 + in.below(3));
            if (what == 0)
                put(QByteArray(count, char(0xFF)), NoiseOrigin);
            else
                putNoise(count);
            room -= count;
        } else if (what <= 4) {
            static const int shortKinds[] = { Acknowledgement, EffectAnswer, Block5 };
            const int kind = shortKinds[what - 2];
            if (unit.answer[kind].size() > room)
                break;
            answer(kind, true);
            room -= unit.answer[kind].size();
        } else if (what == 5) {
            endRead();
        } else if (what == 6) {
            const int kind = Block1 + in.below(KindCount - 1);
            putCut(kind, 1 + in.below(std::min(room, unit.answer[kind].size() - 1)), true);
            more = false;
        } else {
            more = false;
        }
    }
    silence();
}

// What the model leaves out; the read that brings it and all up to the next silence go
// unchecked.
void Run::leave(int op)
{
    switch (op - InModel) {
    case 0: // noise that reads as the start of an answer
        put(in.byte() & 1 ? QByteArray(1, UploadBlockMark) + char(in.byte()) : QByteArray(AnswerMark, 2),
            OutsideOrigin);
        break;
    case 1: { // stray bytes that may read as anything
        QByteArray stray;
        const int count = 1 + in.below(8);
        for (int i = 0; i < count; ++i)
            stray.append(char(in.byte()));
        put(stray, OutsideOrigin);
        break;
    }
    case 2: { // an answer that pauses: a silence inside it, then the rest
        const int kind = Block1 + in.below(KindCount - 1);
        const QByteArray &bytes = unit.answer[kind];
        const int keep = 1 + in.below(bytes.size() - 1);
        if (kind == LongUpload && keep >= ShortUserModeUploadSize)
            put(bytes.left(keep), OutsideOrigin);
        else
            putCut(kind, keep, false);
        silence();
        put(bytes.mid(keep), OutsideOrigin);
        break;
    }
    case 3: // a fault that cuts a 199-byte upload where it reads as a 160-byte one
        put(unit.answer[LongUpload].left(ShortUserModeUploadSize + in.below(tailRoom + 1)), OutsideOrigin);
        silence();
        break;
    default: // whole answers back to back behind a 160-byte upload, as a repeat sent
             // before the first answer began would bring
        put(unit.answer[ShortUpload], OutsideOrigin);
        put(unit.answer[in.byte() & 1 ? ShortUpload : Block1 + in.below(KindCount - 1)], OutsideOrigin);
        break;
    }
}

void Run::schedule()
{
    for (int elements = 0; in.more() && elements < 256; ++elements) {
        const int op = in.below(leaves ? Ops : InModel);
        if (op < Ff) {
            answer(Block1 + in.below(KindCount - 1));
        } else if (op == Ff) {
            put(QByteArray(1 + in.below(3), char(0xFF)), NoiseOrigin);
            lastNoise = 0xFF;
        } else if (op == Noise) {
            putNoise(1 + in.below(4));
        } else if (op == ReadEnd) {
            endRead();
        } else if (op == Silence) {
            silence();
        } else if (op == Fault) {
            // A 199-byte upload is cut before byte 160 here: see the header.
            const int kind = Block1 + in.below(KindCount - 1);
            const int most = std::min(unit.answer[kind].size(), ShortUserModeUploadSize) - 1;
            putCut(kind, 1 + in.below(most), false);
            silence();
        } else if (op == Repeat) {
            const bool afterSilence = in.byte() & 1;
            if (owed.isEmpty())
                continue;
            if (afterSilence)
                silence();
            answer(owed.takeFirst());
        } else {
            leave(op);
        }
    }
    silence();
}

void Run::endRead()
{
    if (readBytes.isEmpty())
        return;
    ++reads;
    QVector<int> now;
    for (const Origin &o : qAsConst(readOrigins)) {
        if (o.sent >= 0 && o.offset + 1 == sent.at(o.sent).size && whole(o.sent))
            (sent.at(o.sent).atSilence ? waiting : now).append(o.sent);
    }
    const QList<QByteArray> handed = walk.read(readBytes);
    fed += readBytes.size();
    if (outside) {
        waiting.clear();
    } else {
        check(handed, now);
        const Origin &last = readOrigins.last();
        const bool begun = last.sent >= 0 && last.offset + 1 < answerOf(last.sent).size();
        if ((begun || !waiting.isEmpty()) && !walk.inProgress())
            fail("an answer has begun and the walk has nothing in progress");
    }
    readBytes.clear();
    readOrigins.clear();
    linkTick(handed);
}

void Run::silence()
{
    endRead();
    ++reads;
    const QList<QByteArray> handed = walk.lineSilent();
    if (!outside)
        check(handed, waiting);
    waiting.clear();
    outside = false;
    lastNoise = -1;
    matched = sent.size();
    linkTick(handed);
}

// expected: the whole answers that the read or silence just walked completes.
void Run::check(const QList<QByteArray> &handed, const QVector<int> &expected)
{
    // Equal bytes sent at another place do not count: a copy handed over may only be one
    // complete by now and past the one handed over before it.
    for (const QByteArray &answer : handed) {
        while (matched < sent.size()
               && !(whole(matched) && sent.at(matched).end <= fed && answerOf(matched) == answer))
            ++matched;
        if (matched == sent.size())
            fail("an answer handed over that the unit did not send whole there");
        ++matched;
    }
    if (handed.size() != expected.size())
        fail("whole answers not handed over once by the read that completes them");
    for (int i = 0; i < handed.size(); ++i) {
        if (handed.at(i) != answerOf(expected.at(i)))
            fail("whole answers not handed over once by the read that completes them");
    }
}

// The link takes the answer it awaits and asks for the next; a read that does not bring it
// while nothing is in progress makes it send its frame again, which the unit may answer.
void Run::linkTick(const QList<QByteArray> &handed)
{
    if (handed.contains(unit.answer[awaited]))
        awaited = nextAwaited();
    else if (!walk.inProgress() && owed.size() < 4)
        owed.append(awaited);
}

void Run::fail(const char *what) const
{
    std::fprintf(stderr, "answer walk, read %d (%lld bytes walked): %s\n", reads, static_cast<long long>(fed), what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1u << 16)
        return 0;
    Input in(data, size);
    const bool leaves = in.byte() & 1;
    Bytes bytes(quint32(in.byte()) << 8 | quint32(in.byte()));
    const Unit unit = makeUnit(in, bytes);
    Run run(unit, in, bytes, leaves);
    run.schedule();
    return 0;
}
