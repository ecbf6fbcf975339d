#pragma once
// The purchase screen (`TabCompra`): the branches (`ListaSucC`), then for
// the branch chosen the product and the number of records, and the result
// list (`ListaCom1`) where the block of every query stacks below the earlier
// ones until "Limpiar".

#include "shell/RowListModel.h"

#include "IkorvelRecords.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/PickRequest.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class PurchaseHistoryController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QAbstractItemModel* sucursales READ sucursales CONSTANT)
    Q_PROPERTY(QAbstractItemModel* compras READ compras CONSTANT)
    Q_PROPERTY(bool branchListVisible READ branchListVisible NOTIFY viewChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY viewChanged)
    Q_PROPERTY(bool branchBandVisible READ branchBandVisible NOTIFY viewChanged)
    Q_PROPERTY(bool resultsVisible READ resultsVisible NOTIFY viewChanged)
    Q_PROPERTY(QString histCompSuc READ histCompSuc NOTIFY viewChanged)
    Q_PROPERTY(QString labelProC READ labelProC NOTIFY productChanged)
    Q_PROPERTY(int maxReg READ maxReg WRITE setMaxReg NOTIFY maxRegChanged)

public:
    static constexpr int kMinRecords = 1;
    static constexpr int kMaxRecords = 200;

    explicit PurchaseHistoryController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabCompra}; }
    // `MenuCompras`, also when the product list returns here.
    void prepare(Page) override;
    void resume(Page page) override { prepare(page); }
    bool back(Page) override;
    bool search(Page) override
    {
        BuscarProductoBtnClick();
        return true;
    }

    QAbstractItemModel* sucursales() { return &m_branchRows; }
    QAbstractItemModel* compras() { return &m_results; }
    const RowListModel& branchRows() const { return m_branchRows; }
    const RowListModel& results() const { return m_results; }
    bool branchListVisible() const { return m_branchList; }
    bool panelVisible() const { return m_panel; }
    bool branchBandVisible() const { return m_band; }
    bool resultsVisible() const { return m_resultsShown; }
    QString histCompSuc() const { return m_branchTitle; }
    // The product chosen, or "Seleccione un Producto a consultar".
    QString labelProC() const;
    int maxReg() const { return m_maxReg; }
    void setMaxReg(int value);

    Q_INVOKABLE void CargarSucursalesCom();
    // The "Historial" button of a branch row.
    Q_INVOKABLE void ListaSucCButtonClick(int row);
    // "Buscar" (and the search button): the product list, to pick the product
    // whose purchases are listed.
    Q_INVOKABLE void BuscarProductoBtnClick();
    // "Generar": the purchases of the product at the branch, stacked below.
    Q_INVOKABLE void HistorialCompraBtnClick();
    // "Limpiar": the result list emptied.
    Q_INVOKABLE void LimpiarHistBtnClick();

signals:
    void viewChanged();
    void productChanged();
    void maxRegChanged();

private:
    void clear();
    void setView(bool branchList, bool panel, bool band);

    PageContext m_ctx;
    RowListModel m_branchRows;
    RowListModel m_results;
    TListaCompras m_last;  // the last answer, until the next query replaces it
    bool m_loaded = false; // the tag of `ListaSucC`
    bool m_branchList = false;
    bool m_panel = false;
    bool m_band = false;
    bool m_resultsShown = true;
    int m_branchRow = -1;
    QString m_branchTitle = QStringLiteral("Sucursal");
    int m_maxReg = 10;
    ProductFilter m_product; // `FiltroXN123`, `FiltroXN123_Unidad`, `FiltroXN123_Nombre`
    ProductPickReply m_productReply;
};

} // namespace korvel
