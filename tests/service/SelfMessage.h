#pragma once
// A message whose only part, "value", is the record itself, so a record of
// any type travels as a multi-reference element (or inline) exactly as a
// parameter would.

#include "service/RecordInfo.h"

namespace korvel::testing {

struct SelfMessage {
    static void* self(void* r) { return r; }

    FieldInfo field;
    quint16 byName[1] = {0};
    RecordInfo info;

    explicit SelfMessage(const RecordInfo& element)
        : field{"value", 5, FieldKind::Record, &element, nullptr, &self},
          info{"SelfMessage", "SelfMessage", &field,  1,       byName,  -1,      -1, nullptr,
               nullptr,       nullptr,       nullptr, nullptr, nullptr, nullptr, 0}
    {}
};

} // namespace korvel::testing
