#pragma once
// A product's purchases at one branch with their cost summary, and its sales
// to one client, as history list rows.

#include "shell/ListRow.h"

#include "IkorvelRecords.h"

namespace korvel {

// "04/Ene/2021" (dd/mmm/yyyy); empty when the record has no date.
QString historyDate(const std::optional<XsDateTime>& date);

// The branch list of the purchase screen: header "Sucursales", one row per
// branch (upper-case name, button "Historial", values position / name / Suc).
ListRows branchRows(const TListaDBS& branches);

// Minimum, maximum and average cost of the records of one query, in pesos.
class CostSummary {
public:
    // A record's cost in pesos: Costo, times TC when the record is in dollars.
    static double costOf(const TCompras& record);

    void add(double cost);
    int count() const { return m_count; }
    // The smallest cost other than 0 (a purchase at no cost is not a price
    // paid), 0 when there is none.
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    double average() const { return m_count ? m_sum / m_count : 0.0; }
    // "Minimo [3.00]    Maximo [5.00]    Promedio [2.67]".
    QString text() const;

private:
    double m_min = 0;
    double m_max = 0;
    double m_sum = 0;
    int m_count = 0;
};

// The product being looked up.
struct HistoryProduct {
    QString key;
    QString name;
};

// The block one query appends below the earlier ones: the branch header, the
// product row, one row per record and the cost summary; nothing at all when
// no record came back.
ListRows purchaseBlock(const TListaCompras& purchases, const QString& branchTitle, const HistoryProduct& product);

// What the order's client bought of the product: one row per record.
ListRows clientHistoryRows(const TListaCompras& sales);

} // namespace korvel
