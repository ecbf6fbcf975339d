#pragma once
// Small text rules every group of the sandbox shares: how money and dates
// read in the server's Spanish messages, and the store's date forms. The
// Busca* columns of the store are folded by normalizeSearchText
// (util/SearchText.h), the rule the app's local catalogue applies too.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvel::sandbox {

// "$12,345.67" (comma thousands, point decimals, a minus sign before "$").
QString moneyText(double amount);

// "05/03/2024".
QString dayText(const QDate& date);

// The store's forms: "yyyy-MM-dd" and "yyyy-MM-ddTHH:mm:ss".
QString storeDate(const QDate& date);
QString storeDateTime(const QDateTime& dateTime);
QDate dateFromStore(const QString& text);
QDateTime dateTimeFromStore(const QString& text);

} // namespace korvel::sandbox
