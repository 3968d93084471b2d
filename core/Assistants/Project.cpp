/*
 * Registers the scene's settings under their data names, clears the static game events and builds
 * store links. The link getters without arguments pass the running platform and application id to
 * the overloads that take them, so the choice of link sits in one place for each kind. Ids go
 * through one encoder before they join a URL. The object's own life draws the seed at the start,
 * raises `update` each frame and resets the item counters' hook at the end.
 */
#include "core/Assistants/Project.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/Application.h"

#include "core/Assistants/ItemCountersHook.h"

ENGINE_REGISTER(Project) {
    // These strings name the settings in scene data, odd spelling included, so a renamed one would
    // no longer match data stored under the old name.
    type.Field("chip_acceleration", &Project::chip_acceleration)
        .Field("chip_max_velocity", &Project::chip_max_velocity)
        .Field("chip_start_velosity", &Project::chip_start_velosity)
        .Field("explosion_multiplier", &Project::explosion_multiplier)
        .Field("slot_offset", &Project::slot_offset)
        .Field("refilling_time", &Project::refilling_time)
        .Field("music_volume_max", &Project::music_volume_max)
        .Field("iosAppID", &Project::iosAppID)
        .Field("levelReward", &Project::levelReward);
}

namespace {

// The id as a query value: everything but unreserved characters percent-encoded.
std::string QueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a plain char may be negative from 0x80 up, and the shift below would
        // then give a negative index.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes %20 and a slash, 0x2F, becomes %2F.
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

} // namespace

void Project::RefreshRandomSeed() { randomSeed = engine::Random::Range(9, 999); }

void Project::ClearDelegates() {
    // Each event is cleared by name, so a new game event needs its own line here or its listeners
    // outlive the level.
    onReleaseStack.RemoveAll();
    onStartFillingStack.RemoveAll();
    onStackCountChanged.RemoveAll();
    onSuperMatch.RemoveAll();
    onSlotContentPrepareToDestroy.RemoveAll();
    onSlotContentDestroyed.RemoveAll();
    onSomeContentDestroyed.RemoveAll();
    onChipCrush.RemoveAll();
    onHitSolution.RemoveAll();
    onSwapSuccess.RemoveAll();
    onLevelCreate.RemoveAll();
    onLevelStart.RemoveAll();
    onPlayingModeChanged.RemoveAll();
    onStartWaitingNextMove.RemoveAll();
    onScoreChanged.RemoveAll();
    onReachedTheStar.RemoveAll();
    onAllTargetsIsReached.RemoveAll();
    onLevelComplete.RemoveAll();
    onLevelFailed.RemoveAll();
    onLevelEnd.RemoveAll();
    onLevelClose.RemoveAll();
}

std::string Project::internalAppLink() const {
    return internalAppLink(engine::Application::platform(), engine::Application::identifier());
}

std::string Project::internalAppLink(engine::PlatformKind platform, std::string_view applicationId) const {
    switch (platform) {
    case engine::PlatformKind::Android:
        return "market://details?id=" + QueryValue(applicationId);
    case engine::PlatformKind::Ios:
        return "itms-apps://itunes.apple.com/app/id" + QueryValue(iosAppID);
    case engine::PlatformKind::Desktop:
        break;
    }
    return kFallbackStoreLink;
}

std::string Project::storeAppLink() {
    return storeAppLink(engine::Application::platform(), engine::Application::identifier());
}

std::string Project::storeAppLink(engine::PlatformKind platform, std::string_view applicationId) {
    if (platform == engine::PlatformKind::Android)
        return "https://play.google.com/store/apps/details?id=" + QueryValue(applicationId);
    return kFallbackStoreLink;
}

void Project::Awake() { RefreshRandomSeed(); }

void Project::Update() { update.Raise(); }

void Project::OnDestroy() { ItemCountersHook::Reset(); }
