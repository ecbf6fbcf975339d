#pragma once
// Column lists that more than one part of the sandbox reads or writes, each
// kept here once. They are functions, not globals, so the column lists built
// from them at start-up never depend on the order files are initialized in.

#include <QStringList>

namespace korvel::sandbox {

// The columns of `empresas` that hold the fields of TEmpresa, and the two web
// switches its URL_PHOTO and URL_Post are made from. The demo writes them
// and the login's company record reads them.
QStringList empresaRecordColumns();

// The columns of `clientes c` that hold the fields of TCliente, all but the
// balance (Saldo), which each reader works out its own way.
QStringList clienteRecordColumns();

} // namespace korvel::sandbox
