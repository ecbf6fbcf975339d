#pragma once
// Reads SOAP envelopes into contract records. Accepts what servers of this
// kind send: values inline or as multi-reference elements (href="#n" / id="n",
// in any order, before or after the message element, nested at any depth),
// any namespace prefixes, fields in any order, unknown fields (skipped),
// missing fields and xsi:nil (empty values), SOAP-encoded arrays. Anything
// else is a ServiceError, never a crash or a silently wrong value.
//
// What a message may build is bounded: an element several references name is
// decoded once and shared; the decoded size of one message, each reference
// counted as a copy, is capped at a fixed multiple of its size, and so are the
// references it follows. Past the cap the message is refused ("respuesta
// demasiado grande: ..."), before the memory is taken.

#include "service/RecordInfo.h"
#include "service/ServiceError.h"
#include "service/xml/XmlTree.h"

#include <QByteArrayView>

#include <functional>
#include <string_view>

namespace korvel::soap {

// Reads an operation's answer into its response record: the Body child named
// after the response ("<Operation>Response", any prefix), else the first child
// that is not a multi-reference element. A SOAP Fault throws
// ServiceError::Kind::Fault with the fault text; anything unreadable or too
// large throws ServiceError::Kind::Malformed.
void decodeResponse(const QByteArray& document, const OperationInfo& op, void* response);

// Writes an operation's answer as the JSON object {"result": R, "out": {...}}
// (json::appendField for each field) while reading it: the elements of a
// list answer are decoded, written and dropped one at a time, and `flush`
// gets the text in pieces of about 64 KB to write out and clear. Same errors
// as decodeResponse, thrown before anything is written when the answer is a
// Fault or cannot be parsed.
void writeResponseJson(const QByteArray& document, const OperationInfo& op,
                       const std::function<void(QByteArray&)>& flush);

// Reads the message element `element` (found as decodeResponse finds it) into
// the fields of `info`. Same errors as decodeResponse.
void decodeMessage(const QByteArray& document, const char* element, const RecordInfo& info, void* record);

// The server side: the operation element of a request (the first Body child
// that is not a multi-reference element), and its parameters. Both throw
// ServiceError::Kind::Malformed ("solicitud demasiado grande: ..." past the cap).
const XmlTree::Node& messageElement(const XmlTree& tree);
void decodeRequest(const XmlTree& tree, const OperationInfo& op, void* request);

// Reads one element as a record of the given type (exposed for tests and tools).
void decodeRecord(const XmlTree& tree, const XmlTree::Node& element, const RecordInfo& info, void* record,
                  const char* context = "answer");

} // namespace korvel::soap
