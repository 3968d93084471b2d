#pragma once

#include "engine/runtime/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A named animation of a skeleton; only its length matters here.
struct SkeletonAnimationInfo {
    std::string name;
    float duration = 0.0f;
};

/// A skeleton's data from the animation library: its animations and skin names.
struct SkeletonData {
    std::string name;
    std::vector<SkeletonAnimationInfo> animations;
    std::vector<std::string> skins;

    const SkeletonAnimationInfo* FindAnimation(std::string_view animationName) const;
    bool HasSkin(std::string_view skinName) const;
};

/// The posed skeleton: which skin it wears.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> skeletonData);

    const SkeletonData& data() const { return *dataPtr; }
    /// Wears the skin `name`; "" takes the skin off. A name the data lacks logs an error once
    /// per name and leaves the skin as it was (false).
    bool SetSkin(std::string_view name);
    /// The skin worn; "" when none.
    const std::string& skinName() const { return skin; }

private:
    std::shared_ptr<const SkeletonData> dataPtr;
    std::string skin;
};

class SkeletonAnimationState;

/// One animation queued or playing on a track. Entries are shared: the caller may keep one
/// after it has ended (it then no longer changes).
class TrackEntry {
public:
    const SkeletonAnimationInfo& animation() const { return info; }
    const std::string& animationName() const { return info.name; }
    int trackIndex() const { return track; }

    bool loop = false;
    /// Multiplies the state's time for this entry.
    float timeScale = 1.0f;
    /// Before it starts: the time of the previous entry at which it starts (seconds).
    float delay = 0.0f;
    /// Seconds this entry has played, scaled by its time scale.
    float trackTime = 0.0f;

    /// The time within the animation: the track time wrapped for a loop, held at the end otherwise.
    float animationTime() const;
    /// True once the animation has played to its end at least once.
    bool IsComplete() const { return trackTime >= info.duration; }
    /// The entry queued after this one; null when none.
    const std::shared_ptr<TrackEntry>& next() const { return nextEntry; }

    // Raised for this entry only, before the state's events of the same name.
    Event<TrackEntry&> Start;     // it became the track's current entry
    Event<TrackEntry&> Interrupt; // another entry replaced it
    Event<TrackEntry&> End;       // it is no longer current
    Event<TrackEntry&> Complete;  // it reached its end (a loop: at each end of a cycle)
    Event<TrackEntry&> Dispose;   // it was dropped from the queue before it started

private:
    friend class SkeletonAnimationState;

    SkeletonAnimationInfo info;
    int track = 0;
    std::shared_ptr<TrackEntry> nextEntry;
    bool started = false;
    bool completedOnce = false;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

/// Tracks of queued animations, as the 2D skeletal runtime's animation state: each track plays
/// one entry at a time and moves to the queued one when its delay is reached. Events fire
/// inside the call that causes them: `SetAnimation` raises Interrupt and End of the entry it
/// replaces and Start of the new one; `Update` raises Complete, and End and Start when the
/// queue moves on.
class SkeletonAnimationState {
public:
    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> skeletonData);

    /// Plays `name` on `track` now, dropping the entries queued there. Null (and one error per
    /// name) when the skeleton lacks the animation.
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    /// Queues `name` after the last entry of `track`. A delay of 0 or less counts from that
    /// entry's end (for a loop, the end of its current cycle), plus the delay; a positive one
    /// is the time after that entry starts. On an empty track it plays at once after `delay`.
    TrackEntryPtr AddAnimation(int track, std::string_view name, bool loop, float delay);
    /// The entry playing on `track`; null when none.
    TrackEntryPtr GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    int trackCount() const { return static_cast<int>(tracks.size()); }

    /// Advances every track by `deltaTime` seconds times `timeScale`.
    void Update(float deltaTime);

    float timeScale = 1.0f;

    Event<TrackEntry&> Start;
    Event<TrackEntry&> Interrupt;
    Event<TrackEntry&> End;
    Event<TrackEntry&> Complete;
    Event<TrackEntry&> Dispose;

    const SkeletonData& data() const { return *dataPtr; }

private:
    TrackEntryPtr NewEntry(int track, std::string_view name, bool loop);
    void Replace(int track, const TrackEntryPtr& entry);
    void DisposeQueue(TrackEntry& from);
    void Raise(Event<TrackEntry&> TrackEntry::*entryEvent, Event<TrackEntry&> SkeletonAnimationState::*stateEvent,
               const TrackEntryPtr& entry);
    void Advance(std::size_t track, float delta);

    std::shared_ptr<const SkeletonData> dataPtr;
    std::vector<TrackEntryPtr> tracks;
};

} // namespace engine
