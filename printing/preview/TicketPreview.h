#pragma once
// What an ESC/POS job would look like on the paper: text in the printer's
// two fonts (12x24 and 9x17 dots) with its sizes, bold and alignment, line
// spacing and feeds, Code 128 / Code 93 / Code 39 / EAN / UPC barcodes with
// their human-readable text, and QR symbols, on 58 or 80 mm paper at 8 dots
// per millimetre. Text bytes are read in the selected code page, PC437 until
// one is selected, as the printer would print them. Needs a QGuiApplication
// (fonts).

#include <QByteArray>
#include <QImage>

namespace korvel::printing {

struct PreviewPaper {
    int paperDots;     // the paper's width
    int printableDots; // what the head prints
};
// 80 mm: 640 / 576 dots; 58 mm (and anything below 70): 464 / 384 dots.
PreviewPaper previewPaper(int paperMm);

// The image is as tall as the ticket, at most kMaxPreviewHeight: the rest is
// cut and the paper ends in a dashed line. One byte per pixel (grey).
constexpr int kMaxPreviewHeight = 30000;

QImage renderTicketPreview(const QByteArray& escPosJob, int paperMm = 80);

} // namespace korvel::printing
