#pragma once
// What each command set sends for the primitives of TicketJob. One
// implementation per set (EscPosCommands, CpclCommands, SlcsCommands);
// TicketJob picks the one of the active set at every call.

#include "printing/commands/PrinterModule.h"
#include "printing/commands/TicketJob.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace korvel::printing {

// Bytes of a command written as numbers and characters.
inline QByteArray cmd(std::initializer_list<int> values)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size()));
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

struct Barcode {
    int hri;
    int module;
    int height;
    BarcodeKind kind;
    QString data;
};

class CommandLanguage {
public:
    virtual ~CommandLanguage() = default;

    virtual void jobStart(TicketJob& job) const = 0;
    virtual void jobEnd(TicketJob& job) const = 0;
    virtual void lineSpacing(TicketJob& job) const = 0;
    virtual void align(TicketJob& job, int alignment) const = 0;
    virtual void newLine(TicketJob& job) const = 0;
    virtual void printBuffer(TicketJob& job) const = 0;
    virtual void feed(TicketJob& job, int lines) const = 0;
    virtual void text(TicketJob& job, const QString& text, int size, bool bold, int alignment) const = 0;
    virtual void simpleText(TicketJob& job, const QString& text) const = 0;
    // Sent before each line of a dash rule or a width test.
    virtual void ruleLine(TicketJob& job) const {}
    virtual void total(TicketJob& job, const QString& text, int n) const = 0;
    virtual void spacer(TicketJob& job) const = 0;
    virtual void barcode(TicketJob& job, const Barcode& barcode) const = 0;
    virtual void qr(TicketJob& job, int size, const QString& data) const = 0;
};

const CommandLanguage& commandLanguage(CommandSet set);

} // namespace korvel::printing
