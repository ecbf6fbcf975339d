// Saving the draft of a 500-line order: the draft store (each file built in
// memory and written once, atomically) against the key-by-key method (one
// INI call per value, each reading and rewriting its file atomically), both
// into the same kind of folder in the same run. Medians of the runs. Then the
// order screen's way: a change handed to the draft writer's thread, timed on
// the window's side (against writing it there) and until it is on disk, and
// a burst of changes coalesced.
//
//   bench-draft-save [lines] [runs] [key-by-key runs]

#include "KeyByKeyDraft.h"
#include "orders/DraftAutosave.h"
#include "orders/DraftStore.h"
#include "orders/OrderMath.h"
#include "util/ByteFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;

namespace {

TPedido order(int lines)
{
    TPedido o;
    o.NuMoneda = 1;
    o.Fecha.date = QDate(2024, 5, 14);
    TCliente& c = o.Cliente;
    c.NuClienteKorvel = 10482;
    c.Nombre = QStringLiteral("FERRETERÍA LA ÚNICA DEL BAJÍO");
    c.RFC = QStringLiteral("FLU900101XY2");
    c.Calle = QStringLiteral("Blvd. Adolfo López Mateos 2817 Ote.");
    c.Colonia = QStringLiteral("Jardines de Jerez");
    c.Ciudad = QStringLiteral("León");
    c.Estado = QStringLiteral("Guanajuato");
    c.Email = QStringLiteral("compras@launica.example");
    c.NuPrecio = QStringLiteral("B");
    c.NuTipoPago = 2;
    for (int i = 0; i < lines; ++i) {
        TDetalle d;
        d.NuDetalle = i + 1;
        d.NuProducto = QStringLiteral("TRU-%1").arg(10000 + i);
        d.Producto = QStringLiteral("LLAVE AJUSTABLE CROMADA %1\" MANGO DE VINIL TRUPER PRO").arg(6 + i % 12);
        d.Cantidad = 1 + i % 7;
        d.Precio = 187.35 + i;
        d.TasaIVA = 16;
        d.SubTotal = d.Cantidad * d.Precio;
        d.IVA = d.SubTotal * 0.16;
        d.Total = d.SubTotal + d.IVA;
        d.Unidad = QStringLiteral("PZA");
        d.VNuMedida = 1;
        d.VUnidades = 1;
        o.ArrayDetalle.push_back(d);
    }
    o.Count = lines;
    return o;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 25;
    // One key-by-key save of 500 lines takes minutes (15,529 whole-file rewrites).
    const int keyRuns = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    const TPedido o = order(lines);

    QTemporaryDir dir;
    DraftStore store(dir.path());
    store.save(o); // the files exist afterwards, as in the app after the first save
    std::vector<double> whole;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!store.save(o).isEmpty()) {
            std::fprintf(stderr, "the draft could not be saved\n");
            return 1;
        }
        whole.push_back(t.nsecsElapsed() / 1e6);
    }
    const qint64 bytes = QFileInfo(store.headerPath()).size() + QFileInfo(store.linesPath()).size();

    std::vector<double> perKey;
    for (int i = 0; i < keyRuns; ++i) {
        QTemporaryDir fresh(dir.filePath(QStringLiteral("key-XXXXXX")));
        QElapsedTimer t;
        t.start();
        testing::writeKeyByKey(o, fresh.path(), QLocale(), {});
        writeBytes(fresh.filePath(QStringLiteral("Pedido.dat")), QByteArray(DraftStore::kMarkerBytes, '\0'));
        perKey.push_back(t.nsecsElapsed() / 1e6);
        std::fprintf(stderr, "key by key, run %d: %.0f ms\n", i + 1, perKey.back());
    }

    // The order screen's redraw of the same order: every line's text and detail and the totals.
    std::vector<double> redraw;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QStringList rows;
        rows.reserve(lines * 2);
        for (const TDetalle& d : o.ArrayDetalle)
            rows << lineText(d, 0) << lineDetail(d);
        const OrderTotals totals = sumLines(o.ArrayDetalle);
        redraw.push_back(t.nsecsElapsed() / 1e6 + (totals.total < 0 ? 1 : 0));
    }

    // The draft writer behind the order screen.
    auto shared = std::make_shared<DraftStore>(dir.filePath(QStringLiteral("auto")));
    std::vector<double> handed;
    std::vector<double> onDisk;
    double burstMs = 0;
    int burstWrites = 0;
    constexpr int kBurst = 100;
    {
        DraftAutosave autosave(shared);
        autosave.save(o);
        autosave.waitIdle(60000);
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            autosave.save(o);
            handed.push_back(t.nsecsElapsed() / 1e6);
            autosave.waitIdle(60000);
            onDisk.push_back(t.nsecsElapsed() / 1e6);
        }
        const int before = autosave.written();
        QElapsedTimer t;
        t.start();
        TPedido changing = o;
        for (int i = 0; i < kBurst; ++i) {
            changing.ArrayDetalle[0].Cantidad = i + 1;
            autosave.save(changing);
        }
        autosave.waitIdle(60000);
        burstMs = t.nsecsElapsed() / 1e6;
        burstWrites = autosave.written() - before;
    }

    const double a = median(whole);
    const double b = median(perKey);
    std::printf("draft of %d lines (%lld bytes in two files)\n", lines, static_cast<long long>(bytes));
    std::printf("  whole files, atomic, with the save id: median %.2f ms of %d runs (fastest %.2f ms)\n", a, runs,
                *std::min_element(whole.begin(), whole.end()));
    std::printf("  key by key (%d INI calls):           median %.1f ms of %d runs\n", 29 + lines * 31, b, keyRuns);
    std::printf("  ratio: %.0fx faster\n", a > 0 ? b / a : 0.0);
    std::printf("the order screen's rows and totals of the same order: median %.2f ms\n", median(redraw));
    const double h = median(handed);
    std::printf("a change handed to the draft writer: median %.3f ms on the window's thread (%.0fx less than writing "
                "it there), on disk after median %.2f ms (slowest %.2f ms)\n",
                h, h > 0 ? a / h : 0.0, median(onDisk), *std::max_element(onDisk.begin(), onDisk.end()));
    std::printf("a burst of %d changes: %d writes, the last on disk after %.1f ms\n", kBurst, burstWrites, burstMs);
    return 0;
}
