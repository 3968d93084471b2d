/*
 * Turns XML elements into script actions and back, and supplies the attribute helpers that the
 * actions use. `Parse` creates the object by the element's name through `types()` and lets the
 * virtual `Deserialize` fill it; `ToXML` goes the other way and names the element with
 * `ClassName()`. The read helpers leave a value untouched when its attribute is absent. `ReadInt`
 * and `ReadCells` return nothing on success and a message on failure, in which case the value is
 * also unchanged.
 */
#include "match/Features/Dialogue/ActionInfo.h"

#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"
#include "engine/runtime/SubclassTable.h"

#include "match/Features/Dialogue/ActionAddBomb.h"
#include "match/Features/Dialogue/ActionCharacter.h"
#include "match/Features/Dialogue/ActionDelay.h"
#include "match/Features/Dialogue/ActionHelper.h"
#include "match/Features/Dialogue/ActionHighlightSlots.h"
#include "match/Features/Dialogue/ActionLimitInteraction.h"
#include "match/Features/Dialogue/ActionSay.h"
#include "match/Features/Dialogue/ActionSettings.h"
#include "match/Features/Dialogue/ActionWaitNextMove.h"

#include <pugixml.hpp>

#include <cctype>
#include <stdexcept>

using Tavrik::GameCore::int2;

ActionInfo::~ActionInfo() = default;

// Built on the first call and kept. A new action needs an entry here under the same name that its
// `ClassName()` gives, or `Parse` cannot read back what `ToXML` writes.
const engine::SubclassTable<ActionInfo>& ActionInfo::types() {
    using Table = engine::SubclassTable<ActionInfo>;
    // Ordered by class name.
    static const Table table{
        Table::Of<ActionAddBomb>("ActionAddBomb"),
        Table::Of<ActionCharacter>("ActionCharacter"),
        Table::Of<ActionDelay>("ActionDelay"),
        Table::Of<ActionHelper>("ActionHelper"),
        Table::Of<ActionHighlightSlots>("ActionHighlightSlots"),
        Table::Of<ActionLimitInteraction>("ActionLimitInteraction"),
        Table::Of<ActionSay>("ActionSay"),
        Table::Of<ActionSettings>("ActionSettings"),
        Table::Of<ActionWaitNextMove>("ActionWaitNextMove"),
    };
    return table;
}

void ActionInfo::Serialize(pugi::xml_node&) const {}

// Actions without data of their own can keep this version, which accepts any content.
std::optional<std::string> ActionInfo::Deserialize(const pugi::xml_node&) { return std::nullopt; }

// Returns null on failure and gives the reason through `problem`, which may be null. An action
// whose `Deserialize` fails is destroyed here, so callers never get a half-read one.
std::unique_ptr<ActionInfo> ActionInfo::Parse(const pugi::xml_node& element, std::string* problem) {
    if (element.type() != pugi::node_element) {
        if (problem)
            *problem = "not an element";
        return nullptr;
    }
    std::unique_ptr<ActionInfo> action = types().Create(element.name());
    if (!action) {
        if (problem)
            *problem = "unknown action";
        return nullptr;
    }
    if (std::optional<std::string> reason = action->Deserialize(element)) {
        if (problem)
            *problem = std::move(*reason);
        return nullptr;
    }
    return action;
}

pugi::xml_node ActionInfo::ToXML(const ActionInfo& action, pugi::xml_node& parent) {
    pugi::xml_node element = parent.append_child(action.ClassName().c_str());
    action.Serialize(element);
    return element;
}

// Drops a leading "Action" and puts a space before each later capital: "ActionWaitNextMove"
// becomes "Wait Next Move". Capitals in a row are split too, so "ABTest" becomes "A B Test".
std::string ActionInfo::GetName(std::string_view raw) {
    constexpr std::string_view prefix = "Action";
    if (raw.substr(0, prefix.size()) == prefix)
        raw.remove_prefix(prefix.size());
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The cast is needed because `isupper` is undefined for negative values, which a plain
        // `char` can hold.
        if (i > 0 && std::isupper(static_cast<unsigned char>(raw[i])))
            out += ' ';
        out += raw[i];
    }
    return out;
}

void ActionInfo::ReadBool(const pugi::xml_node& element, const char* attribute, bool& value) {
    // Only the exact text "1" is true; "true" or an empty attribute reads as false.
    if (const pugi::xml_attribute a = element.attribute(attribute))
        value = std::string_view(a.value()) == "1";
}

void ActionInfo::WriteBool(pugi::xml_node& element, const char* attribute, bool value) {
    element.append_attribute(attribute).set_value(value ? "1" : "0");
}

std::optional<std::string> ActionInfo::ReadInt(const pugi::xml_node& element, const char* attribute, int min, int max,
                                               int& value) {
    const pugi::xml_attribute a = element.attribute(attribute);
    if (!a)
        return std::nullopt;
    const std::optional<int> number = engine::ParseInt(a.value());
    if (!number)
        return std::string(attribute) + "=\"" + a.value() + "\" is not a whole number";
    // Both limits are allowed values: with 0 to 1, a 1 is taken and a 2 is refused.
    if (*number < min || *number > max)
        return std::string(attribute) + "=\"" + a.value() + "\" is out of range (" + std::to_string(min) + " to " +
               std::to_string(max) + ")";
    value = *number;
    return std::nullopt;
}

void ActionInfo::WriteInt(pugi::xml_node& element, const char* attribute, int value) {
    element.append_attribute(attribute).set_value(std::to_string(value).c_str());
}

std::optional<std::string> ActionInfo::ReadCells(const pugi::xml_node& element, const char* attribute, Cells& value) {
    const pugi::xml_attribute a = element.attribute(attribute);
    if (!a)
        return std::nullopt;
    const std::string_view text = a.value();
    // Collected apart and moved into `value` only at the end, so one bad cell rejects the list
    // without leaving half of it behind.
    Cells cells;
    // An attribute that is present but empty clears the list, unlike an absent one. Without this
    // test the loop would try to parse the empty text as a cell.
    if (!text.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(';', start);
            // For the last part `end` is `npos`, and passing that as the length takes the rest of
            // the text. A trailing ";" yields an empty last part, which goes to `int2::Parse` like
            // the others.
            const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
            try {
                cells.push_back(int2::Parse(part));
            } catch (const std::invalid_argument&) {
                return std::string(attribute) + ": \"" + std::string(part) + "\" is not a cell";
            } catch (const std::out_of_range&) {
                return std::string(attribute) + ": \"" + std::string(part) + "\" does not fit 32 bits";
            }
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    value = std::move(cells);
    return std::nullopt;
}

void ActionInfo::WriteCells(pugi::xml_node& element, const char* attribute, const Cells& value) {
    // An empty list is left out; read into a new action whose list starts empty, that gives the
    // same result.
    if (!value.empty())
        element.append_attribute(attribute).set_value(CellsText(value).c_str());
}

void ActionInfo::ReadText(const pugi::xml_node& element, const char* attribute, std::string& value) {
    if (const pugi::xml_attribute a = element.attribute(attribute))
        value = a.value();
}

void ActionInfo::WriteText(pugi::xml_node& element, const char* attribute, const std::string& value) {
    element.append_attribute(attribute).set_value(value.c_str());
}

// Joins the cells with the ";" at which `ReadCells` splits, with none before the first or after
// the last; no cells give an empty text.
std::string ActionInfo::CellsText(const Cells& cells) {
    std::string out;
    for (const int2& cell : cells)
        out += (out.empty() ? "" : ";") + cell.ToString();
    return out;
}
