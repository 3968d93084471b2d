/*
 * Holds the script until the session's move counter changes, then optionally follows the rule's
 * mode through the falls before a short pause. Both values are polled afresh through the current
 * session, so its end is noticed rather than dereferenced.
 */
#include "match/Features/Dialogue/ActionWaitNextMove.h"

#include "core/Assistants/PlayingMode.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <pugixml.hpp>

namespace {

int MovesCount() {
    const SessionInfo* session = SessionInfo::current.get();
    return session ? session->GetMovesCount() : 0;
}

PlayingMode Mode() {
    const SessionInfo* session = SessionInfo::current.get();
    const LevelRule* rule = session ? session->rule.Get() : nullptr;
    return rule ? rule->GetMode() : PlayingMode::NA;
}

} // namespace

void ActionWaitNextMove::Serialize(pugi::xml_node& element) const { WriteBool(element, "skip", skip); }

std::optional<std::string> ActionWaitNextMove::Deserialize(const pugi::xml_node& element) {
    ReadBool(element, "skip", skip);
    return std::nullopt;
}

engine::Routine ActionWaitNextMove::Logic() {
    // Taken when the step starts, so earlier moves do not count: from 5, the wait ends at any
    // other number.
    const int moves = MovesCount();
    co_yield engine::Yield(engine::WaitUntil([moves] { return MovesCount() != moves; }));
    if (!skip) {
        // `Gravity` must come first: if the mode is still `Wait` when the counter changes, the
        // second wait alone would end at once.
        co_yield engine::Yield(engine::WaitUntil([] { return Mode() == PlayingMode::Gravity; }));
        co_yield engine::Yield(engine::WaitUntil([] { return Mode() == PlayingMode::Wait; }));
    }
    co_yield engine::Yield(engine::WaitForSeconds(kSettle));
}
