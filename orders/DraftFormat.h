#pragma once
// The text of the two draft files: "ZFKorvelPed.ini" (section "PedidoC", the
// order header) and "ZFKorvelDet.ini" (sections "PedidoD0", "PedidoD1"... one
// per line), with exactly the keys, order and value forms of the per-key
// INI writer, so a draft written either way reads back either way. Each file
// is built whole in memory and written once.
//
// Both files also carry the key "Guardado" (in "PedidoC" and in the section
// "Guardado" of the lines file): the same value in both means they belong to
// the same save. Readers that do not know it ignore it.

#include "IkorvelRecords.h"
#include "offline/CataloguePrices.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

namespace korvel {

namespace draft {

inline constexpr QLatin1String kHeaderSection{"PedidoC"};
inline constexpr QLatin1String kLinePrefix{"PedidoD"};
inline constexpr QLatin1String kSaveKey{"Guardado"};
inline constexpr QLatin1String kSaveSection{"Guardado"};
// In "PedidoC", only while some line was priced from the local catalogue.
inline constexpr QLatin1String kCataloguePricesKey{"PreciosCatalogo"};

// The largest draft read back: lines and file size. A longer one is cut there.
inline constexpr int kMaxLines = 20000;
inline constexpr qint64 kMaxFileBytes = 64 << 20;

// The whole header file for `order`, its lines counted by "Cont".
QByteArray headerText(const TPedido& order, const QString& saveId, const QLocale& locale,
                      const QList<CataloguePrice>& pricedOffline = {});
// The whole lines file for `order`.
QByteArray linesText(const TArrayDetalle& lines, const QString& saveId, const QLocale& locale);

// An INI text read in one pass, with the lookup rules of the INI reader:
// names compared without regard to case, the first occurrence of a key in
// any section of that name wins, lines not understood are skipped.
class IniSections {
public:
    explicit IniSections(const QByteArray& data);
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    // The highest n of the sections named prefix + n, or -1.
    int highestIndex(const QString& prefix) const { return m_highest.value(prefix.toLower(), -1); }

private:
    QHash<QString, QHash<QString, QString>> m_sections;
    QHash<QString, int> m_highest;
};

// The header as read back: every read uses its default; a value that does
// not read ends the reading, keeping what was read before it.
struct DraftHeader {
    TCliente cliente;
    QDateTime fecha;
    int nuPedido = 0;
    int nuMoneda = 0;
    int count = 0;
    QString saveId;
    QList<CataloguePrice> pricedOffline;
};

DraftHeader readHeader(const IniSections& ini, const QLocale& locale, const QDateTime& now);

// The lines of positions 0 to count - 1 as stored (amounts not recomputed);
// a position whose "Producto" is empty is skipped; a value that does not
// read ends the reading, keeping the lines read before it.
TArrayDetalle readLines(const IniSections& ini, int count, const QLocale& locale);

} // namespace draft

} // namespace korvel
