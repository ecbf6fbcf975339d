#pragma once
// The day view (`TabEstadistica`): the sales or purchases of the day by
// branch (`ListaSuc`), the categories of one of its rows (`ListaCat`), the
// company status of one branch (`ListEst`), and the moves from day to day.
// It keeps the day's answers for the charts and the back moves.

#include "shell/RowListModel.h"
#include "statistics/StatisticsState.h"

#include "IkorvelRecords.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class ChartController;

class DayViewController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QAbstractItemModel* sucursales READ sucursales CONSTANT)
    Q_PROPERTY(QAbstractItemModel* categorias READ categorias CONSTANT)
    Q_PROPERTY(QAbstractItemModel* estatus READ estatus CONSTANT)
    Q_PROPERTY(int shownList READ shownList NOTIFY viewChanged)
    Q_PROPERTY(bool dayButtonsVisible READ dayButtonsVisible NOTIFY viewChanged)
    Q_PROPERTY(QString fechaText READ fechaText NOTIFY fechaChanged)

public:
    // The list that fills the screen.
    enum DayList { NoList = 0, Sucursales = 1, Categorias = 2, Estatus = 3 };
    Q_ENUM(DayList)

    DayViewController(const PageContext& context, StatisticsState& state, ChartController& chart,
                      QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabEstadistica}; }
    void resume(Page) override;
    bool back(Page) override;
    bool chart(Page) override;
    void contribute(Page, ScreenState& state) const override;

    QAbstractItemModel* sucursales() { return &m_branchRows; }
    QAbstractItemModel* categorias() { return &m_categoryRows; }
    QAbstractItemModel* estatus() { return &m_statusRows; }
    const RowListModel& branchRows() const { return m_branchRows; }
    const RowListModel& categoryRows() const { return m_categoryRows; }
    const RowListModel& statusRows() const { return m_statusRows; }
    int shownList() const { return m_shown; }
    bool dayButtonsVisible() const { return m_shown == Sucursales || m_shown == Estatus; }
    // The date picker `CalFecha`: "dd/MM/yyyy".
    QString fechaText() const;

    // "DEL DIA": the branches of the day; with `refresh` the day is asked
    // again, without it the last answer shows again.
    Q_INVOKABLE void CargarSucursales(bool refresh = true);
    // The "Mas" button of a row of `ListaSuc`: its categories.
    Q_INVOKABLE void ListaSucButtonClick(int row);
    // The status of the branch of a row of the company-status chooser.
    void EstatusEmpresa(const ListRow& branchRow);
    Q_INVOKABLE void PriorFechaBtnClick() { moveDay(-1); }
    Q_INVOKABLE void NextFechaBtnClick() { moveDay(1); }
    // The user entered the date picker: a date picked from now on reloads.
    Q_INVOKABLE void CalFechaEnter() { m_userInPicker = true; }
    // A date in the picker ("dd/MM/yyyy"); one the program put there, or one
    // that is not a date, changes nothing.
    Q_INVOKABLE void CalFechaChange(const QString& text);

signals:
    void viewChanged();
    void fechaChanged();
    // Back from the status lines, or a day move while the company status is
    // the day view: the branch chooser of the company status.
    void statusChooserRequested();

private:
    void clear();
    void setShown(DayList list);
    void showPage(const QString& title);
    void moveDay(int days);
    void reload();

    PageContext m_ctx;
    StatisticsState& m_state;
    ChartController& m_chart;
    RowListModel m_branchRows;
    RowListModel m_categoryRows;
    RowListModel m_statusRows;
    TListaInfo1 m_day;        // the last answer of the day by branch
    TListaInfo2 m_categories; // the last answer of a row's categories
    ListRow m_dayRow;         // the row whose categories show
    DayList m_shown = NoList;
    bool m_userInPicker = false;
};

} // namespace korvel
