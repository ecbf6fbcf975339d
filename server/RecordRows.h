#pragma once
// Rows read by column name, never by position.
// - RowColumns: the columns one record of the sandbox reads, listed once; the
//   SELECT is built from the list and every value is read back by its name
//   (the alias after " AS ", else the column name). Every list registers
//   itself, so one test checks that all of them exist in the schema.
// - Row: the current row of a query made from a column list, by name; a name
//   the list does not hold throws (a programming error the tests catch).
// - recordFromRow: a service record filled from the current row: each column
//   whose name is a field of the record (case-insensitive) goes into that
//   field, converted by the field's kind; other columns and fields are left
//   alone. Select with `AS <Field>` where a column's name differs.

#include "service/RecordInfo.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace korvel::sandbox {

class RowColumns {
public:
    // `record` names the list in test reports; `from` is the FROM clause
    // (tables and joins, no parameters); `columns` the SELECT list.
    RowColumns(const char* record, const char* from, std::initializer_list<const char*> columns);
    RowColumns(const char* record, const char* from, const QStringList& columns);
    ~RowColumns();
    RowColumns(const RowColumns&) = delete;
    RowColumns& operator=(const RowColumns&) = delete;

    // "SELECT <columns> FROM <from>"; conditions and order are appended by the caller.
    QString select() const;
    // The position of a column in the list by its name (case-insensitive), or -1.
    int indexOf(QStringView name) const;

    const QString& record() const { return m_record; }
    const QString& from() const { return m_from; }
    const QStringList& columns() const { return m_columns; }

    // Every list the sandbox declares.
    static const std::vector<const RowColumns*>& all();

private:
    void index();

    QString m_record;
    QString m_from;
    QStringList m_columns;
    QHash<QString, int> m_positions; // lower-case name -> position
};

// "Unidad" for 1, "Unidad2".."Unidad5" for 2 to 5: columns of a product's unit levels.
QString numbered(QStringView base, int level);

class Row {
public:
    Row(const QSqlQuery& query, const RowColumns& columns) : m_query(query), m_columns(columns) {}

    // The value of a column of the current row; throws std::logic_error for a
    // name the column list does not hold.
    QVariant operator[](QStringView name) const;
    int toInt(QStringView name) const { return (*this)[name].toInt(); }
    double toDouble(QStringView name) const { return (*this)[name].toDouble(); }
    QString text(QStringView name) const { return (*this)[name].toString(); }

private:
    const QSqlQuery& m_query;
    const RowColumns& m_columns;
};

void fillFromRow(const QSqlQuery& query, const RecordInfo& info, void* record);

template <class T>
T recordFromRow(const QSqlQuery& query)
{
    T record;
    fillFromRow(query, T::info(), &record);
    return record;
}

} // namespace korvel::sandbox
