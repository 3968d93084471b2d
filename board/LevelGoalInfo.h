#pragma once

#include "board/LevelParameter.h"
#include "board/TemplateReference.h"

#include <memory>
#include <string_view>

namespace pugi {
class xml_node;
} // namespace pugi

class LevelXmlReader;

/// One goal of a level: the goal template and its parameters.
class LevelGoalInfo {
public:
    LevelGoalInfo() = default;
    explicit LevelGoalInfo(TemplateReference goal) : type(std::move(goal)) {}

    TemplateReference type; // the `ILevelGoal` template; null when the registry lacks the name
    /// Shared with the copies made by `Clone`: a change made through a copy shows in the original.
    std::shared_ptr<LevelParameters> parameters = std::make_shared<LevelParameters>();

    /// The first parameter of that name, created (value 0) and appended when missing.
    LevelParameter& Item(std::string_view parameterName) { return LevelParameter::Item(*parameters, parameterName); }
    bool HasParameter(std::string_view parameterName) const {
        return LevelParameter::HasParameter(*parameters, parameterName);
    }

    /// A new entry of the same template over the same parameter list.
    std::shared_ptr<LevelGoalInfo> Clone() const { return std::make_shared<LevelGoalInfo>(*this); }

    /// Appends a "goal"-form element: "type" ("" for none), then one "param" per parameter.
    void Serialize(pugi::xml_node& parent, const char* elementName) const;
    /// "type" is required; only children named "param" are read.
    static std::shared_ptr<LevelGoalInfo> Deserialize(const pugi::xml_node& element, const LevelXmlReader& reader);
};
