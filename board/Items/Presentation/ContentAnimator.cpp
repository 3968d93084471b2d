/*
 * Plays a piece's animations by logical name, on a skeleton when there is one and otherwise on the
 * clip player. Awake turns the listed entries into a map from name to clip, and the playing,
 * stopping and waiting calls go through that map, so an unknown name is quietly ignored.
 * current_clip remembers the logical name last played, which Update needs to keep a clip moving
 * while game time stands still. Completing a clip takes several frames and therefore runs as a
 * routine on this component.
 */
#include "board/Items/Presentation/ContentAnimator.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "board/Items/IAnimated.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The registration macros paste the type name into identifiers: nested types need a plain name.
using ContentAnimatorClip = ContentAnimator::Clip;

ENGINE_STRUCT_REGISTER(ContentAnimatorClip) {
    type.Field("name", &ContentAnimatorClip::name).Field("clip", &ContentAnimatorClip::clip);
}

ENGINE_REGISTER(ContentAnimator) {
    type.Field("clips", &ContentAnimator::clips).Field("ignoreTimeScale", &ContentAnimator::ignoreTimeScale);
}

namespace {

bool IsSkeletal(std::string_view name) {
    return std::any_of(ContentAnimator::skeletonAnimNames.begin(), ContentAnimator::skeletonAnimNames.end(),
                       [name](const char* known) { return name == known; });
}

// A looping clip counts as at its cycle start within this many seconds.
constexpr float kCycleStartSlack = 0.1f;

} // namespace

void ContentAnimator::Awake() {
    anim = engine::Ref<engine::Animation>(GetComponent<engine::Animation>());
    // The skeleton may sit on a child, even an inactive one, while the clip player must be on this
    // object.
    skeleton = engine::Ref<engine::SkeletonAnimation>(GetComponentInChildren<engine::SkeletonAnimation>(true));
    if (engine::Animation* player = anim.Get())
        player->SetEnabled(false);
    _clips.clear();
    for (const Clip& entry : clips) {
        // An entry without a clip stays out of the map, so playing its name does nothing.
        if (entry.clip.empty())
            continue;
        // emplace keeps an existing key, so a repeated name leaves the first clip in place and the
        // second is not added to the player.
        if (!_clips.emplace(entry.name, entry.clip).second) {
            engine::Log::Error("ContentAnimator on '" + gameObject().GetName() + "': the name '" + entry.name +
                               "' is listed twice; the first entry plays");
            continue;
        }
        if (engine::Animation* player = anim.Get())
            player->AddClip(entry.clip);
    }
}

const std::string* ContentAnimator::MappedClip(std::string_view clipName) const {
    const auto found = _clips.find(clipName);
    return found == _clips.end() ? nullptr : &found->second;
}

// Searches the template list rather than the map, so it also finds entries with an empty clip and
// works before Awake. The pointer is valid only while `clips` is unchanged.
const ContentAnimator::Clip* ContentAnimator::FindClip(std::string_view clipName) const {
    const auto found =
        std::find_if(clips.begin(), clips.end(), [clipName](const Clip& entry) { return entry.name == clipName; });
    return found == clips.end() ? nullptr : &*found;
}

void ContentAnimator::Play(std::string_view clipName) {
    const std::string* clip = MappedClip(clipName);
    if (!clip)
        return;
    // Stored as the logical name, not the clip, because Update maps it again. It is set even when
    // the skeleton then ignores the name.
    current_clip = std::string(clipName);
    if (engine::SkeletonAnimation* skeletal = skeleton.Get()) {
        if (!IsSkeletal(clipName))
            return;
        engine::SkeletonAnimationState& tracks = skeletal->state();
        // Only Idle loops. Landing and Awake play once, so Idle is queued behind them to keep the
        // piece moving afterwards.
        tracks.SetAnimation(0, clipName, clipName == "Idle");
        if (clipName == "Landing" || clipName == "Awake")
            tracks.AddAnimation(0, "Idle", true, 0.0f);
        // A skeleton takes over completely: the clip player is not started even if the object has
        // one.
        return;
    }
    if (engine::Animation* player = anim.Get())
        player->Play(*clip);
}

engine::WaitWhile ContentAnimator::PlayAndWait(std::string_view clipName) {
    const std::string* clip = MappedClip(clipName);
    // A condition that is false from the start ends the wait at once, so callers need not check
    // whether the name exists.
    if (!clip)
        return engine::WaitWhile([] { return false; });
    Play(clipName);
    // The wait may outlive this component, so the conditions hold a Ref instead of `this` and end
    // the wait when it is gone.
    const engine::Ref<ContentAnimator> self(*this);
    if (skeleton.Get()) {
        return engine::WaitWhile([self, name = std::string(clipName)] {
            const ContentAnimator* animator = self.Get();
            engine::SkeletonAnimation* skeletal = animator ? animator->skeleton.Get() : nullptr;
            if (!skeletal)
                return false;
            const engine::SkeletonAnimationState& tracks = skeletal->state();
            for (int track = 0; track < tracks.trackCount(); ++track) {
                const engine::TrackEntryPtr entry = tracks.GetCurrent(track);
                // After Landing the queued Idle becomes the current entry, no track carries the
                // name any more, and the wait ends through the final return.
                if (entry && entry->animationName() == name)
                    return !entry->IsComplete();
            }
            return false;
        });
    }
    // Copies the mapped clip name, as the player knows clips by that and not by the logical name.
    return engine::WaitWhile([self, asset = *clip] {
        const ContentAnimator* animator = self.Get();
        const engine::Animation* player = animator ? animator->anim.Get() : nullptr;
        return player && player->IsPlaying(asset);
    });
}

void ContentAnimator::Stop(std::string_view clipName) {
    const std::string* clip = MappedClip(clipName);
    if (!clip)
        return;
    if (engine::Animation* player = anim.Get())
        player->Stop(*clip);
    // With no current clip, Update no longer moves anything on while time is stopped.
    current_clip.reset();
}

void ContentAnimator::Complete(std::string_view clipName) {
    if (const std::string* clip = MappedClip(clipName))
        StartCoroutine(CompleteRoutine(*clip));
}

void ContentAnimator::CompleteAndPlay(std::string_view clipName) {
    if (const std::string* clip = MappedClip(clipName))
        StartCoroutine(CompleteAndPlayRoutine(*clip));
}

// Takes the clip name by value: the copy lives in the routine's frame, whereas a reference into
// the map could go stale between frames.
engine::Routine ContentAnimator::CompleteRoutine(std::string clip) {
    // The routine runs on this component and stops with it, so `this` outlives every step.
    while (true) {
        // Looked up again on each pass, since the player may disappear between two yields.
        engine::Animation* player = anim.Get();
        engine::AnimationState* state = player ? player->GetState(clip) : nullptr;
        if (!state)
            co_return;
        if (!player->IsPlaying(clip)) {
            // Another clip took the player over (a chip lands while its hint blinks): the loop
            // stopped wherever it was, so give the object the look of its cycle start.
            player->SampleAt(clip, 0.0f);
            co_return;
        }
        const float length = state->length();
        // For a 1 s clip, time 2.05 leaves 0.05 and counts as the cycle start, while 2.95 leaves
        // 0.95 and waits. The length test comes first because fmod by zero gives NaN, which would
        // never pass the comparison.
        if (length <= 0.0f || std::fmod(state->time(), length) <= kCycleStartSlack) {
            state->SetTime(0.0f);
            break;
        }
        co_yield engine::Yield();
    }
    // Leaves one frame between the rewind and the stop, so the object can take its cycle start
    // pose before the player halts.
    co_yield engine::Yield();
    if (engine::Animation* player = anim.Get())
        player->Stop(clip);
    current_clip.reset();
}

engine::Routine ContentAnimator::CompleteAndPlayRoutine(std::string clip) {
    // Waits for whatever the player is playing, not for one given clip, so a looping clip holds
    // this back until something stops it.
    while (true) {
        const engine::Animation* player = anim.Get();
        if (!player || !player->isPlaying())
            break;
        co_yield engine::Yield();
    }
    if (engine::Animation* player = anim.Get())
        player->Play(clip);
}

// Asks the clip player only; animations on the skeleton's tracks do not count.
bool ContentAnimator::IsPlaying() const {
    const engine::Animation* player = anim.Get();
    return player && player->isPlaying();
}

bool ContentAnimator::IsPlaying(std::string_view clipName) const {
    const std::string* clip = MappedClip(clipName);
    const engine::Animation* player = anim.Get();
    return clip && player && player->IsPlaying(*clip);
}

void ContentAnimator::Update() {
    // Steps in only at a time scale of exactly 0. At any other scale the player advances by
    // itself, and adding time here would move the clip twice.
    if (!ignoreTimeScale || engine::Time::timeScale() != 0.0f || !current_clip)
        return;
    engine::Animation* player = anim.Get();
    const std::string* clip = MappedClip(*current_clip);
    if (!player || !clip || !player->isPlaying())
        return;
    // Moves the state by real time, which goes on during a pause; the clip's own speed is not
    // applied here.
    if (engine::AnimationState* state = player->GetState(*clip))
        state->SetTime(state->time() + engine::Time::unscaledDeltaTime());
}

// Gathers the names declared by the IAnimated components on this object, whether or not a clip is
// mapped to them.
std::vector<std::string> ContentAnimator::GetClipNames() const {
    std::vector<std::string> names;
    for (engine::Component* component : gameObject().GetComponents<engine::Component>())
        if (const auto* animated = dynamic_cast<const IAnimated*>(component)) {
            const std::vector<std::string> declared = animated->GetAnimationNames();
            names.insert(names.end(), declared.begin(), declared.end());
        }
    // unique removes only neighbouring repeats, so the sort must come first: Idle, Awake, Idle
    // becomes Awake, Idle.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
