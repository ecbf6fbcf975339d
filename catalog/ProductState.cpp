/*
 * Turns a product state number into its list text by indexing a fixed table, falling back to the
 * caller's text.
 */
#include "catalog/ProductState.h"

#include <QStringView>

#include <iterator>

namespace korvel {
namespace {

constexpr QStringView kStateTexts[] = {
    u"Vigente",
    u"Descontinuado",
    u"Bloqueado",
    u"Nuevo",
};

} // namespace

QString productStateText(int state, const QString& current)
{
    // Negative or past-the-table states keep the caller's text unchanged.
    if (state < 0 || state >= int(std::size(kStateTexts)))
        return current;
    return kStateTexts[state].toString();
}

} // namespace korvel
