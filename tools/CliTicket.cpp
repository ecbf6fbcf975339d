/*
 * Implements the ticket command. It reads options from argv after the command word and builds the
 * ticket from a JSON case file with runTicketCase. It then writes the printer bytes to a file or
 * to stdout and, on request, renders an ESC/POS preview as PNG. It creates its own Qt application
 * object, a QGuiApplication only when a PNG is wanted, so it must run before any other application
 * object exists. It exits with 2 for usage errors and unreadable or rejected input, 1 when nothing
 * prints or a write fails, and 0 otherwise.
 */
#include "tools/CliTicket.h"

#include "printing/cases/TicketCase.h"
#include "printing/preview/TicketPreview.h"
#include "util/ByteFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <memory>

namespace korvel::cli {
namespace {

void write(FILE* f, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
    // Each write is flushed at once, so the text is out even when an error path returns right
    // after it.
    std::fflush(f);
}

int usage(const QString& why)
{
    if (!why.isEmpty())
        write(stderr, "korvel-cli ticket: " + why.toUtf8() + "\n");
    write(stderr, "usage: korvel-cli ticket --input CASE.json [--out FILE] [--png FILE] [--paper 58|80]\n");
    // Callers return this value directly as the exit code for wrong usage.
    return 2;
}

struct Options {
    QString input, out, png;
    int paperMm = 80;
};

bool parse(int argc, char** argv, Options& o, QString& error)
{
    // argv[0] is the program and argv[1] is "ticket", so the options start at index 2.
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        auto value = [&](QString& target) {
            if (i + 1 >= argc) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            // value moves i past the argument it consumes, so the loop does not read that argument
            // again as an option.
            target = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        if (a == u"--input") {
            if (!value(o.input))
                return false;
        } else if (a == u"--out") {
            if (!value(o.out))
                return false;
        } else if (a == u"--png") {
            if (!value(o.png))
                return false;
        } else if (a == u"--paper") {
            QString paper;
            if (!value(paper))
                return false;
            // Only the exact strings "58" and "80" are accepted, so toInt below always gets a
            // valid number.
            if (paper != u"58" && paper != u"80") {
                error = QStringLiteral("--paper is 58 or 80");
                return false;
            }
            o.paperMm = paper.toInt();
        } else {
            error = QStringLiteral("unknown option ") + a;
            return false;
        }
    }
    if (o.input.isEmpty()) {
        error = QStringLiteral("--input is required");
        return false;
    }
    return true;
}

} // namespace

int ticket(int argc, char** argv)
{
    Options o;
    QString error;
    if (!parse(argc, argv, o, error))
        return usage(error);

    // Drawing the preview needs fonts, hence a GUI application, without a screen.
    std::unique_ptr<QCoreApplication> app;
    if (!o.png.isEmpty()) {
        // The offscreen platform is forced only when QT_QPA_PLATFORM is unset, so a value set by
        // the user still takes effect.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QFile input(o.input);
    if (!input.open(QIODevice::ReadOnly))
        return usage(QStringLiteral("cannot read %1: %2").arg(o.input, input.errorString()));
    // At most kMaxCaseBytes + 1 bytes are read, so a larger file is never loaded whole, and the
    // extra byte keeps a file that is too long apart from one exactly at the limit.
    const QByteArray json = input.read(printing::kMaxCaseBytes + 1);
    const auto result = printing::runTicketCase(json, &error);
    if (!result)
        return usage(error);
    if (!result->printed) {
        write(stderr,
              (result->message.isEmpty() ? QStringLiteral("nothing to print") : result->message).toUtf8() + "\n");
        return 1;
    }
    // This is checked before any output is written, so a PNG request for another command set
    // writes no printer bytes either.
    if (!o.png.isEmpty() && result->commandSet != printing::CommandSet::EscPos)
        return usage(QStringLiteral("the preview is drawn for ESC/POS jobs only"));

    const QByteArray& bytes = result->job.bytes;
    if (o.out.isEmpty()) {
        write(stdout, bytes);
    } else if (!writeBytes(o.out, bytes, &error)) {
        write(stderr, QStringLiteral("cannot write %1: %2\n").arg(o.out, error).toUtf8());
        return 1;
    }
    if (!o.png.isEmpty()) {
        const QImage image = printing::renderTicketPreview(bytes, o.paperMm);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is first encoded into memory, so writeBytes can write the whole file in one
        // step.
        if (!image.save(&buffer, "PNG") || !writeBytes(o.png, png, &error)) {
            write(stderr, QStringLiteral("cannot write %1: %2\n").arg(o.png, error).toUtf8());
            return 1;
        }
    }
    return 0;
}

} // namespace korvel::cli
