// The documents sent to a client: file names from server numbers, the mail
// texts, the address handed to the map, the number handed to the dialer.

#include "orders/DocumentTexts.h"
#include "shell/Documents.h"

#include <QTest>

using namespace korvel;

class DocumentTextsTest : public QObject {
    Q_OBJECT

private slots:
    // The second argument picks the kind of document: 9 gives a quotation name and 1 an order
    // name, each followed by the server number.
    void fileNames()
    {
        QCOMPARE(orderPdfName(57, 9), QStringLiteral("Cotizacion_57.pdf"));
        QCOMPARE(orderPdfName(57, 1), QStringLiteral("Pedido_57.pdf"));
        QCOMPARE(orderPdfName(0, 0), QStringLiteral("Pedido_.pdf")); // "######" writes nothing for 0
        QCOMPARE(invoicePdfName(123), QStringLiteral("Factura_123.pdf"));
        QCOMPARE(agedBalancesPdfName(12), QStringLiteral("AntiguedadSaldos_12.pdf"));
        QCOMPARE(accountStatementPdfName(12, 2024), QStringLiteral("EstadoCuenta_12_2024.pdf"));
        // Negative numbers from a server stay inside the folder.
        QCOMPARE(safeFileName(orderPdfName(-5, 1)), QStringLiteral("Pedido_-5.pdf"));
    }

    void mailTexts()
    {
        QCOMPARE(mailSubject(MailDocument::AgedBalances), QStringLiteral("Antiguedad de Saldos"));
        // Lines of the body are split by a bare carriage return, with a blank line (two CRs) after
        // the greeting and after the sentence.
        QCOMPARE(mailBody(MailDocument::AccountStatement, QStringLiteral("Ferretería Ruiz"), QStringLiteral("demo"),
                          QStringLiteral("Distribuidora"), QStringLiteral("Korvel/Matriz")),
                 QStringLiteral("Hola Ferretería Ruiz\r\rLe estoy enviado el Estado de Cuenta\r\rAtte\rdemo\r"
                                "Distribuidora\rKorvel/Matriz"));
        // A leading 1@ is dropped, leaving the name the user typed, while a name whose @ follows
        // letters is kept whole.
        QCOMPARE(typedUserName(QStringLiteral("1@vendedor")), QStringLiteral("vendedor"));
        QCOMPARE(typedUserName(QStringLiteral("vendedor@casa")), QStringLiteral("vendedor@casa"));
    }

    void mapAddress_data()
    {
        QTest::addColumn<QString>("calle");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("colonia");
        QTest::addColumn<QString>("cp");
        QTest::addColumn<QString>("ciudad");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("text");
        // Words are joined by '+' and parts by ',+'. The Calle and Col. prefixes and the B.C.
        // after the city are dropped, and the empty country adds no trailing separator.
        QTest::newRow("mexicali") << "Calle Reforma"
                                  << "120"
                                  << "Col. Centro"
                                  << "21100"
                                  << "Mexicali B.C."
                                  << "Baja California"
                                  << ""
                                  << "Reforma+120,+Centro,+21100+Mexicali,+Baja+California";
        // Here the abbreviations are blanked rather than squeezed, so runs of '+' remain. FRACC.
        // and the B C after the city go, and the empty number, postal code and state add nothing.
        QTest::newRow("abbreviations") << "Av. Juárez No. 5"
                                       << ""
                                       << "FRACC. Las Flores"
                                       << ""
                                       << "Tijuana B C"
                                       << ""
                                       << "México"
                                       << "Av++Juárez+++5,+Las+Flores,+Tijuana,+México";
        // A street alone loses its leading # and gives just the street, with no separators for the
        // empty parts.
        QTest::newRow("only-street") << "#Hidalgo"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "Hidalgo"; // four single trims
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    }

    // Each row fills only the address fields of a default TCliente, so every other client field
    // stays empty.
    void mapAddress()
    {
        QFETCH(QString, calle);
        QFETCH(QString, numero);
        QFETCH(QString, colonia);
        QFETCH(QString, cp);
        QFETCH(QString, ciudad);
        QFETCH(QString, estado);
        QFETCH(QString, pais);
        QFETCH(QString, text);
        TCliente c;
        c.Calle = calle;
        c.Numero = numero;
        c.Colonia = colonia;
        c.CP = cp;
        c.Ciudad = ciudad;
        c.Estado = estado;
        c.Pais = pais;
        QCOMPARE(mapAddressText(c), text);
    }

    // Passing false drops the state and country but keeps the slots of the empty colonia and
    // postal code, which gives two ',+' in a row.
    void theSecondMapLeavesOutStateAndCountry()
    {
        TCliente c;
        c.Calle = QStringLiteral("Reforma");
        c.Ciudad = QStringLiteral("Ensenada");
        c.Estado = QStringLiteral("Baja California");
        c.Pais = QStringLiteral("México");
        QCOMPARE(mapAddressText(c, false), QStringLiteral("Reforma,+,+Ensenada"));
    }

    void dialableNumbers()
    {
        // Only digits are kept: brackets, spaces, dashes and the word ext. go, but the extension
        // digit stays.
        QCOMPARE(dialableNumber(QStringLiteral("(477) 712-4580 ext. 3")), QStringLiteral("47771245803"));
        // A leading plus sign survives.
        QCOMPARE(dialableNumber(QStringLiteral("+52 477 712 4580")), QStringLiteral("+524777124580"));
        // Text with no digits gives a null QString.
        QCOMPARE(dialableNumber(QStringLiteral("sin teléfono")), QString());
        // Ten thousand digits are cut to 64 characters.
        QCOMPARE(dialableNumber(QString(10000, QLatin1Char('9'))).size(), 64); // bounded
    }
};

// Runs the slots under a non-GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(DocumentTextsTest)
#include "tst_documenttexts.moc"
