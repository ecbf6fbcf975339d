/*
 * Backs named column lists and row access. Each RowColumns maps lower-cased read-back names to
 * SELECT positions. It adds itself to a process-wide registry once its names are checked and
 * removes itself on destruction, and all() returns that registry. Row looks names up through that
 * map and reads the query's current row by position, throwing on unknown names. fillFromRow
 * matches each result column's name against the record's fields and converts the value by field
 * kind.
 */
#include "server/RecordRows.h"

#include "service/XsdTypes.h"

#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace korvel::sandbox {
namespace {

// A function-local static is built on first use, so lists defined as globals in other files can
// register during static initialization whatever their order.
std::vector<const RowColumns*>& registry()
{
    static std::vector<const RowColumns*> lists;
    return lists;
}

// The name a column of a SELECT list is read back by: its alias, else the
// name after the table prefix.
QString nameOf(const QString& column)
{
    // The last " AS " wins, in any case: "p.Nombre as Descripcion" reads back as Descripcion.
    // Without an alias "p.Clave" gives Clave, and a name with no dot stays whole because
    // lastIndexOf returns -1.
    const qsizetype as = column.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
    if (as >= 0)
        return column.mid(as + 4).trimmed();
    const QString bare = column.trimmed();
    return bare.mid(bare.lastIndexOf(QLatin1Char('.')) + 1);
}

// Parses the column's text form; an empty or unparsable value yields a default-constructed T
// instead of failing.
template <class T>
T calendar(const QVariant& v)
{
    const QByteArray text = v.toString().toLatin1();
    return T::parse(std::string_view(text.constData(), std::size_t(text.size()))).value_or(T{});
}

} // namespace

RowColumns::RowColumns(const char* record, const char* from, std::initializer_list<const char*> columns)
    : m_record(QString::fromUtf8(record)), m_from(QString::fromUtf8(from))
{
    for (const char* c : columns)
        m_columns.append(QString::fromUtf8(c));
    index();
}

RowColumns::RowColumns(const char* record, const char* from, const QStringList& columns)
    : m_record(QString::fromUtf8(record)), m_from(QString::fromUtf8(from)), m_columns(columns)
{
    index();
}

RowColumns::~RowColumns()
{
    auto& lists = registry();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void RowColumns::index()
{
    // Names clash case-insensitively, so "Clave" and "p.CLAVE" in one list throw; a list registers
    // only once all its names are unique.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString name = nameOf(m_columns[i]).toLower();
        if (m_positions.contains(name))
            throw std::logic_error("column named twice in " + m_record.toStdString() + ": " + name.toStdString());
        m_positions.insert(name, i);
    }
    registry().push_back(this);
}

QString RowColumns::select() const
{
    return QStringLiteral("SELECT ") + m_columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_from;
}

int RowColumns::indexOf(QStringView name) const
{
    return m_positions.value(name.toString().toLower(), -1);
}

const std::vector<const RowColumns*>& RowColumns::all()
{
    return registry();
}

QString numbered(QStringView base, int level)
{
    return level == 1 ? base.toString() : base.toString() + QString::number(level);
}

QVariant Row::operator[](QStringView name) const
{
    const int i = m_columns.indexOf(name);
    if (i < 0)
        throw std::logic_error("no column " + name.toString().toStdString() + " in "
                               + m_columns.record().toStdString());
    return m_query.value(i);
}

void fillFromRow(const QSqlQuery& query, const RecordInfo& info, void* record)
{
    const QSqlRecord columns = query.record();
    for (int c = 0; c < columns.count(); ++c) {
        const QByteArray name = columns.fieldName(c).toLatin1();
        // Columns that name no field are skipped; fields no column names keep whatever the record
        // held.
        const int index = info.fieldIndex(std::string_view(name.constData(), std::size_t(name.size())));
        if (index < 0)
            continue;
        const FieldInfo& f = info.fields[index];
        void* m = f.member(record);
        const QVariant v = query.value(c);
        switch (f.kind) {
        case FieldKind::Int: *static_cast<qint32*>(m) = v.toInt(); break;
        case FieldKind::Double: *static_cast<double*>(m) = v.toDouble(); break;
        // Booleans are read as integers, so any non-zero value is true.
        case FieldKind::Boolean: *static_cast<bool*>(m) = v.toInt() != 0; break;
        case FieldKind::String: *static_cast<QString*>(m) = v.toString(); break;
        case FieldKind::Char: {
            // An empty text gives a null QChar; otherwise only the first character is kept.
            const QString s = v.toString();
            *static_cast<QChar*>(m) = s.isEmpty() ? QChar() : s.front();
            break;
        }
        case FieldKind::DateTime: *static_cast<XsDateTime*>(m) = calendar<XsDateTime>(v); break;
        case FieldKind::Date: *static_cast<XsDate*>(m) = calendar<XsDate>(v); break;
        case FieldKind::Time: *static_cast<XsTime*>(m) = calendar<XsTime>(v); break;
        // A null parse result becomes an empty optional rather than a null date-time.
        case FieldKind::DateTimeObject: {
            const XsDateTime dt = calendar<XsDateTime>(v);
            *static_cast<std::optional<XsDateTime>*>(m) = dt.isNull() ? std::nullopt : std::optional<XsDateTime>(dt);
            break;
        }
        case FieldKind::Bytes: *static_cast<QByteArray*>(m) = v.toByteArray(); break;
        case FieldKind::Record:
        case FieldKind::Array: break; // not columns
        }
    }
}

} // namespace korvel::sandbox
