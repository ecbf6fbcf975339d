#pragma once
// The Spanish fault text for a request the SOAP decoder could not read into
// the operation's parameters. The decoder explains itself in English for the
// developer's log; the caller gets this text.

#include <QString>

namespace korvel::sandbox {

QString decodeErrorText(const QString& operation, const QString& decoderMessage);

} // namespace korvel::sandbox
