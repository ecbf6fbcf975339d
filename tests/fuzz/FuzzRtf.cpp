// libFuzzer target for the technical sheet reader: any bytes from the
// service must end in HTML within the output limit, without a crash, a
// hang or a sanitizer report.

#include "history/RtfReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace korvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));

    // As an .rtf file holds it, and as the service's text (UTF-8 on the wire).
    const RtfLimits defaults;
    if (rtfToHtml(data, defaults).size() > defaults.maxOutput + 1024)
        std::abort();
    if (technicalSheetHtml(QString::fromUtf8(data), defaults).size() > defaults.maxOutput + 1024)
        std::abort();

    // Tight limits reach the truncation and depth paths with small inputs.
    RtfLimits tight;
    tight.maxInput = 4096;
    tight.maxOutput = 512;
    tight.maxDepth = 4;
    if (rtfToHtml(data, tight).size() > tight.maxOutput + 1024)
        std::abort();
    return 0;
}
