/*
 * Tells from its first bytes what the unit has sent, and compares it with the answer a frame
 * expects. answerHead looks at one more byte at a time and returns Untold when the bytes run out
 * before the kind is settled, so it can be asked again as more arrive. answersExpected judges
 * whole answers with it, beginsExpected unfinished ones.
 */
#include "answers.h"

#include "alldata.h"
#include "frames.h"
#include "uploadlayouts.h"

#include <algorithm>

namespace {
constexpr int effectModeAnswerSize = EffectModeAnswerHeaderSize + EffectParamCount;

AnswerHead head(AnswerKind kind, int size, int shortSize)
{
    return { kind, size, shortSize };
}

AnswerHead head(AnswerKind kind, int size = 0)
{
    return { kind, size, size };
}
} // namespace

AnswerHead answerHead(const char *bytes, int size)
{
    if (size < 1)
        return head(AnswerKind::Untold);
    // Plain char may be signed; the cast makes 0x82 read as 130, not as a negative number.
    const auto byte = [&](int i) { return quint8(bytes[i]); };
    if (bytes[0] == UploadBlockMark) {
        if (size < 2)
            return head(AnswerKind::Untold);
        const int k = byte(1);
        return k >= 1 && k <= UploadBlockCount ? head(AnswerKind::UploadBlock, uploadBlockLength(k))
                                               : head(AnswerKind::NoAnswer);
    }
    if (bytes[0] != AnswerMark[0])
        return head(AnswerKind::NoAnswer);
    if (size < 2)
        return head(AnswerKind::Untold);
    if (bytes[1] != AnswerMark[1])
        return head(AnswerKind::NoAnswer);
    if (size < 3)
        return head(AnswerKind::Untold);
    const int module = byte(2);
    if (module == ModuleModeRecall)
        return head(AnswerKind::UserModeUpload, UserModeUploadSize, ShortUserModeUploadSize);
    if (module != ModuleEffect)
        return head(AnswerKind::Acknowledgement, AcknowledgementSize);
    // Only this module needs a fourth byte: 35 82 04 1B starts a 14-byte answer, 35 82 04 with
    // another parameter is a 4-byte acknowledgement.
    if (size < 4)
        return head(AnswerKind::Untold);
    return byte(3) == EffectModeCommand ? head(AnswerKind::EffectModeAnswer, effectModeAnswerSize)
                                        : head(AnswerKind::Acknowledgement, AcknowledgementSize);
}

AnswerHead answerHead(const QByteArray &bytes)
{
    return answerHead(bytes.constData(), bytes.size());
}

bool carriesData(AnswerKind kind)
{
    return kind == AnswerKind::UploadBlock || kind == AnswerKind::EffectModeAnswer
        || kind == AnswerKind::UserModeUpload;
}

bool answersExpected(const QByteArray &expected, const QByteArray &answer)
{
    const AnswerHead expectedHead = answerHead(expected);
    const AnswerHead answerIs = answerHead(answer);
    if (expectedHead.kind == AnswerKind::UploadBlock)
        return answerIs.kind == AnswerKind::UploadBlock && answer.size() == expected.size()
            && answer.at(1) == expected.at(1);
    if (answerIs.kind == AnswerKind::UserModeUpload)
        return (answer.size() == answerIs.size || answer.size() == answerIs.shortSize)
            && answer.startsWith(expected);
    // Noise and unsettled starts have size 0, so such bytes are refused here even when expected is
    // empty.
    return answer.size() == answerIs.size && answer.startsWith(expected);
}

bool beginsExpected(const QByteArray &expected, const QByteArray &start)
{
    // What the expected bytes name of an answer: a block's first two, all of the others.
    const int named = answerHead(expected).kind == AnswerKind::UploadBlock ? 2 : int(expected.size());
    // Only the bytes both sides have are compared: for expected 35 82 02 05 and start 35 82, the
    // first two. An empty start therefore passes.
    const int compared = std::min(named, int(start.size()));
    return std::equal(start.begin(), start.begin() + compared, expected.begin());
}
