/*
 * Runs one board cell: what it holds, how hits and presses reach those pieces, and where its piece
 * falls next. Cells find each other through the static `all` map; InitializeAll turns their
 * positions into nearSlot links, derives the falling targets from those and marks the active
 * cells, so the map has to be filled before it runs. RemoveWalls restores links cut by walls from
 * nearSlotBackup and recomputes the falling targets. During play GravityReaction asks the
 * session's chip physic for a target and hands the piece over through SetChip or HandBlockOn.
 */
#include "board/Items/Slot.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Features/Glass/Glass.h"
#include "board/Items/FallingBody.h"
#include "board/Items/IBigObject.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IChipPhysic.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/SetSpriteColor.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/BorderRenderer.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using Tavrik::GameCore::area;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::kSideTable;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

ENGINE_REGISTER(Slot) { type.Field("gravity", &Slot::gravity).Field("highlight", &Slot::highlight); }

Slot::SlotMap Slot::all;
Slot::SlotMap Slot::allActive;
std::optional<std::vector<int2>> Slot::interactive;

Slot::Slot() {
    slot = engine::Ref<Slot>::FromHandle(GetHandle());
    // Creates the key with an empty target. CulculateFallingSlot only refreshes keys that already
    // exist, so without this entry a cell would have no way to fall.
    falling.Set(Side::Bottom, {});
}

void Slot::Initialize() {
    animator = engine::Ref<ContentAnimator>(GetComponent<ContentAnimator>());
    const Project* project = Project::main.Get();
    const float offset = project ? project->slot_offset : Project::kDefaultSlotOffset;
    if (auto* collider = GetComponent<engine::BoxCollider2D>())
        collider->size = {offset, offset};
}

// Follows the link, so a neighbour behind a wall reads null here, while HasSlot looks up the
// position alone and still finds it.
Slot* Slot::Item(Side side) const {
    const engine::Ref<Slot>* entry = nearSlot.Find(side);
    return entry ? entry->Get() : nullptr;
}

Slot* Slot::HasSlot(const int2& at) {
    const engine::Ref<Slot>* entry = all.Find(at);
    return entry ? entry->Get() : nullptr;
}

bool Slot::IsInteractive(const Slot& cell) {
    // No list at all means every cell is interactive; an empty list means none is.
    if (!interactive)
        return true;
    return std::find(interactive->begin(), interactive->end(), cell.position) != interactive->end();
}

// The order is block, chip, then modifiers, and Serialize writes them in that order. The pointers
// are raw, so they hold only as long as nothing in the cell is destroyed.
std::vector<ISlotContent*> Slot::Content() const {
    std::vector<ISlotContent*> contents;
    if (IBlock* b = block())
        contents.push_back(b);
    if (IChip* c = chip())
        contents.push_back(c);
    for (const engine::Ref<ISlotModifier>& modifier : modifiers)
        if (ISlotModifier* m = modifier.Get())
            contents.push_back(m);
    return contents;
}

ISlotModifier* Slot::Honey() const {
    for (const engine::Ref<ISlotModifier>& modifier : modifiers)
        if (ISlotModifier* m = modifier.Get(); m && Glass::IsHoney(m))
            return m;
    return nullptr;
}

// Honey comes before the block here, while GetCurrentType asks the block first, so in a cell with
// both the two calls speak of different pieces.
ISlotContent* Slot::GetCurrentContent() const {
    if (ISlotModifier* honey = Honey())
        return honey;
    if (IBlock* b = block())
        return b;
    return chip();
}

const engine::TypeInfo* Slot::GetCurrentType() const {
    if (IBlock* b = block())
        return &b->GetType();
    if (const ISlotModifier* honey = Honey())
        return &honey->GetType();
    if (IChip* c = chip())
        return &c->GetType();
    return nullptr;
}

ItemColor Slot::color() const {
    // A block decides alone: one without a colour gives Unknown even when a coloured chip lies in
    // the same cell.
    if (IBlock* b = block()) {
        const IColored* asColored = b->colored();
        return asColored ? asColored->color() : ItemColor::Unknown;
    }
    if (IChip* c = chip())
        if (const IColored* asColored = c->colored())
            return asColored->color();
    return ItemColor::Unknown;
}

bool Slot::CheckModifier(const std::function<bool(ISlotModifier&)>& condition) const {
    return GetModifier(condition) != nullptr;
}

ISlotModifier* Slot::GetModifier(const std::function<bool(ISlotModifier&)>& condition) const {
    for (const engine::Ref<ISlotModifier>& modifier : modifiers)
        if (ISlotModifier* m = modifier.Get(); m && condition(*m))
            return m;
    return nullptr;
}

IChip* Slot::chip() const { return chipRef.Get(); }

IBlock* Slot::block() const { return blockRef.Get(); }

// Changes this cell's link only. Unlike SetChip it leaves the block's own slot and parent alone,
// so a caller that moves a block has to set them, as HandBlockOn does.
void Slot::SetBlock(IBlock* value) { blockRef = engine::Ref<IBlock>(value); }

// Does a whole hand-over in one call: the chip held before loses its link to this cell, the new
// chip is parented here, and the cell it came from is emptied.
void Slot::SetChip(IChip* value) {
    if (!value) {
        if (IChip* held = chip())
            held->slot = nullptr;
        chipRef = nullptr;
        return;
    }
    if (IChip* held = chip(); held && held != value)
        held->slot = nullptr;
    chipRef = engine::Ref<IChip>(value);
    value->transform().SetParent(&transform(), true);
    // value->slot still names the old cell at this point, so this has to come before the
    // assignment below. The old cell is cleared only if it still holds this chip; one that has
    // since received another keeps it.
    if (Slot* previous = value->slot.Get(); previous && previous != this && previous->chip() == value)
        previous->chipRef = nullptr;
    value->slot = engine::Ref<Slot>(*this);
}

void Slot::AttachContent(ISlotContent* item) {
    if (!item)
        return;
    if (auto* asChip = dynamic_cast<IChip*>(item)) {
        SetChip(asChip);
    } else if (auto* asBlock = dynamic_cast<IBlock*>(item)) {
        SetBlock(asBlock);
    } else if (auto* asModifier = dynamic_cast<ISlotModifier*>(item)) {
        // Attaching the same modifier twice leaves one entry; a second would make it take each hit
        // twice.
        const bool listed = std::any_of(modifiers.begin(), modifiers.end(),
                                        [asModifier](const engine::Ref<ISlotModifier>& m) { return m == asModifier; });
        if (!listed)
            modifiers.emplace_back(*asModifier);
    }
}

void Slot::DetachContent(ISlotContent* item) {
    if (!item)
        return;
    if (chip() == item)
        SetChip(nullptr);
    if (block() == item)
        SetBlock(nullptr);
    modifiers.erase(std::remove_if(modifiers.begin(), modifiers.end(),
                                   [item](const engine::Ref<ISlotModifier>& m) {
                                       return m.Get() == static_cast<const ISlotContent*>(item);
                                   }),
                    modifiers.end());
}

int Slot::Hit(const HitContext* hitContext) {
    if (!isActiveSlot)
        return 0;
    // Releases a pressed cell before the hit, while the piece that got OnPress can still get its
    // OnUnpress.
    OnUnpress();
    // Honey shields the chip from every hit and the block from all but a bomb's blast (below);
    // without honey a block shields the rest of the cell.
    const bool honey = Honey() != nullptr;
    if (!honey)
        if (IBlock* b = block())
            return b->Hit(hitContext);

    int score = 0;
    // A hit may destroy or add modifiers: walk the list as it was, skipping those gone since.
    const std::vector<engine::Ref<ISlotModifier>> snapshot = modifiers;
    for (const engine::Ref<ISlotModifier>& modifier : snapshot)
        if (ISlotModifier* m = modifier.Get())
            score += m->Hit(hitContext);
    // `honey` was read before the modifiers were hit, so honey that breaks on this very hit still
    // spares the chip.
    if (IChip* c = chip(); c && !honey)
        score += c->Hit(hitContext);

    // Without honey a block has already taken the hit and returned above, so a block under honey
    // is hit once here, not twice. That early return also means a blast on an uncovered block
    // leaves the cell's walls standing.
    if (hitContext && hitContext->reason == HitReason::BombExplosion) {
        if (IBlock* b = block())
            b->Hit(hitContext);
        RemoveWalls(false);
    }
    return score;
}

int Slot::HitAndScore(const HitContext* hitContext) {
    const engine::Vector3 at = transform().position();
    const int score = Hit(hitContext);
    ScoreEffect::ShowScore(at, score, color(), 1.0f);
    return score;
}

void Slot::OnPress() {
    if (isPressed)
        return;
    isPressed = true;
    if (IBlock* b = block())
        b->OnPress();
    else if (IChip* c = chip())
        c->OnPress();
}

void Slot::OnUnpress() {
    if (!isPressed)
        return;
    isPressed = false;
    if (IBlock* b = block())
        b->OnUnpress();
    else if (IChip* c = chip())
        c->OnUnpress();
}

void Slot::Repaint(ItemColor newColor) {
    if (!ItemColorUtils::IsColored(newColor))
        return;
    if (IBlock* b = block()) {
        // A block without a colour still ends the call, so the chip under it keeps its own colour.
        if (b->colored())
            ISlotContent::Repaint(*b, newColor);
        return;
    }
    if (IChip* c = chip(); c && c->colored())
        ISlotContent::Repaint(*c, newColor);
}

void Slot::Highlight() {
    const ItemColor shown = color();
    // For a cell with no physical colour the painter keeps the colour it last had; the clip plays
    // either way.
    if (SetSpriteColor* painter = highlight.Get(); painter && ItemColorUtils::IsPhysicalColor(shown))
        painter->SetColor(shown);
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Highlight");
}

void Slot::Unlight() {
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Unlight");
}

void Slot::DimColor() {
    for (ISlotContent* content : Content())
        for (SetSpriteColor* painter : content->gameObject().GetComponentsInChildren<SetSpriteColor>(true))
            painter->OverrideColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

void Slot::UnDimColor() {
    for (ISlotContent* content : Content())
        for (SetSpriteColor* painter : content->gameObject().GetComponentsInChildren<SetSpriteColor>(true))
            painter->ResetOvverridenColor();
}

std::vector<std::string> Slot::GetAnimationNames() const { return {"Highlight", "Unlight"}; }

// The order matters: falling targets are read from nearSlot, so every cell is linked first. Links
// come from positions alone, which means a wall cut before this call is joined again by it.
void Slot::InitializeAll() {
    for (const auto& [at, entry] : all) {
        Slot* cell = entry.Get();
        if (!cell)
            continue;
        for (const Side side : Utils::allSides)
            cell->nearSlot.Set(side, engine::Ref<Slot>(HasSlot(cell->position + side)));
        cell->nearSlot.Set(Side::Null, {});
    }
    CulculateAllFallingSlots();
    CalculateActiveSlots();
    BoardSession::Current().chipPhysic().Initialize();
    interactive.reset();
}

area Slot::LevelArea() {
    const std::shared_ptr<LevelDesign> design = BoardSession::Current().design();
    // An area of size zero contains no position, so without a design FirstCellBeyond finds nothing
    // and no gap is jumped.
    return design ? design->area() : area{int2::zero, int2::zero};
}

void Slot::CulculateFallingSlot() { CulculateFallingSlot(LevelArea()); }

void Slot::CulculateAllFallingSlots() {
    const area levelArea = LevelArea();
    for (const auto& [at, entry] : all)
        if (Slot* cell = entry.Get())
            cell->CulculateFallingSlot(levelArea);
}

void Slot::CulculateFallingSlot(const area& levelArea) {
    // The keys are kept: only their targets change.
    std::vector<Side> sides;
    for (const auto& [side, target] : falling)
        sides.push_back(side);
    for (const Side side : sides) {
        Slot* target = nullptr;
        // The test goes by position, so a neighbour behind a wall still ends the search with null;
        // only a missing cell is jumped over.
        if (HasSlot(position + side))
            target = Item(side); // null when a wall cuts the link
        else
            target = FirstCellBeyond(side, levelArea);
        falling.Set(side, engine::Ref<Slot>(target));
    }
}

Slot* Slot::FirstCellBeyond(Side side, const area& levelArea) const {
    // Walking step by step could take billions of steps on a huge area; the first cell on the
    // walk is the one with the fewest steps whose every step stays inside the (convex) area.
    const std::int64_t dx = Utils::X(side);
    const std::int64_t dy = Utils::Y(side);
    if (dx == 0 && dy == 0)
        return nullptr;
    const auto inside = [&levelArea](std::int64_t px, std::int64_t py) {
        return px >= levelArea.position.x && py >= levelArea.position.y &&
               px < static_cast<std::int64_t>(levelArea.position.x) + levelArea.size.x &&
               py < static_cast<std::int64_t>(levelArea.position.y) + levelArea.size.y;
    };
    // The first step and the final cell are the only ones tested against the area: when both lie
    // inside, convexity puts the steps between them inside too.
    if (!inside(position.x + dx, position.y + dy))
        return nullptr;
    Slot* best = nullptr;
    std::int64_t bestSteps = std::numeric_limits<std::int64_t>::max();
    for (const auto& [at, entry] : all) {
        // Widened before subtracting, because two int coordinates can lie further apart than an
        // int can hold.
        const std::int64_t ox = static_cast<std::int64_t>(at.x) - position.x;
        const std::int64_t oy = static_cast<std::int64_t>(at.y) - position.y;
        std::int64_t steps = 0;
        if (dx != 0) {
            if (ox % dx != 0)
                continue;
            steps = ox / dx;
            if (oy != steps * dy)
                continue;
        } else {
            if (ox != 0 || oy % dy != 0)
                continue;
            // With step (0, -1) from (3, 7), a cell at (3, 4) has oy -3 and is 3 steps away, while
            // one at (3, 9) gives -2 steps and is dropped below as lying behind.
            steps = oy / dy;
        }
        if (steps < 1 || steps >= bestSteps || !inside(at.x, at.y))
            continue;
        // Only a live cell sets bestSteps, so a destroyed one nearer by does not hide a live one
        // further on.
        if (Slot* cell = entry.Get()) {
            best = cell;
            bestSteps = steps;
        }
    }
    return best;
}

void Slot::CalculateActiveSlots() {
    const area active = BoardSession::Current().activeArea();
    allActive.Clear();
    for (const auto& [at, entry] : all) {
        Slot* cell = entry.Get();
        if (!cell)
            continue;
        // Cleared for every live cell first, so one that has left the active area stops taking
        // hits; Hit returns 0 while the flag is false.
        cell->isActiveSlot = false;
        if (active.IsItInclude(at))
            allActive.Set(at, entry);
    }
    for (const auto& [at, entry] : allActive)
        if (Slot* cell = entry.Get())
            cell->isActiveSlot = true;
}

// A call with foreignCall false also clears the walls of every linked neighbour, provided this
// cell had walls itself. Those calls pass true, so the removal stops after one ring of cells.
void Slot::RemoveWalls(bool foreignCall) {
    const bool hadWalls = !wallsWithThisSlot.empty();
    std::vector<Side> sides;
    for (const auto& [side, wall] : wallsWithThisSlot)
        sides.push_back(side);
    for (const Side side : sides) {
        if (const engine::Ref<Slot>* backup = nearSlotBackup.Find(side)) {
            const engine::Ref<Slot> neighbour = *backup;
            nearSlot.Set(side, neighbour);
            // The bar goes by the wall's own key: a cell can carry a bar on its left and one on
            // its bottom, and only the wall on this side is gone.
            if (const WallCoord* wall = wallsWithThisSlot.Find(side); wall && wall->exist)
                if (BorderRenderer* bars = borderRenderer.Get())
                    bars->ResetBorder(wall->coord, wall->vert);
            // The wall was one between two cells: the neighbour's link back is restored too,
            // and its entry for this wall goes, so the wall is not "removed" twice.
            if (Slot* other = neighbour.Get()) {
                const Side mirror = Utils::MirrorSide(side);
                // The neighbour's side is touched only if its backup names this cell; a backup to
                // some other cell stays for its own wall.
                if (const engine::Ref<Slot>* back = other->nearSlotBackup.Find(mirror); back && back->Get() == this) {
                    other->nearSlot.Set(mirror, engine::Ref<Slot>(*this));
                    other->nearSlotBackup.Erase(mirror);
                    other->wallsWithThisSlot.Erase(mirror);
                }
            }
        } else {
            engine::Log::Error(std::string(kBackupNotFound) + kSideTable.ToString(side));
        }
        CulculateAllFallingSlots();
    }
    if (!foreignCall && hadWalls) {
        // Collected first because a neighbour's RemoveWalls can write into this cell's nearSlot
        // while restoring the link between them.
        std::vector<engine::Ref<Slot>> neighbours;
        for (const auto& [side, neighbour] : nearSlot)
            if (neighbour.IsValid())
                neighbours.push_back(neighbour);
        for (const engine::Ref<Slot>& neighbour : neighbours)
            if (Slot* other = neighbour.Get())
                other->RemoveWalls(true);
    }
    wallsWithThisSlot.Clear();
    nearSlotBackup.Clear();
}

// Hands this cell's piece to the next cell and then looks again; once the piece has left, the next
// turn finds the cell empty and ends the loop. True means at least one piece was handed on.
bool Slot::GravityReaction() {
    bool handedOn = false;
    for (;;) {
        const BoardSession& session = BoardSession::Current();
        if (!gravity || !session.isPlaying())
            break;
        IBlock* heldBlock = block();
        // A block that falls (a falling sandwich) is handed on like a chip, taking the chip along.
        if (heldBlock && dynamic_cast<FallingBody*>(heldBlock)) {
            if (!HandBlockOn(*heldBlock))
                break;
            handedOn = true;
            continue;
        }
        IChip* c = chip();
        // A block that is not a FallingBody pins the chip it shares the cell with.
        if (!c || heldBlock)
            break;
        if (ISlotContent::IsGravityLocked())
            break;
        const Project* project = Project::main.Get();
        const float offset = project ? project->slot_offset : Project::kDefaultSlotOffset;
        const engine::Vector3 chipAt = c->transform().position();
        const engine::Vector3 cellAt = transform().position();
        // Hand-over keeps the chip's world position, so it belongs to the new cell before it gets
        // there. This check makes it come close on both axes before it moves on: with an offset of
        // 0.7, a chip 0.9 above the centre waits and one 0.5 above may go.
        if (std::fabs(chipAt.x - cellAt.x) > offset || std::fabs(chipAt.y - cellAt.y) > offset)
            break;
        if (falling.empty())
            break;
        Slot* target = session.chipPhysic().GetFallingSlot(*this);
        if (!target)
            break;
        c->toLand = true;
        target->SetChip(c);
        handedOn = true;
    }
    return handedOn;
}

bool Slot::HandBlockOn(IBlock& fallingBlock) {
    if (ISlotContent::IsGravityLocked())
        return false;
    const Project* project = Project::main.Get();
    const float offset = project ? project->slot_offset : Project::kDefaultSlotOffset;
    const engine::Vector3 blockAt = fallingBlock.transform().position();
    const engine::Vector3 cellAt = transform().position();
    if (std::fabs(blockAt.x - cellAt.x) > offset || std::fabs(blockAt.y - cellAt.y) > offset)
        return false;
    if (falling.empty())
        return false;
    Slot* target = BoardSession::Current().chipPhysic().GetFallingSlot(*this);
    if (!target)
        return false;
    // The target was chosen while it did not yet hold this block, and the chip follows into the
    // same cell without asking the physic again, so the pair stays together.
    target->SetBlock(&fallingBlock);
    if (IChip* c = chip()) {
        c->toLand = true;
        target->SetChip(c);
    }
    if (auto* body = dynamic_cast<FallingBody*>(&fallingBlock))
        body->toLand = true;
    // SetChip empties the old cell by itself but SetBlock does not, so this cell's link, the
    // block's slot and its parent are all updated by hand. Leaving this link would keep the block
    // in two cells at once.
    SetBlock(nullptr);
    fallingBlock.slot = engine::Ref<Slot>(*target);
    fallingBlock.transform().SetParent(&target->transform(), true);
    return true;
}

void Slot::Serialize(pugi::xml_node& element) const {
    element.append_attribute("position") = position.ToString().c_str();
    for (ISlotContent* content : Content()) {
        // An IBigObject gets no element under the cell; each other piece gets one named after its
        // game object.
        if (dynamic_cast<const IBigObject*>(content))
            continue;
        pugi::xml_node child = element.append_child(content->gameObject().GetName().c_str());
        content->Serialize(child);
    }
}

// Empties the shared lists without destroying the cells, since the entries are weak links.
// Resetting `interactive` makes every cell interactive again.
void Slot::ClearAll() {
    all.Clear();
    allActive.Clear();
    interactive.reset();
}
