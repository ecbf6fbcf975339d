/*
 * Gives each record field a value chosen from a shared counter, so fields, nested records and
 * array elements all differ, and fills the same way each run. Values cycle through fixed tables by
 * the counter modulo the table size. Arrays are emptied from depth 3 onward so self-nesting types
 * end, and list records get a Count that matches their array. A second fill with the same filler
 * continues the counter and gives different values.
 */
#pragma once
// Fills any contract record with distinct, awkward, non-empty values by
// walking its descriptor, so codec tests cover every field of every type.

#include "service/RecordInfo.h"
#include "service/XsdTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvel::testing {

class RecordFiller {
public:
    explicit RecordFiller(int arrayLength = 2) : m_arrayLength(arrayLength) {}

    // For list records, Count is filled like any int, then overwritten with the array's real
    // length so the two agree.
    void fill(const RecordInfo& info, void* record, int depth = 0)
    {
        for (const FieldInfo& f : info.fieldList())
            fillField(f, f.member(record), depth);
        if (info.isList()) {
            const FieldInfo& a = info.fields[info.arrayField];
            *static_cast<qint32*>(info.fields[info.countField].member(record)) =
                qint32(a.element->vectorSize(a.member(record)));
        }
    }

private:
    void fillField(const FieldInfo& f, void* m, int depth)
    {
        const int n = ++m_counter;
        switch (f.kind) {
        // Every third value is large and negative: n = 3 gives -3000009, n = 4 gives 28.
        case FieldKind::Int: *static_cast<qint32*>(m) = (n % 3 == 0) ? -n * 1000003 : n * 7; break;
        case FieldKind::Double: {
            static const double values[] = {1234.5678, -0.001, 1e-300, 1.7976931348623157e308, 0.1 + 0.2, -42.0, 3.0};
            // Finite, the largest double included: answers never carry INF or NaN.
            const double v = values[n % 7];
            *static_cast<double*>(m) = v > 1e300 ? v : v * (1 + n % 5);
            break;
        }
        case FieldKind::Boolean: *static_cast<bool*>(m) = true; break;
        case FieldKind::String: {
            static const char* const values[] = {"  espacios al inicio y al final  ",
                                                 "Tornillo & tuerca <3/8\"> 'acero'",
                                                 "Ñandú café Peña",
                                                 "línea 1\r\nlínea 2\nlínea 3\r",
                                                 "tab\there",
                                                 "#;= no es comentario",
                                                 "emoji \xF0\x9F\x98\x80"};
            *static_cast<QString*>(m) = QString::fromUtf8(values[n % 7]) + QString::number(n);
            break;
        }
        case FieldKind::Char: *static_cast<QChar*>(m) = (n % 2) ? QChar(u'ñ') : QChar(u'A'); break;
        case FieldKind::DateTime: *static_cast<XsDateTime*>(m) = dateTime(n); break;
        case FieldKind::Date:
            *static_cast<XsDate*>(m) =
                XsDate{QDate(2024, 1 + n % 12, 1 + n % 28), (n % 2) ? XsZone::offset(-6 * 3600) : XsZone::none()};
            break;
        case FieldKind::Time:
            *static_cast<XsTime*>(m) = XsTime{QTime(n % 24, n % 60, (n * 7) % 60, (n % 2) ? 250 : 0),
                                              (n % 3 == 0) ? XsZone::utc() : XsZone::none()};
            break;
        case FieldKind::DateTimeObject: *static_cast<std::optional<XsDateTime>*>(m) = dateTime(n); break;
        case FieldKind::Bytes: {
            QByteArray b;
            // Lengths run from 40 to 48 bytes; n = 5 gives 45.
            for (int i = 0; i < 40 + n % 9; ++i)
                b.append(char((i * 37 + n) & 0xFF));
            *static_cast<QByteArray*>(m) = b;
            break;
        }
        case FieldKind::Record: fill(*f.element, m, depth + 1); break;
        case FieldKind::Array:
            // Records at depth 0 to 2 get m_arrayLength elements, deeper ones get none, and each
            // element is filled one level deeper.
            f.element->vectorResize(m, depth < 3 ? std::size_t(m_arrayLength) : 0);
            for (std::size_t i = 0; i < f.element->vectorSize(m); ++i)
                fill(*f.element, f.element->vectorAt(m, i), depth + 1);
            break;
        }
    }

    // Milliseconds are multiples of 125, and the zone cycles over none, UTC, -06:00 and +05:30.
    static XsDateTime dateTime(int n)
    {
        const XsZone zones[] = {XsZone::none(), XsZone::utc(), XsZone::offset(-6 * 3600),
                                XsZone::offset(5 * 3600 + 1800)};
        return XsDateTime{QDate(2023 + n % 3, 1 + n % 12, 1 + n % 28),
                          QTime(n % 24, (n * 3) % 60, n % 60, (n % 4) * 125), zones[n % 4]};
    }

    int m_arrayLength;
    int m_counter = 0;
};

} // namespace korvel::testing
