#pragma once
// The statistics menu (`TabEstadisticaMenu`): sales or purchases, the
// product filter, and the tiles that open the company status, the day, the
// weekly and the monthly views.

#include "statistics/StatisticsState.h"

#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/PickRequest.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class DayViewController;
class YearViewController;

class StatisticsMenuController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY kindChanged)
    Q_PROPERTY(int tipoIndex READ tipoIndex WRITE TipoEstaChange NOTIFY kindChanged)
    Q_PROPERTY(bool filterVisible READ filterVisible NOTIFY filterChanged)
    Q_PROPERTY(QString filterText READ filterText NOTIFY filterChanged)

public:
    StatisticsMenuController(const PageContext& context, StatisticsState& state, DayViewController& day,
                             YearViewController& year, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabEstadisticaMenu}; }
    // `MenuEstadistica`: the period bar of the year view is hidden and the
    // type picker applied.
    void prepare(Page) override;
    void resume(Page page) override { prepare(page); }
    // The search button: the product list, for the filter.
    bool search(Page) override
    {
        FiltroXProdcutoRectClick();
        return true;
    }

    QString menuTitle() const { return m_title; }
    int tipoIndex() const { return m_state.kind == StatisticsKind::Ventas ? 0 : 1; }
    // `PanelFiltro` and `LabelFiltro`: key + " - " + name.
    bool filterVisible() const;
    QString filterText() const;

    // The type picker `TipoEsta`: 0 sales, any other purchases.
    Q_INVOKABLE void TipoEstaChange(int index);
    // "Limpiar" of the filter panel.
    Q_INVOKABLE void CleanFiltroBtnClick();
    Q_INVOKABLE void EstatusEmpresaRectClick();
    Q_INVOKABLE void MovtosDelDiaRectClick();
    Q_INVOKABLE void SemanalRectClick();
    Q_INVOKABLE void MensualRectClick();
    // The product list, to pick the product the statistics are restricted to.
    Q_INVOKABLE void FiltroXProdcutoRectClick();

signals:
    void kindChanged();
    void filterChanged();

private:
    PageContext m_ctx;
    StatisticsState& m_state;
    DayViewController& m_day;
    YearViewController& m_year;
    QString m_title = QStringLiteral("ESTADISTICA");
    ProductPickReply m_filterReply;
};

} // namespace korvel
