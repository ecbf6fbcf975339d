#pragma once
// One job as built by a layout: every byte it sends, in order, plus the two
// marks the link needs while writing it.

#include <QByteArray>
#include <QList>

namespace korvel::printing {

struct PrintJob {
    // [begin, end) of a part whose write error ends that part only (the
    // sections of the fiscal-document ticket); elsewhere an error ends the job.
    struct Section {
        qsizetype begin = 0;
        qsizetype end = 0;
        friend bool operator==(const Section&, const Section&) = default;
    };

    QByteArray bytes;
    // Offsets at which the link is closed and opened again when
    // "Reconectar impresora en recibos" is on (`ReAbrirImpresora`).
    QList<qsizetype> reopenPoints;
    QList<Section> sections;

    bool isEmpty() const { return bytes.isEmpty(); }
};

} // namespace korvel::printing
