#include "answerwalk.h"

#include "data/alldata.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"

namespace {
constexpr int effectModeAnswerSize = AcknowledgementSize + EffectParamCount;
// Not known yet: the bytes read so far do not tell what begins there.
constexpr int untold = 0;

bool isUserModeUpload(const QByteArray &bytes)
{
    return bytes.size() > 2 && bytes.at(0) == AnswerMark[0] && bytes.at(1) == AnswerMark[1]
        && quint8(bytes.at(2)) == ModuleModeRecall;
}

// The length of what begins at bytes[0]: an answer, or one byte of FF or noise. A
// user-mode upload counts its longer size until a silence says otherwise.
int lengthAtStart(const QByteArray &bytes)
{
    const int size = bytes.size();
    const auto byte = [&](int i) { return quint8(bytes.at(i)); };
    if (bytes.at(0) == UploadBlockMark) {
        if (size < 2)
            return untold;
        const int k = byte(1);
        return k >= 1 && k <= UploadBlockCount ? uploadBlockLength(k) : 1;
    }
    if (bytes.at(0) != AnswerMark[0])
        return 1;
    if (size < 2)
        return untold;
    if (bytes.at(1) != AnswerMark[1])
        return 1;
    if (size < 3)
        return untold;
    const int module = byte(2);
    if (module == ModuleModeRecall)
        return UserModeUploadSize;
    if (module != ModuleEffect)
        return AcknowledgementSize;
    if (size < 4)
        return untold;
    return byte(3) == EffectModeCommand ? effectModeAnswerSize : AcknowledgementSize;
}
} // namespace

void AnswerWalk::reset()
{
    pending.clear();
}

bool AnswerWalk::inProgress() const
{
    return !pending.isEmpty();
}

QList<QByteArray> AnswerWalk::read(const QByteArray &bytes)
{
    pending += bytes;
    QList<QByteArray> answers;
    walk(answers);
    return answers;
}

QList<QByteArray> AnswerWalk::lineSilent()
{
    QList<QByteArray> answers;
    while (isUserModeUpload(pending) && pending.size() >= ShortUserModeUploadSize) {
        answers.append(pending.left(ShortUserModeUploadSize));
        pending.remove(0, ShortUserModeUploadSize);
        walk(answers);
    }
    pending.clear();
    return answers;
}

void AnswerWalk::walk(QList<QByteArray> &answers)
{
    int at = 0;
    while (at < pending.size()) {
        const QByteArray rest = QByteArray::fromRawData(pending.constData() + at, pending.size() - at);
        const int length = lengthAtStart(rest);
        if (length == untold || length > rest.size())
            break;
        if (length > 1)
            answers.append(pending.mid(at, length));
        at += length;
    }
    pending.remove(0, at);
}
