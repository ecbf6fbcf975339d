// Building an order ticket of 500 lines (ESC/POS) and "printing" it to the
// file sink through the printer link (its own thread, 512-byte chunks with
// flow control), compared with a plain QByteArray append of the same text
// and one write of it to a file. Medians of the runs.
//
//   bench-print-order-ticket [lines] [runs]

#include "printing/commands/TicketJob.h"
#include "printing/layouts/OrderTicket.h"
#include "printing/link/PrinterConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;
using namespace korvel::printing;

namespace {

// Quantities cycle 1 to 7, prices are 10.5 + i and the order total is the sum of subtotals; line i
// = 3 has quantity 4, price 13.5 and subtotal 54.
TPedido order(int lines)
{
    TPedido o;
    o.NuPedido = 10482;
    o.NuPaso = 1;
    o.FormaPago = QStringLiteral("03");
    o.MetodoPago = QStringLiteral("PUE");
    o.Cliente.Nombre = QStringLiteral("FERRETERÍA LA ÚNICA");
    o.Cliente.RFC = QStringLiteral("FLU900101XY2");
    for (int i = 0; i < lines; ++i) {
        TDetalle d;
        d.Cantidad = 1 + i % 7;
        d.Unidad = QStringLiteral("PZA");
        d.Precio = 10.5 + i;
        d.SubTotal = d.Cantidad * d.Precio;
        d.Producto = QStringLiteral("Llave ajustable cromada %1\" mango de vinil, acero forjado").arg(i);
        o.Total += d.SubTotal;
        o.ArrayDetalle.push_back(d);
    }
    o.Count = lines;
    return o;
}

// The fixed clock and Spanish (Mexico) locale give every build the same input, so run times
// compare the same work.
TicketContext context()
{
    TicketContext c;
    c.companyName = QStringLiteral("DISTRIBUIDORA DEL NORTE SA DE CV");
    c.tradeName = QStringLiteral("Korvel Norte");
    c.companyRfc = QStringLiteral("DNO010101AB1");
    c.companyAddress = QStringLiteral("Av. Constitución 1500, Centro, Monterrey, N.L.");
    c.userName = QStringLiteral("vendedor1");
    c.now = QDateTime(QDate(2024, 5, 14), QTime(16, 45, 9));
    c.locale = QLocale(QLocale::Spanish, QLocale::Mexico);
    return c;
}

// A new module and TicketJob are made on every call, so their setup is part of each timed build;
// take() hands the finished job back.
PrintJob buildTicket(const TPedido& o, const TicketContext& c)
{
    PrinterModule module;
    TicketJob job(module);
    ImprimirPedido(job, o, QStringLiteral("PEDIDO"), c);
    return job.take();
}

// The same text without any command: each line's texts appended.
QByteArray plainText(const TPedido& o)
{
    QByteArray text;
    for (const TDetalle& d : o.ArrayDetalle) {
        text.append(QByteArray::number(d.Cantidad) + ' ' + d.Unidad.toUtf8() + "  X  $ "
                    + QByteArray::number(d.Precio, 'f', 2) + ' ' + QByteArray::number(d.SubTotal, 'f', 2) + '\n');
        text.append(d.Producto.toUtf8() + '\n');
    }
    return text;
}

// Middle element of a sorted copy; main keeps runs at least 3, so the vector is never empty here.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(3, atoi(argv[2])) : 21;
    const TPedido o = order(lines);
    const TicketContext c = context();
    QTemporaryDir dir;

    // The connection is opened once and the nested loop waits for connectFinished, so no timed
    // print includes connecting to the file sink.
    PrinterConnection connection;
    {
        QEventLoop loop;
        QObject::connect(&connection, &PrinterConnection::connectFinished, &loop, &QEventLoop::quit);
        connection.connectTo(filePrinter(dir.filePath(QStringLiteral("printer.bin"))));
        loop.exec();
    }

    std::vector<double> build, print, plain, plainWrite;
    qsizetype jobBytes = 0;
    qsizetype textBytes = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        PrintJob job = buildTicket(o, c);
        build.push_back(t.nsecsElapsed() / 1e3);
        jobBytes = job.bytes.size();

        t.restart();
        // A second job is built inside this timing, so the "build + print" row covers building as
        // well as sending.
        job = buildTicket(o, c);
        QEventLoop loop;
        bool ok = false;
        // The loop ends when jobFinished arrives, and ok keeps the outcome; a failed print stops
        // the bench with exit code 1.
        QObject::connect(&connection, &PrinterConnection::jobFinished, &loop, [&](quint64, const JobOutcome& outcome) {
            ok = outcome.ok;
            loop.quit();
        });
        connection.print(job, false);
        loop.exec();
        print.push_back(t.nsecsElapsed() / 1e3);
        if (!ok) {
            std::fprintf(stderr, "printing failed\n");
            return 1;
        }

        t.restart();
        const QByteArray text = plainText(o);
        plain.push_back(t.nsecsElapsed() / 1e3);
        textBytes = text.size();

        t.restart();
        // The text is built again inside this timing, so "plain + one write" pairs with "build +
        // print" in what it covers.
        const QByteArray again = plainText(o);
        QFile f(dir.filePath(QStringLiteral("plain.bin")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(again);
            f.close();
        }
        plainWrite.push_back(t.nsecsElapsed() / 1e3);
    }

    std::printf("order ticket of %d lines, %d runs (medians)\n", lines, runs);
    std::printf("  build job           %9.0f us  %lld bytes\n", median(build), qlonglong(jobBytes));
    std::printf("  plain text append   %9.0f us  %lld bytes\n", median(plain), qlonglong(textBytes));
    std::printf("  build + print       %9.0f us  (file sink, %lld chunks)\n", median(print),
                qlonglong((jobBytes + PrinterConnection::kChunkBytes - 1) / PrinterConnection::kChunkBytes));
    std::printf("  plain + one write   %9.0f us\n", median(plainWrite));
    // Both ratios compare medians in microseconds; a value above 1 means the ticket path takes
    // longer than the plain one.
    std::printf("ratio build / plain append:        %.2f\n", median(build) / median(plain));
    std::printf("ratio build+print / plain+write:   %.2f\n", median(print) / median(plainWrite));
    return 0;
}
