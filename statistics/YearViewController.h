#pragma once
// The fiscal-year view (`TabEjer`): the branch chooser (`ListaSucE`, tag 1
// weekly, 2 monthly, 80 the company status), the weeks or months of the
// chosen branch's year (`ListaPer`), the categories of one period or of the
// whole year (`ListaEje`), the year and period buttons, and the period bar
// of the all-branches charts (`SelMes`).

#include "shell/RowListModel.h"
#include "statistics/StatisticsState.h"
#include "statistics/YearTable.h"

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace korvel {

class ChartController;
class DayViewController;

class YearViewController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QAbstractItemModel* sucursales READ sucursales CONSTANT)
    Q_PROPERTY(QAbstractItemModel* periodos READ periodos CONSTANT)
    Q_PROPERTY(QAbstractItemModel* categorias READ categorias CONSTANT)
    Q_PROPERTY(int shownList READ shownList NOTIFY viewChanged)
    Q_PROPERTY(int tag READ tag NOTIFY viewChanged)
    Q_PROPERTY(QString labelEjer READ labelEjer NOTIFY viewChanged)
    Q_PROPERTY(bool periodButtonsVisible READ periodButtonsVisible NOTIFY viewChanged)
    Q_PROPERTY(bool periodBarVisible READ periodBarVisible NOTIFY periodBarChanged)
    Q_PROPERTY(QString periodBarLabel READ periodBarLabel NOTIFY periodBarChanged)
    Q_PROPERTY(QStringList periodItems READ periodItems NOTIFY periodBarChanged)
    Q_PROPERTY(int periodIndex READ periodIndex WRITE MesGChange NOTIFY periodBarChanged)

public:
    enum YearList { NoList = 0, Sucursales = 1, Periodos = 2, Categorias = 3 };
    Q_ENUM(YearList)
    // The tag of the branch chooser.
    static constexpr int kWeekly = 1;
    static constexpr int kMonthly = 2;
    static constexpr int kStatus = 80;

    YearViewController(const PageContext& context, StatisticsState& state, DayViewController& day,
                       ChartController& chart, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabEjer}; }
    void resume(Page) override;
    bool back(Page) override;
    bool chart(Page) override;
    void contribute(Page, ScreenState& state) const override;

    QAbstractItemModel* sucursales() { return &m_chooserRows; }
    QAbstractItemModel* periodos() { return &m_periodRows; }
    QAbstractItemModel* categorias() { return &m_categoryRows; }
    const RowListModel& chooserRows() const { return m_chooserRows; }
    const RowListModel& periodRows() const { return m_periodRows; }
    const RowListModel& categoryRows() const { return m_categoryRows; }
    const YearTable& table() const { return m_table; }
    int shownList() const { return m_shown; }
    int tag() const { return m_tag; }
    QString labelEjer() const { return m_label; }
    bool periodButtonsVisible() const;
    bool periodBarVisible() const { return m_periodBar; }
    QString periodBarLabel() const { return m_periodBarLabel; }
    QStringList periodItems() const { return m_periodItems; }
    int periodIndex() const { return m_periodIndex; }

    // "ESTATUS EMPRESA": the branches to pick the status of (tag 80).
    Q_INVOKABLE void CargarEstatusEmpresa();
    // "SEMANAL" and "MENSUAL": the branches of the weekly (tag 1) or monthly (tag 2) view.
    Q_INVOKABLE void CargarEjercicioSem() { loadChooser(kWeekly); }
    Q_INVOKABLE void CargarEjercicioMen() { loadChooser(kMonthly); }
    // The row button of a branch: its weeks, its months or its status, by the tag.
    Q_INVOKABLE void ListaSucEButtonClick(int row);
    // The weeks or months of `Year` for the chosen branch.
    Q_INVOKABLE void CargarEjercicioSem2() { loadPeriods(); }
    Q_INVOKABLE void CargarEjercicioMen2() { loadPeriods(); }
    // The row button of a period: its categories (the sum row: the whole year).
    Q_INVOKABLE void ListaPerButtonClick(int row);
    Q_INVOKABLE void PriorEjerBtnClick() { step(-1); }
    Q_INVOKABLE void NextEjerBtnClick() { step(1); }
    // The period bar: the period picked, "Por Mes" and "Categoría".
    Q_INVOKABLE void MesGChange(int index);
    Q_INVOKABLE void GraficarXSucClick() { allBranches(false); }
    Q_INVOKABLE void GraficarXSucXCatClick() { allBranches(true); }
    void hidePeriodBar();

signals:
    void viewChanged();
    void periodBarChanged();

private:
    void clear();
    void setShown(YearList list);
    void showPage();
    Span span() const;
    QString viewTitle() const;
    // Runs `then` once the branch list is there, downloading it first when needed.
    void withBranches(std::function<void()> then);
    void loadChooser(int tag);
    void loadPeriods();
    void showPeriods();
    void showCategories(int period);
    void step(int direction);
    int& storedPeriod();
    const ListRow* chosenBranch() const { return m_chooserRows.rowAt(m_branchRow); }
    void allBranches(bool byCategory);

    PageContext m_ctx;
    StatisticsState& m_state;
    DayViewController& m_day;
    ChartController& m_chart;
    RowListModel m_chooserRows;
    RowListModel m_periodRows;
    RowListModel m_categoryRows;
    // The year answer of the chosen branch, with what was read when it was asked.
    YearTable m_table;
    StatisticsKind m_tableKind = StatisticsKind::Ventas;
    ProductFilter m_tableFilter;
    YearList m_shown = NoList;
    int m_tag = 0;
    int m_branchRow = -1; // the row of `ListaSucE` chosen
    int m_period = 1;     // the period whose categories show, -1 the whole year
    QString m_label;
    bool m_periodBar = false;
    QString m_periodBarLabel;
    QStringList m_periodItems;
    int m_periodIndex = 0;
};

} // namespace korvel
