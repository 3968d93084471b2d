#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/JsonMapper.h"

#include <string>

namespace ZLTData {

/// Reads the document's `side` members: a blank value (null, "" or a single space) is the
/// enumeration's value 0; anything else is read by name (exact) or as its integer value, and
/// an unknown name is a reading error at the value.
class AttributeTypeEnumConverter {
public:
    template <class E>
    static E ReadJson(const engine::JsonMapper& value) {
        if (IsBlank(value))
            return static_cast<E>(0);
        return value.AsEnum(EnumTableOf(E{}));
    }

private:
    static bool IsBlank(const engine::JsonMapper& value);
};

} // namespace ZLTData
