#pragma once
// One layout described in JSON, as `korvel-cli ticket` reads it: the printer
// settings, the ticket context and the layout's records. Records use the
// field names of the service contract; missing fields are empty, except that
// a missing "Count" of an order or document is the length of its array.
//
// {"layout": "product_label"|"order"|"payment_receipt"|"cfdi"|"label_test"|
//            "ticket_test"|"template",
//  "emulation": "escpos"|"cpcl"|"slcs", "widths": [s,n,l]|null, "perfont": bool,
//  "linesp": int, "codepage": "UTF-8"|"CP850"|"CP858"|"WPC1252",
//  "locale": "es_MX", "now": "2024-05-01T10:30:00",
//  "context": {"company_name", "trade_name", "company_rfc", "company_address",
//              "user_name", "server_version"}, ...layout data}

#include "printing/commands/PrintJob.h"
#include "printing/commands/PrinterModule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace korvel::printing {

struct TicketCaseResult {
    bool printed = false; // false: the layout printed nothing
    QString message;      // what the user would be told, when anything
    CommandSet commandSet = CommandSet::EscPos;
    PrintJob job;
};

// The layout built; nullopt and the reason in *error when the description
// does not fit (unknown layout, a field of the wrong type...).
std::optional<TicketCaseResult> runTicketCase(const QJsonObject& description, QString* error);
// The same from JSON text (at most kMaxCaseBytes).
std::optional<TicketCaseResult> runTicketCase(const QByteArray& json, QString* error);

constexpr qsizetype kMaxCaseBytes = 16 * 1024 * 1024;

} // namespace korvel::printing
