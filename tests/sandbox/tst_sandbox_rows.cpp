// Rows by name: every column list the sandbox reads its records with exists
// in the schema (each list's SELECT is prepared and run on the demo store),
// and a name outside a list is refused instead of read from another column.

#include "SandboxFixture.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"

#include <QSqlRecord>

#include <stdexcept>

using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

class TestSandboxRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.start()); }
    void everyColumnListExistsInTheSchema_data();
    void everyColumnListExistsInTheSchema();
    void unknownNameRefused();

private:
    SandboxFixture m_sandbox;
};

void TestSandboxRows::everyColumnListExistsInTheSchema_data()
{
    QTest::addColumn<int>("index");
    const auto& lists = RowColumns::all();
    // Orders, collections, statistics, inventory, access...: far more than a handful.
    QVERIFY2(lists.size() >= 40, qPrintable(QString::number(lists.size())));
    for (size_t i = 0; i < lists.size(); ++i)
        QTest::newRow(qPrintable(lists[i]->record())) << int(i);
}

void TestSandboxRows::everyColumnListExistsInTheSchema()
{
    QFETCH(int, index);
    const RowColumns& columns = *RowColumns::all().at(size_t(index));
    const QString sql = columns.select() + QStringLiteral(" LIMIT 0");
    // Parameters inside the list or the joins get NULL: only the names are checked.
    const QVariantList nulls(sql.count(u'?'), QVariant());
    try {
        QSqlQuery q = m_sandbox.store().exec(sql, nulls);
        // Every name of the list is what the query answers with ("p.*" lists aside).
        if (!columns.columns().join(u',').contains(u'*')) {
            for (int i = 0; i < columns.columns().size(); ++i)
                QCOMPARE(columns.indexOf(q.record().fieldName(i)), i);
        }
    } catch (const SandboxFault& f) {
        QFAIL(qPrintable(f.text() + QStringLiteral(": ") + sql));
    }
}

void TestSandboxRows::unknownNameRefused()
{
    const RowColumns columns("prueba", "empresas", {"NuEmpresa", "Nombre AS Razon"});
    QSqlQuery q = m_sandbox.store().exec(columns.select() + QStringLiteral(" WHERE NuEmpresa = 0"));
    const Row row(q, columns);
    QVERIFY(q.next());
    QCOMPARE(row.toInt(u"NuEmpresa"), 0);
    QVERIFY(!row.text(u"razon").isEmpty()); // names compare without case
    QVERIFY_THROWS_EXCEPTION(std::logic_error, row[u"Nombre"]);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, RowColumns("dos veces", "empresas", {"NuEmpresa", "e.NuEmpresa"}));
}

QTEST_GUILESS_MAIN(TestSandboxRows)
#include "tst_sandbox_rows.moc"
