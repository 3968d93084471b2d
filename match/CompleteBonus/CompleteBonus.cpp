/*
 * Looks up the current session and its rule afresh on each call, giving null when either is
 * absent.
 */
#include "match/CompleteBonus/CompleteBonus.h"

#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(CompleteBonus) {}

SessionInfo* CompleteBonus::Session() { return SessionInfo::current.get(); }

LevelRule* CompleteBonus::Rule() {
    SessionInfo* session = Session();
    return session ? session->rule.Get() : nullptr;
}
