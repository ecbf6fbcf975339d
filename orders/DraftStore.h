#pragma once
// The draft of a new order in the documents folder: the marker "Pedido.dat"
// (the draft exists while it does), the header "ZFKorvelPed.ini" and the
// lines "ZFKorvelDet.ini".
//
// Each file is written whole and atomically (a temporary file, flushed, then
// renamed). The header and the lines must also agree with each other: a save
// killed at any instant must leave the previous draft or the new one, never
// the header of one with the lines of the other. So a save goes:
//   1. the new lines to "ZFKorvelDetNuevo.ini", tagged with a new save id;
//   2. the header, tagged with the same id: from here on the new draft counts;
//   3. "ZFKorvelDetNuevo.ini" renamed over "ZFKorvelDet.ini";
//   4. the marker.
// A reader takes the lines file whose id matches the header's: after a kill
// between 2 and 3 that is the pending one, which the next save moves into
// place first. A draft without ids (written key by key) is read as it is.
//
// Safe to use from a worker thread; calls are serialised.

#include "IkorvelRecords.h"
#include "orders/DraftFormat.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QString>

#include <optional>

namespace korvel {

class DraftStore {
public:
    static constexpr int kMarkerBytes = 9264;

    explicit DraftStore(QString folder, const QLocale& locale = QLocale());

    // A write that failed: "Error 100" (header), "Error 101" (marker) or
    // "Error 102" (lines), with the system's text.
    struct Problem {
        QString title;
        QString text;
    };
    // Writes the draft of `order`. After a failure the previous draft stays.
    QList<Problem> save(const TPedido& order, const QList<CataloguePrice>& pricedOffline = {});

    // The marker exists.
    bool exists() const;
    // Deletes the marker; failures are ignored.
    void removeMarker();

    struct Loaded {
        draft::DraftHeader header;
        TArrayDetalle lines; // as stored: the caller recomputes their amounts
    };
    // The draft, or nothing without the marker.
    std::optional<Loaded> load(const QDateTime& now) const;

    QString headerPath() const;
    QString linesPath() const;
    QString pendingLinesPath() const;
    QString markerPath() const;

private:
    QString path(const QString& name) const;
    // Finishes a save that was killed after its header was written.
    void settle();
    QString newSaveId();

    QString m_folder;
    QLocale m_locale;
    mutable QMutex m_mutex;
    bool m_settled = false;
    quint64 m_counter = 0;
};

} // namespace korvel
