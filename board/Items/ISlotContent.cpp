/*
 * Carries a board piece from set-up in a cell, through hits, to its removal. `Setup` links piece
 * and cell in both directions; `Hit` drops hits that must not count, wears layers down and, when
 * none is left, calls `StartDestroying`, whose coroutine `_Destroying` shows the effect, runs the
 * piece's own part, raises the project events and ends in `Kill`. The static `gravityLockers` list
 * is shared by all pieces, and a piece sits in it during the later part of its destruction.
 * `Initialize` has to run before clips or sounds can play, because it fills `animator` and
 * `sound`.
 */
#include "board/Items/ISlotContent.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/IEffect.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Presentation/SetSpriteColor.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

ENGINE_REGISTER(ISlotContent) {
    type.Field("shortName", &ISlotContent::shortName)
        .Field("IsInfiniteMachine", &ISlotContent::IsInfiniteMachine)
        .Field("destroyingEffect", &ISlotContent::destroyingEffect);
}

std::vector<engine::Ref<ILiveContent>> ISlotContent::gravityLockers;

bool ISlotContent::IsGravityLocked() {
    gravityLockers.erase(std::remove_if(gravityLockers.begin(), gravityLockers.end(),
                                        [](const engine::Ref<ILiveContent>& entry) { return !entry.IsValid(); }),
                         gravityLockers.end());
    return !gravityLockers.empty();
}

// Duplicates are not checked for, but `RemoveLocker` erases every entry with the same handle, so
// one removal undoes several adds.
void ISlotContent::AddLocker(ILiveContent& locker) { gravityLockers.emplace_back(locker); }

void ISlotContent::RemoveLocker(const ILiveContent& content) {
    const engine::ObjectHandle self = content.GetHandle();
    gravityLockers.erase(std::remove_if(gravityLockers.begin(), gravityLockers.end(),
                                        [self](const engine::Ref<ILiveContent>& entry) {
                                            return !entry.IsValid() || entry.GetHandle() == self;
                                        }),
                         gravityLockers.end());
}

IDestroyable* ISlotContent::destroyable() {
    // The dynamic type of a live content never changes: the cast is made once. Rockets ask it of
    // every cell of the board for every goal each time they aim.
    if (!destroyableKnown) {
        destroyableCache = dynamic_cast<IDestroyable*>(this);
        // Null is a valid cached answer (not destroyable), so a separate flag has to tell it from
        // a lookup not yet made.
        destroyableKnown = true;
    }
    return destroyableCache;
}
IColored* ISlotContent::colored() { return dynamic_cast<IColored*>(this); }
const IColored* ISlotContent::colored() const { return dynamic_cast<const IColored*>(this); }
ILayered* ISlotContent::layered() { return dynamic_cast<ILayered*>(this); }

bool ISlotContent::isActiveContent() const {
    const Slot* cell = slot.Get();
    return cell && cell->isActiveSlot;
}

void ISlotContent::Initialize() {
    animator = engine::Ref<ContentAnimator>(GetComponent<ContentAnimator>());
    sound = engine::Ref<ContentSound>(GetComponent<ContentSound>());
    PlayClipAndSound("Awake");
}

// A piece killed in the middle of its destroying sequence gives up its gravity lock here.
void ISlotContent::OnKill() { RemoveLocker(*this); }

void ISlotContent::OnPress() { PlayClipAndSound("Press"); }

void ISlotContent::OnUnpress() { PlayClipAndSound("Unpress"); }

void ISlotContent::PlayClipAndSound(const std::string& clipName) {
    if (ContentAnimator* clips = animator.Get())
        clips->Play(clipName);
    if (ContentSound* sounds = sound.Get())
        sounds->Play(clipName);
}

int ISlotContent::Hit(const HitContext* hitContext) {
    if (!isActiveContent())
        return 0;
    // A piece stamped with the current match counter cannot be hit until the counter moves on:
    // stamped 5, it ignores hits at 5 and takes them from 6. The default -1 passes for any counter
    // from 0 up.
    if (birthDate >= BoardSession::Current().matchDate())
        return 0;
    IDestroyable* asDestroyable = destroyable();
    if (asDestroyable && _destroying)
        return 0;
    // Cleared first so that a hit without context does not leave an older one in place. Hits
    // rejected above keep the previous context.
    context.reset();
    if (hitContext)
        context.emplace(*hitContext);

    ILayered* asLayered = layered();
    if (!asLayered) {
        if (!asDestroyable)
            return 0;
        StartDestroying();
        return asDestroyable->destroyReward();
    }

    // Counts of the open goals for this `shortName` are summed. With 3 and 1 the sum is 4, so the
    // first open goal collects the piece and no layer is taken; with a sum of 0 or 1 the layer
    // drops to 0 and the piece goes on to destruction.
    if (IsInfiniteMachine) {
        std::vector<BoardSession::CollectionGoal> goals = BoardSession::Current().CollectionGoals(shortName);
        int wanted = 0;
        BoardSession::CollectionGoal* firstOpen = nullptr;
        for (BoardSession::CollectionGoal& goal : goals) {
            if (goal.complete)
                continue;
            wanted += goal.count;
            if (!firstOpen)
                firstOpen = &goal;
        }
        if (wanted < 2)
            asLayered->SetLayer(0);
        else if (firstOpen->collect)
            firstOpen->collect(*this);
    } else {
        // One layer goes for any hit, then the reason takes more: from 5 layers, a match leaves 2,
        // a bomb explosion 3 and anything else 4. A match or bomb hit calls `SetLayer` twice, and
        // the value may pass below zero, which the test for at least 1 below treats as worn out.
        asLayered->SetLayer(asLayered->layer() - 1);
        const HitReason reason = hitContext ? hitContext->reason : HitReason::Unknown;
        if (reason == HitReason::Matching)
            asLayered->SetLayer(asLayered->layer() - 2);
        else if (reason == HitReason::BombExplosion)
            asLayered->SetLayer(asLayered->layer() - 1);
    }

    if (asLayered->layer() >= 1) {
        asLayered->OnChangeLayer(asLayered->layer());
        return asLayered->destroyLayerReward();
    }
    if (!asDestroyable)
        return 0;
    // The reward is returned with the hit, without waiting for the destroying sequence to finish.
    StartDestroying();
    return asDestroyable->destroyReward();
}

std::vector<std::string> ISlotContent::GetAnimationNames() const {
    std::vector<std::string> names{"Awake"};
    if (dynamic_cast<const IChip*>(this)) {
        names.emplace_back("Landing");
        names.emplace_back("Flashing");
    }
    if (dynamic_cast<const IDestroyable*>(this))
        names.emplace_back("Destroying");
    if (dynamic_cast<const ILayered*>(this))
        names.emplace_back("LayerDown");
    if (const IColored* asColored = colored(); asColored && ItemColorUtils::IsColored(asColored->color())) {
        names.emplace_back("Unpress");
        names.emplace_back("Press");
        names.emplace_back("Pressed");
    }
    return names;
}

std::vector<std::string> ISlotContent::GetSoundNames() const {
    // The call is virtual, so names added by an override of `GetAnimationNames` become sound names
    // too.
    std::vector<std::string> names = GetAnimationNames();
    names.erase(std::remove(names.begin(), names.end(), "Pressed"), names.end());
    return names;
}

void ISlotContent::Setup(Slot* cell, std::shared_ptr<SlotContent> info) {
    // Stored before the cell is linked, so the entry is already there when `AttachContent` runs.
    // It is kept even when `cell` is null.
    slotContent = std::move(info);
    Setup(cell);
}

void ISlotContent::Setup(Slot* cell) {
    if (!cell) {
        engine::Log::Error("Slot==null");
        return;
    }
    transform().SetParent(&cell->transform(), false);
    transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The piece points to its cell before the cell is told about it, so `AttachContent` receives a
    // piece with `slot` set.
    slot = engine::Ref<Slot>(*cell);
    cell->AttachContent(this);
}

void ISlotContent::Hide() { Kill(); }

void ISlotContent::Repaint(ISlotContent& content, ItemColor color) {
    if (IColored* asColored = content.colored())
        asColored->SetColor(color);
    for (SetSpriteColor* painter : content.gameObject().GetComponentsInChildren<SetSpriteColor>(true))
        painter->SetColor(color);
}

engine::Routine ISlotContent::PlayDestroying() {
    // The sound starts first because the routine waits only for the clip.
    if (ContentSound* sounds = sound.Get())
        sounds->Play("Destroying");
    if (ContentAnimator* clips = animator.Get()) {
        engine::WaitWhile running = clips->PlayAndWait("Destroying");
        co_yield engine::Yield(std::move(running));
    }
}

void ISlotContent::StartDestroying() {
    if (!destroyable() || _destroying)
        return;
    StartCoroutine(_Destroying());
}

// The started check is repeated here because `_destroying` is set inside the routine, not by
// `StartDestroying`; a second routine started before that point ends at once.
engine::Routine ISlotContent::_Destroying() {
    // The routine belongs to this content: it stops when the content is destroyed, so `this`
    // stays valid across its yields.
    if (!destroyable() || _destroying)
        co_return;
    if (Slot* cell = slot.Get(); cell && cell->isPressed)
        cell->OnUnpress();
    // Set before the first yield, so that further hits and starts are ignored while the sequence
    // is suspended.
    _destroying = true;

    if (auto* bomb = dynamic_cast<IBomb*>(this)) {
        engine::Routine pre = bomb->PreDestroying();
        // The bomb's routine is stepped by hand: whatever it yields is ignored, and each step
        // costs one frame.
        while (pre.MoveNext())
            co_yield engine::WaitForEndOfFrame();
    }

    Project::onChipCrush.Raise();
    OnStartDestroying();
    co_yield engine::Yield();

    Project::onSlotContentPrepareToDestroy.Raise(*this);
    // The lock is held across the waits below until `RemoveLocker`, so cells do not refill while
    // the piece is still disappearing.
    gravityLockers.emplace_back(*this);
    ShowDestroyingEffect();

    co_yield engine::WaitForSeconds(0.05f);

    engine::Routine body = destroyable()->Destroying();
    co_yield engine::Yield(std::move(body));

    // There is no yield from here to `Kill`, so unlocking, detaching and the final events happen
    // in one step. Listeners get a piece already detached from its cell but not yet killed, which
    // is why `Kill` comes last.
    RemoveLocker(*this);
    OnEndDestroying();
    if (Slot* cell = slot.Get())
        cell->DetachContent(this);
    Project::onSlotContentDestroyed.Raise(*this);
    Project::onSomeContentDestroyed.Raise();
    Kill();
}

void ISlotContent::ShowDestroyingEffect() {
    const IEffect* reference = destroyingEffect.Get();
    if (!reference)
        return;
    IEffect* effect = nullptr;
    try {
        effect = Content::Emit<IEffect>(reference);
    } catch (const std::invalid_argument& error) {
        engine::Log::Error(gameObject().GetName() + ": destroyingEffect: " + error.what());
        return;
    }
    if (!effect)
        return;
    // Position and colour are set before the hook, so a piece can override them in
    // `OnCreateDestroyingEffect` before the effect plays.
    effect->transform().SetPosition(transform().position());
    if (const IColored* asColored = colored())
        effect->Repaint(asColored->color());
    OnCreateDestroyingEffect(*effect);
    effect->Play();
}
