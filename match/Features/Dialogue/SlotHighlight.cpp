/*
 * Covers a set of board cells with a mesh and fades it in and out with animation clips. `Show`
 * rebuilds the mesh, plays its clip and then starts the autohide; `Hide` plays the opposite clip
 * and only then empties the mesh. `hidden` and `hiding` are shared by overlapping calls, so a
 * second hide joins the first one. The clips reach the mesh through `SetAlpha`, by way of a
 * property registered at program start.
 */
#include "match/Features/Dialogue/SlotHighlight.h"

#include "engine/anim/AnimationProperties.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "match/SessionInfo.h"

#include <utility>

using Tavrik::GameCore::int2;

ENGINE_REGISTER(SlotHighlight) {
    type.Field("renderer", &SlotHighlight::renderer).Field("autohide", &SlotHighlight::autohide);
}

namespace {

// The "Show" and "Hide" clips fade the mesh through this property.
const bool highlightAlphaAnimated = [] {
    // The initializer runs for this registration. The cast relies on the property being looked up
    // for `SlotHighlight` components only.
    engine::AnimationProperties::Register("SlotHighlight", "alpha", [](engine::Component& c, float value) {
        static_cast<SlotHighlight&>(c).SetAlpha(value);
    });
    return true;
}();

constexpr const char* kColor = "_Color";

int MovesCount() {
    const SessionInfo* session = SessionInfo::current.get();
    return session ? session->GetMovesCount() : 0;
}

} // namespace

void SlotHighlight::Initialize() {
    if (!renderer)
        renderer = gameObject().GetComponent<SlotRenderer>();
    animator = gameObject().GetComponent<ContentAnimator>();
    // An empty mesh matches the initial `hidden` state, so nothing is drawn before the first
    // `Show`.
    if (SlotRenderer* mesh = renderer.Get())
        mesh->Clear();
}

// The cells are taken by value because the routine may go on after the caller's own list is gone.
engine::Routine SlotHighlight::Show(std::vector<int2> slots) {
    if (autohideRoutine.IsRunning())
        StopCoroutine(autohideRoutine);
    autohideRoutine = {};
    std::vector<int2> onBoard;
    for (const int2& cell : slots)
        if (Slot::HasSlot(cell))
            onBoard.push_back(cell);
    if (SlotRenderer* mesh = renderer.Get())
        mesh->Rebuild(std::move(onBoard));
    // Cleared before the clip, so a hide requested during the fade-in does its work instead of
    // taking the highlight for hidden.
    hidden = false;
    if (ContentAnimator* player = animator.Get())
        co_yield engine::Yield(player->PlayAndWait("Show"));
    // Started after the clip, so moves made during the fade-in do not count: `Autohide` takes its
    // starting count when it runs.
    if (autohide)
        autohideRoutine = StartCoroutine(Autohide());
}

// May run on the script's object: the highlight may die while it waits, so only the handle is
// trusted after the wait.
engine::Routine SlotHighlight::Hide(bool kill) {
    const engine::Ref<SlotHighlight> self(*this);
    if (hiding) {
        // Another hide plays the clip: this one waits for it rather than playing it again.
        co_yield engine::Yield(engine::WaitWhile([self] {
            const SlotHighlight* me = self.Get();
            return me && me->hiding;
        }));
    } else if (!hidden) {
        // A hide stopped half-way (its routine stopped, its object gone) must not leave
        // `hiding` set, or every later hide would wait for it.
        struct HidingGuard {
            // A handle rather than a pointer, since the guard may be destroyed after the highlight
            // itself.
            engine::Ref<SlotHighlight> owner;
            ~HidingGuard() {
                if (SlotHighlight* me = owner.Get())
                    me->hiding = false;
            }
        };
        hiding = true;
        const HidingGuard guard{self};
        if (ContentAnimator* player = animator.Get())
            co_yield engine::Yield(player->PlayAndWait("Hide"));
        SlotHighlight* me = self.Get();
        if (!me)
            co_return;
        // Emptied after the clip, which needs the cells to fade out.
        if (SlotRenderer* mesh = me->renderer.Get())
            mesh->Rebuild(std::vector<int2>{});
        me->hidden = true;
    }
    // Reached on each path where the highlight survives, so a kill request still takes effect when
    // the highlight was already hidden or another hide did the work.
    if (SlotHighlight* me = self.Get(); me && kill)
        me->Kill();
}

// The clip needs a routine on this object; when the object is inactive or already killed, it is
// killed directly, without a fade.
void SlotHighlight::HideAndKill() {
    if (gameObject().activeInHierarchy() && !IsKilled())
        StartCoroutine(Hide(true));
    else
        Kill();
}

engine::Routine SlotHighlight::Autohide() {
    const int moves = MovesCount();
    co_yield engine::Yield(engine::WaitUntil([moves] { return MovesCount() != moves; }));
    engine::Routine hide = Hide(false);
    co_yield engine::Yield(std::move(hide));
}

// Only the alpha changes; red, green and blue come from the mesh's material. The colour is written
// to the renderer's material and to the one on the drawing component, so both stay equal. Without
// a mesh the value is just remembered.
void SlotHighlight::SetAlpha(float value) {
    alpha = value;
    SlotRenderer* mesh = renderer.Get();
    if (!mesh)
        return;
    engine::Color color = mesh->material.GetColor(kColor);
    color.a = value;
    mesh->material.SetColor(kColor, color);
    if (auto* drawn = mesh->gameObject().GetComponent<engine::MeshRenderer>())
        drawn->material.SetColor(kColor, color);
}

std::vector<int2> SlotHighlight::cells() const {
    const SlotRenderer* mesh = renderer.Get();
    return mesh ? mesh->slots : std::vector<int2>{};
}
