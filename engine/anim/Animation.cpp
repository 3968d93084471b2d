/*
 * Plays named clips on an object, each through a state that holds its time, weight and fade. Play,
 * CrossFade and Stop only change states; once a frame UpdateAll calls Advance on the enabled
 * players, which moves fades and times, dispatches events, samples the pose and finally stops
 * finished clips. States are built lazily from the serialized names by EnsureStates, so public
 * methods call it before they look at the list. Events can run arbitrary code, so Advance checks
 * again and again that the player and the state still exist.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <set>

namespace engine {

ENGINE_REGISTER(Animation) {
    type.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("unscaledTime", &Animation::unscaledTime);
}

namespace {

// The text alone is the key, so a failing call made every frame logs one line for the whole run.
void LogOnce(LogType type, const std::string& text) {
    static std::set<std::string> logged;
    if (logged.insert(text).second)
        Log::Write(type, text);
}

// Enabled players on live objects, in the order they were enabled. Slots of players that
// leave during a pass are nulled and compacted afterwards.
struct PlayerList {
    std::vector<Animation*> items;
    bool holes = false;
};

// Never destroyed: players on prefab prototypes, which are statics too, leave it when the
// program ends, after any static list of this file would be gone.
PlayerList& Players() {
    static auto* list = new PlayerList();
    return *list;
}

} // namespace

namespace detail {

void EnsureAnimationPhase() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // One hook fixes the order within the phase: Animation players first, then Animators, then
    // skeleton animations.
    Runtime::AddPhaseHook(FramePhase::Animation, [] {
        Animation::UpdateAll();
        Animator::UpdateAll();
        SkeletonAnimation::UpdateAll();
    });
}

} // namespace detail

Animation::Animation() = default;

Animation::~Animation() {
    // Covers a player destroyed while still listed. The slot is nulled, not erased, because
    // UpdateAll may be walking the list by index.
    PlayerList& list = Players();
    for (Animation*& a : list.items)
        if (a == this) {
            a = nullptr;
            list.holes = true;
        }
}

void Animation::EnsureStates() const {
    // The serialized names may change after the player woke (set by code after AddComponent):
    // clips they name that the player lacks are added then.
    if (statesBuilt && syncedClips == clips && syncedClip == clip)
        return;
    // Flag and copies are set before any clip is added: AddClip calls EnsureStates itself and
    // would otherwise recurse without end. It also means a name missing from the library is not
    // looked up again until the names change.
    statesBuilt = true;
    syncedClips = clips;
    syncedClip = clip;
    auto* self = const_cast<Animation*>(this);
    for (const std::string& clipName : syncedClips)
        if (!clipName.empty() && !self->FindState(clipName))
            self->AddClip(clipName);
    if (!syncedClip.empty() && !self->FindState(syncedClip))
        self->AddClip(syncedClip);
}

// Searches without building the states, which lets EnsureStates use it; other callers go through
// GetState.
AnimationState* Animation::FindState(std::string_view clipName) const {
    for (const auto& s : stateList)
        if (s->name() == clipName)
            return s.get();
    return nullptr;
}

AnimationState* Animation::GetState(std::string_view clipName) {
    return const_cast<AnimationState*>(static_cast<const Animation*>(this)->GetState(clipName));
}

const AnimationState* Animation::GetState(std::string_view clipName) const {
    EnsureStates();
    return FindState(clipName);
}

bool Animation::AddClip(std::string_view clipName) { return AddClip(clipName, clipName); }

bool Animation::AddClip(std::string_view clipName, std::string_view newName) {
    std::shared_ptr<const AnimationClip> data = AnimationLibrary::FindClip(clipName);
    if (!data) {
        LogOnce(LogType::Warning, "Animation: the animation library has no clip '" + std::string(clipName) + "'");
        return false;
    }
    AddClip(std::move(data), newName);
    return true;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> data, std::string_view newName) {
    EnsureStates(); // the serialized list goes first, so a clip added by hand replaces its namesake
    auto state = std::make_unique<AnimationState>(std::string(newName), std::move(data));
    // The player's wrap mode is copied into the state here, at the time the clip is added.
    if (wrapMode != WrapMode::Default)
        state->SetWrapMode(wrapMode);
    for (auto& s : stateList)
        if (s->name() == newName) {
            // The new state takes over the old one's place and the old one is freed, so pointers
            // obtained earlier from GetState or states() no longer hold.
            s = std::move(state);
            return;
        }
    stateList.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view clipName) {
    EnsureStates();
    clips.erase(std::remove(clips.begin(), clips.end(), clipName), clips.end());
    if (clip == clipName)
        clip.clear();
    // The copies follow the edited names, so the removal is not seen as a change that makes
    // EnsureStates run again.
    syncedClips = clips;
    syncedClip = clip;
    stateList.erase(
        std::remove_if(stateList.begin(), stateList.end(),
                       [clipName](const std::unique_ptr<AnimationState>& s) { return s->name() == clipName; }),
        stateList.end());
}

int Animation::GetClipCount() const {
    EnsureStates();
    return static_cast<int>(stateList.size());
}

std::vector<AnimationState*> Animation::states() {
    EnsureStates();
    std::vector<AnimationState*> out;
    for (auto& s : stateList)
        out.push_back(s.get());
    return out;
}

AnimationState* Animation::Require(std::string_view clipName, const char* operation) {
    AnimationState* s = GetState(clipName);
    if (!s)
        LogOnce(LogType::Warning, std::string("Animation.") + operation + ": '" + GetName() + "' has no clip '" +
                                      std::string(clipName) + "'");
    return s;
}

void Animation::Enable() {
    if (enabled())
        return;
    // Tells OnEnable that a clip is about to be started, so Play("b") on a disabled player does
    // not first start its default clip "a".
    enablingForPlay = true;
    SetEnabled(true);
    enablingForPlay = false;
}

void Animation::BeginPlay(AnimationState& s) {
    // A state already running keeps its time, order and serial, so playing a clip again does not
    // restart it; Stop or Rewind does that.
    if (!s.isEnabled) {
        s.isEnabled = true;
        s.playOrder = ++playCounter;
        ++s.serial;
    }
}

void Animation::StopState(AnimationState& s) {
    s.isEnabled = false;
    s.fading = false;
    s.currentTime = 0.0f;
    s.currentWeight = 1.0f;
    // The new serial lets Advance notice that a state was stopped, even if an event handler
    // started it again at once.
    ++s.serial;
}

bool Animation::Play(PlayMode mode) {
    // Without a usable default clip this fails silently, while the overload that takes a name logs
    // a warning.
    if (clip.empty() || !GetState(clip))
        return false;
    return Play(clip, mode);
}

bool Animation::Play(std::string_view clipName, PlayMode mode) {
    AnimationState* s = Require(clipName, "Play");
    if (!s)
        return false;
    Enable();
    // StopAll ends every other running clip; otherwise only those on the same layer stop, and
    // clips on other layers play on.
    for (auto& other : stateList)
        if (other.get() != s && other->isEnabled && (mode == PlayMode::StopAll || other->layer == s->layer))
            StopState(*other);
    BeginPlay(*s);
    s->currentWeight = 1.0f;
    s->fading = false;
    return true;
}

bool Animation::CrossFade(std::string_view clipName, float fadeLength, PlayMode mode) {
    // Also keeps the division below away from zero.
    if (fadeLength <= 0.0f)
        return Play(clipName, mode);
    AnimationState* s = Require(clipName, "CrossFade");
    if (!s)
        return false;
    Enable();
    // Weight per second: a fade of 0.5 s gives rate 2, so a frame of 0.1 s moves the weight by
    // 0.2.
    const float rate = 1.0f / fadeLength;
    for (auto& other : stateList)
        if (other.get() != s && other->isEnabled && (mode == PlayMode::StopAll || other->layer == s->layer)) {
            other->fading = true;
            other->fadeTarget = 0.0f;
            other->fadeRate = rate;
        }
    // Only a stopped clip starts from weight 0. One that is still fading out turns round at its
    // present weight, so the change has no jump.
    if (!s->isEnabled)
        s->currentWeight = 0.0f;
    BeginPlay(*s);
    s->fading = s->currentWeight < 1.0f;
    s->fadeTarget = 1.0f;
    s->fadeRate = rate;
    return true;
}

void Animation::Stop() {
    EnsureStates();
    for (auto& s : stateList)
        StopState(*s);
}

void Animation::Stop(std::string_view clipName) {
    if (AnimationState* s = GetState(clipName))
        StopState(*s);
}

void Animation::Rewind() {
    EnsureStates();
    for (auto& s : stateList)
        s->SetTime(0.0f);
}

void Animation::Rewind(std::string_view clipName) {
    if (AnimationState* s = GetState(clipName))
        s->SetTime(0.0f);
}

bool Animation::IsPlaying(std::string_view clipName) const {
    const AnimationState* s = GetState(clipName);
    return s && s->isEnabled;
}

bool Animation::isPlaying() const {
    EnsureStates();
    return std::any_of(stateList.begin(), stateList.end(),
                       [](const std::unique_ptr<AnimationState>& s) { return s->isEnabled; });
}

void Animation::SampleStates() {
    // Lighter states first, so the heaviest (then the latest started) has the last word.
    std::vector<AnimationState*> order;
    // Weights set only the order here and are not passed to the sampler: with 0.3 and 0.7 running,
    // the 0.7 clip is sampled last.
    for (auto& s : stateList)
        if (s->isEnabled)
            order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->currentWeight != b->currentWeight)
            return a->currentWeight < b->currentWeight;
        return a->playOrder < b->playOrder;
    });
    // Sampling can destroy the player, so its Ref is tested before each state.
    const Ref<Animation> self(this);
    for (AnimationState* s : order) {
        if (!self)
            return;
        s->sampler.Sample(*s->clipData, gameObject(),
                          AnimationClip::LocalTime(s->currentTime, s->length(), s->EffectiveWrapMode()));
    }
}

void Animation::Sample() {
    EnsureStates();
    SampleStates();
}

bool Animation::SampleAt(std::string_view clipName, float time) {
    AnimationState* s = GetState(clipName);
    if (!s)
        return false;
    // Uses the given time directly: the state is neither started nor moved, and its weight plays
    // no part.
    s->sampler.Sample(*s->clipData, gameObject(), AnimationClip::LocalTime(time, s->length(), s->EffectiveWrapMode()));
    return true;
}

void Animation::Advance(float deltaTime) {
    if (!isPlaying())
        return; // the common case of an idle player costs no allocation
    const Ref<Animation> self(this);
    std::vector<AnimationState*> ended;
    std::vector<const AnimationEvent*> crossed;
    // Snapshot: events may add or remove clips.
    std::vector<AnimationState*> current;
    for (auto& s : stateList)
        current.push_back(s.get());
    for (AnimationState* s : current) {
        if (!self)
            return;
        if (std::none_of(stateList.begin(), stateList.end(),
                         [s](const std::unique_ptr<AnimationState>& p) { return p.get() == s; }))
            continue; // removed by an event
        if (!s->isEnabled)
            continue;
        if (s->fading) {
            // Clamping to the target makes the equality test below exact: weight 0.9 with a step
            // of 0.2 ends at 1.0, not 1.1.
            const float step = s->fadeRate * deltaTime;
            if (s->currentWeight < s->fadeTarget)
                s->currentWeight = std::min(s->fadeTarget, s->currentWeight + step);
            else
                s->currentWeight = std::max(s->fadeTarget, s->currentWeight - step);
            if (s->currentWeight == s->fadeTarget) {
                s->fading = false;
                if (s->fadeTarget <= 0.0f) {
                    // A clip that has faded out stops here, so in this frame it neither advances,
                    // fires events nor is sampled.
                    StopState(*s);
                    continue;
                }
            }
        }
        // A clip on its way out still moves and is sampled, but its events are held back.
        const bool fadingOut = s->fading && s->fadeTarget <= 0.0f;
        const float from = s->currentTime;
        const float to = from + deltaTime * s->currentSpeed;
        const float len = s->length();
        const WrapMode mode = s->EffectiveWrapMode();
        bool ends = false;
        // Only Once ends by itself. With length 1, time 0.95, speed 1 and a step of 0.1, to is
        // 1.05, so the clip ends with its time held at 1. Played backwards it ends at 0; a paused
        // clip or a zero step never ends.
        if (mode == WrapMode::Once && s->currentSpeed != 0.0f && deltaTime > 0.0f)
            ends = s->currentSpeed > 0.0f ? to >= len : to <= 0.0f;
        s->currentTime = ends ? std::clamp(to, 0.0f, len) : to;
        // Taken before the events, so a stop or restart made by a handler shows as a different
        // serial.
        const unsigned serial = s->serial;
        if (!fadingOut && !s->clipData->events().empty()) {
            crossed.clear();
            AnimationClip::CrossedEvents(s->clipData->events(), len, mode, from, s->currentTime, ends, crossed);
            const std::shared_ptr<const AnimationClip> keep = s->clipData; // events may remove the state
            for (const AnimationEvent* e : crossed) {
                AnimationEvents::Dispatch(gameObject(), *e, keep->name);
                if (!self)
                    return;
                const bool stillThere =
                    std::any_of(stateList.begin(), stateList.end(),
                                [s](const std::unique_ptr<AnimationState>& p) { return p.get() == s; });
                // Presence is checked first, because a removed state is freed and its serial must
                // not be read. After a stop or restart the remaining events belong to the old run
                // and are dropped.
                if (!stillThere || s->serial != serial)
                    break;
            }
            if (!self)
                return;
            if (std::none_of(stateList.begin(), stateList.end(),
                             [s](const std::unique_ptr<AnimationState>& p) { return p.get() == s; }))
                continue;
        }
        // Stopping waits until after sampling: StopState resets the time to 0 and disables the
        // state, so the final pose would never be shown.
        if (ends && s->serial == serial && s->isEnabled)
            ended.push_back(s);
    }
    if (!self)
        return;
    SampleStates();
    if (!self)
        return;
    // Sampling may have removed states too, so each address is looked up before it is used.
    for (AnimationState* s : ended)
        if (std::any_of(stateList.begin(), stateList.end(),
                        [s](const std::unique_ptr<AnimationState>& p) { return p.get() == s; }))
            StopState(*s);
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
    detail::EnsureAnimationPhase();
    PlayerList& list = Players();
    if (!listed) {
        list.items.push_back(this);
        listed = true;
    }
    // Disabling leaves the states untouched, so a player disabled in mid-clip carries on from
    // there when enabled again instead of starting its default clip.
    if (playAutomatically && !enablingForPlay && !isPlaying())
        Play();
}

void Animation::OnDisable() {
    PlayerList& list = Players();
    if (!listed)
        return;
    listed = false;
    for (Animation*& a : list.items)
        if (a == this) {
            a = nullptr;
            list.holes = true;
        }
}

// OnDisable returns early when the player has already left the list, so running it a second time
// does no harm.
void Animation::OnDestroy() { OnDisable(); }

void Animation::UpdateAll() {
    PlayerList& list = Players();
    // A player disabled and enabled again before its turn gets a new slot past n, so it too waits
    // for the next frame.
    const std::size_t n = list.items.size(); // players enabled during the pass start next frame
    for (std::size_t i = 0; i < n && i < list.items.size(); ++i) {
        Animation* a = list.items[i];
        if (!a || a->IsDestroyed() || !a->isActiveAndEnabled())
            continue;
        const float dt = a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        Lifecycle::Guard(*a, "Update", [a, dt] { a->Advance(dt); });
    }
    // Compacting only after the loop keeps the indices valid while players come and go.
    if (list.holes) {
        list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
        list.holes = false;
    }
}

} // namespace engine
