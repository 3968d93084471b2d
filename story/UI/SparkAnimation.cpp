/*
 * Flies a copy of this object to a target and destroys it on arrival. MoveStar makes the copy,
 * hangs it under the target and raises PlayAnim; Update then draws its anchored position toward
 * zero while turning it. cloneObj and PlayAnim carry the flight between the two and are cleared
 * together when it ends.
 */
#include "story/UI/SparkAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include "core/Assistants/SoundFx.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(SparkAnimation) { type.Field("target", &SparkAnimation::target); }

void SparkAnimation::Awake() { PlayAnim = false; }

void SparkAnimation::MoveStar(bool /*status*/, engine::RectTransform* /*rect*/) {
    engine::RectTransform* to = target.Get();
    if (!to)
        return;
    engine::GameObject& copy = engine::Instantiate(gameObject(), transform());
    cloneObj = engine::Ref<engine::GameObject>(copy);
    canvas = engine::Ref<engine::GameObject>(engine::GameObject::Find("Canvas"));
    copy.transform().SetParent(&to->transform(), true);
    if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
        // With anchors and pivot centred, an anchored position of zero lies at the middle of the
        // target, which is the end point Update steers to.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
    }
    if (auto* animator = copy.GetComponent<engine::Animator>())
        animator->SetEnabled(false);
    // The copy must not start flights of its own.
    if (auto* own = copy.GetComponent<SparkAnimation>())
        engine::DestroyImmediate(*own);
    StartCoroutine(PlaySoundLater(engine::Ref<SparkAnimation>(this)));
    PlayAnim = true;
}

engine::Routine SparkAnimation::PlaySoundLater(engine::Ref<SparkAnimation> self) {
    co_yield engine::WaitForSeconds(0.1f);
    // The spark may have been destroyed during the wait, so it is looked up again through the
    // reference.
    if (SparkAnimation* spark = self.Get())
        if (auto* sound = spark->GetComponent<SoundFx>())
            sound->Play();
}

void SparkAnimation::Update() {
    if (!PlayAnim)
        return;
    engine::GameObject* copy = cloneObj.Get();
    if (!copy)
        return;
    auto* rect = copy->GetComponent<engine::RectTransform>();
    if (!rect)
        return;
    const float dt = engine::Time::deltaTime();
    const engine::Vector2 p = rect->anchoredPosition();
    // Each frame covers a share of the distance left: at dt 0.02 the share is 0.09, so 100 becomes
    // 91. The cap at 1 keeps a long frame from overshooting.
    const float move = std::min(1.0f, dt * 4.5f);
    rect->SetAnchoredPosition(p + (engine::Vector2(0.0f, 0.0f) - p) * move);
    const engine::Vector2 q = rect->anchoredPosition();
    engine::Transform& t = copy->transform();
    const engine::Vector3 euler = t.localEulerAngles();
    // The added z angle shrinks with the distance: a position of (40, 20) adds 40 + 10 = 50.
    const engine::Vector3 turned = euler + engine::Vector3(0.0f, 0.0f, std::abs(q.x) + std::abs(q.y) * 0.5f);
    const float turn = std::min(1.0f, dt * 15.5f);
    t.SetLocalRotation(glm::slerp(t.localRotation(), engine::EulerToQuaternion(turned), turn));
    if (std::abs(q.x) < 0.5f && std::abs(q.y) < 0.5f) {
        engine::Destroy(*copy);
        cloneObj = nullptr;
        PlayAnim = false;
    }
}
