/*
 * Fetches an invoice or receipt PDF in a background read task. The worker asks the service, saves
 * the bytes to the documents folder and returns the path. The finish callback then opens or shares
 * that path.
 */
#include "collections/FiscalPdf.h"

#include "service/Ikorvel.h"
#include "shell/Documents.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <QDir>

namespace korvel {

void fetchFiscalPdf(const PageContext& ctx, const FiscalPdf& pdf, bool share)
{
    // The path in the error message is built from the cleaned file name under the documents root.
    const QString fileName = safeFileName(pdf.name);
    const QString fullPath = QDir(ctx.documents.root()).filePath(fileName);
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Recuperando");
    plan.waitMessage = QStringLiteral("Recuperando ") + fileName;
    Ikorvel& service = ctx.service;
    Documents& documents = ctx.documents;
    ctx.tasks.run(
        plan,
        [&service, &documents, user = ctx.session.user(), pass = ctx.session.pass(), pdf, fullPath](TaskContext& task) {
            QByteArray bytes;
            // A service error becomes empty bytes, so it ends the same way as a server with no
            // PDF.
            try {
                bytes = pdf.receipt ? service.GeneraPDF_Recibo(user, pass, pdf.serie, pdf.folio)
                                    : service.GeneraPDF_Factura(user, pass, pdf.serie, pdf.folio);
            } catch (const ServiceError&) {
                bytes.clear();
            }
            QString why;
            const QString path = documents.savePdf(pdf.name, bytes, &why);
            // An empty path from savePdf fails the task with the "No hay Datos" message.
            if (path.isEmpty())
                task.setError(QStringLiteral("No hay Datos: ") + fullPath);
            return path;
        },
        [&documents, share](const QString& path) {
            if (share)
                documents.share(path);
            else
                documents.open(path);
        });
}

} // namespace korvel
