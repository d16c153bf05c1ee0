#pragma once

#include <QByteArray>
#include <QList>

// A pause inside one of the unit's answers is always shorter than this, in milliseconds,
// so a line quiet this long has finished, or lost, what it was sending. A real line
// pauses a few milliseconds between the pieces of an answer; the answer to a repeated
// request comes at least 66 ms behind the one before (see the model below).
constexpr int AnswerPauseBoundMs = 40;

// Frames the unit's answers in what the link reads from the line, whichever reads an
// answer's bytes are spread over, and hands each one over whole once its last byte has
// come. An upload block carries no framing but its first two bytes (10 k) and its
// length, and its payload is the unit's data: any two bytes of it can read 10 k. So
// the walk must know where each answer begins, and it does, by going from one answer
// to the next by the length each answer's first bytes give.
//
// What the unit may send, and so what the walk relies on:
// - It answers each request whole and in order. An answer's bytes come back to back:
//   the line never pauses inside one for AnswerPauseBoundMs. It may answer late,
//   answer a repeated request again, and put FF bytes or short noise between answers;
//   noise never reads as the start of an answer (10 k with k 1..5, or 35 82).
// - An answer is an upload block k (10 k, 114, 44, 43, 42 or 29 bytes for k = 1..5),
//   an acknowledgement (35 82 module parameter), the effect-mode answer (35 82 04 1B
//   and ten values) or a user-mode upload (35 82 09 mode, 160 or 199 bytes).
// - A 160-byte user-mode upload is followed by a silence. The link asks for nothing,
//   and repeats nothing, while an answer is arriving, and takes a 160-byte upload only
//   once the line has fallen silent behind it. A repetition it wrote before the upload
//   began went out a read tick (80 ms) after the copy before it, so a unit that answers
//   both at the same latency begins the second answer 80 ms after the upload began,
//   66 ms after its end. So the 39 bytes that come back to back behind an upload's
//   160th are the rest of a 199-byte one; a silence that comes before them ends a
//   160-byte one, and what stood behind it is walked as answers.
// - A read may end anywhere, inside an answer's first bytes too: what it has not
//   finished waits for the next read.
// - A line fault may cut an answer short; the line then falls silent, and what comes
//   after it begins anew (lineSilent). A 199-byte upload cut past its 160th byte reads
//   as a 160-byte one and what stood behind it: the 160-byte form is the 199-byte one's
//   first 160 bytes, so what it hands over is still the unit's.
// Outside that model (noise that reads 10 k or 35 82, an answer that pauses) the walk
// may be misled until the next silence; mostly it then hands over nothing, and the link
// repeats its request.
class AnswerWalk
{
public:
    // Walks bytes read from the line, back to back with the bytes before them; returns
    // the answers they complete, whole and in the order they came.
    QList<QByteArray> read(const QByteArray &bytes);
    // The line has been silent for AnswerPauseBoundMs: ends a 160-byte user-mode upload
    // that was waiting for it, with whatever stood behind it, and drops the rest of what
    // was unfinished. Returns the answers that ends, in order.
    QList<QByteArray> lineSilent();
    // Forgets everything, for a line just opened.
    void reset();
    // An answer has begun and is not handed over yet: more of it may still come.
    bool inProgress() const;

private:
    // Hands over every answer pending holds whole, from its start, and drops the
    // FF and noise between them; stops at the first answer not yet finished.
    void walk(QList<QByteArray> &answers);

    // What has been read of the answer in progress and behind it, from its first byte.
    QByteArray pending;
};
