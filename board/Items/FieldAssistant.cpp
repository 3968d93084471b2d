/*
 * Builds a level's board over several frames, tears it down, and puts single pieces on it during
 * play. CreateField steps Build by hand and removes the partial board if it throws. Build works in
 * a fixed order: background, cells with their own contents, multi-cell pieces, per-entry setup,
 * then level extensions. Cells are found through the shared registry Slot::all, and the pieces a
 * level lists are copied from registered templates matched by object name. During play both Add
 * overloads end in CreateNewContent, which attaches one copy to one cell.
 */
#include "board/Items/FieldAssistant.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include "board/BoardSession.h"
#include "board/Features/Ice/Ice.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Lava/LavaChip.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Features/Shell/Shell.h"
#include "board/Items/IBigObject.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/ILevelExtension.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/DelayedAccess.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "profile/Common/InsertionOrderedMap.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

using Tavrik::GameCore::int2;

ENGINE_REGISTER(FieldAssistant) {}

namespace {

float SlotOffset() {
    const Project* project = Project::main.Get();
    return project ? project->slot_offset : Project::kDefaultSlotOffset;
}

std::string LevelName(const LevelDesign& design) { return "Level " + std::to_string(design.number); }

// A registered copy of the template `source` belongs to, named after it; null without a template.
ISlotContent* EmitCopy(const ISlotContent& source) {
    ISlotContent* copy = Content::Emit<ISlotContent>(&source);
    if (copy)
        copy->gameObject().SetName(source.gameObject().GetName());
    return copy;
}

} // namespace

engine::Routine FieldAssistant::CreateField() {
    std::shared_ptr<LevelDesign> design = BoardSession::Current().design();
    if (!design)
        throw std::runtime_error("FieldAssistant: no level to build: no session with a level is current.");
    engine::Routine build = Build(design);
    for (;;) {
        bool more = false;
        try {
            // Build runs up to its next yield here. Stepping it by hand lets an exception from any
            // slice be caught, the board removed and the error passed on with the level number in
            // front.
            more = build.MoveNext();
        } catch (const std::exception& error) {
            // Leave nothing half built behind.
            RemoveBoard();
            throw std::runtime_error(LevelName(*design) + ": the board cannot be built: " + error.what());
        }
        if (!more)
            break;
        // The build yields only whole frames.
        co_yield engine::Yield();
    }
}

engine::Routine FieldAssistant::Build(std::shared_ptr<LevelDesign> design) {
    // Rockets of an earlier board aim at none of this one's cells.
    RocketChip::stack.clear();
    // A collection on an earlier board holds back no drop on this one.
    IngredientChip::lastDestroyDate = 0;
    // Class-wide flags of the pieces start afresh with each board.
    Ice::ResetClassFlags();
    // Lava broken on an earlier board holds back no spread on this one.
    LavaChip::crushed = false;
    engine::GameObject& folder = engine::GameObject::Create("SceneFolder");
    folder.transform().ResetLocal();
    sceneFolder = engine::Ref<engine::Transform>(folder.transform());
    // slice() turns true once about 50 ms of work have passed, and the build then yields a frame.
    // Objects may be destroyed during that frame, so cells and templates needed after a yield are
    // held as weak references.
    DelayedAccess access(0.05, false);
    const auto slice = [&access] { return access.GetAccess(); };

    // The rule's background: one mesh over every cell of the level, under the folder.
    if (const SlotRenderer* background = BoardSession::Current().slotRenderer()) {
        if (SlotRenderer* copy = Content::Emit<SlotRenderer>(background)) {
            copy->transform().SetParent(&folder.transform(), false);
            copy->transform().ResetLocal();
            std::vector<int2> cells;
            cells.reserve(design->slots.size());
            for (const std::shared_ptr<SlotSettings>& settings : design->slots)
                cells.push_back(settings->position);
            copy->Rebuild(std::move(cells));
        }
    }
    if (slice())
        co_yield engine::Yield();

    Slot::ClearAll();
    // Indexed by object name, which is what level entries refer to. When two templates share a
    // name, the first one in the list is kept.
    InsertionOrderedMap<std::string, engine::Ref<ISlotContent>> templates;
    for (ISlotContent* prototype : Content::GetTemplateList<ISlotContent>())
        if (!templates.Contains(prototype->gameObject().GetName()))
            templates.Set(prototype->gameObject().GetName(), engine::Ref<ISlotContent>(*prototype));
    const Slot* cellTemplate = Content::GetTemplate<Slot>();
    if (!cellTemplate)
        throw std::runtime_error(kSlotPrefabMissing);
    const engine::Ref<Slot> cellTemplateRef(*const_cast<Slot*>(cellTemplate));
    const float offset = SlotOffset();

    for (const std::shared_ptr<SlotSettings>& settings : design->slots) {
        const int2 at = settings->position;
        if (Slot::all.Contains(at)) {
            engine::Log::Error(LevelName(*design) + ": the cell " + at.ToString() +
                               " is listed twice; only the first one is built.");
            continue;
        }
        // Never Emit without a reference: that would copy whatever cell template comes first.
        const Slot* source = cellTemplateRef.Get();
        Slot* cell = source ? Content::Emit<Slot>(source) : nullptr;
        if (!cell)
            throw std::runtime_error(kSlotPrefabMissing);
        cell->gameObject().SetName("Slot_" + std::to_string(at.x) + "x" + std::to_string(at.y));
        // Positions are cell centres, hence the half: with an offset of 2, cell (3, 1) lies at (7,
        // 3).
        cell->transform().SetPosition(
            {(static_cast<float>(at.x) + 0.5f) * offset, (static_cast<float>(at.y) + 0.5f) * offset, 0.0f});
        if (engine::Transform* parent = sceneFolder.Get())
            cell->transform().SetParent(parent, true);
        cell->position = at;
        const engine::Ref<Slot> cellRef(*cell);
        // Registered before its contents are set up, so a lookup by coordinate already finds the
        // cell, and the duplicate test above works for later entries.
        Slot::all.Set(at, cellRef);
        if (slice())
            co_yield engine::Yield();

        for (const std::shared_ptr<SlotContent>& entry : settings->content) {
            const engine::Ref<ISlotContent>* found = templates.Find(entry->name);
            // An entry whose name has no template is skipped without an error, as is one whose
            // cell has gone.
            if (found && found->IsValid() && cellRef.IsValid()) {
                if (ISlotContent* copy = EmitCopy(**found))
                    copy->Setup(cellRef.Get(), entry);
            }
            if (slice())
                co_yield engine::Yield();
        }
    }

    // Runs once all cells and their single-cell contents are in place, and before multi-cell
    // pieces are spread over them.
    Slot::InitializeAll();

    for (const std::shared_ptr<BigObjectSettings>& big : *design->bigObjects) {
        const engine::Ref<ISlotContent>* found = big->content ? templates.Find(big->content->name) : nullptr;
        if (found && found->IsValid()) {
            // When the listed position has no cell, the piece is anchored at the first cell of the
            // registry instead.
            Slot* anchor = Slot::HasSlot(*big->position);
            if (!anchor && !Slot::all.empty())
                anchor = Slot::all.begin()->second.Get();
            ISlotContent* copy = EmitCopy(**found);
            // A failed copy is null, and casting null gives null, so it ends in the same error as
            // a template that is not multi-cell.
            auto* asBig = dynamic_cast<IBigObject*>(copy);
            if (!asBig)
                throw std::runtime_error("the multi-cell object \"" + big->content->name + "\" at " +
                                         big->position->ToString() + " is not a multi-cell piece");
            if (anchor)
                asBig->BigSetup(*anchor);
            if (auto* shell = dynamic_cast<Shell*>(copy)) {
                shell->SetBlockData(*big->blockDataBigObject);
                shell->ResetItemIcons();
                shell->SetupWrTBlockData();
            }
        }
        if (slice())
            co_yield engine::Yield();
    }

    for (const auto& [templateName, prototypeRef] : templates) {
        const ISlotContent* prototype = prototypeRef.Get();
        if (!prototype || !dynamic_cast<const INeedToBeSetup*>(prototype))
            continue;
        // Pieces are matched by exact class, so one of a derived class is not picked up here.
        const std::type_info& kind = typeid(*prototype);
        const std::vector<ISlotContent*> live =
            ILiveContent::GetAll<ISlotContent>([&kind](ISlotContent& c) { return typeid(c) == kind; });
        if (live.empty())
            continue;
        // Maps a position to the level entry that names this template; when a position has
        // several, the first is kept. Multi-cell pieces are listed under their anchor position,
        // the others under their cell.
        std::unordered_map<int2, std::shared_ptr<SlotContent>> entries;
        if (dynamic_cast<const IBigObject*>(prototype)) {
            for (const std::shared_ptr<BigObjectSettings>& big : *design->bigObjects)
                if (big->content && big->content->name == templateName && !entries.count(*big->position))
                    entries.emplace(*big->position, big->content);
        } else {
            for (const std::shared_ptr<SlotSettings>& settings : design->slots)
                if (std::shared_ptr<SlotContent> entry = settings->GetSlotContent(templateName);
                    entry && !entries.count(settings->position))
                    entries.emplace(settings->position, entry);
        }
        // Weak references, because one piece's setup may destroy another that is still waiting in
        // the list.
        std::vector<engine::Ref<ISlotContent>> handles(live.begin(), live.end());
        for (const engine::Ref<ISlotContent>& liveRef : handles) {
            ISlotContent* content = liveRef.Get();
            Slot* cell = content ? content->slot.Get() : nullptr;
            if (!cell)
                continue;
            // A piece whose cell has no matching entry gets no call.
            const auto entry = entries.find(cell->position);
            if (entry != entries.end())
                dynamic_cast<INeedToBeSetup*>(content)->OnSetupByContentInfo(*cell, *entry->second);
        }
        if (slice())
            co_yield engine::Yield();
    }

    for (const std::shared_ptr<LevelExtensionInfo>& entry : design->extensions) {
        const engine::GameObject* prototype = entry->type.Get();
        const ILevelExtension* source = prototype ? prototype->GetComponent<ILevelExtension>() : nullptr;
        if (source) {
            if (ILevelExtension* extension = Content::Emit<ILevelExtension>(source)) {
                if (engine::Transform* parent = sceneFolder.Get())
                    extension->transform().SetParent(parent, false);
                extension->info = entry;
                extension->Setup(*entry);
            }
        }
        if (slice())
            co_yield engine::Yield();
    }
}

void FieldAssistant::RemoveBoard() {
    // The list is complete before the first Kill, so killing does not disturb the search.
    for (ILiveContent* content : ILiveContent::GetAll<ILiveContent>([](ILiveContent& c) {
             return dynamic_cast<ISlotContent*>(&c) || dynamic_cast<Slot*>(&c) || dynamic_cast<ILevelExtension*>(&c) ||
                    dynamic_cast<SlotRenderer*>(&c);
         }))
        content->Kill();
    if (engine::Transform* folder = sceneFolder.Get())
        engine::Destroy(folder->gameObject());
    sceneFolder = nullptr;
    Slot::ClearAll();
    RocketChip::stack.clear();
}

void FieldAssistant::RemoveField() {
    ILiveContent::KillEverything();
    if (engine::Transform* folder = sceneFolder.Get())
        engine::Destroy(folder->gameObject());
    sceneFolder = nullptr;
    Slot::ClearAll();
    ISlotContent::gravityLockers.clear();
    RocketChip::stack.clear();
}

ISlotContent* FieldAssistant::CreateNewContent(const ISlotContent* reference, Slot* slot,
                                               const engine::Vector3& positionOffset, ItemColor color) {
    if (!slot || !reference)
        return nullptr;
    // Copying may destroy the cell; the copy is then returned without being placed.
    const engine::Ref<Slot> cellRef(*slot);
    ISlotContent* copy = EmitCopy(*reference);
    Slot* cell = cellRef.Get();
    if (!copy || !cell)
        return copy;
    if (copy->colored())
        ISlotContent::Repaint(*copy, color);
    // Read before AttachContent, since afterwards the cell may report the copy itself. Starting
    // from the held chip's position puts the copy where a falling chip was; positionOffset counts
    // only in a cell without a chip.
    if (IChip* held = cell->chip())
        copy->transform().SetPosition(held->transform().position());
    else
        copy->transform().SetPosition(cell->transform().position() + positionOffset);
    cell->AttachContent(copy);
    // Keeps the world position, so a copy that starts off centre has a non-zero local position,
    // which FallingBody::Motion then works off for a falling piece.
    copy->transform().SetParent(&cell->transform(), true);
    copy->slot = cellRef;
    // A new ingredient takes the kind the goal still needs.
    if (auto* ingredient = dynamic_cast<IngredientChip*>(copy))
        ingredient->SetupWrtGoal();
    // A piece added in play has no level entry, so it gets OnSetup instead of
    // OnSetupByContentInfo.
    if (auto* needsSetup = dynamic_cast<INeedToBeSetup*>(copy))
        needsSetup->OnSetup(*cell);
    return copy;
}

ISlotContent* FieldAssistant::Add(const ISlotContent* reference, Slot* slot, ItemColor color) {
    if (!reference)
        return nullptr;
    const bool chipOrBlock = dynamic_cast<const IChip*>(reference) || dynamic_cast<const IBlock*>(reference);
    // These rules apply only when no cell is given; a named cell is used as it is. A chip or block
    // needs a cell without a block whose chip is a default one, so special chips are not
    // overwritten. A modifier needs a cell without one of the same class, and other contents
    // accept any live cell.
    if (!slot) {
        std::vector<Slot*> candidates;
        for (const auto& [at, entry] : Slot::all) {
            Slot* cell = entry.Get();
            if (!cell)
                continue;
            if (chipOrBlock) {
                const IChip* held = cell->chip();
                if (cell->block() || !held || !dynamic_cast<const IDefaultSlotContent*>(held))
                    continue;
            } else if (dynamic_cast<const ISlotModifier*>(reference)) {
                const std::type_info& kind = typeid(*reference);
                if (cell->CheckModifier([&kind](ISlotModifier& m) { return typeid(m) == kind; }))
                    continue;
            }
            candidates.push_back(cell);
        }
        if (candidates.empty())
            return nullptr;
        slot = Tavrik::GameCore::Utils::GetRandom(candidates);
    }
    ISlotContent* old = nullptr;
    // Only a chip or block takes the place of an old piece; a modifier is added without removing
    // anything.
    if (dynamic_cast<const IChip*>(reference))
        old = slot->chip();
    else if (dynamic_cast<const IBlock*>(reference))
        old = slot->block();
    if (old) {
        // An unnamed colour is taken from the replaced piece: Unknown over a red chip gives a red
        // copy if the copy is coloured, while an explicit colour wins.
        if (color == ItemColor::Unknown)
            if (const IColored* oldColored = old->colored())
                color = oldColored->color();
        // Raised before the old piece is hidden. StoneChip listens here, but breaks only if the
        // old piece carries a Matching hit context.
        Project::onSlotContentPrepareToDestroy.Raise(*old);
        old->Hide();
    }
    return CreateNewContent(reference, slot, {0.0f, 0.0f, 0.0f}, color);
}

ISlotContent* FieldAssistant::Add(const ISlotContent* reference, const int2& slotCoord, ItemColor color) {
    // A coordinate without a cell gives null; it does not fall through to the random choice that a
    // null cell would start.
    Slot* cell = Slot::HasSlot(slotCoord);
    return cell ? Add(reference, cell, color) : nullptr;
}
