#pragma once
// The label template language: one token per line, in square brackets
// ("[CENTER]", "[BARCODE]", "[PRICE]"...); a line without a token is printed
// as it is written.

#include "printing/commands/TicketJob.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace korvel::printing {

// The 28 tokens in the order the token picker offers them.
QStringList templateTokens();
// The 28 tokens in the order a line is matched against them: the first one
// the upper-cased line contains decides the whole line.
QStringList templateTokensInMatchingOrder();

// The built-in template (`PlantillaBC`), 17 lines joined by LF.
QString PlantillaBC();

struct LabelData {
    QString number;
    QString barcode;
    double price = 0;
    QString unit;
    QString name;
};

// Runs a template into the job: job start, the fixed ESC/POS line spacing of
// labels, one command per line, job end. Prices use the locale's separators.
void ImprimirPlantilla(TicketJob& job, const QString& templateText, const LabelData& data,
                       const QLocale& locale = QLocale());

// The template's lines: split at CR LF, CR or LF.
QStringList templateLines(const QString& templateText);

} // namespace korvel::printing
