/*
 * Turns any picture into packed 8-bit grey no larger than kMaxDecodeSide, can blur it lightly, and
 * hands it to a ZBar image scanner set up for a fixed list of symbologies. decode runs
 * greyForDecoding once, then calls scan on the smoothed picture, the sharp picture or both,
 * depending on the passes asked for. scan packs the rows, wraps them in a ZBar image and copies
 * out each symbol's type name and text. The constructor creates the one scanner and the destructor
 * frees it; every scan call reuses it.
 */
#include "scanning/BarcodeDecoder.h"

#include <QPainter>

#include <zbar.h>

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

// Passed as both X and Y density, so ZBar reads only every second column and every second row.
constexpr int kScanLineStep = 2;

constexpr zbar::zbar_symbol_type_t kSymbologies[] = {
    zbar::ZBAR_EAN13,  zbar::ZBAR_EAN8,   zbar::ZBAR_UPCA,   zbar::ZBAR_CODE128,
    zbar::ZBAR_CODE39, zbar::ZBAR_CODE93, zbar::ZBAR_QRCODE,
};

// Example: 4000x3000 gives factor min(1, 0.512, 0.683) = 0.512, so the result is 2048x1536. The
// max with 1 stops a very thin side from rounding to 0; for example, 10000x1 becomes 2048x1.
QSize boundedSize(QSize size)
{
    const double factor =
        std::min({1.0, double(kMaxDecodeSide) / size.width(), double(kMaxDecodeSide) / size.height()});
    // The factor is capped at 1, so a small picture is never scaled up.
    if (factor >= 1.0)
        return size;
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

} // namespace

QImage greyForDecoding(const QImage& picture)
{
    // decode takes the null image this returns to mean there are no codes.
    if (picture.isNull())
        return {};
    QImage grey;
    if (picture.hasAlphaChannel()) {
        // A code saved on a transparent background: on white, as it would be
        // printed; turned to grey directly, transparent pixels would be black.
        QImage flat(picture.size(), QImage::Format_RGB32);
        if (flat.isNull())
            return {};
        flat.fill(Qt::white);
        QPainter painter(&flat);
        // The default source-over drawing blends partly transparent pixels with the white fill.
        painter.drawImage(0, 0, picture);
        painter.end();
        grey = flat.convertToFormat(QImage::Format_Grayscale8);
    } else {
        grey = picture.format() == QImage::Format_Grayscale8 ? picture
                                                             : picture.convertToFormat(QImage::Format_Grayscale8);
    }
    if (grey.isNull())
        return {};
    const QSize target = boundedSize(grey.size());
    // Scales only when boundedSize has shrunk the size, so a 1280x720 frame is not resampled.
    if (target != grey.size())
        grey = grey.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey;
}

QImage smoothedGrey(const QImage& grey)
{
    const int width = grey.width();
    const int height = grey.height();
    // Other formats pass through unchanged, and so does anything under 3 pixels on a side, because
    // the kernel needs a neighbour on each side.
    if (grey.format() != QImage::Format_Grayscale8 || width < 3 || height < 3)
        return grey;
    // Rows first into `across`, then columns into `out`; the border keeps its pixels.
    QImage across(width, height, QImage::Format_Grayscale8);
    QImage out(width, height, QImage::Format_Grayscale8);
    if (across.isNull() || out.isNull())
        return grey;
    for (int y = 0; y < height; ++y) {
        const uchar* s = grey.constScanLine(y);
        uchar* d = across.scanLine(y);
        d[0] = s[0];
        d[width - 1] = s[width - 1];
        for (int x = 1; x < width - 1; ++x)
            d[x] = uchar((s[x - 1] + 2 * s[x] + s[x + 1] + 2) >> 2);
    }
    // The top and bottom rows get only the horizontal blur.
    std::copy_n(across.constScanLine(0), width, out.scanLine(0));
    std::copy_n(across.constScanLine(height - 1), width, out.scanLine(height - 1));
    for (int y = 1; y < height - 1; ++y) {
        const uchar* above = across.constScanLine(y - 1);
        const uchar* row = across.constScanLine(y);
        const uchar* below = across.constScanLine(y + 1);
        uchar* d = out.scanLine(y);
        for (int x = 0; x < width; ++x)
            d[x] = uchar((above[x] + 2 * row[x] + below[x] + 2) >> 2);
    }
    return out;
}

BarcodeDecoder::BarcodeDecoder() : m_scanner(zbar::zbar_image_scanner_create())
{
    // Only the symbologies the business uses: fewer false reads on camera noise,
    // and ZBar's other decoders (DataBar, PDF417...) never see untrusted pictures.
    zbar::zbar_image_scanner_set_config(m_scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    // ZBAR_NONE with enable 0 has already turned every decoder off, so only the symbologies listed
    // here read anything.
    for (auto symbology : kSymbologies)
        zbar::zbar_image_scanner_set_config(m_scanner, symbology, zbar::ZBAR_CFG_ENABLE, 1);
    // Every other row and column: bars and QR finder patterns span many lines,
    // and the search takes half the time.
    zbar::zbar_image_scanner_set_config(m_scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_X_DENSITY, kScanLineStep);
    zbar::zbar_image_scanner_set_config(m_scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_Y_DENSITY, kScanLineStep);
}

BarcodeDecoder::~BarcodeDecoder()
{
    zbar::zbar_image_scanner_destroy(m_scanner);
}

QList<DecodedCode> BarcodeDecoder::decode(const QImage& picture, DecodePasses passes)
{
    const QImage grey = greyForDecoding(picture);
    if (grey.isNull())
        return {};
    QList<DecodedCode> codes;
    // The passes value is tested bit by bit, so Both (3) runs both passes. The sharp pass runs
    // only when the smoothed pass found nothing or was not asked for.
    if (int(passes) & int(DecodePasses::Smoothed))
        codes = scan(smoothedGrey(grey));
    if (codes.isEmpty() && (int(passes) & int(DecodePasses::Sharp)))
        codes = scan(grey);
    return codes;
}

QList<DecodedCode> BarcodeDecoder::scan(const QImage& grey)
{
    // ZBar wants rows packed without the padding QImage keeps at the end of each line.
    const int width = grey.width();
    const int height = grey.height();
    QByteArray packed;
    const uchar* pixels = grey.constBits();
    // QImage pads each row to a multiple of 4 bytes. For example, a width of 1001 gives 1004 bytes
    // per line, so the rows are copied into a tight buffer.
    if (grey.bytesPerLine() != width) {
        packed.resize(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            std::copy_n(grey.constScanLine(y), width, packed.data() + qsizetype(y) * width);
        pixels = reinterpret_cast<const uchar*>(packed.constData());
    }

    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(width), unsigned(height));
    // With a null cleanup handler, ZBar only borrows the pixels. They stay owned by grey or by
    // packed, and both outlive the image, which is destroyed before return.
    zbar::zbar_image_set_data(image, pixels, qsizetype(width) * height, nullptr);

    QList<DecodedCode> codes;
    // A result above zero means at least one symbol was found; zero and negative results leave the
    // list empty.
    if (zbar::zbar_scan_image(m_scanner, image) > 0) {
        for (auto* symbol = zbar::zbar_image_first_symbol(image); symbol; symbol = zbar::zbar_symbol_next(symbol)) {
            const unsigned length = zbar::zbar_symbol_get_data_length(symbol);
            // Symbols with empty text or text longer than kMaxCodeText are skipped; the others are
            // still kept.
            if (length == 0 || length > unsigned(kMaxCodeText))
                continue;
            // The type name is read as Latin-1 and the symbol's bytes as UTF-8, and both are
            // copied into QStrings before the image is destroyed.
            codes.append({QString::fromLatin1(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(symbol))),
                          QString::fromUtf8(zbar::zbar_symbol_get_data(symbol), qsizetype(length))});
        }
    }
    zbar::zbar_image_destroy(image);
    return codes;
}

} // namespace korvel
