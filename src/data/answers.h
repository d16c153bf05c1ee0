#pragma once

#include <QByteArray>

// What the unit sends back, read from an answer's first bytes. This is the one place
// that tells the kinds apart; the link frames the line with it and the central view
// dispatches what the link hands over with it.

enum class AnswerKind {
    // The bytes end before they tell what begins there (10, 35, 35 82, 35 82 04).
    Untold,
    // No answer begins here: FF, or a byte of noise.
    NoAnswer,
    // 10 k, k = 1..5: upload block k.
    UploadBlock,
    // 35 82 module parameter.
    Acknowledgement,
    // 35 82 04 1B and ten values.
    EffectModeAnswer,
    // 35 82 09 mode, then 156 or 195 bytes.
    UserModeUpload,
};

// The effect-mode answer: 35 82 04 1B, then the effect's values.
constexpr int EffectModeAnswerHeaderSize = 4;

struct AnswerHead
{
    AnswerKind kind = AnswerKind::NoAnswer;
    // The whole answer's size; for a user-mode upload that of its longer form.
    int size = 0;
    // The size of its shorter form: a user-mode upload's, which is the longer one's
    // first bytes; the same as size for every other kind.
    int shortSize = 0;
};

// Reads what begins at bytes[0]; size bytes are there to read.
AnswerHead answerHead(const char *bytes, int size);
// Reads what begins at the start of bytes.
AnswerHead answerHead(const QByteArray &bytes);
// Whether an answer of this kind carries the unit's data (blocks, uploads, the effect-mode
// answer), rather than only acknowledging a frame.
bool carriesData(AnswerKind kind);
// Whether answer, one whole answer of the unit, is the one expected names: an upload
// block by its first two bytes and its size (the filler of the expected block is never
// compared), a user-mode upload in either form by its first four bytes, any other answer
// by the expected bytes it begins with. An empty expected accepts any answer.
bool answersExpected(const QByteArray &expected, const QByteArray &answer);
// Whether start, fewer bytes than a whole answer, can be the beginning of one that
// answersExpected accepts.
bool beginsExpected(const QByteArray &expected, const QByteArray &start);
