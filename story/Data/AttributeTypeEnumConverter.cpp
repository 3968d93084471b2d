/*
 * Tells blank JSON values from those that `ReadJson` must look up in the enum table.
 */
#include "story/Data/AttributeTypeEnumConverter.h"

#include <nlohmann/json.hpp>

namespace ZLTData {

bool AttributeTypeEnumConverter::IsBlank(const engine::JsonMapper& value) {
    const nlohmann::ordered_json& json = value.Json();
    if (json.is_null())
        return true;
    // A number, even 0, is not blank.
    if (!json.is_string())
        return false;
    const auto& text = json.get_ref<const std::string&>();
    return text.empty() || text == " ";
}

} // namespace ZLTData
