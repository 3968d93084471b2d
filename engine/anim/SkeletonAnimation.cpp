/*
 * Connects a component's serialized settings to a skeleton and its animation tracks, and steps the
 * enabled components together. The skeleton and the tracks are built as a pair at the first use,
 * from data looked up by name in the animation library. Enabling a component puts it on one shared
 * list and disabling or destroying it takes it off; `UpdateAll` walks that list and feeds each
 * component its frame time.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <set>

namespace engine {

ENGINE_REGISTER(SkeletonAnimation) {
    type.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("unscaledTime", &SkeletonAnimation::unscaledTime);
}

namespace {

// Holds plain pointers without owning them. A null item marks a component that left, and `holes`
// says there are some to sweep out.
struct SkeletonList {
    std::vector<SkeletonAnimation*> items;
    bool holes = false;
};

// Never destroyed: components on prefab prototypes, which are statics too, leave it when the
// program ends, after any static list of this file would be gone.
SkeletonList& Skeletons() {
    static auto* list = new SkeletonList();
    return *list;
}

// Blanks the slot instead of erasing it, because a component may leave while `UpdateAll` is
// walking the list and erasing would shift the items under its index.
void Unlist(SkeletonAnimation* s) {
    SkeletonList& list = Skeletons();
    for (SkeletonAnimation*& p : list.items)
        if (p == s) {
            p = nullptr;
            list.holes = true;
        }
}

} // namespace

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() { Unlist(this); }

// `statePtr` stands for both objects, since `Initialize` makes them together; a failed library
// lookup fills it too, so it is not repeated here.
void SkeletonAnimation::EnsureInitialized() {
    if (!statePtr)
        Initialize();
}

// A later call replaces both objects, so references taken from `state()` or `skeleton()` and
// listeners added to the old state are lost, and no End is raised for what played.
void SkeletonAnimation::Initialize() {
    std::shared_ptr<const SkeletonData> data;
    if (!skeletonDataAsset.empty()) {
        data = AnimationLibrary::FindSkeleton(skeletonDataAsset);
        if (!data) {
            static std::set<std::string> logged;
            if (logged.insert(skeletonDataAsset).second)
                Log::Error("SkeletonAnimation: the animation library has no skeleton '" + skeletonDataAsset + "'");
        }
    }
    hasData = data != nullptr;
    skeletonPtr = std::make_unique<Skeleton>(data);
    statePtr = std::make_unique<SkeletonAnimationState>(data);
    if (!initialSkinName.empty())
        skeletonPtr->SetSkin(initialSkinName);
    // The state is brand new here, so this Start event goes out before anyone can listen to it.
    if (!animationName.empty())
        statePtr->SetAnimation(0, animationName, loop);
}

SkeletonAnimationState& SkeletonAnimation::state() {
    EnsureInitialized();
    return *statePtr;
}

Skeleton& SkeletonAnimation::skeleton() {
    EnsureInitialized();
    return *skeletonPtr;
}

std::string SkeletonAnimation::AnimationName() {
    const TrackEntryPtr current = state().GetCurrent(0);
    return current ? current->animationName() : std::string();
}

// The early return keeps a running animation from restarting, which also means that a changed
// `loop` does not reach it. The name is stored too, so a later `Initialize` starts with it.
void SkeletonAnimation::SetAnimationName(const std::string& newName) {
    const TrackEntryPtr current = state().GetCurrent(0);
    if (current && current->animationName() == newName)
        return;
    animationName = newName;
    if (newName.empty())
        state().ClearTrack(0);
    else
        state().SetAnimation(0, newName, loop);
}

void SkeletonAnimation::Awake() { EnsureInitialized(); }

void SkeletonAnimation::OnEnable() {
    detail::EnsureAnimationPhase();
    // A second listing would advance the component twice per frame.
    if (!listed) {
        Skeletons().items.push_back(this);
        listed = true;
    }
}

void SkeletonAnimation::OnDisable() {
    if (!listed)
        return;
    listed = false;
    Unlist(this);
}

void SkeletonAnimation::OnDestroy() { OnDisable(); }

void SkeletonAnimation::UpdateAll() {
    SkeletonList& list = Skeletons();
    // The count is taken up front, so components enabled during the walk wait for the next call.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n && i < list.items.size(); ++i) {
        SkeletonAnimation* s = list.items[i];
        if (!s || s->IsDestroyed() || !s->isActiveAndEnabled())
            continue;
        const float dt = s->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Time scales multiply: a `dt` of 0.02 with 2 here and 0.5 on the state advances an entry
        // of scale 1 by 0.02.
        Lifecycle::Guard(*s, "Update", [s, dt] { s->state().Update(dt * s->timeScale); });
    }
    if (list.holes) {
        list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
        list.holes = false;
    }
}

} // namespace engine
