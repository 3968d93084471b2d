#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// The data a multi-cell holder reads for its object; what it means is the holder's.
class BlockDataBigObject {
public:
    BlockDataBigObject() = default;
    explicit BlockDataBigObject(std::string type) : blockType(std::move(type)) {}

    std::string blockType = "None";
    std::int32_t itemAmount = 0;
    std::vector<std::int32_t> secondaryItemsAmount;
    std::vector<std::string> dropTypes;
    std::vector<std::string> obstacleTypes;

    std::shared_ptr<BlockDataBigObject> Clone() const { return std::make_shared<BlockDataBigObject>(*this); }

    /// Appends the element: "blockType", "itemAmount", then the three lists joined by ",".
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// "blockType" and "itemAmount" are required; a list that is absent or empty reads as an
    /// empty list, otherwise it is split at every ",".
    static std::shared_ptr<BlockDataBigObject> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
};
