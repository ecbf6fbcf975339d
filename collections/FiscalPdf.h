#pragma once
// The PDF of an invoice or a payment receipt: fetched off the user-interface
// thread, written to the documents folder under `name`, then opened or
// shared. When the server has none the error reads "No hay Datos: " and the
// file's path.

#include "shell/PageContext.h"

#include <QString>

namespace korvel {

struct FiscalPdf {
    bool receipt = false; // a payment receipt (`GeneraPDF_Recibo`), else an invoice
    QString serie;
    int folio = 0;
    QString name; // the file name in the documents folder
};

void fetchFiscalPdf(const PageContext& ctx, const FiscalPdf& pdf, bool share);

} // namespace korvel
