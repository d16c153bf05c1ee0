#pragma once

#include <QByteArray>
#include <QVector>

// A line quiet this long, in milliseconds, has finished what it was sending: the run of
// bytes since the silence before is over. A real line pauses a few milliseconds between
// the pieces of an answer.
constexpr int AnswerPauseBoundMs = 40;

// Takes the unit's answer to the frame in flight out of what the link reads from the
// line. An upload block carries no framing but its first two bytes (10 k) and its size,
// and its payload is the unit's data: any two bytes of it can read 10 k or 35 82. So an
// answer is known to begin and end only where the line falls silent around it, as a
// Modbus RTU client bounds a frame, and only where the bytes between two silences (a
// run) leave no other reading.
//
// A reading of a run is a chain of whole answers from its first byte to its last:
// - FF bytes, and up to three bytes that begin no answer, may stand before and between
//   answers; FF may follow the last one;
// - the last answer alone may be cut short (a line fault, after which the line fell
//   silent);
// - behind the first awaited answer stand only copies of it: the unit answers in order,
//   and the link writes nothing more until it has taken the awaited answer, so late
//   answers to earlier frames come in front of it.
// The answer awaited is taken at the run's end when every reading of the run holds it,
// and every reading whose answers are all whole, as a healthy line gives them, holds it
// with the same bytes; a run that reads only with an answer cut short gives nothing.
// Otherwise nothing is taken and the link asks again. Where the readings differ only in
// a user-mode upload being 160 or 199 bytes long (a reading that ends in an answer cut
// short counts here), its first 160 bytes are taken (the shorter form is the longer
// one's first 160 bytes) and the central view reads block 3 for the rest. An
// acknowledgement carries no data and is compared byte for byte; it is taken as soon as
// it comes.
//
// What the unit and the host may do, and what the link then does:
// - Healthy: the unit answers each request whole, possibly late, possibly twice when the
//   link repeated its request, a second answer right behind the first; FF or a few bytes
//   of noise may stand between answers; a read may end anywhere, the host may read late,
//   its thread may stall and hide a silence (two runs then read as one). The link writes
//   a request only while the line is silent, so late copies of earlier answers, the
//   awaited answer and its copies are all a run holds, in that order; every reading of
//   it holds the awaited answer, every whole reading as the unit sent it, and it is taken
//   at the first request or after one repetition. Two 160-byte uploads back to back read
//   only as two of them (or the second as a longer one cut short); a 160-byte upload
//   with 39 bytes of FF behind it, or a 199-byte one whose last 39 bytes are FF, reads
//   both ways, and the first 160 bytes are taken. A 199-byte upload whose bytes from 160
//   on read as an upload's head also reads as a 160-byte one and another cut short: its
//   first 160 bytes are taken, alone or twice back to back.
// - A line fault cuts an answer short: before a silence, a reading ends in it and holds
//   no awaited answer, or no reading is whole, so nothing is taken. A 199-byte upload cut
//   at byte 189, whose bytes 160 on read as block 5, is refused as block 5, and as the
//   upload too: behind the upload only its copies may stand. When the next answer begins
//   at once behind a cut one, what is left of it must read as copies of the awaited
//   answer to the run's end, which it mostly does not. One thing still reads whole:
//   bytes that fill the cut answer up to its size exactly and end the run there (FF,
//   stray bytes, a copy, or the head of a copy that pauses past the silence bound). Byte
//   for byte, that is the whole answer of a unit with other data, and it is taken.
// - A pause inside an answer passes the silence bound: its head ends one run as a cut
//   answer, and its rest begins the next. When no reading of a run is whole and one ends
//   in the awaited answer cut short, the readings of the next run may also begin behind
//   that answer's rest, for each size the answer may have: a rest whose bytes read as
//   answers then leaves a reading without the awaited one, and nothing is taken; a rest
//   with a copy behind it reads as the copy.
// - Noise stands in front of an answer. Bytes that begin no answer are read as noise.
//   Noise that reads 10 k or 35 82 begins an answer that is not the unit's; the run then
//   mostly leaves no whole reading (the answer's last bytes are left over), but where the
//   unit's bytes let it tile the run, that answer is taken.
// - Stray bytes or FF follow an answer: FF is read as padding; other bytes that begin no
//   answer leave no reading, nor does another answer behind the awaited one, and the link
//   asks again.
// Outside the healthy part the link may refuse and ask again; the give-up ends it.
class AnswerWalk
{
public:
    // Walks bytes read from the line, back to back with those read since the last
    // silence. Returns the awaited answer when expected names an acknowledgement and
    // these bytes bring it; an answer that carries data waits for the silence.
    QByteArray read(const QByteArray &bytes, const QByteArray &expected);
    // The line has been silent for AnswerPauseBoundMs: the run is over. Returns the
    // answer expected names when every reading of the run holds it and the whole readings
    // agree on its bytes; empty otherwise. The next run begins with the next byte.
    QByteArray lineSilent(const QByteArray &expected);
    // The line has been silent for AnswerPauseBoundMs while no answer is awaited: the run
    // is dropped. An answer it ends in, cut short, may go on in the next run.
    void dropRun();
    // A line just opened or closed: no run, and nothing of an earlier one to come.
    void reset();
    // Bytes have come since the last silence: a run is open.
    bool inProgress() const;

    // The most a run holds: far more than the unit sends between two silences. A
    // longer one is noise and is dropped whole.
    static constexpr int runRoom = 16 * 1024;

private:
    // The run so far; with overflowed, the bytes past runRoom were dropped.
    QByteArray run;
    bool overflowed = false;
    // Where the walk that takes acknowledgements as they come has got to in the run.
    int walked = 0;
    // The sizes the rest of an answer the last run left cut short may have: a pause past
    // the silence bound inside an answer puts its rest at the start of the next run.
    QVector<int> owed;

    QByteArray endRun();
};
