/*
 * Plays named animations on numbered tracks by counting time alone, and reports what happens
 * through events. Each track slot holds its current entry, and the entries waiting behind it form
 * a linked chain. `SetAnimation` and `AddAnimation` build entries from the shared skeleton data;
 * `Update` then moves the tracks' time on, raises completions and hands over to the next entry.
 * Listeners run inside these calls and may change the tracks, so a slot is changed before the
 * change is announced and compared again afterwards.
 */
#include "engine/anim/Skeleton.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {
namespace {

void LogOnce(const std::string& text) {
    static std::set<std::string> logged;
    if (logged.insert(text).second)
        Log::Error(text);
}

// A step that crosses more cycles than this (a huge time jump) raises only this many completions.
constexpr double kMaxCompletions = 64.0;

// Keeps `dataPtr` non-null, so `data()` and the lookups need no check; with empty data every
// animation lookup fails.
std::shared_ptr<const SkeletonData> OrEmpty(std::shared_ptr<const SkeletonData> data) {
    return data ? data : std::make_shared<const SkeletonData>();
}

} // namespace

const SkeletonAnimationInfo* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const SkeletonAnimationInfo& a : animations)
        if (a.name == animationName)
            return &a;
    return nullptr;
}

bool SkeletonData::HasSkin(std::string_view skinName) const {
    return std::find(skins.begin(), skins.end(), skinName) != skins.end();
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> skeletonData) : dataPtr(OrEmpty(std::move(skeletonData))) {}

bool Skeleton::SetSkin(std::string_view name) {
    if (!name.empty() && !dataPtr->HasSkin(name)) {
        LogOnce("Skeleton '" + dataPtr->name + "': skin not found: " + std::string(name));
        return false;
    }
    skin = std::string(name);
    return true;
}

// With a duration of 2 and a track time of 5, a loop gives 1 and a single play gives 2. A duration
// of zero or less returns early, as `fmod` by zero is NaN.
float TrackEntry::animationTime() const {
    const float d = info.duration;
    if (d <= 0.0f)
        return 0.0f;
    if (loop)
        return std::fmod(trackTime, d);
    return std::min(trackTime, d);
}

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> skeletonData)
    : dataPtr(OrEmpty(std::move(skeletonData))) {}

TrackEntryPtr SkeletonAnimationState::NewEntry(int track, std::string_view name, bool loop) {
    const SkeletonAnimationInfo* info = dataPtr->FindAnimation(name);
    if (!info) {
        LogOnce("Skeleton '" + dataPtr->name + "': animation not found: " + std::string(name));
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    // Copied, so an entry the caller keeps does not depend on the skeleton data staying alive.
    entry->info = *info;
    entry->track = track;
    entry->loop = loop;
    return entry;
}

void SkeletonAnimationState::Raise(Event<TrackEntry&> TrackEntry::*entryEvent,
                                   Event<TrackEntry&> SkeletonAnimationState::*stateEvent, const TrackEntryPtr& entry) {
    const TrackEntryPtr keep = entry; // a listener may replace the entry on its track
    ((*keep).*entryEvent).Raise(*keep);
    (this->*stateEvent).Raise(*keep);
}

// The chain is cut from `from` before the first event and each entry is unlinked before its own,
// so a listener cannot reach the entries still to be dropped through them.
void SkeletonAnimationState::DisposeQueue(TrackEntry& from) {
    TrackEntryPtr queued = std::move(from.nextEntry);
    from.nextEntry = nullptr;
    while (queued) {
        TrackEntryPtr after = std::move(queued->nextEntry);
        queued->nextEntry = nullptr;
        Raise(&TrackEntry::Dispose, &SkeletonAnimationState::Dispose, queued);
        queued = std::move(after);
    }
}

void SkeletonAnimationState::Replace(int track, const TrackEntryPtr& entry) {
    if (track < 0)
        return;
    const auto index = static_cast<std::size_t>(track);
    if (tracks.size() <= index)
        tracks.resize(index + 1);
    const TrackEntryPtr old = tracks[index];
    tracks[index] = entry;
    if (old) {
        DisposeQueue(*old);
        Raise(&TrackEntry::Interrupt, &SkeletonAnimationState::Interrupt, old);
        Raise(&TrackEntry::End, &SkeletonAnimationState::End, old);
    }
    // A listener of the events above may have put another entry on this track; `entry` is then no
    // longer current and gets no Start.
    if (entry && tracks[index] == entry) {
        entry->started = true;
        Raise(&TrackEntry::Start, &SkeletonAnimationState::Start, entry);
    }
}

TrackEntryPtr SkeletonAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0)
        return nullptr;
    // Looked up before the track is touched, so an unknown name leaves what plays there running.
    TrackEntryPtr entry = NewEntry(track, name, loop);
    if (!entry)
        return nullptr;
    Replace(track, entry);
    return entry;
}

TrackEntryPtr SkeletonAnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0)
        return nullptr;
    TrackEntryPtr entry = NewEntry(track, name, loop);
    if (!entry)
        return nullptr;
    TrackEntryPtr last = GetCurrent(track);
    if (!last) {
        entry->delay = std::max(0.0f, delay);
        Replace(track, entry);
        return entry;
    }
    while (last->nextEntry)
        last = last->nextEntry;
    // Turns a delay relative to the previous entry's end into that entry's track time. With a
    // duration of 2, a track time of 5 and a delay of 0, a loop gives 2 * (1 + 2) = 6, its next
    // cycle end; a single play, already past its end, gives 5 and hands over at the next update.
    if (delay <= 0.0f) {
        const float d = last->info.duration;
        if (d > 0.0f)
            delay += last->loop ? d * (1.0f + std::floor(last->trackTime / d)) : std::max(d, last->trackTime);
        else
            delay = last->trackTime;
    }
    entry->delay = std::max(0.0f, delay);
    last->nextEntry = entry;
    return entry;
}

TrackEntryPtr SkeletonAnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks.size())
        return nullptr;
    return tracks[static_cast<std::size_t>(track)];
}

void SkeletonAnimationState::ClearTrack(int track) {
    const TrackEntryPtr old = GetCurrent(track);
    if (!old)
        return;
    tracks[static_cast<std::size_t>(track)] = nullptr;
    DisposeQueue(*old);
    Raise(&TrackEntry::End, &SkeletonAnimationState::End, old);
}

void SkeletonAnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        ClearTrack(static_cast<int>(i));
}

void SkeletonAnimationState::Update(float deltaTime) {
    const float delta = deltaTime * timeScale;
    // The size is read again on each pass because a listener may add tracks; those are advanced in
    // this same step.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        Advance(i, delta);
}

void SkeletonAnimationState::Advance(std::size_t track, float delta) {
    TrackEntryPtr cur = tracks[track];
    if (!cur)
        return;
    float d = delta * cur->timeScale;
    if (cur->delay > 0.0f) {
        // An entry added to an empty track waits out its delay before its time runs.
        cur->delay -= d;
        if (cur->delay > 0.0f)
            return;
        // The part of the step left after the wait: a delay of 0.5 and a step of 0.7 leave 0.2 to
        // play.
        d = -cur->delay;
        cur->delay = 0.0f;
    }
    float previous = cur->trackTime;
    cur->trackTime += d;
    // One pass per entry, so a long step can run through several short ones. The bound ends the
    // step even if listeners keep queueing entries of no length.
    for (int moves = 0; moves < 64; ++moves) {
        // Completions of the current entry within this step.
        const float duration = cur->info.duration;
        double completions = 0.0;
        if (cur->loop && duration > 0.0f) {
            // Counts the cycle ends crossed: with a duration of 1, going from 0.9 to 3.2 gives 3 -
            // 0 = 3. The clamp also turns a step backwards into no completions.
            completions = std::floor(static_cast<double>(cur->trackTime) / duration) -
                          std::floor(static_cast<double>(previous) / duration);
            completions = std::clamp(completions, 0.0, kMaxCompletions);
        } else if (!cur->loop && !cur->completedOnce && cur->trackTime >= duration) {
            cur->completedOnce = true;
            completions = 1.0;
        }
        for (double k = 0.0; k < completions; k += 1.0) {
            Raise(&TrackEntry::Complete, &SkeletonAnimationState::Complete, cur);
            if (tracks[track] != cur)
                return; // a listener changed the track
        }
        // The queue moves on once the current entry reached the next one's delay.
        const TrackEntryPtr next = cur->nextEntry;
        if (!next || cur->trackTime < next->delay)
            return;
        const float over = cur->trackTime - next->delay;
        // Cleared because `Advance` would otherwise treat it as a wait still to be served by the
        // new current entry.
        next->delay = 0.0f;
        // Carries the overshoot on, converted between time scales: 0.5 over at scale 2 is 0.25
        // unscaled, so an entry at scale 1 starts at 0.25. A scale of zero cannot be divided by
        // and starts it at 0.
        next->trackTime = cur->timeScale != 0.0f ? over / cur->timeScale * next->timeScale : 0.0f;
        cur->nextEntry = nullptr;
        tracks[track] = next;
        Raise(&TrackEntry::Interrupt, &SkeletonAnimationState::Interrupt, cur);
        Raise(&TrackEntry::End, &SkeletonAnimationState::End, cur);
        if (tracks[track] != next)
            return;
        next->started = true;
        Raise(&TrackEntry::Start, &SkeletonAnimationState::Start, next);
        if (tracks[track] != next)
            return;
        cur = next;
        previous = 0.0f;
    }
}

} // namespace engine
