#include "answerwalk.h"

#include "data/frames.h"
#include "data/uploadlayouts.h"

#include <algorithm>

namespace {
constexpr quint8 blockMark = 0x10;
constexpr quint8 answerMark[2] = { 0x35, 0x82 };
constexpr int acknowledgementSize = 4;
constexpr int effectModeAnswerSize = acknowledgementSize + 10;
constexpr int longerUploadBy = UserModeUploadSize - ShortUserModeUploadSize;
// Each user-mode upload whose size is still open can double the ways the walk may have
// gone. Past this many it no longer knows where it stands, and knows no block until the
// line falls silent. The unit's answers never come near it.
constexpr int mostWays = 32;

// What begins at buffer[at], as far as its first bytes tell.
enum Span : int {
    Undecided = 0, // the read ends before its first bytes tell what it is
    UserModeUpload = -1, // 160 or 199 bytes
};

// The length of the answer (or the one byte of FF or noise) that begins at buffer[at],
// or a Span when its length is not a single number.
int spanAt(const QByteArray &buffer, int at)
{
    const int size = buffer.size();
    const auto byte = [&](int i) { return quint8(buffer.at(i)); };
    if (byte(at) == blockMark) {
        if (at + 1 >= size)
            return Undecided;
        const int k = byte(at + 1);
        return k >= 1 && k <= UploadBlockCount ? uploadBlockLength(k) : 1;
    }
    if (byte(at) != answerMark[0])
        return 1;
    if (at + 1 >= size)
        return Undecided;
    if (byte(at + 1) != answerMark[1])
        return 1;
    if (at + 2 >= size)
        return Undecided;
    const int module = byte(at + 2);
    if (module == ModuleModeRecall)
        return UserModeUpload;
    if (module != ModuleEffect)
        return acknowledgementSize;
    if (at + 3 >= size)
        return Undecided;
    return byte(at + 3) == EffectModeCommand ? effectModeAnswerSize : acknowledgementSize;
}
} // namespace

AnswerWalk::AnswerWalk()
{
    reset();
}

void AnswerWalk::reset()
{
    buffer.clear();
    lineSilent();
    std::fill(std::begin(blockAt), std::end(blockAt), -1);
}

void AnswerWalk::lineSilent()
{
    carry.clear();
    ways = { { 0, false } };
}

QByteArray AnswerWalk::block(int k) const
{
    if (k < 1 || k > UploadBlockCount || blockAt[k] < 0)
        return QByteArray();
    return buffer.mid(blockAt[k]);
}

// Every way the walk may have gone is followed through the read at once: reached[p]
// tells whether some way has an answer begin at p (Plain) or a user-mode upload end
// there or 39 bytes later (Longer). Block k is known where it would end the read, when
// every way passes through its first byte: none begins past it, and no answer of any
// way reaches over it.
void AnswerWalk::read(const QByteArray &bytes)
{
    buffer = carry + bytes;
    std::fill(std::begin(blockAt), std::end(blockAt), -1);
    carry.clear();
    if (ways.isEmpty())
        return;

    enum : quint8 { Plain = 1, Longer = 2 };
    const int size = buffer.size();
    int farthest = size;
    for (const Way &way : qAsConst(ways))
        farthest = std::max(farthest, way.at);
    QVector<quint8> reached(farthest + UserModeUploadSize + 1, 0);

    // Block k would begin at candidate[k]; crossed[k] once some way does not pass there.
    int candidate[6];
    bool crossed[6] = {};
    for (int k = 1; k <= UploadBlockCount; ++k) {
        const int at = size - uploadBlockLength(k);
        const bool marked = at >= 0 && quint8(buffer.at(at)) == blockMark && quint8(buffer.at(at + 1)) == k;
        candidate[k] = marked ? at : -1;
    }
    const auto go = [&](int from, int to, quint8 how) {
        reached[to] |= how;
        for (int k = 1; k <= UploadBlockCount; ++k) {
            if (from < candidate[k] && candidate[k] < to)
                crossed[k] = true;
        }
    };
    for (const Way &way : qAsConst(ways))
        go(-1, way.at, way.orLonger ? Longer : Plain);

    int cutFrom = size;
    QVector<int> stopped;
    for (int p = 0; p < size; ++p) {
        if (reached[p] & Longer) {
            // The longer upload begins nothing at p: it passes over p as well.
            reached[p] |= Plain;
            go(p - 1, p + longerUploadBy, Plain);
        }
        if (!(reached[p] & Plain))
            continue;
        const int span = spanAt(buffer, p);
        if (span == Undecided) {
            stopped.append(p);
            cutFrom = std::min(cutFrom, p);
        } else if (span == UserModeUpload) {
            go(p, p + ShortUserModeUploadSize, Longer);
        } else {
            go(p, p + span, Plain);
        }
    }

    for (int k = 1; k <= UploadBlockCount; ++k) {
        if (candidate[k] >= 0 && !crossed[k] && (reached[candidate[k]] & Plain))
            blockAt[k] = candidate[k];
    }

    // An upload the read ends 160 bytes into is whole.
    if (reached[size] & Longer)
        reached[size] = Plain;

    // What the next read goes on from, counted from the first byte carried into it.
    ways.clear();
    for (int p : qAsConst(stopped))
        ways.append({ p - cutFrom, false });
    for (int p = size; p < reached.size(); ++p) {
        if (reached[p] & Plain)
            ways.append({ p - cutFrom, false });
        if (reached[p] & Longer)
            ways.append({ p - cutFrom, true });
    }
    if (ways.size() > mostWays) {
        ways.clear();
        return;
    }
    carry = buffer.mid(cutFrom);
}
