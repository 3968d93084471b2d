#pragma once

#include "board/BigObjectSettings.h"
#include "board/LevelExtensionInfo.h"
#include "board/LevelGoalInfo.h"
#include "board/LevelParameter.h"
#include "board/SlotSettings.h"
#include "board/TemplateReference.h"
#include "core/Assistants/GameCore/area.h"
#include "core/Assistants/GameCore/int2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// One match-three level as data, as read from and written to its XML file. A session plays a
/// `Clone` of the selected level, never the level itself.
class LevelDesign {
public:
    using BigObjects = std::vector<std::shared_ptr<BigObjectSettings>>;

    // Authoring limits; the reader does not check them.
    static constexpr std::int32_t maxSize = 102;
    static constexpr std::int32_t minSize = 4;
    static constexpr std::int32_t maxDeepHeight = 200;

    /// The level chosen for play; null until one is chosen.
    static std::shared_ptr<LevelDesign> selected;

    TemplateReference type;  // the match rule's template
    TemplateReference bonus; // the end-of-level bonus's template
    std::string chipPhysic;  // the chip gravity strategy's name; "" for the default
    std::string szColorProbabilities = "100;100;100;100;100;100";
    std::int32_t number = 0;
    bool deep = false;
    std::int32_t deepHeight = 102; // full height in cells of a deep level
    std::int32_t colorCount = 6;
    std::int32_t firstStarScore = 100;
    std::int32_t secondStarScore = 200;
    std::int32_t thirdStarScore = 300;
    /// Shared with the copies made by `Clone`.
    std::shared_ptr<LevelParameters> parameters = std::make_shared<LevelParameters>();
    std::vector<std::shared_ptr<LevelGoalInfo>> goals;
    std::vector<std::shared_ptr<LevelExtensionInfo>> extensions;
    std::int32_t movesCount = 30;
    std::vector<std::shared_ptr<SlotSettings>> slots;
    /// Shared with the copies made by `Clone`.
    std::shared_ptr<BigObjects> bigObjects = std::make_shared<BigObjects>();
    /// Width and visible height in cells; the same object in the copies made by `Clone`.
    std::shared_ptr<Tavrik::GameCore::int2> fieldSize = std::make_shared<Tavrik::GameCore::int2>(5, 5);
    std::string path; // free text carried with the level
    /// Attributes of the root element the reader does not know, in file order; they belong to
    /// the rule ("longLineTrick" of the chain rule) and are written after the level's own.
    std::vector<std::pair<std::string, std::string>> ruleAttributes;

    std::int32_t width() const { return fieldSize->x; }
    std::int32_t height() const { return fieldSize->y; }
    void SetWidth(std::int32_t value) { fieldSize->x = value; }
    void SetHeight(std::int32_t value) { fieldSize->y = value; }
    /// The visible cells: from (0, 0), `width` by `height`.
    Tavrik::GameCore::area activeArea() const { return {Tavrik::GameCore::int2::zero, *fieldSize}; }
    /// Every cell of the level: `width` by `deepHeight` on a deep level, else the active area.
    Tavrik::GameCore::area area() const;

    /// The first level parameter of that name, created (value 0) and appended when missing.
    LevelParameter& Item(std::string_view parameterName) { return LevelParameter::Item(*parameters, parameterName); }
    bool HasParameter(std::string_view parameterName) const {
        return LevelParameter::HasParameter(*parameters, parameterName);
    }

    /// The session copy: its own copies of the cells, extensions and goal entries; the same
    /// level parameter list, multi-cell object list and field size as this level (and each goal
    /// copy the same parameter list as its original).
    std::shared_ptr<LevelDesign> Clone() const;

    /// Builds a level from the root element of a level document (any root name). Throws
    /// `engine::XmlError` naming the place when a required attribute or element is missing or a
    /// value does not read.
    static std::shared_ptr<LevelDesign> Deserialize(const pugi::xml_node& root, const LevelXmlReader& reader);
    /// Parses `text` (named `file` in errors) and reads its root element.
    static std::shared_ptr<LevelDesign> Read(std::string_view text, std::string_view file);

    /// Appends the level to `parent` as an element named `elementName`.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// The level as an indented XML document whose root is named `rootName`.
    std::string ToXml(std::string_view rootName) const;
};
