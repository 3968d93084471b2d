#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

/// The automation driver's views of the story, read from the current state on every call.
class StoryDumps {
public:
    /// `dump story`: {"loaded", "problem" (the load error or null), "idle", "coins", "quest"
    /// ({"id", "order", "progress"} or null), "task" ({"id", "order", "price", "description",
    /// "extraInfo", "taskParameters"} or null), "completed", "panels" (shown flags of the bars,
    /// panels and popups), "selectedIndex", "items"}; each item, in `AllItemsInGame` order:
    /// {"object", "id", "questId", "itemType", "extraOption", "optionIndex", "children",
    /// "bundles" (cached keys), "tint" (of the first child, null without one)}.
    static nlohmann::ordered_json DumpStory();
    /// "none" (no screen or no story data), "out-of-coins", "options", "name-entry", "task" (a
    /// row's do-it button can be pressed), "completed", "idle" or "busy" (a step runs).
    static std::string State();
    static bool IsState(const std::string& value);
};
