#pragma once
// A contract record as compact bytes for the local catalogue: numbers and
// texts as they are, field after field in contract order, behind a mark of
// that order, so reading a listed product costs a few copies rather than a
// parse. Bytes written by another version of the contract are refused.

#include "service/RecordInfo.h"

#include <QByteArray>
#include <QByteArrayView>

namespace korvel {

QByteArray recordToBlob(const RecordInfo& info, const void* record);
// False (and `record` partly filled) for bytes of another layout, cut or damaged.
bool recordFromBlob(const RecordInfo& info, void* record, QByteArrayView blob);

} // namespace korvel
