#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
template <class Base>
class SubclassTable;
} // namespace engine

namespace pugi {
class xml_node;
} // namespace pugi

class Dialogue;

/// One step of a tutorial script. The script is XML: each child element of the root is an
/// action whose element name is the class name and whose attributes are its settings.
///
/// Actions are plain objects owned by their `Dialogue`, which outlives every routine of theirs:
/// `Logic` runs as a step routine on the `Dialogue` and may use `this` throughout.
class ActionInfo {
public:
    using Cells = std::vector<Tavrik::GameCore::int2>;
    using StatePairs = std::vector<std::pair<std::string, std::string>>;

    ActionInfo() = default;
    ActionInfo(const ActionInfo&) = delete;
    ActionInfo& operator=(const ActionInfo&) = delete;
    virtual ~ActionInfo();

    /// The runner of this action; null until the script starts.
    engine::Ref<Dialogue> dialogue;

    /// The class name, the element name of the script format ("ActionWaitNextMove").
    virtual std::string ClassName() const = 0;
    /// The display name ("Wait Next Move").
    std::string name() const { return GetName(ClassName()); }
    std::string ToString() const { return name(); }

    /// Writes the action's own attributes (or text) into `element`.
    virtual void Serialize(pugi::xml_node& element) const;
    /// Reads the action's settings from `element`; a missing attribute keeps its default. Gives
    /// the reason when the element cannot be read (the action is then skipped); none when it
    /// reads.
    virtual std::optional<std::string> Deserialize(const pugi::xml_node& element);

    /// The action's step routine, awaited by the runner.
    virtual engine::Routine Logic() = 0;

    // Hooks, run on every action of the script; nothing by default.
    virtual void OnDialogueCreated() {}
    virtual void OnDialogueStart() {}
    virtual void OnActionStart(ActionInfo& /*action*/) {}
    virtual void OnActionComplete(ActionInfo& /*action*/) {}
    virtual void OnDialogueComplete() {}

    /// Key/value pairs of what the action leaves behind, for a script editor; none by default.
    virtual StatePairs GetState() const { return {}; }
    /// A one-line summary for a script editor; "" by default.
    virtual std::string GetDetails() const { return ""; }

    // --- The script format ---

    /// Every action class, ordered by class name: the factory of the script format.
    static const engine::SubclassTable<ActionInfo>& types();
    /// The action for one element; null when the name is no action class. `problem` (when
    /// given) receives why an element was not read ("unknown action", or the reader's reason).
    static std::unique_ptr<ActionInfo> Parse(const pugi::xml_node& element, std::string* problem = nullptr);
    /// Appends to `parent` an element named after the action's class, filled by `Serialize`.
    static pugi::xml_node ToXML(const ActionInfo& action, pugi::xml_node& parent);
    /// "ActionWaitNextMove" gives "Wait Next Move": a leading "Action" removed, a blank before
    /// every capital letter that is not the first character.
    static std::string GetName(std::string_view raw);

    // --- Shared value forms ---

    /// Only "1" is true; a missing attribute keeps `value`.
    static void ReadBool(const pugi::xml_node& element, const char* attribute, bool& value);
    static void WriteBool(pugi::xml_node& element, const char* attribute, bool value);
    /// A 32-bit integer within [min, max]; a missing attribute keeps `value`. The reason when
    /// the text is not such a number.
    static std::optional<std::string> ReadInt(const pugi::xml_node& element, const char* attribute, int min, int max,
                                              int& value);
    static void WriteInt(pugi::xml_node& element, const char* attribute, int value);
    /// Cells written "(3, 4);(4, 4)"; an empty text is an empty list, a missing attribute keeps
    /// `value`. The reason when a part is not a cell.
    static std::optional<std::string> ReadCells(const pugi::xml_node& element, const char* attribute, Cells& value);
    /// Written only when the list is not empty.
    static void WriteCells(pugi::xml_node& element, const char* attribute, const Cells& value);
    static void ReadText(const pugi::xml_node& element, const char* attribute, std::string& value);
    static void WriteText(pugi::xml_node& element, const char* attribute, const std::string& value);
    /// "(3, 4);(4, 4)"; "" for none.
    static std::string CellsText(const Cells& cells);
};
