#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Ref.h"

#include "match/Features/Dialogue/ActionInfo.h"

#include <array>
#include <map>
#include <optional>
#include <string>

class Character;

/// Shows or hides a portrait in a corner of the screen, in a pose. The portraits of the script
/// are made, hidden, when the script starts, and killed when it ends.
class ActionCharacter : public ActionInfo {
public:
    enum class Corner : int { Left = 0, Right = 1 };
    enum class ActionType : int { Show = 0, Hide = 1 };

    using PortraitMap = std::map<std::string, engine::Ref<Character>>; // template name -> portrait

    std::string prefab; // the portrait template; "" names none
    Corner corner = Corner::Left;
    ActionType type = ActionType::Show;
    std::string pose;

    /// Per corner, the portraits made for the running script; none outside a script.
    static std::optional<std::array<PortraitMap, 2>> characters;
    /// Per corner, the portrait shown there (null when none); none outside a script.
    static std::optional<std::array<engine::Ref<Character>, 2>> current;

    std::string ClassName() const override { return "ActionCharacter"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    /// Makes the corner maps, and this action's portrait when its corner has none of that
    /// template yet.
    void OnDialogueStart() override;
    engine::Routine Logic() override;
    /// Kills every portrait made and drops the maps.
    void OnDialogueComplete() override;
    StatePairs GetState() const override;
    /// "Left: Show PortraitChef (Talk)".
    std::string GetDetails() const override;

    /// The portrait shown in `corner`; null when none.
    static Character* Current(Corner corner);
    static const char* CornerName(Corner corner) { return corner == Corner::Right ? "Right" : "Left"; }
};
