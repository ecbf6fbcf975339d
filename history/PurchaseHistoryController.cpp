/*
 * Runs the purchase history page. It loads the branch list once per session, lets the user pick a
 * branch and a product, and queries that branch's purchases of the product. Each answer is stacked
 * as a block in m_results. setView switches three views together: the branch list, the panel for
 * one branch, and a band with the branch name. The product arrives through m_productReply after
 * BuscarProductoBtnClick hands a pick request to another page. A session reset calls clear, which
 * forces the branches to load again on the next prepare.
 */
#include "history/PurchaseHistoryController.h"

#include "history/HistoryTasks.h"
#include "history/PurchaseHistory.h"

#include "service/Ikorvel.h"
#include "shell/Handoffs.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <algorithm>

namespace korvel {

PurchaseHistoryController::PurchaseHistoryController(const PageContext& context, QObject* parent)
    : PageController(parent), m_ctx(context)
{
    connect(&m_ctx.session, &Session::reset, this, &PurchaseHistoryController::clear);
    // The product picked on the other page becomes the query's filter.
    connect(&m_productReply, &ProductPickReply::filterChosen, this, [this](const ProductFilter& product) {
        m_product = product;
        emit productChanged();
    });
}

void PurchaseHistoryController::clear()
{
    m_branchRows.clear();
    m_results.clear();
    m_last = {};
    m_loaded = false;
    m_branchRow = -1;
    m_branchTitle = QStringLiteral("Sucursal");
    // true means no query is pending.
    m_resultsShown = true;
    m_product = {};
    emit productChanged();
    // Hides all three views.
    setView(false, false, false);
}

void PurchaseHistoryController::setView(bool branchList, bool panel, bool band)
{
    m_branchList = branchList;
    m_panel = panel;
    m_band = band;
    emit viewChanged();
}

QString PurchaseHistoryController::labelProC() const
{
    return m_product.isEmpty() ? QStringLiteral("Seleccione un Producto a consultar") : m_product.name;
}

void PurchaseHistoryController::setMaxReg(int value)
{
    // An out-of-range value is clamped first, so setting it to the clamped current value emits
    // nothing.
    value = std::clamp(value, kMinRecords, kMaxRecords);
    if (value == m_maxReg)
        return;
    m_maxReg = value;
    emit maxRegChanged();
}

void PurchaseHistoryController::prepare(Page)
{
    // The branch band shows only while the branch list is hidden.
    setView(m_branchList, m_panel, !m_branchList && m_panel);
    emit productChanged();
    // m_loaded stays false after a failure, so the next entry tries again.
    if (!m_loaded)
        CargarSucursalesCom();
}

void PurchaseHistoryController::CargarSucursalesCom()
{
    // All views stay hidden while the branches load.
    setView(false, false, false);
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    Ikorvel* service = &m_ctx.service;
    m_ctx.tasks.run(
        historyPlan(QStringLiteral("Cargando sucursales"), QStringLiteral("Cargando egresos")),
        [=](TaskContext& ctx) { return historyCall(ctx, [&] { return service->GM_ListaSucursales(user, pass); }); },
        [this](const TListaDBS& branches) {
            m_loaded = true;
            m_branchRows.setRows(korvel::branchRows(branches));
            // The selection is reset because its row may no longer refer to the same branch.
            m_branchRow = -1;
            setView(true, false, false);
            m_ctx.navigator.Validar();
        },
        // Not loaded: the next entry tries again.
        [this](const QString&) { setView(true, false, false); });
}

void PurchaseHistoryController::ListaSucCButtonClick(int row)
{
    const ListRow* branch = m_branchRows.rowAt(row);
    // Header rows and out-of-range rows are ignored.
    if (!branch || branch->kind != RowKind::Item)
        return;
    m_branchRow = row;
    m_branchTitle = branch->text;
    setView(false, true, true);
}

bool PurchaseHistoryController::back(Page)
{
    // From the panel, back returns to the branch list and stays on the page. Otherwise the band is
    // hidden and the company page opens. Either way the back is reported as handled.
    if (m_panel) {
        setView(true, false, false);
        return true;
    }
    setView(m_branchList, m_panel, false);
    m_ctx.navigator.EmpresaBtnClick();
    return true;
}

void PurchaseHistoryController::BuscarProductoBtnClick()
{
    ProductPickRequest request;
    request.purpose = ProductPickPurpose::Filter;
    request.title = QStringLiteral("Compra > ") + m_branchTitle;
    // The picker returns to this page when it is done.
    request.back = Pages::TabCompra;
    request.reply = &m_productReply;
    emit m_ctx.handoffs.productPickRequested(request);
}

void PurchaseHistoryController::HistorialCompraBtnClick()
{
    // The product is copied, so a change while the task runs does not alter this query.
    const ProductFilter product = m_product;
    if (product.isEmpty()) {
        m_ctx.messages.ShowMsg(QStringLiteral("Filtro"), QStringLiteral("Debe seleccionar primero un Producto"),
                               Messages::Error);
        return;
    }
    const ListRow* branch = m_branchRows.rowAt(m_branchRow);
    // With no branch selected (row -1) nothing happens.
    if (!branch)
        return;
    const QString user = m_ctx.session.user();
    const QString pass = m_ctx.session.pass();
    // The branch's position in the service list, stored by branchRows.
    const int position = branch->values[0].toInt();
    const QString branchTitle = branch->text;
    const int max = m_maxReg;
    Ikorvel* service = &m_ctx.service;
    Messages* messages = &m_ctx.messages;
    const bool started = m_ctx.tasks.run(
        historyPlan(QStringLiteral("Cargando historial")),
        [=](TaskContext& ctx) {
            TListaCompras answer = historyCall(
                ctx, [&] { return service->GM_HistorialComprasXSuc(user, pass, product.id, position, max); });
            ctx.ui([&] { messages->UpdateEspera(QStringLiteral("llenando historial")); });
            return answer;
        },
        [this, branchTitle, product](TListaCompras answer) {
            m_last = std::move(answer);
            // The new block is appended below earlier ones, and m_last keeps only the latest
            // answer.
            m_results.appendRows(purchaseBlock(m_last, branchTitle, {product.id, product.name}));
            m_resultsShown = true;
            emit viewChanged();
        },
        [this](const QString&) {
            m_resultsShown = true;
            emit viewChanged();
        });
    // Results are hidden only if the task actually started; both task handlers show them again.
    if (started) {
        m_resultsShown = false;
        emit viewChanged();
    }
}

void PurchaseHistoryController::LimpiarHistBtnClick()
{
    // Only the results are emptied; the branch, product and record limit stay.
    m_results.clear();
}

} // namespace korvel
