// --catalogue N: the demo catalogue grown to N products, the same N giving
// the same products, with the demo's variety; the whole catalogue and the
// whole client directory for a phone that keeps them, every other search
// still bounded.

#include "SandboxFixture.h"

#include <QSet>
#include <QTest>

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

namespace {

// Larger than the 500 that bounded searches return, so a capped answer can be told apart from a
// whole one.
constexpr int kProducts = 1500;

// With the bare "@" key filter the answer is the whole catalogue (checked against kProducts). A
// fault gives an empty list.
TListaProducto everyProduct(SandboxFixture& sandbox)
{
    ops::ListaProducto_ConsultaXClave::Request rq;
    rq.User = QStringLiteral("demo");
    rq.Pass = QStringLiteral("demo");
    rq.Filtro = QStringLiteral("@");
    const auto a = sandbox.call<ops::ListaProducto_ConsultaXClave>(rq);
    return a.response ? a.response->result : TListaProducto();
}

} // namespace

class TestSandboxCatalogue : public QObject {
    Q_OBJECT

private slots:
    void grownCatalogueIsTheSameEveryTime()
    {
        SandboxOptions options;
        options.catalogueSize = kProducts;
        // Each fixture has its own temporary folder, so the two stores are grown independently.
        // Equal answers show that the same N yields the same products.
        SandboxFixture first, second;
        QVERIFY(first.start(options));
        QVERIFY(second.start(options));
        const TListaProducto a = everyProduct(first);
        QCOMPARE(a.Count, kProducts);
        QCOMPARE(a.ArrayProducto.size(), std::size_t(kProducts));
        QVERIFY(a == everyProduct(second));

        // Grown once: starting again over the same store adds nothing.
        QVERIFY(first.start(options));
        QCOMPARE(first.scalar(QStringLiteral("SELECT COUNT(*) FROM productos")).toInt(), kProducts);

        QSet<QString> keys, codes;
        QSet<int> states, currencies;
        int packages = 0, ieps = 0, tasa2 = 0, withoutStock = 0;
        for (const TProducto& p : a.ArrayProducto) {
            keys.insert(p.ID);
            // Barcodes are unique across the whole catalogue. Empty slots are skipped.
            for (const QString& c : {p.Barcode1, p.Barcode2, p.Barcode3, p.Barcode4, p.Barcode5})
                if (!c.isEmpty()) {
                    QVERIFY2(!codes.contains(c), qPrintable(c));
                    codes.insert(c);
                }
            states.insert(p.NuEstado);
            currencies.insert(p.NuMoneda);
            packages += p.UXC2 > 1 ? 1 : 0;
            ieps += p.TasaIEPS > 0 ? 1 : 0;
            tasa2 += p.Tasa2 > 0 ? 1 : 0;
            withoutStock += p.Existencia == 0 ? 1 : 0;
            // Prices never rise from list 01 to list 20.
            QVERIFY(p.Precio01 >= p.Precio20);
        }
        QCOMPARE(keys.size(), kProducts);
        QCOMPARE(states, (QSet<int>{0, 1, 2, 3}));
        QCOMPARE(currencies, (QSet<int>{1, 2}));
        // More than a quarter of the products are sold in packages of more than one unit.
        QVERIFY(packages > kProducts / 4);
        QVERIFY(ieps > 0 && tasa2 > 0 && withoutStock > 0);
    }

    void wholeDirectoryButOtherSearchesBounded()
    {
        SandboxOptions options;
        options.catalogueSize = kProducts;
        SandboxFixture sandbox;
        QVERIFY(sandbox.start(options));
        ops::ListaProducto_ConsultaXClave::Request key;
        key.User = QStringLiteral("demo");
        key.Pass = QStringLiteral("demo");
        key.Filtro = QStringLiteral("@K");
        // Searching by key with "@K" is capped at 500, although 1500 products exist.
        QCOMPARE(sandbox.call<ops::ListaProducto_ConsultaXClave>(key).response->result.Count, 500);
        ops::ListaProducto_Consulta::Request words;
        words.User = key.User;
        words.Pass = key.Pass;
        words.Filtro = QStringLiteral("@");
        // The word search with the bare "@" is capped at 500 as well, unlike the key search.
        QCOMPARE(sandbox.call<ops::ListaProducto_Consulta>(words).response->result.Count, 500);

        ops::ListaCliente_Consulta::Request clients;
        clients.User = key.User;
        clients.Pass = key.Pass;
        clients.Field = 1;
        // "%%" matches every client, and the answer must equal the directory count of company 0.
        // Any other pattern such as "%A%" stays within 500.
        clients.Value = QStringLiteral("%%");
        const int all = sandbox.scalar(QStringLiteral("SELECT COUNT(*) FROM clientes WHERE NuEmpresa = 0")).toInt();
        QCOMPARE(sandbox.call<ops::ListaCliente_Consulta>(clients).response->result.Count, all);
        clients.Value = QStringLiteral("%A%");
        QVERIFY(sandbox.call<ops::ListaCliente_Consulta>(clients).response->result.Count <= 500);
    }
};

QTEST_GUILESS_MAIN(TestSandboxCatalogue)
#include "tst_sandbox_catalogue.moc"
