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

// An answer that stands in some reading of a run.
struct Span
{
    int at;
    int size;
};

// Every reading of a run, as a graph over (position, noise bytes in the current gap):
// each step goes forward by an FF, a noise byte, a whole answer, or to the end by a cut
// answer. A reading is a path from (0, 0) to the end.
class Readings
{
public:
    explicit Readings(const QByteArray &run)
        : run(run)
        , size(run.size())
        , ahead(size + 1)
        , wholeFinishes(size + 1)
    {
        for (int at = size; at >= 0; --at)
            for (int noise = 0; noise < noiseStates; ++noise)
                wholeFinishes[at][noise] = canFinishWhole(at, noise);
        ahead[0][0] = true;
        for (int at = 0; at < size; ++at)
            for (int noise = 0; noise < noiseStates; ++noise)
                if (ahead[at][noise])
                    stepFrom(at, noise, [&](int to, int toNoise, const Span *) { ahead[to][toNoise] = true; });
    }

    // The answers that stand in some reading with every answer whole.
    QVector<Span> wholeAnswers() const
    {
        QVector<Span> found;
        for (int at = 0; at < size; ++at) {
            const bool reached = std::any_of(ahead[at].begin(), ahead[at].end(), [](bool b) { return b; });
            if (!reached)
                continue;
            for (int length : lengthsAt(at))
                if (at + length <= size && wholeFinishes[at + length][0])
                    found.append({ at, length });
        }
        return found;
    }

    // Whether some reading holds none of the answers that awaited accepts.
    template<typename Accept>
    bool someWithout(Accept awaited) const
    {
        QVector<std::array<bool, noiseStates>> reached(size + 1);
        reached[0][0] = true;
        for (int at = 0; at <= size; ++at) {
            for (int noise = 0; noise < noiseStates; ++noise) {
                if (!reached[at][noise])
                    continue;
                if (at == size) {
                    if (noise == 0)
                        return true;
                    continue;
                }
                const Cut cut = cutAt(at);
                if (cut.cut && !(cut.holds > 0 && awaited(run.mid(at, cut.holds))))
                    return true;
                stepFrom(at, noise, [&](int to, int toNoise, const Span *answer) {
                    if (!answer || !awaited(run.mid(answer->at, answer->size)))
                        reached[to][toNoise] = true;
                });
            }
        }
        return false;
    }

private:
    AnswerHead headAt(int at) const { return answerHead(run.constData() + at, size - at); }

    QVector<int> lengthsAt(int at) const
    {
        const AnswerHead head = headAt(at);
        if (head.kind == AnswerKind::Untold || head.kind == AnswerKind::NoAnswer)
            return {};
        if (head.shortSize != head.size)
            return { head.shortSize, head.size };
        return { head.size };
    }

    // Whether the bytes from at to the end are an answer cut short. A user-mode upload
    // cut at or past the shorter form's size still holds that form whole: its first bytes.
    struct Cut
    {
        bool cut;
        int holds;
    };
    Cut cutAt(int at) const
    {
        const AnswerHead head = headAt(at);
        if (head.kind == AnswerKind::Untold)
            return { true, 0 };
        const int left = size - at;
        if (head.kind == AnswerKind::NoAnswer || left >= head.size)
            return { false, 0 };
        return { true, left >= head.shortSize ? head.shortSize : 0 };
    }

    // Calls next(to, toNoise, answer) for every step from (at, noise) that stays inside
    // the run; answer is null for an FF or a noise byte.
    template<typename Next>
    void stepFrom(int at, int noise, Next next) const
    {
        if (run.at(at) == padding) {
            next(at + 1, noise, nullptr);
            return;
        }
        const AnswerHead head = headAt(at);
        if (head.kind == AnswerKind::NoAnswer) {
            if (noise < noiseRoom)
                next(at + 1, noise + 1, nullptr);
            return;
        }
        for (int length : lengthsAt(at)) {
            if (at + length <= size) {
                const Span answer { at, length };
                next(at + length, 0, &answer);
            }
        }
    }

    // Whether a reading with every answer whole goes on from (at, noise) to the end.
    bool canFinishWhole(int at, int noise) const
    {
        if (at == size)
            return noise == 0;
        bool can = false;
        stepFrom(at, noise, [&](int to, int toNoise, const Span *) { can = can || wholeFinishes[to][toNoise]; });
        return can;
    }

    const QByteArray &run;
    const int size;
    QVector<std::array<bool, noiseStates>> ahead;
    QVector<std::array<bool, noiseStates>> wholeFinishes;
};

bool isAcknowledgementAwaited(const QByteArray &expected)
{
    return !carriesData(answerHead(expected).kind);
}
} // namespace

void AnswerWalk::reset()
{
    run.clear();
    overflowed = false;
    walked = 0;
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
    const QByteArray bytes = overflowed ? QByteArray() : run;
    reset();
    if (bytes.isEmpty())
        return {};
    const Readings readings(bytes);
    const auto awaited = [&](const QByteArray &answer) { return answersExpected(expected, answer); };
    if (readings.someWithout(awaited))
        return {};
    // The answer is read where every answer of the run is whole, as a healthy line gives
    // them. A run that reads only with an answer cut short holds a line fault, and behind
    // the cut, what reads as the rest of an answer may be another's: nothing is taken.
    QByteArray taken;
    bool shortForm = false;
    for (const Span &span : readings.wholeAnswers()) {
        const QByteArray answer = bytes.mid(span.at, span.size);
        if (!awaited(answer))
            continue;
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
    return shortForm ? taken.left(answerHead(taken).shortSize) : taken;
}
