/*
 * Keeps one set of hooks for the whole program and checks each hook before calling it, so callers
 * need not know whether a story is installed.
 */
#include "core/Assistants/StoryLink.h"

#include "engine/base/Log.h"

#include <string>
#include <utility>

namespace {

StoryLink::Hooks& Installed() {
    // Built on first use, so an install during static initialisation finds it ready.
    static StoryLink::Hooks hooks;
    return hooks;
}

} // namespace

void StoryLink::Install(Hooks hooks) { Installed() = std::move(hooks); }

void StoryLink::Reset() { Installed() = Hooks{}; }

bool StoryLink::IsStoryActive() {
    const Hooks& h = Installed();
    return h.isActive && h.isActive();
}

bool StoryLink::ReturnToStory(int level, bool won, int reward) {
    const Hooks& h = Installed();
    if (!IsStoryActive() || !h.returnTo) {
        engine::Log::Error("StoryLink: no story is active to return level " + std::to_string(level) + " to.");
        return false;
    }
    h.returnTo(level, won, reward);
    return true;
}
