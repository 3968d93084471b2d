#pragma once

#include "engine/platform/PlatformKind.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/PlayingMode.h"

#include <string>
#include <string_view>
#include <vector>

// Board and session types carried by the game events; the board and match layers define them.
class Slot;
class ISlotContent;
class HitContext;

/// The match-three scene's settings and the static hub of game events.
///
/// The events are static and outlive scenes: a listener stays until it removes itself or
/// until `ClearDelegates` at the end of a level. A raise calls, in add order, the listeners
/// present when it began; adding, removing or clearing during a raise changes only later
/// raises. A listener bound to an engine object is skipped once that object is destroyed.
/// Event arguments are valid for the raise only.
class Project : public SingletonAssistant<Project> {
    ENGINE_OBJECT(Project, engine::Behaviour)

public:
    Project() = default;

    // --- Settings (scene data). Read them through `main`; without a Project the defaults
    // below are the documented fallback. ---
    static constexpr float kDefaultChipAcceleration = 20.0f;
    static constexpr float kDefaultChipMaxVelocity = 17.0f;
    static constexpr float kDefaultChipStartVelocity = 4.0f;
    static constexpr float kDefaultExplosionMultiplier = 1.0f;
    static constexpr float kDefaultSlotOffset = 0.7f;
    static constexpr int kDefaultRefillingTime = 30;
    static constexpr float kDefaultMusicVolumeMax = 0.4f;
    static constexpr int kDefaultLevelReward = 100;

    float chip_acceleration = kDefaultChipAcceleration;       // chip fall, units per second squared
    float chip_max_velocity = kDefaultChipMaxVelocity;        // chip fall, top speed, units per second
    float chip_start_velosity = kDefaultChipStartVelocity;    // chip fall, starting speed, units per second
    float explosion_multiplier = kDefaultExplosionMultiplier; // chip explosion impulse factor
    float slot_offset = kDefaultSlotOffset;                   // cell spacing, world units
    int refilling_time = kDefaultRefillingTime;               // minutes to refill one life
    float music_volume_max = kDefaultMusicVolumeMax;          // ceiling of the music volume, 0..1
    std::string iosAppID;                                     // the application's id in the iOS store
    int levelReward = kDefaultLevelReward;                    // coins a won level hands back to the story

    /// Drawn (9..998) when a Project is created and whenever a level is selected; no draw of the
    /// game depends on it.
    inline static int randomSeed = 0;
    /// Sets `randomSeed` to a fresh draw of the engine's generator.
    static void RefreshRandomSeed();

    /// Called every frame by every Project of the scene. Not a game event: `ClearDelegates`
    /// leaves it alone.
    inline static engine::Event<> update;

    // --- Game events ---
    inline static engine::Event<const std::vector<engine::Ref<Slot>>&> onReleaseStack; // the released chain
    inline static engine::Event<> onStartFillingStack;
    inline static engine::Event<> onStackCountChanged;
    inline static engine::Event<> onSuperMatch;
    inline static engine::Event<ISlotContent&> onSlotContentPrepareToDestroy;
    inline static engine::Event<ISlotContent&> onSlotContentDestroyed;
    inline static engine::Event<> onSomeContentDestroyed;
    inline static engine::Event<> onChipCrush;
    inline static engine::Event<HitContext&> onHitSolution;
    inline static engine::Event<> onSwapSuccess;
    inline static engine::Event<> onLevelCreate;
    inline static engine::Event<> onLevelStart;
    inline static engine::Event<PlayingMode> onPlayingModeChanged;
    inline static engine::Event<> onStartWaitingNextMove;
    inline static engine::Event<> onScoreChanged;
    inline static engine::Event<> onReachedTheStar;
    inline static engine::Event<> onAllTargetsIsReached;
    inline static engine::Event<> onLevelComplete;
    inline static engine::Event<> onLevelFailed;
    inline static engine::Event<> onLevelEnd;
    inline static engine::Event<> onLevelClose;

    /// Removes every listener of every game event above (not of `update`). Called when a level
    /// ends and when the player leaves one.
    static void ClearDelegates();

    // --- Store links ---
    /// The link that opens this application's page in the device's store app, for the platform
    /// the game runs on: on Android the store's market link with the query key `id` set to the
    /// application identifier; on iOS the store's app link with the id `iosAppID`; elsewhere
    /// `kFallbackStoreLink`.
    std::string internalAppLink() const;
    std::string internalAppLink(engine::PlatformKind platform, std::string_view applicationId) const;
    /// The store's web page of this application with the same `id` query; `kFallbackStoreLink`
    /// off Android.
    static std::string storeAppLink();
    static std::string storeAppLink(engine::PlatformKind platform, std::string_view applicationId);
    static constexpr const char* kFallbackStoreLink = "https://play.google.com/store/apps";

    /// Draws `randomSeed`.
    void Awake() override;
    /// Calls `update`.
    void Update() override;
    /// Drops the item counters' refresh registrations.
    void OnDestroy() override;
};
