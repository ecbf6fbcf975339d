#pragma once
// korvel-cli ticket --input CASE.json [--out FILE] [--png FILE] [--paper 58|80]
//
// Builds one ticket layout from its JSON description (see
// printing/cases/TicketCase.h) and writes its printer bytes to FILE (or to
// stdout without --out) and, for ESC/POS, its preview image to the PNG file.
// Exits 0; 1 when the layout prints nothing (its message on stderr) or a
// file cannot be written; 2 for wrong usage or a description that does not fit.

namespace korvel::cli {

// Runs before any application object exists: it creates the one it needs.
int ticket(int argc, char** argv);

} // namespace korvel::cli
