/*
 * Drives the sale review page. A folio search fills the model from the server on a background
 * task, then each product code checks off one matching line. `enter` clears everything,
 * `BuscarCtaBtnClick` replaces the lines and sets `reviewing`, and `BuscarProdRevBtnClick` marks
 * rows. Scans arrive through `codeScanned`, which fills the matching field and runs the same
 * handler as a typed entry. A session reset and every `prepare` return to the empty search.
 */
#include "deliveries/SaleReviewController.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "util/LenientReaders.h"

namespace korvel {

SaleReviewController::SaleReviewController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    // A new session starts from an empty search, so the last session's sale is not left on screen.
    connect(&m_ctx.session, &Session::reset, this, &SaleReviewController::enter);
}

void SaleReviewController::prepare(Page)
{
    enter();
}

void SaleReviewController::enter()
{
    m_reviewing = false;
    m_logoVisible = true;
    m_labelTituloCta.clear();
    m_labelRes.clear();
    m_footerText.clear();
    m_lines.clear();
    setCurrentRow(-1);
    emit reviewChanged();
    // The setters emit only on a change, so clearing fields that are already empty is silent.
    setFolioCta({});
    setFolioRev({});
    emit focusFolioCtaRequested();
}

void SaleReviewController::setFolioCta(const QString& text)
{
    // The text is cut before the comparison: a 2500-character text is stored as its first 2000,
    // and the same cut text again emits nothing.
    const QString bounded = text.left(kMaxFolioText);
    if (m_folioCta == bounded)
        return;
    m_folioCta = bounded;
    emit folioCtaChanged();
}

void SaleReviewController::setFolioRev(const QString& text)
{
    const QString bounded = text.left(kMaxFolioText);
    if (m_folioRev == bounded)
        return;
    m_folioRev = bounded;
    emit folioRevChanged();
}

void SaleReviewController::setCurrentRow(int row)
{
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    emit currentRowChanged();
}

void SaleReviewController::codeScanned(ScanTarget target, const QString& text)
{
    if (target == ScanTarget::SaleFolio) {
        setFolioCta(text);
        BuscarCtaBtnClick();
    } else if (target == ScanTarget::SaleProduct) {
        setFolioRev(text);
        BuscarProdRevBtnClick();
    }
}

void SaleReviewController::ScanRevisaBtnClick()
{
    emit m_ctx.handoffs.scanRequested(ScanTarget::SaleFolio);
}

void SaleReviewController::ScanRevisa2BtnClick()
{
    emit m_ctx.handoffs.scanRequested(ScanTarget::SaleProduct);
}

void SaleReviewController::BuscarCtaBtnClick()
{
    // The field is rewritten with the trimmed folio, so it shows exactly what is searched.
    const QString folio = folioFromScan(m_folioCta).trimmed();
    setFolioCta(folio);
    if (folio.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Revision de Cuenta"), QStringLiteral("Escriba el folio de la cuenta"),
                               Messages::Warning);
        return;
    }

    struct Review {
        QString message;
        QList<SaleReviewLine> lines;
    };
    // The work function gets copies of the credentials and the folio and only references to the
    // service and the messages.
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel& service = m_ctx.service;
    Messages& messages = m_ctx.messages;
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.dialogMessage = QStringLiteral("Buscando");
    plan.waitMessage = QStringLiteral("Buscando Folio");
    plan.progressMessage = plan.waitMessage;
    m_ctx.tasks.run(
        plan,
        [=, &service, &messages](TaskContext& ctx) {
            Review r;
            try {
                QString msg;
                const QString text = service.RevisionVentaBasicoJSon(user, pass, folio, msg);
                r.message = msg;
                // A non-empty message from the server is a refusal; the lines are parsed only when
                // it is empty.
                if (r.message.isEmpty()) {
                    ctx.ui([&] { messages.UpdateEspera(QStringLiteral("Formando")); });
                    r.lines = readSaleReview(text);
                }
            } catch (const ServiceError& e) {
                // An unreachable server is rethrown to the task runner; any other service error
                // becomes the message shown.
                if (serverUnreachable(e))
                    throw; // said on the page
                r.message = QStringLiteral("No se pudo conectar ") + e.message();
            }
            return r;
        },
        [this](Review r) {
            // On an error the previous review stays as it was.
            if (!r.message.isEmpty()) {
                m_ctx.messages.ShowMsg(QStringLiteral("Error"), r.message, Messages::Error);
                return;
            }
            m_reviewing = true;
            m_labelTituloCta.clear();
            m_footerText = saleReviewFooter(r.lines);
            m_labelRes = saleReviewSummary(r.lines);
            // The footer and summary are computed before the move, since moving empties `r.lines`.
            m_lines.setLines(std::move(r.lines));
            setCurrentRow(-1);
            emit reviewChanged();
            emit focusFolioRevRequested();
        });
}

void SaleReviewController::BuscarProdRevBtnClick()
{
    // The code is uppercased here so the not-found message shows it the way it was compared.
    const QString code = m_folioRev.trimmed().toUpper();
    if (code.isEmpty())
        return;
    // The field is emptied whether or not the code matches, so the next scan or typing starts
    // clean.
    setFolioRev({});
    // For two lines with the same code, the first scan checks the first line and the second scan
    // the second; a third scan is reported as not found.
    const int row = findUncheckedLine(m_lines.lines(), m_lines.checked(), code);
    if (row < 0) {
        m_ctx.messages.ShowMsg(QStringLiteral("Encontrado"),
                               QStringLiteral("El Producto ") + code + QStringLiteral(" NO fue encontrado"),
                               Messages::Error);
        return;
    }
    m_lines.setChecked(row);
    setCurrentRow(row);
    m_ctx.messages.ShowMsg(QStringLiteral("Encontrado"),
                           QStringLiteral("El Producto ") + m_lines.lines()[row].description
                               + QStringLiteral(", ha sido Encontrado"),
                           Messages::Success);
}

void SaleReviewController::ImagenRevClick()
{
    enter();
}

} // namespace korvel
