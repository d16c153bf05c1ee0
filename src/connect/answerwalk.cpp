#include "answerwalk.h"

#include "data/answers.h"

#include <QVector>

#include <algorithm>
#include <array>

namespace {
constexpr char padding = char(0xFF);
// Bytes that begin no answer in one gap between answers; FF is not counted.
constexpr int noiseRoom = 3;
constexpr int noiseStates = noiseRoom + 1;
// Whether a reading has met the awaited answer yet: other answers stand only in front of
// the first.
constexpr int phases = 2;
constexpr int states = noiseStates * phases;

int stateOf(int noise, int phase)
{
    return phase * noiseStates + noise;
}

// What is left of rests once a run of size bytes has come.
QVector<int> restsPast(const QVector<int> &rests, int size)
{
    QVector<int> left;
    for (int rest : rests)
        if (rest > size)
            left.append(rest - size);
    return left;
}

// An answer that stands in some reading of a run; fromStart when that reading begins at
// the run's start, not behind the rest of an answer the run before left cut short.
struct Span
{
    int at;
    int size;
    bool fromStart;
};

// Whether an answer, or one cut short, is the one awaited.
enum class Answers { Awaited, Other };

// The answers that may begin at some byte of a run: two for a user-mode upload (its two
// forms), one for the others, none where no answer begins.
struct Steps
{
    int count = 0;
    std::array<int, 2> length {};
    std::array<Answers, 2> answers {};
};

// Every reading of a run, as a graph over (position, noise bytes in the current gap,
// phase): each step goes forward by an FF, a noise byte, a whole answer, or to the end by
// a cut answer. A reading is a path from the start, or from the end of the rest of an
// answer the run before left cut short, to the end. The unit answers in order,
// and the link writes nothing more until it takes the awaited answer: late copies of
// earlier answers stand in front of the first awaited answer, and behind it only its own
// copies.
class Readings
{
public:
    // rests are the sizes the rest of an answer cut short at the end of the run before may
    // have.
    Readings(const QByteArray &run, const QByteArray &awaited, const QVector<int> &rests)
        : run(run)
        , size(run.size())
        , awaited(awaited)
        , rests(rests)
        , steps(size)
    {
        for (int at = 0; at < size; ++at)
            steps[at] = stepsAt(at);
        wholeFinishes = backward(false);
        ahead = forwardFrom({ 0 });
        // The rest of an answer begun in the run before stands in front of everything; a
        // rest as long as the run leaves nothing else in it. Such a reading can keep the
        // awaited answer from being taken, but what is taken is read from the run's start.
        QVector<int> starts { 0 };
        for (int rest : rests)
            starts.append(std::min(rest, size));
        aheadAll = forwardFrom(starts);
    }

    // The awaited answers that stand in some reading with every answer whole.
    QVector<Span> wholeAnswers() const
    {
        QVector<Span> found;
        for (int at = 0; at < size; ++at) {
            if (!reached(aheadAll, at))
                continue;
            const Steps &here = steps[at];
            for (int i = 0; i < here.count; ++i)
                if (here.answers[i] == Answers::Awaited && wholeFinishes[at + here.length[i]][stateOf(0, 1)])
                    found.append({ at, here.length[i], reached(ahead, at) });
        }
        return found;
    }

    // Whether some reading, whole or ending in a cut answer (FF may follow it here), holds
    // the awaited user-mode upload in its shorter form with these bytes.
    bool holdsShortForm(const QByteArray &shortForm) const
    {
        const Table finishes = backward(true);
        for (int at = 0; at + shortForm.size() <= size; ++at) {
            if (!reached(ahead, at) || bytesAt(at, shortForm.size()) != shortForm)
                continue;
            const Steps &here = steps[at];
            for (int i = 0; i < here.count; ++i)
                if (here.length[i] == shortForm.size() && here.answers[i] == Answers::Awaited
                    && finishes[at + here.length[i]][stateOf(0, 1)])
                    return true;
            const Cut cut = cutAt(at);
            if (cut.cut && cut.answers == Answers::Awaited && cut.holdsWhole)
                return true;
        }
        return false;
    }

    // The sizes the rest of the awaited answer may have, when a reading ends in it cut
    // short and none is whole: the next run may begin with that rest. A run a healthy line
    // gives always has a whole reading, and owes nothing.
    QVector<int> owed() const
    {
        QVector<int> sizes = restsPast(rests, size);
        bool whole = wholeFinishes[0][stateOf(0, 0)];
        for (int rest : rests)
            whole = whole || (rest < size && wholeFinishes[rest][stateOf(0, 0)]);
        if (whole)
            return sizes;
        const AnswerHead head = answerHead(awaited);
        for (int at = 0; at < size; ++at) {
            const Cut cut = cutAt(at);
            if (!cut.cut || cut.answers != Answers::Awaited || !reached(aheadAll, at))
                continue;
            const int left = size - at;
            for (int answerSize : { head.shortSize, head.size })
                if (answerSize > left && !sizes.contains(answerSize - left))
                    sizes.append(answerSize - left);
        }
        return sizes;
    }

    // Whether some reading holds no awaited answer: it ends before meeting one, or in a cut
    // answer that holds none whole.
    bool someWithout() const
    {
        if (aheadAll[size][stateOf(0, 0)])
            return true;
        for (int at = 0; at < size; ++at) {
            if (!reachedBeforeAwaited(aheadAll, at))
                continue;
            const Cut cut = cutAt(at);
            if (cut.cut && (cut.answers == Answers::Other || !cut.holdsWhole))
                return true;
        }
        return false;
    }

private:
    AnswerHead headAt(int at) const { return answerHead(run.constData() + at, size - at); }

    using Table = QVector<std::array<bool, states>>;

    // Whether a reading from one of table's starts comes to a boundary at this byte; before
    // it has met the awaited answer.
    static bool reached(const Table &table, int at)
    {
        return std::any_of(table[at].begin(), table[at].end(), [](bool b) { return b; });
    }
    static bool reachedBeforeAwaited(const Table &table, int at)
    {
        return std::any_of(table[at].begin(), table[at].begin() + noiseStates, [](bool b) { return b; });
    }

    // Where every reading that begins at one of starts comes to.
    Table forwardFrom(const QVector<int> &starts) const
    {
        Table table(size + 1);
        for (int start : starts)
            table[start][stateOf(0, 0)] = true;
        for (int at = 0; at < size; ++at)
            for (int state = 0; state < states; ++state)
                if (table[at][state])
                    stepFrom(at, state, [&](int to, int toState) { table[to][toState] = true; });
        return table;
    }

    // Whether a reading goes on from each (position, state) to the end; with cuts, its last
    // answer may be cut short, and FF may follow it.
    Table backward(bool cuts) const
    {
        // Where the FF bytes that end the run begin.
        int paddingFrom = size;
        while (paddingFrom > 0 && run.at(paddingFrom - 1) == padding)
            --paddingFrom;
        Table table(size + 1);
        for (int state = 0; state < states; ++state)
            table[size][state] = state % noiseStates == 0;
        for (int at = size - 1; at >= 0; --at) {
            const Cut cut = cuts ? cutBetween(at, std::max(at + 1, paddingFrom)) : Cut {};
            for (int state = 0; state < states; ++state) {
                bool can = cut.cut && (cut.answers == Answers::Awaited || state / noiseStates == 0);
                stepFrom(at, state, [&](int to, int toState) { can = can || table[to][toState]; });
                table[at][state] = can;
            }
        }
        return table;
    }

    // Bytes of the run from at on, not copied.
    QByteArray bytesAt(int at, int count) const { return QByteArray::fromRawData(run.constData() + at, count); }

    Steps stepsAt(int at) const
    {
        Steps found;
        const AnswerHead head = headAt(at);
        if (head.kind == AnswerKind::Untold || head.kind == AnswerKind::NoAnswer)
            return found;
        for (int length : { head.shortSize, head.size }) {
            if (at + length > size || (found.count > 0 && found.length[0] == length))
                continue;
            found.length[found.count] = length;
            found.answers[found.count] = answersExpected(awaited, bytesAt(at, length)) ? Answers::Awaited
                                                                                       : Answers::Other;
            ++found.count;
        }
        return found;
    }

    // Whether the bytes from at to the end are an answer cut short, and whether the awaited
    // one. A user-mode upload cut at or past the shorter form's size still holds that form
    // whole.
    struct Cut
    {
        bool cut = false;
        Answers answers = Answers::Other;
        bool holdsWhole = false;
    };
    Cut cutAt(int at) const { return cutBetween(at, size); }
    // The same for the bytes from at up to end.
    Cut cutBetween(int at, int end) const
    {
        const AnswerHead head = answerHead(run.constData() + at, end - at);
        const int left = end - at;
        if (head.kind == AnswerKind::NoAnswer || (head.kind != AnswerKind::Untold && left >= head.size))
            return { false, Answers::Other, false };
        if (!beginsExpected(awaited, bytesAt(at, left)))
            return { true, Answers::Other, false };
        return { true, Answers::Awaited, head.kind != AnswerKind::Untold && left >= head.shortSize };
    }

    // Calls next(to, toState) for every step from (at, state) that stays inside the run.
    template<typename Next>
    void stepFrom(int at, int state, Next next) const
    {
        const int noise = state % noiseStates;
        const int phase = state / noiseStates;
        if (run.at(at) == padding) {
            next(at + 1, state);
            return;
        }
        if (headAt(at).kind == AnswerKind::NoAnswer) {
            if (noise < noiseRoom)
                next(at + 1, stateOf(noise + 1, phase));
            return;
        }
        const Steps &here = steps[at];
        for (int i = 0; i < here.count; ++i) {
            if (here.answers[i] == Answers::Other && phase == 1)
                continue;
            next(at + here.length[i], stateOf(0, here.answers[i] == Answers::Awaited ? 1 : phase));
        }
    }

    const QByteArray &run;
    const int size;
    const QByteArray awaited;
    const QVector<int> rests;
    QVector<Steps> steps;
    // Where readings from the run's start come to; and those from the end of a rest too.
    Table ahead;
    Table aheadAll;
    // Whether a reading with every answer whole goes on from there to the end.
    Table wholeFinishes;
};

bool isAcknowledgementAwaited(const QByteArray &expected)
{
    return !carriesData(answerHead(expected).kind);
}
} // namespace

void AnswerWalk::reset()
{
    endRun();
    owed.clear();
}

void AnswerWalk::dropRun()
{
    owed = restsPast(owed, endRun().size());
}

// Ends the run and returns its bytes; none for a run too long, which owes nothing either.
QByteArray AnswerWalk::endRun()
{
    const QByteArray bytes = overflowed ? QByteArray() : run;
    if (overflowed)
        owed.clear();
    run.clear();
    overflowed = false;
    walked = 0;
    return bytes;
}

bool AnswerWalk::inProgress() const
{
    return !run.isEmpty() || overflowed;
}

QByteArray AnswerWalk::read(const QByteArray &bytes, const QByteArray &expected)
{
    if (overflowed || run.size() + bytes.size() > runRoom) {
        run.clear();
        walked = 0;
        overflowed = true;
        return {};
    }
    run += bytes;
    // An answer that carries data waits for the silence.
    if (!isAcknowledgementAwaited(expected))
        return {};
    // Answers whole one behind the other from the run's start, a user-mode upload in
    // its longer form: enough to meet an acknowledgement as it comes.
    while (walked < run.size()) {
        const AnswerHead head = answerHead(run.constData() + walked, run.size() - walked);
        if (head.kind == AnswerKind::Untold || walked + head.size > run.size())
            break;
        if (head.kind == AnswerKind::NoAnswer) {
            ++walked;
            continue;
        }
        const QByteArray answer = run.mid(walked, head.size);
        walked += head.size;
        if (answersExpected(expected, answer))
            return answer;
    }
    return {};
}

QByteArray AnswerWalk::lineSilent(const QByteArray &expected)
{
    const QByteArray bytes = endRun();
    if (bytes.isEmpty())
        return {};
    const Readings readings(bytes, expected, owed);
    owed = readings.owed();
    if (readings.someWithout())
        return {};
    // The answer is read where every answer of the run is whole, as a healthy line gives
    // them. A run that reads only with an answer cut short holds a line fault, and behind
    // the cut, what reads as the rest of an answer may be another's: nothing is taken.
    QByteArray taken;
    bool shortForm = false;
    bool fromStart = false;
    for (const Span &span : readings.wholeAnswers()) {
        const QByteArray answer = bytes.mid(span.at, span.size);
        fromStart = fromStart || span.fromStart;
        if (taken.isNull()) {
            taken = answer;
            continue;
        }
        if (answer == taken)
            continue;
        // Two forms of one user-mode upload: the shorter is the longer one's start.
        const AnswerHead head = answerHead(answer);
        if (head.kind != AnswerKind::UserModeUpload
            || answer.left(head.shortSize) != taken.left(head.shortSize))
            return {};
        shortForm = true;
    }
    if (!fromStart)
        return {};
    // A reading that ends in an answer cut short may still hold a user-mode upload whole in
    // its shorter form: where whole readings hold the longer one, the readings differ only
    // in its length.
    const AnswerHead head = answerHead(taken);
    if (!shortForm && head.kind == AnswerKind::UserModeUpload && taken.size() == head.size)
        shortForm = readings.holdsShortForm(taken.left(head.shortSize));
    return shortForm ? taken.left(head.shortSize) : taken;
}
