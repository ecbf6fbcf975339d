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
    friend bool operator==(const DecodedCode &, const DecodedCode &) = default;
};

// The longest side, in pixels, of what is handed to ZBar; larger pictures are
// scaled down first. A 1280x720 camera frame is decoded at full size.
inline constexpr int kMaxDecodeSide = 2048;
// Decoded texts longer than this are not codes this program reads (a QR code holds at most 7089 characters).
inline constexpr int kMaxCodeText = 8192;

class BarcodeDecoder
{
public:
    BarcodeDecoder();
    ~BarcodeDecoder();
    BarcodeDecoder(const BarcodeDecoder &) = delete;
    BarcodeDecoder &operator=(const BarcodeDecoder &) = delete;

    // Every code found, in ZBar's order; empty for a null picture or one without codes.
    // Any format and size is accepted: colour is turned to grey and a picture
    // larger than kMaxDecodeSide is scaled down.
    QList<DecodedCode> decode(const QImage &picture);

private:
    zbar::zbar_image_scanner_s *m_scanner;
};

// The picture as packed 8-bit grey no larger than kMaxDecodeSide on either side
// (smooth scaling keeps thin bars readable); a null image for a null picture.
QImage greyForDecoding(const QImage &picture);

} // namespace korvel
