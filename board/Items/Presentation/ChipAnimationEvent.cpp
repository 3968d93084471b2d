/*
 * Lets events placed in animation clips act on the object: start another clip, play a sound or
 * destroy the object. Each handler works alone and keeps no state between calls.
 */
#include "board/Items/Presentation/ChipAnimationEvent.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include "core/Assistants/AudioAssistant.h"

ENGINE_REGISTER(ChipAnimationEvent) {
    // Clips find handlers by these strings, so renaming one breaks the clips that use it. The two
    // handlers that take a string are registered through AnimationEvents, the others directly on
    // the type.
    engine::AnimationEvents::Method(type, "PlayAnimation", &ChipAnimationEvent::PlayAnimation);
    engine::AnimationEvents::Method(type, "SoundShot", &ChipAnimationEvent::SoundShot);
    type.Method("DestroySelf", &ChipAnimationEvent::DestroySelf).Method("DestroyIt", &ChipAnimationEvent::DestroyIt);
}

namespace {
constexpr float kCrossFade = 0.2f; // seconds
} // namespace

void ChipAnimationEvent::PlayAnimation(const std::string& clipName) {
    // Without a clip player on the object the event does nothing.
    if (engine::Animation* player = GetComponent<engine::Animation>())
        player->CrossFade(clipName, kCrossFade);
}

void ChipAnimationEvent::DestroySelf() { engine::Log::Error(kDontUse); }

void ChipAnimationEvent::DestroyIt() { engine::Destroy(gameObject()); }

void ChipAnimationEvent::SoundShot(const std::string& sound_name) { AudioAssistant::Shot(sound_name); }
