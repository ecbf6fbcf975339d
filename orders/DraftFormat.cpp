/*
 * Turns a TPedido into the two draft INI texts and parses them back. Writer appends sections and
 * key=value lines with CR LF breaks, encoding text through encodeIniValue and reals through the
 * given locale; headerText and linesText drive it in a fixed key order. IniSections parses a whole
 * file in one pass into lowercase section and key maps, and records the highest index of each
 * numbered-section prefix. Reader looks keys up in one section; readHeader and readLines catch
 * Unreadable to stop at the first bad real. Real values are written and read in the given locale,
 * so both sides need the same one.
 */
#include "orders/DraftFormat.h"

#include "shell/settings/IniText.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvel::draft {

namespace {

const QByteArray kBreak = QByteArrayLiteral("\r\n");

// The INI writer's number form: shortest general form, no group separators.
class Writer {
public:
    // The locale is copied with grouping turned off, so 1234.5 is written as "1234.5" (or "1234,5"
    // in a comma-decimal locale) and never with a thousands separator.
    explicit Writer(const QLocale& locale, qsizetype reserve) : m_locale(locale)
    {
        m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
        m_out.reserve(reserve);
    }

    // A negative index writes the bare name; section(kLinePrefix, 3) writes "[PedidoD3]".
    void section(QLatin1String name, int index = -1)
    {
        m_out += '[';
        m_out += QByteArrayView(name.data(), name.size());
        if (index >= 0)
            m_out += QByteArray::number(index);
        m_out += ']';
        m_out += kBreak;
    }
    void text(const char* key, const QString& value) { raw(key, encodeIniValue(value)); }
    void integer(const char* key, qint64 value) { raw(key, QByteArray::number(value)); }
    // Reader::boolean takes only the integer 1 as true, matching the "1" written here.
    void boolean(const char* key, bool value) { raw(key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0")); }
    void real(const char* key, double value)
    {
        // The shortest form is the fewest digits that read back to the same double, so 0.1 is
        // written as "0.1".
        raw(key, encodeIniValue(m_locale.toString(value, 'g', QLocale::FloatingPointShortest)));
    }
    void dateTime(const char* key, const QDateTime& value)
    {
        // An invalid date-time writes an empty value, which Reader::dateTime turns into its
        // fallback.
        text(key, value.isValid() ? value.toString(Qt::ISODateWithMs) : QString());
    }
    // Moving out leaves m_out empty; each use here calls take once, at the end.
    QByteArray take() { return std::move(m_out); }

private:
    void raw(const char* key, const QByteArray& value)
    {
        m_out += key;
        m_out += '=';
        m_out += value;
        m_out += kBreak;
    }

    QLocale m_locale;
    QByteArray m_out;
};

// A value that does not read as its type ends the reading.
struct Unreadable : std::runtime_error {
    Unreadable() : std::runtime_error("unreadable draft value") {}
};

class Reader {
public:
    Reader(const IniSections& ini, QString section, const QLocale& locale)
        : m_ini(ini), m_section(std::move(section)), m_locale(locale)
    {}
    // A missing key gives an empty text.
    QString text(const char* key) const { return value(key).value_or(QString()); }
    int integer(const char* key, int fallback = 0) const
    {
        const std::optional<QString> v = value(key);
        if (!v)
            return fallback;
        bool ok = false;
        // Base 10 only, after trimming; a missing key, "" or "12x" give the fallback, so integers
        // never end the reading.
        const int n = v->trimmed().toInt(&ok, 10);
        return ok ? n : fallback;
    }
    bool boolean(const char* key) const { return integer(key, 0) == 1; }
    double real(const char* key) const
    {
        // A missing key reads as "0", so only a present but unparsable number, including an empty
        // value, throws.
        const QString t = value(key).value_or(QStringLiteral("0"));
        bool ok = false;
        const double n = m_locale.toDouble(t.trimmed(), &ok);
        if (!ok)
            throw Unreadable();
        return n;
    }
    QDateTime dateTime(const char* key, const QDateTime& fallback) const
    {
        const std::optional<QString> v = value(key);
        if (!v)
            return fallback;
        const QDateTime t = QDateTime::fromString(v->trimmed(), Qt::ISODateWithMs);
        return t.isValid() ? t : fallback;
    }

private:
    // IniSections::value lowercases both names, so key case does not matter.
    std::optional<QString> value(const char* key) const { return m_ini.value(m_section, QString::fromLatin1(key)); }

    const IniSections& m_ini;
    QString m_section;
    QLocale m_locale;
};

inline bool isBlank(char c)
{
    // '\n' is not included because lines are split on it before trimming; the '\r' of a CR LF
    // break is removed here.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void trim(const char*& b, const char*& e)
{
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
}

QString lowerName(const char* b, const char* e)
{
    return QString::fromUtf8(b, e - b).toLower();
}

} // namespace

QByteArray headerText(const TPedido& order, const QString& saveId, const QLocale& locale,
                      const QList<CataloguePrice>& pricedOffline)
{
    const TCliente& c = order.Cliente;
    Writer w(locale, 1024);
    w.section(kHeaderSection);
    w.integer("NuClienteKorvel", c.NuClienteKorvel);
    w.integer("NuCliente", c.NuCliente);
    w.text("Nombre", c.Nombre);
    w.text("Comercial", c.Comercial);
    w.text("RFC", c.RFC);
    w.text("Calle", c.Calle);
    w.text("Numero", c.Numero);
    w.text("Interior", c.Interior);
    w.text("Colonia", c.Colonia);
    w.text("Ciudad", c.Ciudad);
    w.text("Estado", c.Estado);
    w.text("Pais", c.Pais);
    w.text("CP", c.CP);
    w.text("Email", c.Email);
    w.text("Telefono", c.Telefono);
    w.text("DomicilioEntrega", c.DomicilioEntrega);
    w.text("NuPrecio", c.NuPrecio);
    w.text("Extra1", c.Extra1);
    w.text("Extra2", c.Extra2);
    w.text("Extra3", c.Extra3);
    w.real("Saldo", c.Saldo);
    w.real("Limite", c.Limite);
    w.integer("NuTipoPago", c.NuTipoPago);
    // Only the date is kept, at midnight; an invalid date writes an empty value.
    w.dateTime("Fecha", order.Fecha.date.isValid() ? QDateTime(order.Fecha.date, QTime(0, 0)) : QDateTime());
    w.integer("NuPedido", order.NuPedido);
    w.integer("NuMoneda", order.NuMoneda);
    w.integer("Cont", qint64(order.ArrayDetalle.size()));
    // The key is left out when nothing was priced offline, so readHeader then reads an empty text
    // for it.
    if (!pricedOffline.isEmpty())
        w.text(kCataloguePricesKey.data(), cataloguePricesText(pricedOffline));
    w.text(kSaveKey.data(), saveId);
    return w.take();
}

QByteArray linesText(const TArrayDetalle& lines, const QString& saveId, const QLocale& locale)
{
    // The reserve assumes about 640 bytes per line plus 64 for the save section; it only sizes the
    // buffer.
    Writer w(locale, qsizetype(lines.size()) * 640 + 64);
    // The save section comes first so that DraftStore's linesId finds the id within the first 4096
    // bytes.
    w.section(kSaveSection);
    w.text(kSaveKey.data(), saveId);
    int i = 0;
    for (const TDetalle& d : lines) {
        // Sections are numbered from 0 in vector order, whatever the lines' NuDetalle values are.
        w.section(kLinePrefix, i++);
        w.integer("NuDetalle", d.NuDetalle);
        w.text("NuProducto", d.NuProducto);
        w.text("BarCode", d.BarCode);
        w.text("Producto", d.Producto);
        w.text("Observacion", d.Observacion);
        w.real("Cantidad", d.Cantidad);
        w.real("Precio", d.Precio);
        w.real("Descuento", d.Descuento);
        w.real("TasaIVA", d.TasaIVA);
        w.real("TasaIEPS", d.TasaIEPS);
        w.real("SubTotal", d.SubTotal);
        w.real("IVA", d.IVA);
        w.real("IEPS", d.IEPS);
        w.real("TOTAL", d.Total);
        w.real("PreOri", d.PreOri);
        w.text("Esp1", d.Esp1);
        w.text("Esp2", d.Esp2);
        w.text("Esp3", d.Esp3);
        w.text("Esp4", d.Esp4);
        w.text("Esp5", d.Esp5);
        w.text("Esp6", d.Esp6);
        w.boolean("UsarMultiUnidad", d.UsarMultiUnidad);
        w.integer("VNuMedida", d.VNuMedida);
        w.real("VUnidades", d.VUnidades);
        w.text("Unidad", d.Unidad);
        w.text("REQ_AUTH", d.REQ_AUTH);
        w.real("PrecioPacto", d.PrecioPacto);
    }
    return w.take();
}

IniSections::IniSections(const QByteArray& data)
{
    const char* p = data.constData();
    const char* const end = p + data.size();
    // This three-byte prefix is skipped so that it does not become part of the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        p += 3;
    QHash<QString, QString>* current = nullptr; // keys of a header without "]" are nobody's
    while (p < end) {
        // Lines are split on '\n' alone; a last line without one runs to the end of the data.
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* next = nl ? nl + 1 : end;
        const char* s = p;
        const char* e = nl ? nl : end;
        trim(s, e);
        p = next;
        // After trimming, empty lines and lines starting with ';' or '#' are skipped.
        if (s == e || *s == ';' || *s == '#')
            continue;
        if (*s == '[') {
            // current is cleared before the ']' check, so the keys after a header such as
            // "[PedidoC" are dropped instead of joining the previous section.
            current = nullptr;
            const char* close = static_cast<const char*>(std::memchr(s + 1, ']', size_t(e - s - 1)));
            if (!close)
                continue;
            const char* nb = s + 1;
            const char* ne = close;
            trim(nb, ne);
            const QString name = lowerName(nb, ne);
            // operator[] creates the section even when it gets no keys; a repeated header reuses
            // the same map, and its earlier keys keep priority.
            current = &m_sections[name];
            // Line sections are numbered: remember the highest number of each prefix.
            qsizetype digits = 0;
            while (digits < name.size() && name.at(name.size() - 1 - digits).isDigit())
                ++digits;
            // At most nine digits, so toInt cannot overflow, and a name made only of digits has no
            // prefix; "pedidod12" records 12 under "pedidod".
            if (digits > 0 && digits <= 9 && digits < name.size()) {
                const QString prefix = name.left(name.size() - digits);
                const int n = name.right(digits).toInt();
                const auto it = m_highest.find(prefix);
                if (it == m_highest.end())
                    m_highest.insert(prefix, n);
                else if (n > *it)
                    *it = n;
            }
            continue;
        }
        if (!current)
            continue;
        const char* eq = static_cast<const char*>(std::memchr(s, '=', size_t(e - s)));
        if (!eq)
            continue;
        const char* kb = s;
        const char* ke = eq;
        trim(kb, ke);
        const QString key = lowerName(kb, ke);
        // The first occurrence of a key wins; later duplicates, even in a repeated section, are
        // ignored.
        if (current->contains(key))
            continue;
        // A value that decodeIniValue rejects is not stored, so a later occurrence of the same key
        // can still be taken.
        if (std::optional<QString> v = decodeIniValue(eq + 1, e))
            current->insert(key, *v);
    }
}

std::optional<QString> IniSections::value(const QString& section, const QString& key) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return std::nullopt;
    const auto k = s->constFind(key.toLower());
    if (k == s->constEnd())
        return std::nullopt;
    return *k;
}

bool IniSections::hasSection(const QString& section) const
{
    return m_sections.contains(section.toLower());
}

DraftHeader readHeader(const IniSections& ini, const QLocale& locale, const QDateTime& now)
{
    DraftHeader h;
    // now stays the date when Fecha is missing or invalid, or when an unreadable real ends the
    // reading first.
    h.fecha = now;
    const Reader r(ini, kHeaderSection, locale);
    TCliente& c = h.cliente;
    try {
        c.NuClienteKorvel = r.integer("NuClienteKorvel");
        c.NuCliente = r.integer("NuCliente");
        c.Nombre = r.text("Nombre");
        c.Comercial = r.text("Comercial");
        c.RFC = r.text("RFC");
        c.Calle = r.text("Calle");
        c.Numero = r.text("Numero");
        c.Interior = r.text("Interior");
        c.Colonia = r.text("Colonia");
        c.Ciudad = r.text("Ciudad");
        c.Estado = r.text("Estado");
        c.Pais = r.text("Pais");
        c.CP = r.text("CP");
        c.Email = r.text("Email");
        c.Telefono = r.text("Telefono");
        c.DomicilioEntrega = r.text("DomicilioEntrega");
        c.NuPrecio = r.text("NuPrecio");
        c.Extra1 = r.text("Extra1");
        c.Extra2 = r.text("Extra2");
        c.Extra3 = r.text("Extra3");
        c.Saldo = r.real("Saldo");
        c.Limite = r.real("Limite");
        c.NuTipoPago = r.integer("NuTipoPago");
        h.fecha = r.dateTime("Fecha", now);
        h.nuPedido = r.integer("NuPedido");
        h.nuMoneda = r.integer("NuMoneda");
        h.count = r.integer("Cont");
    } catch (const Unreadable&) {}
    // The save id and the catalogue prices are read outside the try, so they are taken even after
    // the reading stopped.
    h.saveId = r.text(kSaveKey.data());
    h.pricedOffline = cataloguePricesFromText(r.text(kCataloguePricesKey.data()));
    return h;
}

TArrayDetalle readLines(const IniSections& ini, int count, const QLocale& locale)
{
    TArrayDetalle lines;
    // Sections that are not there cannot hold a line: a huge "Cont" costs nothing.
    const int last = std::min({count - 1, ini.highestIndex(kLinePrefix), kMaxLines - 1});
    if (last >= 0)
        lines.reserve(size_t(last + 1));
    for (int i = 0; i <= last; ++i) {
        const Reader r(ini, kLinePrefix + QString::number(i), locale);
        // A gap in the numbering or a line with an empty Producto is skipped, not treated as the
        // end.
        if (r.text("Producto").isEmpty())
            continue;
        TDetalle d;
        try {
            d.NuDetalle = r.integer("NuDetalle");
            d.NuProducto = r.text("NuProducto");
            d.BarCode = r.text("BarCode");
            d.Producto = r.text("Producto");
            d.Observacion = r.text("Observacion");
            d.Cantidad = r.real("Cantidad");
            d.Precio = r.real("Precio");
            d.Descuento = r.real("Descuento");
            d.TasaIVA = r.real("TasaIVA");
            d.TasaIEPS = r.real("TasaIEPS");
            d.SubTotal = r.real("SubTotal");
            d.IVA = r.real("IVA");
            d.IEPS = r.real("IEPS");
            d.Total = r.real("TOTAL");
            d.PreOri = r.real("PreOri");
            d.Esp1 = r.text("Esp1");
            d.Esp2 = r.text("Esp2");
            d.Esp3 = r.text("Esp3");
            d.Esp4 = r.text("Esp4");
            d.Esp5 = r.text("Esp5");
            d.Esp6 = r.text("Esp6");
            d.UsarMultiUnidad = r.boolean("UsarMultiUnidad");
            d.VNuMedida = r.integer("VNuMedida");
            d.VUnidades = r.real("VUnidades");
            d.Unidad = r.text("Unidad");
            d.REQ_AUTH = r.text("REQ_AUTH");
            d.PrecioPacto = r.real("PrecioPacto");
        } catch (const Unreadable&) {
            // An unreadable real drops this line and every later one; the lines already read are
            // kept.
            break;
        }
        lines.push_back(std::move(d));
    }
    return lines;
}

} // namespace korvel::draft
