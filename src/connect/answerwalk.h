#pragma once

#include <QByteArray>
#include <QVector>

// Finds where the unit's answers begin in what the link reads, so that an upload block
// is taken only where it is known to begin. A block carries no framing but its first
// two bytes (10 k) and its length, and its payload is the unit's data: any two bytes of
// it can read 10 k. The walk goes through each read answer by answer, by the length
// each answer's first bytes give, carrying over what a read leaves unfinished.
//
// What the unit may send, and so what the walk relies on:
// - It answers each request whole and in order, its bytes back to back: an answer never
//   pauses for as long as a read tick. It may answer late, answer a repeated request
//   again, and put FF bytes or short noise between answers; noise never reads as the
//   start of an answer.
// - An answer is an upload block k (10 k, 114, 44, 43, 42 or 29 bytes for k = 1..5),
//   an acknowledgement (35 82 module parameter), the effect-mode answer (35 82 04 1B
//   and ten values) or a user-mode upload (35 82 09 mode, 160 or 199 bytes).
// - A read may end anywhere, inside an answer's first bytes too: the bytes whose kind
//   or length it does not yet show go with the next read. A read that ends 160 bytes
//   into a user-mode upload has read all of it, as the view takes it then; one that
//   ends elsewhere leaves both sizes open until later bytes tell them apart.
// - A line fault may cut an answer short; the line then falls silent for a read tick,
//   and what comes after begins anew (lineSilent).
// Where the walk cannot know where an answer begins, it knows no block in that read:
// the link then repeats its request. Outside that model (noise that reads 10 k or
// 35 82, an answer that pauses) the walk may be misled; a silent tick brings it back.
class AnswerWalk
{
public:
    AnswerWalk();

    // Walks one read of the line: a read tick's bytes, or the stale bytes discarded
    // before a new frame goes out. Bytes carried from the read before go in front.
    void read(const QByteArray &bytes);
    // The line was silent for a read tick: whatever was in progress has ended.
    void lineSilent();
    // Forgets everything, for a line just opened.
    void reset();

    // Upload block k (1..5), whole, when the last read ends in it and the walk knows it
    // begins there (it may begin in bytes carried from the read before); empty otherwise.
    QByteArray block(int k) const;

private:
    // One way the walk may have gone: the next answer begins at `at`, counted from the
    // first byte carried into the next read. orLonger: a user-mode upload ends there,
    // or 39 bytes later.
    struct Way
    {
        int at;
        bool orLonger;
    };

    // The first bytes of an answer the last read cut off before they told its kind or length.
    QByteArray carry;
    // Every way the walk may have gone; none once it no longer knows, until a silent tick.
    QVector<Way> ways;
    // The last read, behind what was carried into it.
    QByteArray buffer;
    // Where block k (index k) begins in buffer, -1 when the last read showed none.
    int blockAt[6];
};
