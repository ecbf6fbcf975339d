#pragma once
// Reads the elements of a list answer (`TListaProducto`, `TListaCliente`)
// one at a time: each is decoded, handed over and dropped before the next,
// so a catalogue of any length costs its answer, the answer's element tree
// and one record, never the whole decoded list.

#include "service/RecordInfo.h"

#include <QByteArray>

#include <functional>

namespace korvel {

// Calls `each(index, count, record)` for every element of the list the
// answer of `op` returns, in order; `record` is a decoded `element` record.
// Throws ServiceError (Malformed) when the answer cannot be read, and
// whatever `each` throws.
void forEachListElement(const QByteArray& answer, const OperationInfo& op, const RecordInfo& element,
                        const std::function<void(int index, int count, const void* record)>& each);

} // namespace korvel
