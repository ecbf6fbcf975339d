#pragma once
// The names and texts of the documents sent to a client: the PDF file names,
// the e-mail texts, and the address handed to the map.

#include "IkorvelRecords.h"

#include <QString>

namespace korvel {

// A number as the pattern "######" writes it: no leading zeros, empty for 0.
QString folioText(qint64 number);

// "Cotizacion_N.pdf" for an order of step 9 (a quotation), else "Pedido_N.pdf".
QString orderPdfName(int nuPedido, int nuPaso);
QString invoicePdfName(int folioVenta);                         // "Factura_N.pdf"
QString agedBalancesPdfName(int nuClienteKorvel);               // "AntiguedadSaldos_N.pdf"
QString accountStatementPdfName(int nuClienteKorvel, int year); // "EstadoCuenta_N_YYYY.pdf"

enum class MailDocument { Order, AgedBalances, AccountStatement };

QString mailSubject(MailDocument document);
// "Hola <client>", the document's line, "Atte", the user, the company and its
// trade name, with carriage returns between them.
QString mailBody(MailDocument document, const QString& clientName, const QString& userName, const QString& companyName,
                 const QString& tradeName);

// The user name as typed at login: the login name without the "<company>@"
// that a multi-company server needs.
QString typedUserName(const QString& loginName);

// The address text for the map: street, number, neighbourhood, postal code,
// city and, with `withRegion`, state and country, cleaned of the usual
// abbreviations and joined with "+" and ",+".
QString mapAddressText(const TCliente& client, bool withRegion = true);

// The digits of a telephone text a dialer accepts ("+", "*", "#" kept); empty
// when none is left.
QString dialableNumber(const QString& telephone);

} // namespace korvel
