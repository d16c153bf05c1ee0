// Arbitrary bytes into every upload parser and into the file reader. The bytes are
// viewed in place, not copied, so a read past their end lands in AddressSanitizer's
// red zone. A file image that is taken must come back unchanged from allDataToBytes,
// apart from the filler and the user mode, which a recall keeps.
#include "data/alldata.h"
#include "data/parameterimage.h"
#include "data/uploadlayouts.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

void checkFileImage(const QByteArray &input)
{
    const int mode = currentMode;
    QByteArray buffer = input;
    if (!bytesToAllData(buffer)) {
        if (input.size() >= ParameterFileSize)
            std::abort();
        return;
    }
    if (buffer != input.mid(ParameterFileSize))
        std::abort();
    QByteArray expected = input.left(ParameterFileSize);
    const struct
    {
        int from;
        int to;
    } fillers[] = { { 41, 54 }, { 86, 88 }, { 194, 234 } };
    for (const auto &f : fillers) {
        for (int i = f.from; i < f.to; ++i)
            expected[i] = '\0';
    }
    expected[235] = char(mode);
    if (allDataToBytes() != expected)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessage), true);
    Q_UNUSED(quiet);
    if (size > 1u << 20)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));

    for (int k = 0; k <= UploadBlockCount + 1; ++k)
        readUploadBlock(k, input);
    readUserModeUpload(input);
    checkFileImage(input);
    // Whatever the parsers stored must encode without fault.
    buildFullDownload();
    return 0;
}
