/*
 * Ends the booster choice by setting `boosterSelected` on the current session; with no session it
 * logs an error instead.
 */
#include "match/UI/BoosterMenu.h"

#include "engine/base/Log.h"

#include "match/SessionInfo.h"

ENGINE_REGISTER(BoosterMenu) { type.Method("StartLevel", &BoosterMenu::StartLevel); }

void BoosterMenu::StartLevel() {
    if (!SessionInfo::current) {
        engine::Log::Error("BoosterMenu: no current session");
        return;
    }
    SessionInfo::current->boosterSelected = true;
}
