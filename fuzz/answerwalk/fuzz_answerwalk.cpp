// The link and a unit at the two ends of a 115200-baud line, in virtual time: the unit
// answers every copy of a request it hears, the line delivers its bytes as an adapter
// does, and the host reads them when its thread gets round to it. What the link takes is
// held against the unit's true answer to the request it awaits, never against the walk's
// own rule: timing may decide when an answer is taken, never what.
//
// The link, as it is built (its timers mirrored in virtual time, no threads, no event
// loop): requests go out one at a time; a copy of the request in flight is written only
// while no run is open, the first one a pacing delay after it is queued, a repetition a
// pacing delay after every second read tick (one that finds a run open is owed to the
// next tick) and never sooner than a read interval after the copy before it. Every read
// goes to the real AnswerWalk with the awaited answer once a copy has left; an
// acknowledgement may be taken by the read that brings it, an answer that carries data
// only by the silence that ends its run. The silence is found as the link finds it: its
// timer, set going again by every read that brings bytes, runs out AnswerPauseBoundMs
// after the last of them and nothing is unread. A taken answer ends the request and the
// next is queued; a user-mode upload taken in its 160-byte form is followed by a request
// of block 3, as the view does.
//
// The unit: answers of every kind (blocks 1..5, the user-mode upload in its 160- or
// 199-byte form, the effect-mode answer, three acknowledgements), their data from the
// input with 10 k, 35 82, 35 82 09, 35 82 04 1B, the unit's own acknowledgements and FF
// planted where a reading that guesses goes wrong (where a block would begin that ends
// with the answer or at byte 160, at byte 160 itself, across it, at the answer's end).
// Each copy it hears is answered after the unit's latency (0-100 ms) and a jitter of its
// own (0-40 ms); answers queued behind one another leave back to back. The line carries
// 86.8 us a byte, in pieces of up to 32 bytes with 0-30 ms between pieces; a late copy
// of an earlier answer arrives where the timing puts it, behind or in front of the
// answer awaited.
//
// The host: every timer and every arrival is handled when the thread gets to it, late by
// up to 150 ms in the worst profile; a handler that is late delays all behind it, as a
// stalled thread does. A read takes every byte that has arrived by then.
//
// Faults, each picked per answer from the classes the input allows, alone or mixed (the
// numbers are the classes' bits):
// - cut (1): the answer stops short, and the unit's next answer (to a copy of the same
//   request: it answers in order) begins at once, or nothing follows;
// - pause (2): the line stays quiet 41-200 ms inside the answer, often at byte 160;
// - behind (4): FF (often the 39 that would make a 160-byte upload a 199-byte one), stray
//   bytes that begin no answer, or a whole copy of it, right behind the answer;
// - start noise (8): bytes that can begin an answer (10 k, 35 82) right in front of it.
// Noise (16) that cannot begin an answer (up to three bytes, or FF) in front of an answer
// is part of the healthy line, as are jitter, any read boundaries and a late host.
//
// Properties:
// - whatever the link takes while a request is awaited is the unit's true answer to it,
//   byte for byte (a user-mode recall: the whole 199-byte answer or its first 160 bytes
//   from a 199-byte unit, the 160-byte answer from a 160-byte one). Two exceptions are
//   counted and not failed: start noise, where bytes the unit did not send as one answer
//   can be handed over; and a cut answer that what followed it on the line filled up to
//   its size exactly, ending with loose bytes, an answer's end, or where only FF follows
//   to the run's end (an answer paused there goes on after the silence), which is byte
//   for byte a whole answer of a unit with other data (taken whole, or a user-mode
//   upload's first 160 bytes). Any other wrong take aborts;
// - on a healthy line the bytes taken are where the unit sent them as that answer, not
//   pieced together from others or read in a payload; with faults, right bytes pieced
//   together are counted;
// - on a healthy line every request is taken from the answer to its first copy or to one
//   repetition: a third copy is never written and the link never gives up.
//
// VORLUNE_FUZZ_CLASSES, a sum of class bits, keeps every input to those classes (16: the
// healthy line). VORLUNE_FUZZ_STATS prints counters at exit: how often each class came,
// was taken from and was refused, and how often each exception happened.
// VORLUNE_FUZZ_TRACE prints every step of a schedule, for reading one input.
// VORLUNE_FUZZ_COUNT counts and prints what would abort instead, and goes on: with
// VORLUNE_FUZZ_STATS, how often a rule errs over a set of inputs.
#include "connect/answerwalk.h"
#include "data/alldata.h"
#include "data/answers.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

namespace {
// Virtual time, in microseconds.
using Time = qint64;
constexpr Time Ms = 1000;

// The link's own timing (communicationthread.cpp): read tick, pacing of writes, give-up.
constexpr Time readInterval = 80 * Ms;
constexpr Time normalSendDelay = 50 * Ms;
constexpr Time slowSendDelay = 70 * Ms;
constexpr Time slowestSendDelay = 100 * Ms;
constexpr int slowTick = 20;
constexpr int slowestTick = 50;
constexpr int giveUpTick = 50;
constexpr Time silenceBound = AnswerPauseBoundMs * Ms;

// The line: 10 bits a byte at 115200 baud; a request frame is about twelve bytes.
Time lineTime(int bytes)
{
    return Time(bytes) * 868 / 10;
}
constexpr int requestFrameSize = 12;
constexpr int pieceRoom = 32;
constexpr Time pieceGapMost = 30 * Ms;
constexpr Time jitterMost = 40 * Ms;
constexpr Time latencyMost = 100 * Ms;
constexpr Time hostLateMost = 150 * Ms;
constexpr Time pauseLeast = silenceBound + 1 * Ms;
constexpr Time pauseMost = 200 * Ms;
// Far more than any schedule here needs: a guard, not a rule.
constexpr Time timeRoom = 600 * 1000 * Ms;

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
    int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }

private:
    quint32 state;
};

quint32 hashOf(const uint8_t *data, size_t size)
{
    quint32 h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

// The input's bytes, then bytes drawn from a generator its hash seeds: a short input
// still plays a whole schedule, and the fuzzer steers its beginning.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : data(data)
        , size(size)
        , spare(hashOf(data, size))
    {
    }
    int byte() { return at < size ? data[at++] : int(spare.next() & 0xFF); }
    int below(int n)
    {
        if (n <= 0)
            return 0;
        quint32 v = quint32(byte());
        if (n > 0x100)
            v = v << 8 | quint32(byte());
        if (n > 0x10000)
            v = v << 8 | quint32(byte());
        return int(v % quint32(n));
    }
    quint32 seed() { return quint32(byte()) << 24 | quint32(byte()) << 16 | quint32(byte()) << 8 | quint32(byte()); }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    Bytes spare;
};

enum Request { Block1 = 1, Block3 = 3, Block5 = 5, Recall, EffectMode, Ack0, RequestEnd = Ack0 + 3 };

constexpr int headSize(int request)
{
    return request <= Block5 ? 2 : AcknowledgementSize;
}

enum Class { Cut = 1, Pause = 2, Behind = 4, StartNoise = 8, Noise = 16, ClassCount = 5 };
constexpr int FaultClasses = Cut | Pause | Behind | StartNoise;
const char *const classNames[ClassCount] = { "cut", "pause", "behind", "start noise", "noise" };

// The unit's answers, fixed for a whole schedule: late and repeated copies are equal.
struct Unit
{
    QByteArray answer[RequestEnd];
    QByteArray expected[RequestEnd];
    bool shortForm = false;
    Time latency = 0;

    bool rightTake(int request, const QByteArray &taken) const
    {
        if (taken == answer[request])
            return true;
        return request == Recall && !shortForm && taken == answer[Recall].left(ShortUserModeUploadSize);
    }
};

Unit makeUnit(Input &in, Bytes &data)
{
    Unit unit;
    const auto filled = [&](QByteArray head, int size) {
        while (head.size() < size)
            head.append(char(data.next()));
        return head;
    };
    for (int k = 1; k <= UploadBlockCount; ++k) {
        unit.answer[k] = filled(QByteArray(1, UploadBlockMark) + char(k), uploadBlockLength(k));
        unit.expected[k] = buildExpected(k, AckBlock, 0, 0);
    }
    // Module 9 begins a user-mode upload, and module 4 with parameter 1B the effect-mode
    // answer: neither is an acknowledgement's head.
    for (int a = Ack0; a < RequestEnd; ++a) {
        int module = in.byte();
        if (module == ModuleModeRecall)
            module = ModuleEffect;
        int parameter = in.byte();
        if (module == ModuleEffect && parameter == EffectModeCommand)
            ++parameter;
        unit.expected[a] = buildExpected(1, AckParam, module, parameter);
        unit.answer[a] = unit.expected[a];
    }
    unit.expected[EffectMode] = buildExpected(1, AckEffectMode, ModuleEffect, EffectModeCommand);
    unit.answer[EffectMode] = filled(unit.expected[EffectMode], EffectModeAnswerHeaderSize + EffectParamCount);
    unit.expected[Recall] = buildExpected(1, AckModeRecall, ModuleModeRecall, in.byte());
    unit.shortForm = in.byte() & 1;
    unit.answer[Recall] = filled(unit.expected[Recall], unit.shortForm ? ShortUserModeUploadSize : UserModeUploadSize);
    unit.latency = in.below(int(latencyMost) + 1);

    static const QByteArray fixedMarks[] = {
        QByteArray::fromHex("1001"),   QByteArray::fromHex("1002"), QByteArray::fromHex("1003"),
        QByteArray::fromHex("1004"),   QByteArray::fromHex("1005"), QByteArray::fromHex("3582"),
        QByteArray::fromHex("358209"), QByteArray::fromHex("3582041B"), QByteArray::fromHex("358204"),
        QByteArray::fromHex("10"),     QByteArray::fromHex("35"),   QByteArray::fromHex("FF"),
    };
    QVector<QByteArray> marks(std::begin(fixedMarks), std::end(fixedMarks));
    for (int a = Ack0; a < RequestEnd; ++a)
        marks.append(unit.answer[a]);
    marks.append(unit.expected[Recall]);
    const int plants = in.below(16);
    for (int i = 0; i < plants; ++i) {
        const int request = Block1 + in.below(RequestEnd - 1);
        const QByteArray &mark = marks.at(in.below(marks.size()));
        QByteArray &bytes = unit.answer[request];
        const int size = bytes.size();
        if (size <= headSize(request))
            continue;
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
        case 4: // at the answer's very end
            at = size - mark.size();
            break;
        default:
            at = headSize(request) + in.below(size - headSize(request));
            break;
        }
        for (int j = 0; j < mark.size(); ++j) {
            if (at + j >= headSize(request) && at + j < size)
                bytes[at + j] = mark.at(j);
        }
    }
    return unit;
}

// Where a byte on the line comes from: an answer the unit sent (its index in sent) and
// its place in it, or -1 for noise, FF and stray bytes; and the fault classes of the
// stream it came in.
struct Tag
{
    int sent;
    int offset;
    int classes;
};

struct Sent
{
    int request;
    QByteArray bytes; // as they went on the line: fewer than the answer's when cut
};

struct Piece
{
    Time at; // its last byte is in the host's system
    int end; // line position just past it
};

struct Timer
{
    bool active = false;
    Time due = 0;
    void start(Time at)
    {
        active = true;
        due = at;
    }
    void stop() { active = false; }
};

struct Stats
{
    quint64 inputs = 0;
    quint64 healthyInputs = 0;
    quint64 requests = 0;
    quint64 copies = 0;
    quint64 answersSent = 0;
    quint64 takesAtRead = 0;
    quint64 takesAtSilence = 0;
    quint64 giveUps = 0;
    quint64 runsJudged = 0;    // silences that ended a run while a request was awaited
    quint64 runsDropped = 0;   // silences that ended a run while no copy had left
    quint64 refusals = 0;      // runs judged that gave nothing
    quint64 cleanRuns = 0;     // runs judged with no fault class and no start noise
    quint64 cleanRefusals = 0;
    quint64 classStreams[ClassCount] = {};
    quint64 classRuns[ClassCount] = {};
    quint64 classTakes[ClassCount] = {};
    quint64 classRefusals[ClassCount] = {};
    quint64 allowedWrongTakes = 0;
    quint64 filledCuts = 0;
    std::map<std::string, quint64> flagged; // counted instead of failed with VORLUNE_FUZZ_COUNT
    quint64 wrongTakesWith[ClassCount] = {};
    quint64 rightBytesPieced = 0;
    quint64 takenAtCopy[4] = {};       // healthy inputs: taken with 1, 2, 3, more copies out
    quint64 faultyTakenAtCopy[4] = {}; // inputs with faults

    void print() const
    {
        std::fprintf(stderr,
                     "answer walk stats: inputs %llu (healthy %llu), requests %llu, copies written %llu, "
                     "answers sent %llu\n",
                     ull(inputs), ull(healthyInputs), ull(requests), ull(copies), ull(answersSent));
        std::fprintf(stderr, "  takes: %llu at read, %llu at silence; give-ups %llu\n", ull(takesAtRead),
                     ull(takesAtSilence), ull(giveUps));
        std::fprintf(stderr, "  runs judged %llu (refused %llu), dropped %llu; clean runs %llu (refused %llu)\n",
                     ull(runsJudged), ull(refusals), ull(runsDropped), ull(cleanRuns), ull(cleanRefusals));
        for (int c = 0; c < ClassCount; ++c)
            std::fprintf(stderr, "  %-11s answers %llu, runs judged %llu, takes %llu, refusals %llu\n",
                         classNames[c], ull(classStreams[c]), ull(classRuns[c]), ull(classTakes[c]),
                         ull(classRefusals[c]));
        std::fprintf(stderr, "  allowed wrong takes (noise that begins an answer): %llu\n", ull(allowedWrongTakes));
        std::fprintf(stderr, "  allowed wrong takes (a cut answer filled to its size by what followed): %llu\n",
                     ull(filledCuts));
        for (const auto &counted : flagged)
            std::fprintf(stderr, "  counted: %s: %llu\n", counted.first.c_str(), ull(counted.second));
        std::fprintf(stderr, "  wrong takes by class:");
        for (int c = 0; c < ClassCount; ++c)
            std::fprintf(stderr, " with %s %llu", classNames[c], ull(wrongTakesWith[c]));
        std::fprintf(stderr, "\n");
        std::fprintf(stderr, "  right bytes not sent as one answer (faults only): %llu\n", ull(rightBytesPieced));
        std::fprintf(stderr, "  healthy takes after 1/2/3/more copies: %llu %llu %llu %llu\n", ull(takenAtCopy[0]),
                     ull(takenAtCopy[1]), ull(takenAtCopy[2]), ull(takenAtCopy[3]));
        std::fprintf(stderr, "  faulty takes after 1/2/3/more copies: %llu %llu %llu %llu\n",
                     ull(faultyTakenAtCopy[0]), ull(faultyTakenAtCopy[1]), ull(faultyTakenAtCopy[2]),
                     ull(faultyTakenAtCopy[3]));
    }
    static unsigned long long ull(quint64 v) { return static_cast<unsigned long long>(v); }
};

Stats stats;

// Counts one for each class in classes.
void countClasses(quint64 (&counts)[ClassCount], int classes)
{
    for (int c = 0; c < ClassCount; ++c) {
        if (classes & (1 << c))
            ++counts[c];
    }
}

void printStats()
{
    stats.print();
}

const bool statsAtExit = [] {
    if (std::getenv("VORLUNE_FUZZ_STATS"))
        std::atexit(printStats);
    return true;
}();

QByteArray hexOf(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}

const bool tracing = std::getenv("VORLUNE_FUZZ_TRACE") != nullptr;
// Counts what would fail instead of failing on it, to measure how often a rule errs.
const bool countingWrongTakes = std::getenv("VORLUNE_FUZZ_COUNT") != nullptr;

template<typename... Args>
void trace(Time at, const char *format, Args... args)
{
    if (!tracing)
        return;
    std::fprintf(stderr, "%9.3f ms  ", double(at) / Ms);
    std::fprintf(stderr, format, args...);
    std::fputc('\n', stderr);
}

// The unit, the line and the link, played event by event in virtual time.
class Play
{
public:
    Play(const Unit &unit, Input &in, int classesAllowed)
        : unit(unit)
        , in(in)
        , timing(in.seed())
        , classesAllowed(classesAllowed)
        , healthy(!(classesAllowed & FaultClasses))
        , hostProfile(in.below(5))
        , pieceProfile(in.below(3))
        , gapProfile(in.below(3))
    {
        const int count = 1 + in.below(8);
        for (int i = 0; i < count; ++i)
            plan.append(Block1 + in.below(RequestEnd - 1));
    }

    void play();

private:
    // The unit's side.
    void hear(int request, Time at);
    void appendAnswer(QByteArray &bytes, QVector<Tag> &tags, int request, const QByteArray &answer, int classes);
    void appendLoose(QByteArray &bytes, QVector<Tag> &tags, const QByteArray &loose, int classes);
    QByteArray noAnswerBytes(int count);
    QByteArray harmlessNoise();
    int cutPoint(int request);
    void transmit(const QByteArray &bytes, const QVector<Tag> &tags, Time ready, int pauseAt);
    Time pieceGap();
    int pieceSize();
    Time hostLate();

    // The link's side, as CommunicationThread does it.
    void write(int request);
    void sendNext();
    void timeSend();
    void writeInFlight();
    bool readLine();
    void checkSilence();
    void timerRead();
    void acceptAnswer(const QByteArray &answer, bool atSilence);
    bool awaiting() const { return inFlight >= 0 && written && !queue.isEmpty(); }

    // The oracle.
    int runClasses() const;
    // The bytes the walk holds since the last silence.
    QByteArray runBytes() const { return line.mid(readUpTo - runTags.size(), runTags.size()); }
    bool heldWhole(const QByteArray &taken) const;
    bool filledCut(const QByteArray &taken) const;
    QByteArray describeRun() const;
    [[noreturn]] void fail(const char *what, const QByteArray &taken) const;
    void describe(const char *what, const QByteArray &taken) const;
    // Fails, or with VORLUNE_FUZZ_COUNT counts what would have failed and goes on.
    void flag(const char *what, const QByteArray &taken) const;

    const Unit &unit;
    Input &in;
    Bytes timing;
    const int classesAllowed;
    const bool healthy;
    const int hostProfile;
    const int pieceProfile;
    const int gapProfile;

    // Requests the view still has to make, in order.
    QVector<int> plan;
    bool done = false;

    // The line, unit to host: every byte sent, in order, and where it came from.
    QByteArray line;
    QVector<Tag> lineTags;
    QVector<Piece> pieces;
    QVector<Sent> sent;
    Time lineFree = 0;
    int lastLoose = -1; // the last byte on the line when it was FF, noise or stray
    int readUpTo = 0;  // line position the host has read up to
    int nextPiece = 0; // the first piece not yet read

    // The link.
    Time now = 0;
    AnswerWalk walk;
    QVector<Tag> runTags; // the bytes the walk holds since the last silence
    QVector<int> queue;
    int inFlight = -1;
    bool written = false;
    int copies = 0;
    int tick = 1;
    bool repeatOwed = false;
    Time sendDelay = normalSendDelay;
    Time lastWrite = 0;
    Timer readTimer;
    Timer sendTimer;
    Timer silenceTimer;
};

// The adapter hands the host a piece at a time: all 32 bytes, any size, or small ones;
// between pieces nothing, a little, or up to 30 ms.
int Play::pieceSize()
{
    static const int most[] = { pieceRoom, pieceRoom, 8 };
    return pieceProfile == 0 ? pieceRoom : 1 + timing.below(most[pieceProfile]);
}

Time Play::pieceGap()
{
    static const Time most[] = { 0, 2 * Ms, pieceGapMost };
    return gapProfile == 0 ? 0 : timing.below(int(most[gapProfile]) + 1);
}

Time Play::hostLate()
{
    switch (hostProfile) {
    case 0:
        return 0;
    case 1:
        return timing.below(5 * Ms + 1);
    case 2:
        return timing.below(30 * Ms + 1);
    case 3: // a thread that stalls now and then
        return timing.below(8) == 0 ? timing.below(hostLateMost + 1) : 0;
    default:
        return timing.below(hostLateMost + 1);
    }
}

// Bytes that begin no answer: no two of them in a row, with the loose byte on the line
// before them, read 10 k or 35 82. What follows them begins with 10, 35 or FF, which no
// byte can begin an answer with.
QByteArray Play::noAnswerBytes(int count)
{
    QByteArray bytes;
    int last = lastLoose;
    for (int i = 0; i < count; ++i) {
        int b = in.byte();
        if ((last == quint8(UploadBlockMark) && b >= 1 && b <= UploadBlockCount)
            || (last == quint8(AnswerMark[0]) && b == quint8(AnswerMark[1])))
            b ^= 0x80;
        bytes.append(char(b));
        last = b;
    }
    return bytes;
}

QByteArray Play::harmlessNoise()
{
    if (in.byte() & 1)
        return QByteArray(1 + in.below(3), char(0xFF));
    return noAnswerBytes(1 + in.below(3));
}

int Play::cutPoint(int request)
{
    const int size = unit.answer[request].size();
    int cut;
    switch (in.below(5)) {
    case 0: // inside its first bytes
        cut = 1 + in.below(headSize(request));
        break;
    case 1: // just before its end
        cut = size - 1 - in.below(3);
        break;
    case 2: // where a 199-byte upload holds a 160-byte one, or a little past it
        cut = ShortUserModeUploadSize + (in.byte() & 1 ? 0 : in.below(UserModeUploadSize - ShortUserModeUploadSize));
        break;
    default:
        cut = 1 + in.below(size - 1);
        break;
    }
    return std::clamp(cut, 1, size - 1);
}

void Play::appendAnswer(QByteArray &bytes, QVector<Tag> &tags, int request, const QByteArray &answer, int classes)
{
    const int index = sent.size();
    sent.append({ request, answer });
    ++stats.answersSent;
    lastLoose = -1;
    bytes += answer;
    for (int i = 0; i < answer.size(); ++i)
        tags.append({ index, i, classes });
}

void Play::appendLoose(QByteArray &bytes, QVector<Tag> &tags, const QByteArray &loose, int classes)
{
    bytes += loose;
    for (int i = 0; i < loose.size(); ++i)
        tags.append({ -1, i, classes });
    lastLoose = quint8(loose.back());
}

// The unit has heard a copy of request: it answers after its latency and this answer's
// own jitter, behind whatever it is still sending, in the way this answer's faults say.
void Play::hear(int request, Time at)
{
    const int classes = classesAllowed & in.byte() & in.byte();
    countClasses(stats.classStreams, classes);
    const Time ready = at + unit.latency + in.below(int(jitterMost) + 1);
    const QByteArray &answer = unit.answer[request];
    QByteArray bytes;
    QVector<Tag> tags;
    if (classes & Noise)
        appendLoose(bytes, tags, harmlessNoise(), classes);
    if (classes & StartNoise) {
        const QByteArray head = in.byte() & 1 ? QByteArray(1, UploadBlockMark) + char(1 + in.below(UploadBlockCount))
                                              : QByteArray(AnswerMark, 2);
        appendLoose(bytes, tags, head, classes);
        lastLoose = -1;
    }
    const int answerAt = bytes.size();
    int answerEnd;
    if (classes & Cut) {
        appendAnswer(bytes, tags, request, answer.left(cutPoint(request)), classes);
        answerEnd = bytes.size();
        switch (in.below(4)) {
        case 0: // nothing follows: the line falls silent
            break;
        default: // the unit's next answer, to a copy of the request, begins at once
            appendAnswer(bytes, tags, request, answer, classes);
            break;
        }
    } else {
        appendAnswer(bytes, tags, request, answer, classes);
        answerEnd = bytes.size();
    }
    if (classes & Behind) {
        const int room = UserModeUploadSize - ShortUserModeUploadSize;
        switch (in.below(5)) {
        case 0: // the bytes that would make a 160-byte upload a 199-byte one, all FF
            appendLoose(bytes, tags, QByteArray(room, char(0xFF)), classes);
            break;
        case 1:
            appendLoose(bytes, tags, QByteArray(1 + in.below(room + 8), char(0xFF)), classes);
            break;
        case 2:
            appendLoose(bytes, tags, noAnswerBytes(1 + in.below(8)), classes);
            break;
        default: // a copy of it: the unit answers a queued repetition at once
            appendAnswer(bytes, tags, request, answer, classes);
            break;
        }
    }
    int pauseAt = -1;
    if ((classes & Pause) && answerEnd - answerAt >= 2) {
        pauseAt = answerAt + 1 + in.below(answerEnd - answerAt - 1);
        if (answerEnd - answerAt > ShortUserModeUploadSize && (in.byte() & 1))
            pauseAt = answerAt + ShortUserModeUploadSize;
    }
    transmit(bytes, tags, ready, pauseAt);
}

// Puts bytes on the line in the adapter's pieces, behind whatever is still going out.
void Play::transmit(const QByteArray &bytes, const QVector<Tag> &tags, Time ready, int pauseAt)
{
    Time t = ready >= lineFree ? ready : lineFree + pieceGap();
    const int base = line.size();
    trace(t, "unit sends %d bytes (classes %d, pause at %d): %s", int(bytes.size()),
          tags.isEmpty() ? 0 : tags.first().classes, pauseAt, hexOf(bytes).constData());
    line += bytes;
    lineTags += tags;
    for (int at = 0; at < bytes.size();) {
        int size = std::min(pieceSize(), int(bytes.size()) - at);
        if (pauseAt > at && pauseAt < at + size)
            size = pauseAt - at;
        if (at > 0)
            t += at == pauseAt ? pauseLeast + timing.below(int(pauseMost - pauseLeast) + 1) : pieceGap();
        t += lineTime(size);
        at += size;
        pieces.append({ t, base + at });
    }
    lineFree = t;
}

// The view asks for the next thing; the link queues it (Write).
void Play::write(int request)
{
    ++stats.requests;
    queue.append(request);
    if (inFlight < 0)
        sendNext();
}

void Play::sendNext()
{
    if (queue.isEmpty())
        return;
    if (tick >= slowestTick)
        sendDelay = slowestSendDelay;
    else if (tick >= slowTick)
        sendDelay = slowSendDelay;
    const bool repeat = inFlight >= 0 && queue.first() == inFlight;
    if (!repeat) {
        inFlight = queue.first();
        written = false;
        copies = 0;
    } else if (tick > giveUpTick) {
        if (healthy)
            flag("the link gives up on a healthy line", QByteArray());
        ++stats.giveUps;
        done = true;
        return;
    }
    repeatOwed = false;
    if (!sendTimer.active)
        sendTimer.start(now + sendDelay);
    if (!readTimer.active)
        readTimer.start(now + readInterval);
}

void Play::timeSend()
{
    sendTimer.stop();
    if (inFlight >= 0)
        writeInFlight();
}

void Play::writeInFlight()
{
    if (readLine())
        return;
    if (walk.inProgress()) {
        if (written)
            repeatOwed = true;
        else
            sendTimer.start(now + sendDelay);
        return;
    }
    if (written && now - lastWrite < readInterval) {
        sendTimer.start(now + readInterval - (now - lastWrite));
        return;
    }
    if (healthy && copies == 2)
        flag("a third copy is needed on a healthy line", QByteArray());
    ++copies;
    ++stats.copies;
    trace(now, "link writes copy %d of request %d", copies, inFlight);
    written = true;
    lastWrite = now;
    hear(inFlight, now + lineTime(requestFrameSize));
}

bool Play::readLine()
{
    int end = readUpTo;
    while (nextPiece < pieces.size() && pieces.at(nextPiece).at <= now)
        end = pieces.at(nextPiece++).end;
    if (end == readUpTo)
        return false;
    const QByteArray bytes = line.mid(readUpTo, end - readUpTo);
    runTags += lineTags.mid(readUpTo, end - readUpTo);
    readUpTo = end;
    silenceTimer.start(now + silenceBound);
    trace(now, "link reads %d bytes (awaiting %d)", int(bytes.size()), awaiting() ? queue.first() : -1);
    const QByteArray answer = walk.read(bytes, awaiting() ? unit.expected[queue.first()] : QByteArray());
    if (answer.isEmpty() || !awaiting())
        return false;
    acceptAnswer(answer, false);
    return true;
}

void Play::checkSilence()
{
    if (readLine() || silenceTimer.active)
        return;
    if (!awaiting()) {
        if (walk.inProgress()) {
            ++stats.runsDropped;
            trace(now, "silence drops a run of %d bytes", int(runTags.size()));
        }
        walk.dropRun();
        runTags.clear();
        return;
    }
    if (!walk.inProgress()) {
        walk.lineSilent(unit.expected[queue.first()]);
        return;
    }
    const QByteArray answer = walk.lineSilent(unit.expected[queue.first()]);
    const int classes = runClasses();
    trace(now, "silence ends a run of %d bytes: %s\n%s", int(runTags.size()), answer.isEmpty() ? "refused" : "taken",
          describeRun().constData());
    ++stats.runsJudged;
    if (!(classes & FaultClasses))
        ++stats.cleanRuns;
    countClasses(stats.classRuns, classes);
    if (answer.isEmpty()) {
        ++stats.refusals;
        if (!(classes & FaultClasses))
            ++stats.cleanRefusals;
        countClasses(stats.classRefusals, classes);
        runTags.clear();
        return;
    }
    acceptAnswer(answer, true);
    runTags.clear();
}

void Play::timerRead()
{
    if (readLine())
        return;
    if (inFlight >= 0)
        ++tick;
    if (tick % 2 == 0 || repeatOwed)
        sendNext();
}

// The oracle first, then what the link and the view do with a taken answer.
void Play::acceptAnswer(const QByteArray &answer, bool atSilence)
{
    const int request = queue.first();
    const int classes = runClasses();
    if (!unit.rightTake(request, answer)) {
        if (classes & StartNoise) {
            ++stats.allowedWrongTakes;
        } else if (filledCut(answer)) {
            ++stats.filledCuts;
        } else {
            countClasses(stats.wrongTakesWith, classes);
            flag("a wrong answer taken", answer);
        }
    } else if (!heldWhole(answer)) {
        // The right bytes, but pieced together from a cut answer and what followed it, or
        // read in another answer's payload: on a healthy line the walk is then misaligned.
        if (healthy)
            flag("the awaited answer taken from bytes the unit did not send as it", answer);
        ++stats.rightBytesPieced;
    }
    ++(atSilence ? stats.takesAtSilence : stats.takesAtRead);
    trace(now, "request %d taken %s after %d copies: %d bytes", request, atSilence ? "at silence" : "at read", copies,
          int(answer.size()));
    countClasses(stats.classTakes, classes);
    // A copy has left, or nothing would be awaited.
    quint64 *takenAt = healthy ? stats.takenAtCopy : stats.faultyTakenAtCopy;
    ++takenAt[std::min(copies, 4) - 1];

    inFlight = -1;
    tick = 1;
    queue.removeFirst();
    readTimer.stop();
    sendTimer.stop();
    sendDelay = normalSendDelay;
    sendNext();

    // The view: a 160-byte upload leaves the effect's values to block 3.
    if (request == Recall && answer.size() == ShortUserModeUploadSize)
        plan.prepend(Block3);
    if (plan.isEmpty())
        done = true;
    else
        write(plan.takeFirst());
}

int Play::runClasses() const
{
    int classes = 0;
    for (const Tag &tag : runTags)
        classes |= tag.classes;
    return classes;
}

// Whether the run holds taken where the unit sent it as (the start of) one answer.
bool Play::heldWhole(const QByteArray &taken) const
{
    for (int i = 0; i + taken.size() <= runTags.size(); ++i) {
        const Tag &first = runTags.at(i);
        if (first.sent < 0 || first.offset != 0 || sent.at(first.sent).bytes.size() < taken.size())
            continue;
        const Tag &last = runTags.at(i + taken.size() - 1);
        if (last.sent == first.sent && last.offset == taken.size() - 1
            && sent.at(first.sent).bytes.left(taken.size()) == taken)
            return true;
    }
    return false;
}

// Whether the bytes taken are, where they stand in the run, an answer the line cut short
// and what followed it up to the answer's size (or the first 160 bytes of a user-mode
// upload so filled), and no answer the unit sent runs on past them within the run: bytes
// exactly as a unit with other data sends its whole answer, which nothing read from the
// line can tell apart.
bool Play::filledCut(const QByteArray &taken) const
{
    // A 160-byte upload taken may be the first bytes of a 199-byte one so filled.
    QVector<int> sizes { int(taken.size()) };
    if (taken.size() == ShortUserModeUploadSize && answerHead(taken).kind == AnswerKind::UserModeUpload)
        sizes.append(UserModeUploadSize);
    const QByteArray run = runBytes();
    for (int filled : sizes) {
        for (int i = 0; i + filled <= runTags.size(); ++i) {
            const Tag &first = runTags.at(i);
            if (first.sent < 0 || first.offset != 0 || run.mid(i, taken.size()) != taken)
                continue;
            const Sent &cut = sent.at(first.sent);
            if (cut.bytes.size() >= filled || cut.bytes.size() >= unit.answer[cut.request].size())
                continue;
            // What fills it ends at loose bytes, at the end of an answer, or where nothing
            // but FF follows to the run's end (padding, or the unit's own FF: an answer
            // paused there goes on only after the silence).
            const Tag &last = runTags.at(i + filled - 1);
            const QByteArray behind = run.mid(i + filled);
            const bool paddingOnly = std::all_of(behind.begin(), behind.end(), [](char b) { return b == char(0xFF); });
            if (last.sent < 0 || last.offset == sent.at(last.sent).bytes.size() - 1 || paddingOnly)
                return true;
        }
    }
    return false;
}

// The run as the unit sent it: answers (request, bytes held of it) and loose bytes.
QByteArray Play::describeRun() const
{
    QByteArray text;
    for (int i = 0; i < runTags.size();) {
        const Tag &tag = runTags.at(i);
        int j = i + 1;
        while (j < runTags.size() && runTags.at(j).sent == tag.sent
               && runTags.at(j).offset == runTags.at(j - 1).offset + 1)
            ++j;
        const QByteArray classes = ", classes " + QByteArray::number(tag.classes) + "\n";
        if (tag.sent < 0) {
            text += "  loose " + QByteArray::number(j - i) + " bytes" + classes;
            i = j;
            continue;
        }
        const Sent &answer = sent.at(tag.sent);
        text += "  answer #" + QByteArray::number(tag.sent) + " to request " + QByteArray::number(answer.request)
            + ", bytes " + QByteArray::number(tag.offset) + ".." + QByteArray::number(runTags.at(j - 1).offset)
            + " of " + QByteArray::number(answer.bytes.size()) + classes;
        i = j;
    }
    return text;
}

void Play::flag(const char *what, const QByteArray &taken) const
{
    if (!countingWrongTakes)
        fail(what, taken);
    describe(what, taken);
    ++stats.flagged[what];
}

void Play::fail(const char *what, const QByteArray &taken) const
{
    describe(what, taken);
    std::abort();
}

void Play::describe(const char *what, const QByteArray &taken) const
{
    const int request = queue.isEmpty() ? -1 : queue.first();
    std::fprintf(stderr, "answer walk: %s\n", what);
    std::fprintf(stderr, "  at %lld us, request %d awaited (copies out %d), unit latency %lld us, %s-byte uploads, "
                 "classes allowed %d, host profile %d\n",
                 static_cast<long long>(now), request, copies, static_cast<long long>(unit.latency),
                 unit.shortForm ? "160" : "199", classesAllowed, hostProfile);
    if (request > 0) {
        std::fprintf(stderr, "  true answer: %s\n", hexOf(unit.answer[request]).constData());
        std::fprintf(stderr, "  taken:       %s\n", hexOf(taken).constData());
    }
    std::fprintf(stderr, "  run (%d bytes): %s\n%s", int(runTags.size()),
                 hexOf(runBytes()).constData(), describeRun().constData());
}

void Play::play()
{
    write(plan.takeFirst());
    while (!done && now < timeRoom) {
        // The next thing the host's thread has to do, and when it gets to it.
        enum Event { Arrival, Silence, Read, Send, None } event = None;
        Time due = 0;
        const auto consider = [&](Event e, bool pending, Time at) {
            if (pending && (event == None || at < due)) {
                event = e;
                due = at;
            }
        };
        consider(Arrival, nextPiece < pieces.size(), nextPiece < pieces.size() ? pieces.at(nextPiece).at : 0);
        consider(Silence, silenceTimer.active, silenceTimer.due);
        consider(Read, readTimer.active, readTimer.due);
        consider(Send, sendTimer.active, sendTimer.due);
        if (event == None)
            break;
        now = std::max(now, due + hostLate());
        switch (event) {
        case Arrival:
            readLine();
            break;
        case Silence:
            silenceTimer.stop();
            checkSilence();
            break;
        case Read:
            // A periodic timer: the next timeout is due an interval on, or an interval
            // from now when the thread was later than that.
            readTimer.due += readInterval;
            if (readTimer.due < now)
                readTimer.due = now + readInterval;
            timerRead();
            break;
        case Send:
            timeSend();
            break;
        case None:
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1u << 12)
        return 0;
    Input in(data, size);
    static const int classRoom = [] {
        const char *room = std::getenv("VORLUNE_FUZZ_CLASSES");
        return room ? std::atoi(room) : FaultClasses | Noise;
    }();
    // Three in eight inputs keep to the healthy line.
    const int choice = in.byte();
    const int classesAllowed = classRoom & ((choice >> 5) < 3 ? choice & Noise : choice & (FaultClasses | Noise));
    Bytes unitData(in.seed());
    const Unit unit = makeUnit(in, unitData);
    ++stats.inputs;
    if (!(classesAllowed & FaultClasses))
        ++stats.healthyInputs;
    Play play(unit, in, classesAllowed);
    play.play();
    return 0;
}
