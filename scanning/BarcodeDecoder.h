#pragma once
// Reads the barcodes and QR codes in a picture with ZBar: EAN-13, EAN-8, UPC-A,
// Code 128, Code 39, Code 93 and QR. A decoder is not thread-safe; each thread
// that decodes keeps its own.

#include <QImage>
#include <QList>
#include <QString>

namespace zbar {
struct zbar_image_scanner_s;
}

namespace korvel {

// One code found in a picture: ZBar's type name ("EAN-13", "QR-Code"...) and its text.
struct DecodedCode {
    QString symbology;
    QString text;
    friend bool operator==(const DecodedCode&, const DecodedCode&) = default;
};

// The longest side, in pixels, of what is handed to ZBar; larger pictures are
// scaled down first. A 1280x720 camera frame is decoded at full size.
inline constexpr int kMaxDecodeSide = 2048;
// Decoded texts longer than this are not codes this program reads (a QR code holds at most 7089 characters).
inline constexpr int kMaxCodeText = 8192;

// How a picture is searched. ZBar reads each scan line as it is, so sensor
// noise breaks 1-D codes whose whole width must read cleanly (Code 128, 39,
// 93): a light blur first removes it, and the search is faster for it. The
// blur also merges the modules of a small QR code, which the sharp picture reads.
enum class DecodePasses {
    Smoothed = 1,
    Sharp = 2,
    Both = 3, // smoothed, then sharp when the smoothed picture held no code
};

class BarcodeDecoder {
public:
    BarcodeDecoder();
    ~BarcodeDecoder();
    BarcodeDecoder(const BarcodeDecoder&) = delete;
    BarcodeDecoder& operator=(const BarcodeDecoder&) = delete;

    // Every code found, in ZBar's order; empty for a null picture or one without codes.
    // Any format and size is accepted: colour is turned to grey and a picture
    // larger than kMaxDecodeSide is scaled down.
    QList<DecodedCode> decode(const QImage& picture, DecodePasses passes = DecodePasses::Both);

private:
    QList<DecodedCode> scan(const QImage& grey);

    zbar::zbar_image_scanner_s* m_scanner;
};

// The picture as packed 8-bit grey no larger than kMaxDecodeSide on either side
// (smooth scaling keeps thin bars readable); a null image for a null picture.
QImage greyForDecoding(const QImage& picture);

// A grey picture blurred with the 3x3 binomial kernel (1 2 1) x (1 2 1) / 16.
QImage smoothedGrey(const QImage& grey);

} // namespace korvel
