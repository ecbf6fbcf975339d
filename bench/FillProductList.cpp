// Filling the product list with 5,000 products (row texts, detail lines with
// the prices worked out), against a plain loop that only copies the 5,000
// descriptions, measured in the same run. Prints medians and their ratio.

#include "products/ProductListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;

namespace {

// Builds a catalogue whose fields cycle with the index: description and model repeat every 24
// products, IEPS 8 falls on every 7th, currency 2 on every 11th and state 3 on every 13th. For
// example, index 0 gets all three, and index 7 gets IEPS 8 with a description ending "15 OZ".
TListaProducto catalogue(int count)
{
    TListaProducto list;
    list.ArrayProducto.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        TProducto p;
        p.ID = QString::number(10000 + i);
        p.Descripcion = QStringLiteral("MARTILLO UÑA CURVA MANGO FIBRA DE VIDRIO %1 OZ").arg(8 + i % 24);
        p.Fabricante = QStringLiteral("Truper");
        p.Modelo = QStringLiteral("MOF-%1OZ").arg(8 + i % 24);
        p.Detalle = QStringLiteral("Garantía de por vida");
        p.Categoria = QStringLiteral("HERRAMIENTA MANUAL");
        p.Unidad = QStringLiteral("Pieza");
        // The index is zero-padded to five digits, so i = 42 gives the suffix 00042.
        p.Barcode1 = QStringLiteral("75012000%1").arg(i, 5, 10, QLatin1Char('0'));
        p.Existencia = 100 + i % 400;
        p.Precio01 = 189 + i % 50;
        p.Precio02 = 180 + i % 50;
        p.TasaIVA = 16;
        p.TasaIEPS = i % 7 == 0 ? 8 : 0;
        p.NuMoneda = i % 11 == 0 ? 2 : 1;
        p.NuEstado = i % 13 == 0 ? 3 : 0;
        list.ArrayProducto.push_back(p);
    }
    list.Count = count;
    return list;
}

// Takes the middle of a sorted copy; with an even count this is the upper middle, e.g. index 2 of
// 4. kRuns is 31, so here it is the true median.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const TListaProducto products = catalogue(5000);
    PricingContext context;
    context.letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    context.tax.tcVenta = 18.5;
    context.tax.iepsSobreIva = 1;
    context.tax.folioTruperLinea = 1;

    constexpr int kRuns = 31;
    std::vector<double> fill, copy;
    // One model is refilled on every run, so each fill after the first replaces rows already
    // there.
    ProductListModel model;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        model.fill(products, ProductSearchKind::Descripcion, QString(), context);
        fill.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        QStringList descriptions;
        descriptions.reserve(5000);
        for (const TProducto& p : products.ArrayProducto)
            descriptions << p.Descripcion;
        copy.push_back(double(t.nsecsElapsed()) / 1e6);
        // A fill that does not produce one row per product with an empty search text ends the
        // bench with exit code 1, before any timing is printed.
        if (descriptions.size() != model.rowCount())
            return 1;
    }
    const double f = median(fill), c = median(copy);
    // The ratio is fill over copy: e.g. 40 ms against 0.5 ms prints 80.0.
    std::printf("product list, 5000 products: fill %.2f ms (median of %d), plain copy of the descriptions %.3f ms, "
                "ratio %.1f\n",
                f, kRuns, c, f / c);
    return 0;
}
