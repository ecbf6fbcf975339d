#pragma once
// The company status of one branch and day (TEstatusEmpresa) as list
// sections: sales or purchases, payment forms, credit notes, collections,
// receivables and the ten products sold or bought most.

#include "statistics/StatRow.h"

#include "IkorvelRecords.h"

#include <QDate>

namespace korvel {

// `branchRow` is the chosen row of the branch chooser; its text heads the list.
ListRows companyStatusRows(const TEstatusEmpresa& status, StatisticsKind kind, bool withTaxes, const ListRow& branchRow,
                           const QDate& date);

} // namespace korvel
