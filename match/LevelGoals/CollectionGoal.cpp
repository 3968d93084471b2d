/*
 * Counts pieces of one kind as they are about to be destroyed and decides when enough are gone.
 * The destroy event leads to Collect, which either launches an icon whose arrival calls Arrived or
 * calls Arrived at once; Arrived lowers the amount and runs Control. In destroy-all mode the
 * amount is instead counted from the live pieces each time it is asked for. Icons need the in-game
 * counter that GetCurrentCounters remembers, so before that call pieces count immediately.
 */
#include "match/LevelGoals/CollectionGoal.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/LevelGoalInfo.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/Project.h"
#include "match/LevelGoals/GoalCounters.h"
#include "match/SessionInfo.h"
#include "match/UI/TargetCounters/TargetCounter.h"

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <utility>

ENGINE_REGISTER(CollectionGoal) {
    type.Field("counter", &CollectionGoal::counter)
        .Field("collectionEffect", &CollectionGoal::collectionEffect)
        .Field("target", &CollectionGoal::target)
        .Field("toDestroyAllTargets", &CollectionGoal::toDestroyAllTargets);
}

void CollectionGoal::SetInfo(LevelGoalInfo& info, SessionInfo& session) {
    ILevelGoal::SetInfo(info, session);
    // The token guards against a second subscription: if SetInfo runs again while one is active,
    // each piece would otherwise be counted twice. Both modes subscribe, since destroy-all mode
    // also sends icons.
    if (prepareToken == engine::kNoEventToken)
        prepareToken = Project::onSlotContentPrepareToDestroy.Add(
            engine::Ref<engine::Object>(this), [this](ISlotContent& content) { OnPrepareToDestroy(content); });
    if (!toDestroyAllTargets)
        count = info.Item(targetCount_parameter).Int();
}

void CollectionGoal::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(prepareToken);
    // Resetting the token lets a later SetInfo subscribe again.
    prepareToken = engine::kNoEventToken;
    ILevelGoal::OnKill();
}

void CollectionGoal::OnPrepareToDestroy(ISlotContent& content) {
    const ISlotContent* kind = target.Get();
    if (!kind || !kind->EqualContent(&content))
        return;
    Collect(content);
}

void CollectionGoal::Collect(ISlotContent& content) {
    // The amount drops on arrival, not on launch, so pieces destroyed while icons are still flying
    // pass this test too. With count at 1 and two pieces destroyed before the first icon lands,
    // count ends at -1, which is why completion is tested as below 1 and not as equal to 0.
    if (!toDestroyAllTargets && count < 1)
        return;
    if (!Launch(content))
        Arrived();
}

// Every false return comes before the flight is started, so the caller can take the piece off
// directly without counting it twice.
bool CollectionGoal::Launch(ISlotContent& content) {
    const CollectionEffect* icon = collectionEffect.Get();
    engine::Transform* node = GetNodeTarget();
    if (!icon || !node)
        return false;
    CollectionEffect* flight = Content::Emit<CollectionEffect>(icon);
    if (!flight)
        return false;
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    // The world position is set last, because reparenting and ResetLocal before it would otherwise
    // displace the icon from the piece it starts at.
    flight->transform().SetPosition(content.transform().position());
    flight->SetItem(content, ItemColor::Unknown);
    flight->SetTarget(*node);
    // The goal may be gone when the icon arrives (the board removed meanwhile).
    const engine::Ref<CollectionGoal> self(this);
    // A handler already set on the effect is kept and runs before the goal's own. The combined
    // handler is in place before Play, so the arrival cannot be missed.
    std::function<void()> before = std::move(flight->onReach);
    flight->onReach = [before, self] {
        if (before)
            before();
        if (CollectionGoal* goal = self.Get())
            goal->Arrived();
    };
    flight->Play();
    return true;
}

void CollectionGoal::Arrived() {
    // Also lowered in destroy-all mode, where Remaining ignores it. Control runs after the change
    // and so sees the new amount.
    --count;
    Control();
}

engine::Transform* CollectionGoal::GetNodeTarget() const {
    const TargetCounter* aim = _counter.Get();
    return aim ? aim->nodeTarget.Get() : nullptr;
}

int CollectionGoal::Remaining() const {
    if (!toDestroyAllTargets)
        return count;
    const ISlotContent* kind = target.Get();
    if (!kind)
        return 0;
    // A piece stops counting as soon as it is marked as destroying, without waiting for its icon.
    // Without a target template the amount is 0, so the goal reads as complete.
    return static_cast<int>(ILiveContent::Count<ISlotContent>(
        [kind](ISlotContent& piece) { return !piece.destroying() && kind->EqualContent(&piece); }));
}

bool CollectionGoal::IsComplete() { return Remaining() < 1; }

std::vector<TargetCounter*> CollectionGoal::GetCurrentCounters(SessionInfo& /*session*/) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    // Icons fly to the first counter of the list. An empty list leaves the previously remembered
    // counter in place.
    if (!result.empty())
        _counter = result.front();
    return result;
}

std::vector<TargetCounter*> CollectionGoal::GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design,
                                                               LevelGoalInfo& info, PreviewType type) {
    std::vector<TargetCounter*> result = GoalCounters::MakeList(counter, *this);
    for (TargetCounter* made : result) {
        switch (type) {
        case PreviewType::Target: {
            int wanted = 0;
            // No board is consulted here: the amount comes from the level's design, where a cell
            // that holds the kind adds one however many such pieces it has.
            if (toDestroyAllTargets) {
                const ISlotContent* kind = target.Get();
                const std::string kindName = kind ? kind->gameObject().GetName() : std::string();
                for (const std::shared_ptr<SlotSettings>& cell : design.slots)
                    if (cell && cell->HasContent(kindName))
                        ++wanted;
            } else {
                wanted = info.Item(targetCount_parameter).Int();
            }
            made->ShowValue(std::to_string(wanted));
            break;
        }
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            // The amount comes from the running goal passed in, not from this object. A null goal
            // or one of another type leaves the counter untouched.
            if (auto* running = dynamic_cast<CollectionGoal*>(goal))
                running->ShowValue(*made);
            break;
        }
    }
    return result;
}

void CollectionGoal::ShowValue(TargetCounter& shown) {
    const int remaining = Remaining();
    if (remaining >= 1)
        shown.ShowValue(std::to_string(remaining));
    else
        shown.Complete();
}

// Matches add up across the layers of a cell: a matching chip on a matching modifier gives 20, and
// a destroy reward of 5 for the current content makes it 25. That reward is added whether or not
// the content is the target.
int CollectionGoal::GetAssess(Slot& slot) {
    int assess = 0;
    const ISlotContent* kind = target.Get();
    // The cell's contents one by one (as `Slot::Content` lists them, without making the list):
    // a rocket asks this of every cell for every goal each time it aims.
    if (kind) {
        if (const ISlotContent* block = slot.block(); block && kind->EqualContent(block))
            assess += 10;
        if (const ISlotContent* chip = slot.chip(); chip && kind->EqualContent(chip))
            assess += 10;
        for (const engine::Ref<ISlotModifier>& modifier : slot.modifiers)
            if (const ISlotContent* held = modifier.Get(); held && kind->EqualContent(held))
                assess += 10;
    }
    if (ISlotContent* top = slot.GetCurrentContent())
        if (IDestroyable* destroyable = top->destroyable())
            assess += destroyable->destroyReward();
    return assess;
}

void CollectionGoal::Serialize(pugi::xml_node& xml) const {
    // Writes the amount still wanted at this moment, not the one the level started with.
    if (!toDestroyAllTargets)
        xml.append_attribute(targetCount_parameter) = count;
}

void CollectionGoal::Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) {
    // The value goes into the info entry, not into count. SetInfo copies it from there, so this
    // has to run before SetInfo for the restored amount to take effect.
    if (const pugi::xml_attribute value = xml.attribute(targetCount_parameter))
        info.Item(targetCount_parameter).Float = static_cast<float>(value.as_int());
}

std::optional<BoardSession::CollectionGoal> CollectionGoal::CollectionFor(std::string_view shortName) {
    const ISlotContent* kind = target.Get();
    if (!kind || kind->shortName != shortName)
        return std::nullopt;
    BoardSession::CollectionGoal view;
    // The amount and the completion flag are a snapshot taken at this call. The collect callback
    // acts on the live goal and does nothing once the goal is gone.
    view.count = Remaining();
    view.complete = IsComplete();
    view.nodeTarget = engine::Ref<engine::Transform>(GetNodeTarget());
    view.collectionEffect = collectionEffect;
    const engine::Ref<CollectionGoal> self(this);
    view.collect = [self](ISlotContent& content) {
        if (CollectionGoal* goal = self.Get())
            goal->Collect(content);
    };
    return view;
}

int CollectionGoal::ChangeDeepIndex() {
    const ISlotContent* kind = target.Get();
    const SessionInfo* session = SessionInfo::current.get();
    if (!kind || !session)
        return 0;
    // The cell of the highest content among `pieces` (the first of equals); null when none has one.
    const auto highest = [](const auto& pieces) -> const Slot* {
        const Slot* best = nullptr;
        for (const ILiveContent* piece : pieces) {
            // Live content that is not slot content, or that sits in no cell, cannot decide the
            // height and is skipped.
            const auto* onBoard = dynamic_cast<const ISlotContent*>(piece);
            const Slot* cell = onBoard ? onBoard->slot.Get() : nullptr;
            if (cell && (!best || cell->position.y > best->position.y))
                best = cell;
        }
        return best;
    };
    // Shells are asked first, so one that sits in a cell decides even when a target piece is
    // already active.
    const Slot* deciding = highest(ILiveContent::GetAllShell<ILiveContent>(*kind));
    if (!deciding) {
        const std::vector<ISlotContent*> pieces =
            ILiveContent::GetAll<ISlotContent>([kind](ISlotContent& piece) { return kind->EqualContent(&piece); });
        // A single active target is enough to return 0, even if other targets wait in inactive
        // cells.
        for (const ISlotContent* piece : pieces)
            if (piece->isActiveContent())
                return 0;
        deciding = highest(pieces);
    }
    if (!deciding)
        return 0;
    // With the deciding cell at y 9 and deepIndex 3 the result is 9 - 3 - 2 = 4. It is not
    // clamped: y 4 with the same index gives -1.
    return deciding->position.y - session->deepIndex - 2;
}
