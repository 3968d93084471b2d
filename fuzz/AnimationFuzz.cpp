// Fuzzes the animation library's reader: clips, animator controllers and skeletons from one
// JSON document, then what a player asks of every clip it read.
//
// No text may crash, hang or leak. Every entry either loads or counts as failed; every clip
// has a length that is a number, 0 or more, and its curves, local times and crossed events can
// be asked for at any time of a play.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr engine::WrapMode kModes[] = {engine::WrapMode::Default, engine::WrapMode::Once, engine::WrapMode::Loop,
                                       engine::WrapMode::PingPong, engine::WrapMode::ClampForever};

void CheckClip(const engine::AnimationClip& clip) {
    const float length = clip.length();
    if (!(length >= 0.0f) || !std::isfinite(length))
        fuzz::Fail("a clip length that is not a number of seconds", clip.name);
    // Before the start, inside, at the end and into a second pass: a player asks for all of them.
    const float times[] = {-0.5f, 0.0f, length * 0.5f, length, length * 1.75f + 0.25f};
    for (const engine::CurveBinding& binding : clip.curves())
        for (const float t : times)
            (void)binding.curve.Evaluate(t);
    std::vector<const engine::AnimationEvent*> crossed;
    for (const engine::WrapMode mode : kModes) {
        for (const float t : times)
            (void)engine::AnimationClip::LocalTime(t, length, mode);
        crossed.clear();
        engine::AnimationClip::CrossedEvents(clip.events(), length, mode, 0.0f, length * 2.5f, true, crossed);
        crossed.clear();
        engine::AnimationClip::CrossedEvents(clip.events(), length, mode, length, 0.0f, false, crossed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    engine::AnimationLibrary::Clear();
    const int failed = engine::AnimationLibrary::LoadText(input, "anim/fuzz.json");
    if (failed < 0)
        fuzz::Fail("a negative count of failed entries", input);
    for (const std::string& name : engine::AnimationLibrary::ClipNames()) {
        const auto clip = engine::AnimationLibrary::FindClip(name);
        if (!clip)
            fuzz::Fail("a listed clip is not found", name);
        CheckClip(*clip);
    }
    for (const std::string& name : engine::AnimationLibrary::ControllerNames())
        if (!engine::AnimationLibrary::FindController(name))
            fuzz::Fail("a listed controller is not found", name);
    for (const std::string& name : engine::AnimationLibrary::SkeletonNames()) {
        const auto skeleton = engine::AnimationLibrary::FindSkeleton(name);
        if (!skeleton)
            fuzz::Fail("a listed skeleton is not found", name);
        for (const engine::SkeletonAnimationInfo& animation : skeleton->animations)
            if (skeleton->FindAnimation(animation.name) == nullptr)
                fuzz::Fail("a skeleton's animation is not found by its name", animation.name);
    }
    engine::AnimationLibrary::Clear();
    return 0;
}
