/*
 * Builds a sandbox server on a new database inside a temporary directory and fills it with two
 * companies and their warehouses, users, units, products, stock and clients, all in one store
 * transaction. start() has to run first: server(), store(), scalar() and call() all reach through
 * the server it creates. call() turns a typed request into the SOAP bytes the server handles and
 * decodes the reply into the operation's response type. It returns an Answer holding either that
 * response or the fault text.
 */
#pragma once
// A sandbox on a fresh store with a small company of its own (90, with a
// second one, 91, to be refused), so the figures of the order tests do not
// depend on the demo data. Calls go through the server's SOAP handling.

#include "server/SandboxServer.h"
#include "service/Ikorvel.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace korvel::sandbox::testing {

// Outcome of one call. response is set when the reply decodes; otherwise fault holds the message
// of the ServiceError thrown while decoding.
template <class Op>
struct Answer {
    std::optional<typename Op::Response> response; // empty after a fault
    QString fault;
};

// Login names of the fixture.
inline const QString kUser = QStringLiteral("90@prueba");      // every module
// The tests below expect -1 from every operation this login lacks.
inline const QString kLimited = QStringLiteral("90@limitado"); // no orders, deliveries or review
inline const QString kOther = QStringLiteral("91@otra");       // another company
inline const QString kPass = QStringLiteral("clave");

// Pays on credit (NuTipoPago 2) with 30 days, so its PPD sales fall due 30 days after the sale.
constexpr int kCliente = 90001; // credit client with a delivery address
// Has no delivery address, so an invoice for it is written but not put on the road.
constexpr int kClienteSinDomicilio = 90002;
constexpr int kClienteNuevo = 90003; // without any movement
constexpr int kClienteOtra = 91001;  // of company 91
// Warehouse of company 90, and the only one holding stock of TST-1 and TST-2.
constexpr int kAlmacen = 9001;

class OrdersFixture {
public:
    // Opens orders.db in the temporary directory with reset set, then seeds the fixture. On
    // failure it logs the server's error, seeds nothing and returns false.
    bool start()
    {
        SandboxOptions options;
        options.database = m_dir.filePath(QStringLiteral("orders.db"));
        options.reset = true;
        m_server = std::make_unique<SandboxServer>(options);
        QString error;
        if (!m_server->start(&error)) {
            qWarning("sandbox did not start: %s", qPrintable(error));
            return false;
        }
        addCompanies();
        return true;
    }

    SandboxServer& server() { return *m_server; }
    Store& store() { return m_server->sandbox().store(); }
    // Runs one query on the server's store and returns its single value.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return store().scalar(sql, values); }

    // The request reaches the server's SOAP handler directly, with no network, and the status the
    // handler reports is not looked at.
    template <class Op>
    Answer<Op> call(const typename Op::Request& rq)
    {
        Answer<Op> a;
        int status = 0;
        const QByteArray reply = m_server->handleSoap(soap::encodeRequest(Op::info(), &rq), &status);
        // Decoded into a local first, so a decoding error leaves response empty.
        typename Op::Response rs;
        try {
            soap::decodeResponse(reply, Op::info(), &rs);
            a.response = rs;
        } catch (const ServiceError& e) {
            a.fault = e.message();
        }
        return a;
    }

private:
    // Runs SQL given as UTF-8 text against the store, with positional values for its ? marks.
    void exec(const char* sql, const QVariantList& values = {}) { store().exec(QString::fromUtf8(sql), values); }

    void addCompanies()
    {
        // Everything goes in one store transaction, so the fixture rows are written together.
        store().transaction([&] {
            // IVA on price + IEPS (option 2), 18.50 pesos per dollar.
            exec("INSERT INTO empresas (NuEmpresa, Suc, Nombre, Comercial, RFC, Domicilio, OP_IEPS_SOBRE_IVA,"
                 " TC_VentaCredito, TC_CobranzaCredito, LugarExpedicion, RegimenFiscal)"
                 " VALUES (90, 90, 'Ferretería de Prueba S.A. de C.V.', 'Ferre Prueba', 'FPR010101AA1',"
                 " 'Blvd. López Mateos 100, León, Gto.', 2, 18.5, 18.4, '37000', '601')");
            // Company 91 gets just a name and RFC; the refusal tests only need it to exist with
            // its own warehouse, user and client.
            exec("INSERT INTO empresas (NuEmpresa, Suc, Nombre, RFC) VALUES (91, 91, 'Otra Empresa', 'OEM010101AA2')");
            exec("INSERT INTO almacenes (NuAlmacen, NuEmpresa, Nombre) VALUES (9001, 90, 'Matriz Prueba'),"
                 " (9101, 91, 'Otra Matriz')");
            // Twenty T's, bound below to the first and third users, grant every module to the
            // full-access logins.
            const QString all(20, QLatin1Char('T'));
            exec("INSERT INTO usuarios (NuUser, NuEmpresa, Login, Pass, Nombre, NuAlmacen, Modulos) VALUES"
                 " (9001, 90, 'prueba', 'clave', 'Vendedor de Prueba', 9001, ?),"
                 " (9002, 90, 'limitado', 'clave', 'Usuario Limitado', 9001, 'TTTFTTTTTFTFTTTTTTTT'),"
                 " (9101, 91, 'otra', 'clave', 'Vendedor Otra', 9101, ?)",
                 {all, all});
            // OR IGNORE keeps an existing row with the same key instead of failing the whole
            // transaction.
            exec("INSERT OR IGNORE INTO categorias (NuCategoria, Descripcion) VALUES (9001, 'Prueba')");
            exec("INSERT OR IGNORE INTO unidades (NuUnidadMedida, Nombre, ClaveUnidad) VALUES (9001, 'Pieza', 'H87'),"
                 " (9002, 'Caja', 'XBX')");
            // TST-1 sells by the piece or by the box of 12 (UXC2) at 100 and 90, with 8% IEPS.
            // TST-BLQ, with NuEstado 2, is the product refused as blocked. TST-146 has a single
            // price, 146.51.
            exec("INSERT INTO productos (ID, Descripcion, ClaveProdServ, NuCategoria, NuUnidadMedida, NuUnidadMedida2,"
                 " Unidad, Unidad2, UXC2, Barcode1, Barcode2, Precio01, Precio02, Costo, TasaIVA, TasaIEPS, NuEstado)"
                 " VALUES ('TST-1', 'MARTILLO UÑA CURVA 16 OZ', '27111602', 9001, 9001, 9002, 'Pieza', 'Caja', 12,"
                 " '7500000000011', '7500000000028', 100, 90, 60, 16, 8, 0),"
                 " ('TST-2', 'CLAVO 2 PULGADAS', '31161700', 9001, 9001, 0, 'Pieza', '', 1, '7500000000035', '',"
                 " 10, 9, 5, 16, 0, 0),"
                 " ('TST-BLQ', 'PRODUCTO BLOQUEADO', '', 9001, 9001, 0, 'Pieza', '', 1, '', '', 10, 9, 5, 16, 0, 2),"
                 " ('TST-146', 'TALADRO 1/2 PULGADA 600 W', '27112700', 9001, 9001, 0, 'Pieza', '', 1, '', '',"
                 " 146.51, 0, 90, 16, 0, 0)");
            // Only TST-1 and TST-2 have stock, and only in warehouse 9001.
            exec("INSERT INTO existencias (NuAlmacen, ID, Existencia) VALUES (9001, 'TST-1', 100), (9001, 'TST-2', "
                 "1000)");
            exec(
                "INSERT INTO clientes (NuClienteKorvel, NuEmpresa, Nombre, RFC, Calle, Numero, Colonia, Ciudad, Estado,"
                " CP, DomicilioEntrega, NuTipoPago, DiasCredito, Limite, Latitud, Longitud) VALUES"
                " (90001, 90, 'Construcciones del Bajío', 'CBA020202BB1', 'Av. Juárez', '12', 'Centro', 'León',"
                " 'Guanajuato', '37000', 'Av. Juárez 12, Centro, León', 2, 30, 100000, 21.12, -101.68),"
                " (90002, 90, 'Mostrador Sin Domicilio', '', '', '', '', '', '', '', '', 1, 0, 0, 0, 0),"
                " (90003, 90, 'Cliente Nuevo', '', 'Calle 5', '1', '', 'León', '', '', '', 1, 0, 0, 0, 0)");
            exec("INSERT INTO clientes (NuClienteKorvel, NuEmpresa, Nombre, Calle) VALUES (91001, 91, 'Cliente Otra', "
                 "'Calle 1')");
        });
    }

    // Declared before m_server. Members are destroyed in reverse order, so the server goes before
    // the directory that holds its database is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<SandboxServer> m_server;
};

} // namespace korvel::sandbox::testing
