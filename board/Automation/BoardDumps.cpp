/*
 * Builds the automation driver's JSON view of the board and the short words that tell whether it
 * has come to rest. DumpBoard starts from the current session, adds class-wide registries such as
 * Slot::all and the gravity lockers, and goes down through DumpCell to DumpContent for the pieces
 * in each cell. Settled, and with it State, uses the bench's own answer when a bench is current
 * and falls back to AtRest otherwise. Refs are resolved with Get and tested before use; an object
 * that is gone becomes JSON null or is left out of its list.
 */
#include "board/Automation/BoardDumps.h"

#include "engine/base/NumberText.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Transform.h"

#include "board/Automation/BoardBench.h"
#include "board/BoardSession.h"
#include "board/DLC/Dirt/Dirt.h"
#include "board/DLC/Dirt/GummyBear.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Features/Dynamite/Dynamite.h"
#include "board/Features/Ice/Ice.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Lava/LavaChip.h"
#include "board/Features/Lock/LockBlock.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Features/Shell/Shell.h"
#include "board/Features/Teleport/Teleport.h"
#include "board/Features/Water/Water.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/Chips/SlotGeneratorExtended.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IChipPhysic.h"
#include "board/Items/IColored.h"
#include "board/Items/ILayered.h"
#include "board/Items/ILevelExtension.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/SpriteHelper.h"
#include "board/Items/SharedMesh.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/BorderRenderer.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Side.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>

using nlohmann::ordered_json;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::kSideTable;

namespace {

ordered_json Point(const int2& at) { return ordered_json::array({at.x, at.y}); }

// Single-precision values as the shortest decimal that reads back the same ("3.15", not
// 3.1499998569488525).
double Shortest(float value) {
    // Casting the float straight to double would keep its binary rounding error, so the value goes
    // through text: 3.15f becomes "3.15" and then the double nearest to 3.15. The plain cast
    // serves only when the text does not parse.
    const std::optional<double> parsed = engine::ParseDouble(engine::FloatToString(value));
    return parsed ? *parsed : static_cast<double>(value);
}

ordered_json Vector(const engine::Vector3& v) {
    return ordered_json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z)});
}

// A world point as the scripts see the screen: pixels from the top-left corner, through the main
// camera; null without a camera.
ordered_json ScreenPoint(const engine::Vector3& world) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return nullptr;
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    // The camera's y grows upward from the bottom edge, so it is subtracted from the screen
    // height: on a screen 1000 pixels high, y = 300 comes out as 700. The depth in z is dropped.
    return ordered_json::array({Shortest(screen.x), Shortest(static_cast<float>(engine::Screen::height()) - screen.y)});
}

// The shared fields come first, then each dynamic_cast adds the fields of one kind of piece. The
// casts are independent tests, not an else chain, so a chip that is also an ingredient gets both
// sets. Where two kinds write the same key, the later one wins and the key keeps its first place
// in the output. A null content gives JSON null, which is how an empty block or chip place reads.
ordered_json DumpContent(ISlotContent* content) {
    if (!content)
        return nullptr;
    ordered_json out;
    out["name"] = content->gameObject().GetName();
    out["type"] = content->GetType().GetName();
    out["shortName"] = content->shortName;
    const IColored* colored = content->colored();
    // Both branches are wrapped in ordered_json because the conditional needs one common type.
    // Null means the piece has no colour at all, which differs from any colour name.
    out["color"] = colored ? ordered_json(kItemColorTable.ToString(colored->color())) : ordered_json(nullptr);
    const ILayered* layered = content->layered();
    out["layer"] = layered ? ordered_json(layered->layer()) : ordered_json(nullptr);
    out["destroying"] = content->destroying();
    const ContentAnimator* animator = content->animator.Get();
    out["clip"] = animator && animator->current_clip ? ordered_json(*animator->current_clip) : ordered_json(nullptr);
    const engine::SpriteRenderer* renderer = content->GetComponent<engine::SpriteRenderer>();
    out["sprite"] = renderer ? ordered_json(renderer->sprite) : ordered_json(nullptr);
    // The helper picture its first sprite helper shows; null when none shows one.
    ordered_json helper = nullptr;
    // Helpers without a renderer or with an empty "_Tex" are passed over, and the break ends the
    // search at the first one that has a texture name.
    for (const SpriteHelper* each : content->gameObject().GetComponentsInChildren<SpriteHelper>(true))
        if (const engine::SpriteRenderer* sprite = each->renderer.Get())
            if (const std::string texture = sprite->material.GetTexture("_Tex"); !texture.empty()) {
                helper = texture;
                break;
            }
    out["helper"] = helper;
    if (const auto* chip = dynamic_cast<const IChip*>(content)) {
        // The position is relative to the chip's parent, so a chip at the centre of its cell reads
        // [0, 0, 0]. AtRest relies on the same zero.
        out["offset"] = Vector(chip->transform().localPosition());
        out["falling"] = chip->falling;
    }
    if (const auto* shell = dynamic_cast<const Shell*>(content)) {
        // A shell without block data reports 0 items instead of null.
        out["items"] = shell->Blockdata ? shell->Blockdata->itemAmount : 0;
        out["icons"] = shell->ActiveIconNames();
        ordered_json covered = ordered_json::array();
        for (const Slot* cell : shell->GetSlots())
            covered.push_back(Point(cell->position));
        out["cells"] = covered;
    }
    // Teleports: the exit cell; null while none is linked.
    if (const auto* teleport = dynamic_cast<const Teleport*>(content)) {
        const Slot* exitCell = teleport->target.Get();
        // The exit is given as coordinates, not as a nested cell dump, so two teleports that point
        // at each other cannot cause endless recursion.
        out["target"] = exitCell ? Point(exitCell->position) : ordered_json(nullptr);
    }
    // Ingredients: the kind's name.
    if (const auto* ingredient = dynamic_cast<const IngredientChip*>(content))
        out["ingredient"] = kIngredientIdTable.ToString(ingredient->ingredientId());
    // The lock: the number its counter shows, whether the counter shows, and whether the chain
    // passes through it.
    if (const auto* lock = dynamic_cast<const LockBlock*>(content)) {
        const engine::TextMesh* label = lock->counter.Get();
        // The number is parsed from the label's text, so it is what the label holds and not a
        // count kept elsewhere in the lock. A missing label or text that is no integer gives null.
        const std::optional<int> shown = label ? engine::ParseInt(label->text) : std::nullopt;
        out["counter"] = shown ? ordered_json(*shown) : ordered_json(nullptr);
        // activeSelf is the label object's own switch; a parent that is switched off does not make
        // this false.
        out["counterShown"] = label && label->gameObject().activeSelf();
        out["pressed"] = lock->pressed;
    }
    // Gummy bears: the cells they still cover.
    if (const auto* bear = dynamic_cast<const GummyBear*>(content)) {
        ordered_json covered = ordered_json::array();
        for (const Slot* cell : bear->GetSlots())
            covered.push_back(Point(cell->position));
        out["cells"] = covered;
    }
    // Dynamite: the counter, what its label shows and whether the warning is up.
    if (const auto* dynamite = dynamic_cast<const Dynamite*>(content)) {
        out["counter"] = dynamite->layer();
        // Under this key a lock reports a boolean, while dynamite reports its counter text, so a
        // reader has to look at the piece's type first.
        out["counterShown"] = dynamite->CounterText();
        out["warning"] = dynamite->WarningShown();
    }
    return out;
}

ordered_json DumpCell(const Slot& cell) {
    ordered_json out;
    out["pos"] = Point(cell.position);
    out["name"] = cell.gameObject().GetName();
    out["world"] = Vector(cell.transform().position());
    out["screen"] = ScreenPoint(cell.transform().position());
    out["active"] = cell.isActiveSlot;
    out["interactive"] = Slot::IsInteractive(cell);
    out["gravity"] = cell.gravity;
    out["pressed"] = cell.isPressed;
    // Starting from an explicit object makes a cell without fall targets print {} and not null,
    // since a default ordered_json is null. The arrays below are created explicitly for the same
    // reason.
    ordered_json falling = ordered_json::object();
    for (const auto& [side, target] : cell.falling) {
        // A side whose target no longer resolves stays in the output with null, so it can be told
        // apart from a side that has no entry.
        const Slot* to = target.Get();
        falling[kSideTable.ToString(side)] = to ? Point(to->position) : ordered_json(nullptr);
    }
    out["falling"] = falling;
    ordered_json walls = ordered_json::array();
    for (const auto& [side, wall] : cell.wallsWithThisSlot)
        walls.push_back(kSideTable.ToString(side));
    out["walls"] = walls;
    out["block"] = DumpContent(cell.block());
    out["chip"] = DumpContent(cell.chip());
    ordered_json modifiers = ordered_json::array();
    // Modifiers that no longer resolve are skipped, so the list can be shorter than
    // cell.modifiers.
    for (const engine::Ref<ISlotModifier>& modifier : cell.modifiers)
        if (ISlotModifier* m = modifier.Get())
            modifiers.push_back(DumpContent(m));
    out["modifiers"] = modifiers;
    return out;
}

// Compares object identity, not names, so two effects made from the same template are told apart.
// A locker that is gone resolves to null and matches nothing.
bool IsLocking(const ILiveContent& live) {
    for (const engine::Ref<ILiveContent>& locker : ISlotContent::gravityLockers)
        if (locker.Get() == &live)
            return true;
    return false;
}

// Live effects and mixes in registration order.
ordered_json DumpEffects() {
    ordered_json effects = ordered_json::array();
    for (ILiveContent* live : ILiveContent::GetAll<ILiveContent>()) {
        // Effects and mixes are both found by casting from the common live base; walking that one
        // list keeps them in a single order, which two separate queries would lose.
        const auto* effect = dynamic_cast<const IEffect*>(live);
        const auto* mix = dynamic_cast<const IChipMix*>(live);
        if (!effect && !mix)
            continue;
        ordered_json out;
        out["name"] = live->gameObject().GetName();
        out["type"] = live->GetType().GetName();
        out["position"] = Vector(live->transform().position());
        out["scale"] = Vector(live->transform().localScale());
        if (const auto* score = dynamic_cast<const ScoreEffect*>(live)) {
            const engine::TextMesh* label = score->label.Get();
            out["label"] = label ? ordered_json(label->text) : ordered_json(nullptr);
        }
        // The filter above guarantees that mix is not null whenever effect is, so this dereference
        // depends on that check staying ahead of it. The two kinds keep their started state in
        // different fields.
        out["started"] = effect ? effect->isStarted : mix->activated;
        out["locking"] = IsLocking(*live);
        effects.push_back(out);
    }
    return effects;
}

} // namespace

bool BoardDumps::AtRest() {
    if (ISlotContent::IsGravityLocked())
        return false;
    // One piece that is being destroyed, falling, pushed or away from its cell's centre is enough
    // to answer no. The dot product of impuls with itself is its squared length, so a push in any
    // direction counts: -3 along one axis gives 9, which is above 0.
    for (const ISlotContent* content : ILiveContent::GetAll<ISlotContent>()) {
        if (content->destroying())
            return false;
        // Chips and falling blocks.
        if (const auto* body = dynamic_cast<const FallingBody*>(content))
            if (body->falling || glm::dot(body->impuls, body->impuls) > 0.0f ||
                content->transform().localPosition() != engine::Vector3{0.0f, 0.0f, 0.0f})
                return false;
    }
    // An empty generator cell means a chip is still due, even if nothing moves at this instant. A
    // block in the cell excuses it, and so does a chip, whose own motion was already tested above.
    for (const auto& [at, cellRef] : Slot::all) {
        const Slot* cell = cellRef.Get();
        if (cell && !cell->block() && !cell->chip() && cell->CheckModifier([](ISlotModifier& m) {
                return dynamic_cast<SlotGenerator*>(&m) || dynamic_cast<SlotGeneratorExtended*>(&m);
            }))
            return false;
    }
    return true;
}

bool BoardDumps::Settled() {
    // The bench's answer also covers conditions that AtRest cannot see, such as the camera's intro
    // having ended.
    if (const BoardBench* bench = BoardBench::Find())
        return bench->Settled();
    // With no cells or contents AtRest has nothing to object to and would return true, so an
    // absent board has to be ruled out first.
    return !Slot::all.empty() && AtRest();
}

std::string BoardDumps::State() {
    // Building is tested first, so a half-built board reads "building" whether or not cells are
    // registered yet. "none" must come before the last test, or a missing board would read
    // "moving".
    if (const BoardBench* bench = BoardBench::Find(); bench && bench->building())
        return "building";
    if (Slot::all.empty())
        return "none";
    return Settled() ? "settled" : "moving";
}

ordered_json BoardDumps::DumpBoard() {
    BoardSession& session = BoardSession::Current();
    const std::shared_ptr<LevelDesign> level = session.design();
    ordered_json out;
    const BoardBench* bench = BoardBench::Find();
    // Without a bench, having at least one registered cell stands for built.
    out["built"] = bench ? bench->built() : !Slot::all.empty();
    out["level"] = level ? ordered_json(level->number) : ordered_json(nullptr);
    out["size"] = level ? Point({level->width(), level->height()}) : ordered_json(nullptr);
    out["deep"] = level ? ordered_json(level->deep) : ordered_json(nullptr);
    out["deepHeight"] = level ? ordered_json(level->deepHeight) : ordered_json(nullptr);
    const Tavrik::GameCore::area active = session.activeArea();
    out["activeArea"] = ordered_json::array({active.position.x, active.position.y, active.size.x, active.size.y});
    out["physic"] = IChipPhysic::GetName(session.chipPhysic());
    out["mode"] = kPlayingModeTable.ToString(session.GetMode());
    out["matchDate"] = session.matchDate();
    out["settled"] = Settled();
    ordered_json lockers = ordered_json::array();
    for (const engine::Ref<ILiveContent>& locker : ISlotContent::gravityLockers)
        if (const ILiveContent* live = locker.Get())
            lockers.push_back(live->gameObject().GetName());
    out["gravityLockers"] = lockers;
    // The map adds up contents that share an object name and sorts the names, so the output order
    // does not depend on the order in which pieces were created. Three contents named "X" give
    // "X": 3.
    std::map<std::string, int> counts;
    for (const ISlotContent* content : ILiveContent::GetAll<ISlotContent>())
        ++counts[content->gameObject().GetName()];
    ordered_json countsJson = ordered_json::object();
    for (const auto& [name, count] : counts)
        countsJson[name] = count;
    out["counts"] = countsJson;
    // The board's meshes by object name: the vertex count of each one built.
    ordered_json meshes = ordered_json::object();
    // The object name is the key, so of several renderers with one name only the last is kept.
    // Renderers without a mesh add nothing.
    for (const SlotRenderer* renderer : ILiveContent::GetAll<SlotRenderer>())
        if (renderer->mesh())
            meshes[renderer->gameObject().GetName()] = renderer->mesh()->vertexCount();
    for (const ILevelExtension* extension : ILiveContent::GetAll<ILevelExtension>())
        if (const BorderRenderer* bars = extension->GetComponent<BorderRenderer>(); bars && bars->mesh())
            meshes[extension->gameObject().GetName()] = bars->mesh()->vertexCount();
    // The shared meshes of piece kinds ("Ice", "Blocker"): the cells each one draws.
    for (const SharedMesh* shared : SharedMesh::All())
        if (shared->Get()) {
            ordered_json drawn = ordered_json::array();
            for (const int2& at : shared->Cells())
                drawn.push_back(Point(at));
            meshes[shared->name()] = drawn;
        }
    // This stores a copy. Entries added further down must go through out["meshes"], as a change to
    // the local variable would no longer reach the result; the same holds for flags.
    out["meshes"] = meshes;
    out["effects"] = DumpEffects();
    ordered_json targeted = ordered_json::array();
    for (const engine::Ref<Slot>& entry : RocketChip::stack)
        if (const Slot* cell = entry.Get())
            targeted.push_back(Point(cell->position));
    out["rocketStack"] = targeted;
    // Class-wide flags of the pieces.
    ordered_json flags = ordered_json::object();
    flags["iceCrushed"] = Ice::crushed;
    out["flags"] = flags;
    // The shared water mesh: the cells it draws.
    if (const SlotRenderer* water = Water::LiveRenderer()) {
        ordered_json drawn = ordered_json::array();
        for (const int2& at : water->slots)
            drawn.push_back(Point(at));
        out["meshes"]["Water"] = drawn;
    }
    // Class-wide piece flags.
    out["flags"]["lastDestroyDate"] = IngredientChip::lastDestroyDate;
    // The shared dirt meshes: each one's cells instead of its vertex count.
    if (Dirt::renderers)
        for (const engine::Ref<SlotRenderer>& mesh : *Dirt::renderers)
            if (const SlotRenderer* shown = mesh.Get(); shown && !shown->IsKilled()) {
                // Assigning under the renderer's name replaces a vertex count that the
                // SlotRenderer loop may have stored there, so this block has to run after that
                // loop. Killed renderers are skipped.
                ordered_json covered = ordered_json::array();
                for (const Tavrik::GameCore::int2& at : shown->slots)
                    covered.push_back(Point(at));
                out["meshes"][shown->gameObject().GetName()] = covered;
            }
    // Lava: whether a lava chip broke since the last spread.
    out["flags"]["lavaCrushed"] = LavaChip::crushed;
    ordered_json cells = ordered_json::array();
    // Cells follow the order of Slot::all, and entries whose cell is gone are left out.
    for (const auto& [at, cellRef] : Slot::all)
        if (const Slot* cell = cellRef.Get())
            cells.push_back(DumpCell(*cell));
    out["cells"] = cells;
    return out;
}

ordered_json BoardDumps::DumpLevel() {
    ordered_json out;
    const BoardBench* bench = BoardBench::Find();
    // With a bench this is the level as it was read, not the copy being played, so changes made to
    // the copy during play do not show. Without a bench it is the session's own design.
    const std::shared_ptr<LevelDesign> level = bench ? bench->loaded() : BoardSession::Current().design();
    out["number"] = level ? ordered_json(level->number) : ordered_json(nullptr);
    // The XML is one JSON string, written under the root name the bench read from the document, or
    // under "level" when there is no bench.
    out["xml"] = level ? ordered_json(level->ToXml(bench ? bench->rootName() : "level")) : ordered_json(nullptr);
    return out;
}
