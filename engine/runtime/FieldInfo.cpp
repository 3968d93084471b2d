/*
 * Stores fields in registration order and finds them by linear scan.
 */
#include "engine/runtime/FieldInfo.h"

#include <stdexcept>

namespace engine {

void FieldTable::Add(std::unique_ptr<FieldInfo> field) {
    // Checked before the move, so a refused duplicate leaves the table unchanged.
    if (Find(field->Name()))
        throw std::logic_error("The serialized field '" + field->Name() + "' is registered twice.");
    fields.push_back(std::move(field));
}

const FieldInfo* FieldTable::Find(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->Name() == fieldName)
            return f.get();
    return nullptr;
}

} // namespace engine
