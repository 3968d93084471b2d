#include "core/UI/CPanel.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include <algorithm>

ENGINE_REGISTER(CPanel) {
    type.Field("show", &CPanel::show).Field("hide", &CPanel::hide).Field("freez", &CPanel::freez);
}

namespace {

// Lives in the clip routine's frame: however the routine ends (its end, a stop, the object
// deactivated or destroyed, a scene load), the frame is destroyed and the panel's count comes
// off. A guard of a routine that a newer Play replaced leaves the panel alone.
struct ClipCountGuard {
    engine::Ref<CPanel> panel;
    unsigned serial = 0;
    void (*release)(CPanel&, unsigned) = nullptr;
    ClipCountGuard(engine::Ref<CPanel> p, unsigned s, void (*r)(CPanel&, unsigned)) : panel(p), serial(s), release(r) {}
    ClipCountGuard(const ClipCountGuard&) = delete;
    ClipCountGuard& operator=(const ClipCountGuard&) = delete;
    ~ClipCountGuard() {
        if (CPanel* p = panel.Get())
            release(*p, serial);
    }
};

} // namespace

CPanel::~CPanel() {
    // The object goes away with its count still held only if its routine never got to unwind.
    SetPlaying(false);
}

void CPanel::OnEnable() { freez = false; }

void CPanel::SetPlaying(bool value) {
    if (playing == value)
        return;
    playing = value;
    uiAnimation = value ? uiAnimation + 1 : std::max(0, uiAnimation - 1);
}

engine::Animation* CPanel::ClipPlayer() const { return GetComponent<engine::Animation>(); }

void CPanel::SampleEnd(const std::string& clip) {
    if (clip.empty())
        return;
    engine::Animation* animation = ClipPlayer();
    if (!animation)
        return;
    const engine::AnimationState* state = animation->GetState(clip);
    if (state)
        animation->SampleAt(clip, state->length());
}

void CPanel::SetVisible(bool visible, bool immediate) {
    engine::GameObject& go = gameObject();
    if (go.activeSelf() == visible)
        return;
    const std::string& clip = visible ? show : hide;
    if (visible)
        go.SetActive(true);
    if (clip.empty()) {
        go.SetActive(visible);
        return;
    }
    // A panel under an inactive parent cannot run a routine; it takes its end pose at once.
    if (immediate || !go.activeInHierarchy()) {
        currentClip = clip;
        SampleEnd(clip);
        go.SetActive(visible);
        return;
    }
    ++clipSerial;
    if (!routine.IsNull())
        StopCoroutine(routine);
    currentClip = clip;
    routine = StartCoroutine(ClipRoutine(clip, !visible));
}

void CPanel::Play(const std::string& clip) {
    ++clipSerial;
    if (!routine.IsNull())
        StopCoroutine(routine);
    currentClip = clip;
    routine = StartCoroutine(ClipRoutine(clip, false));
}

void CPanel::PlayClip(const std::string& clip) {
    if (playing)
        return;
    Play(clip);
}

engine::Routine CPanel::ClipRoutine(std::string clip, bool deactivateAtEnd) {
    const unsigned serial = clipSerial;
    SetPlaying(true);
    ClipCountGuard guard(engine::Ref<CPanel>(this), serial, [](CPanel& panel, unsigned s) {
        if (panel.clipSerial == s)
            panel.SetPlaying(false);
    });

    engine::Animation* animation = ClipPlayer();
    const engine::AnimationState* state = animation ? animation->GetState(clip) : nullptr;
    const float length = state ? state->length() : 0.0f;
    float time = 0.0f;
    while (time < length) {
        // Re-fetched each step: the animation may have been removed while the routine waited.
        if (engine::Animation* current = ClipPlayer())
            current->SampleAt(clip, time);
        co_yield engine::Yield();
        time += std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
    }
    if (engine::Animation* current = ClipPlayer()) {
        current->SampleAt(clip, length);
        current->Stop(clip);
    }
    SetPlaying(false);
    routine = {};
    if (deactivateAtEnd)
        gameObject().SetActive(false);
}
