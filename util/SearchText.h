#pragma once
// How searchable text is compared, here and on the company's server alike:
// upper case without accents or other combining marks ("Pérez" -> "PEREZ",
// "Uña" -> "UNA", "Güero" -> "GUERO"). Everything else stays as it is: LIKE
// wildcards, quotes, emoji and any character outside the basic plane; only a
// broken UTF-16 surrogate becomes U+FFFD.

#include <QString>

namespace korvel {

QString normalizeSearchText(const QString& text);

} // namespace korvel
