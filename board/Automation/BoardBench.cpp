/*
 * A board session that loads one level by number and lets outside code act on it directly: hit a
 * cell, place a large piece, play an effect, mix two chips or move the window of a deep level.
 * Loading replaces any earlier board, fixes the colours of a working copy and starts a coroutine
 * that builds the field, flies the camera in and only then opens play. From there the mode moves
 * between Wait and others, and Update returns it from Gravity to Wait once the board rests.
 * Actions check their arguments and throw when a cell or template does not fit.
 */
#include "board/Automation/BoardBench.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"

#include "board/Automation/BoardDumps.h"
#include "board/DeepLevelEdges.h"
#include "board/Effects/CollectionEffect.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Features/Shell/Shell.h"
#include "board/GameCamera.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/Chips/SlotGeneratorExtended.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBigObject.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IChipPhysic.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"

#include <glm/geometric.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

using Tavrik::GameCore::area;
using Tavrik::GameCore::int2;

// Makes the level number a registered field of the component; Start loads whatever number it
// holds.
ENGINE_REGISTER(BoardBench) { type.Field("level", &BoardBench::level); }

namespace {

std::string LevelPath(int number) {
    char digits[16];
    // Pads to eight digits, so level 1 becomes "Levels/level_00000001". The buffer has room for
    // the longest int with its sign.
    std::snprintf(digits, sizeof digits, "%08d", number);
    return std::string("Levels/level_") + digits;
}

// The colours with a weight above 0 in "ColorProbabilities" (red first); all six when none has.
InsertionOrderedMap<ItemColor, ItemColor> MaskOf(const std::string& weights) {
    InsertionOrderedMap<ItemColor, ItemColor> mask;
    std::stringstream parts(weights);
    std::string part;
    std::size_t index = 0;
    // Parts are matched to colours by position, and those beyond the last colour are ignored.
    // "0;1;1" yields the second and third colours. A part that is not a number still uses up its
    // position, so later weights stay aligned.
    while (std::getline(parts, part, ';') && index < ItemColorUtils::physiscalColors.size()) {
        const std::optional<float> weight = engine::ParseFloat(part);
        const ItemColor color = ItemColorUtils::physiscalColors[index++];
        if (weight && *weight > 0.0f)
            mask.Set(color, color);
    }
    if (mask.empty())
        for (const ItemColor color : ItemColorUtils::physiscalColors)
            mask.Set(color, color);
    return mask;
}

// The lower row of a deep level's window at its top: deepHeight - height, never below 0 (and
// computed wide, so authored extremes cannot overflow).
int TopWindowRow(const LevelDesign& design) {
    const std::int64_t row = static_cast<std::int64_t>(design.deepHeight) - design.height();
    return static_cast<int>(std::clamp<std::int64_t>(row, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

BoardBench* BoardBench::Find() {
    // Gives null both when there is no session and when the current one is of another type.
    return BoardSession::HasCurrent() ? dynamic_cast<BoardBench*>(&BoardSession::Current()) : nullptr;
}

// Registers this object as the current session before Start loads a level, since board code
// reaches its session that way.
void BoardBench::Awake() { BoardSession::SetCurrent(*this); }

void BoardBench::OnDestroy() { BoardSession::ClearCurrent(*this); }

void BoardBench::Start() {
    // A level that fails to load at scene start is logged and leaves the scene running; code
    // calling Load itself receives the exception.
    try {
        Load(level);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("BoardBench: ") + error.what());
    }
}

// `physic` is chosen by Load, so the default answers until a level has been loaded.
IChipPhysic& BoardBench::chipPhysic() const { return physic ? *physic : IChipPhysic::defaultPhysic(); }

const SlotRenderer* BoardBench::slotRenderer() const { return Content::GetTemplate<SlotRenderer>("FieldBackground"); }

void BoardBench::Load(int number) {
    const std::string path = LevelPath(number);
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text)
        throw std::runtime_error("no level resource \"" + path + "\"");
    // Reading and parsing come before Remove, so a level that throws here leaves the present board
    // untouched.
    std::shared_ptr<LevelDesign> read = LevelDesign::Read(*text, path);
    pugi::xml_document document;
    engine::Xml::Parse(document, *text, path);
    Remove();
    loadedLevel = read;
    // The second parse serves only to learn the name of the root element.
    levelRoot = document.document_element().name();
    // Play runs on a clone, because Bake writes chosen colours into it; `loadedLevel` keeps the
    // design as read.
    playedLevel = read->Clone();
    mask = MaskOf(playedLevel->szColorProbabilities);
    physic = &IChipPhysic::GetOrDefault(playedLevel->chipPhysic);
    // A deep level starts with its window at the top: with a deepHeight of 20 and a height of 9
    // the active area covers rows 11 to 19. Other levels are active as a whole.
    active = playedLevel->deep ? area{{0, TopWindowRow(*playedLevel)}, {playedLevel->width(), playedLevel->height()}}
                               : playedLevel->area();
    matchCounter = 0;
    complete = false;
    // Needs both the clone and the mask, and has to finish before the field is built from the
    // cells.
    Bake();
    if (playedLevel->deep)
        Content::Emit<DeepLevelEdges>(kEdgesTemplate)->transform().SetLocalScale({5.0f, 1.0f, 1.0f});
    StartCoroutine(BuildRoutine());
}

// Settles the colours of the played level in two passes per cell. Unknown colours are drawn at
// random from the mask first; then chips and blocks with a physical colour are checked against it.
// Drawn colours come from the mask and so pass the second step unchanged.
void BoardBench::Bake() {
    std::vector<ItemColor> colors;
    for (const auto& [key, value] : mask)
        colors.push_back(value);
    // `colors` holds at least one entry here, as MaskOf falls back to all colours when no weight
    // counts.
    for (const std::shared_ptr<SlotSettings>& cell : playedLevel->slots) {
        for (const std::shared_ptr<SlotContent>& entry : cell->content)
            if (entry->HasParameter("color") && entry->Item("color").ItemColor == ItemColor::Unknown)
                entry->Item("color").ItemColor = Tavrik::GameCore::Utils::GetRandom(colors);
        for (const std::shared_ptr<SlotContent>& entry : {cell->chip(), cell->block()}) {
            if (!entry || !entry->HasParameter("color"))
                continue;
            // A reference, so the assignment below changes the level entry itself.
            ItemColor& color = entry->Item("color").ItemColor;
            if (ItemColorUtils::IsPhysicalColor(color)) {
                // A colour in the mask maps to itself; one outside it turns into Red, even if Red
                // has no weight.
                const ItemColor* mapped = mask.Find(color);
                color = mapped ? *mapped : ItemColor::Red;
            }
        }
    }
}

engine::Routine BoardBench::BuildRoutine() {
    FieldAssistant* field = FieldAssistant::main.Get();
    if (!field)
        throw std::runtime_error("BoardBench: the scene has no FieldAssistant");
    buildRunning = true;
    // Clears the flag however the routine ends, including an exception or its frame being
    // destroyed while it waits.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{buildRunning};
    engine::Routine build = field->CreateField();
    // Waits for the nested build to finish, so `isBuilt` turns true only with a complete field.
    co_yield engine::Yield(std::move(build));
    isBuilt = true;
    // Cleared by hand as well, since the guard acts only when the whole routine ends, after the
    // camera flight.
    buildRunning = false;
    // The session's intro: the camera waits below the board and flies up to it; play begins once
    // it has arrived.
    if (GameCamera* camera = GameCamera::main.Get())
        camera->SetPosition(-5.0f, 5.0f);
    Project::onLevelStart.Raise();
    if (GameCamera* camera = GameCamera::main.Get()) {
        camera->ShowField(20.0f);
        // The camera is looked up anew each frame because it may be destroyed during the wait; the
        // loop then ends and play begins.
        while (GameCamera::main && GameCamera::main->animate)
            co_yield engine::Yield();
    }
    // Until this point Settled stays false, even though the field is already built.
    playing = true;
    mode = PlayingMode::Wait;
}

void BoardBench::Remove() {
    // Ends a build still in progress, which could otherwise go on adding to the field being
    // removed.
    StopAllCoroutines();
    // Taken before the field goes and the flags are reset. Existing slots count too, so a
    // half-built board also raises onLevelEnd, while the first load into an empty scene does not.
    const bool hadBoard = isBuilt || !Slot::all.empty();
    if (FieldAssistant* field = FieldAssistant::main.Get())
        field->RemoveField();
    isBuilt = false;
    playing = false;
    mode = PlayingMode::NA;
    if (hadBoard)
        Project::onLevelEnd.Raise();
}

void BoardBench::HideAndRemove() {
    StopAllCoroutines();
    // Set after the old coroutines are stopped, because an earlier run of the routine clears this
    // same flag as it ends, and before the new one starts, so it is true at once.
    removeRunning = true;
    StartCoroutine(HideAndRemoveRoutine());
}

engine::Routine BoardBench::HideAndRemoveRoutine() {
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{removeRunning};
    // Without a camera there is nothing to fly away and the board is removed directly.
    if (GameCamera* camera = GameCamera::main.Get()) {
        engine::Routine hide = camera->HideFieldRoutine();
        co_yield engine::Yield(std::move(hide));
    }
    Remove();
}

bool BoardBench::SetMode(PlayingMode newMode) {
    // Only a change out of Wait is handled here: it accepts the requested mode and announces it.
    // From any other mode the base class decides.
    if (mode != PlayingMode::Wait)
        return BoardSession::SetMode(newMode);
    mode = newMode;
    Project::onPlayingModeChanged.Raise(newMode);
    return true;
}

void BoardBench::Update() {
    if (mode != PlayingMode::Gravity)
        return;
    // Being at rest is not enough: Settled also requires a finished build and open play.
    if (!Settled())
        return;
    mode = PlayingMode::Wait;
    Project::onPlayingModeChanged.Raise(PlayingMode::Wait);
}

int BoardBench::Hit(const int2& at, HitReason reason) {
    Slot* cell = Slot::HasSlot(at);
    // Checked before the counter moves, so a refused hit does not use up a match number.
    if (!cell)
        throw std::invalid_argument("no cell at " + at.ToString());
    ++matchCounter;
    // Lives on the stack and is passed by pointer, so it is valid only during this call.
    const HitContext context(*cell, reason);
    return cell->HitAndScore(&context);
}

// Places a copy of a multi-cell piece with its anchor on `at`. The anchor cell must exist, but
// other cells of the shape that are absent from the board are passed over when clearing. `amount`
// matters only for a Shell.
ISlotContent& BoardBench::AddBig(const ISlotContent& reference, const int2& at, int amount) {
    Slot* anchor = Slot::HasSlot(at);
    if (!anchor)
        throw std::invalid_argument("no cell at " + at.ToString());
    const auto* shape = dynamic_cast<const IBigObject*>(&reference);
    if (!shape)
        throw std::invalid_argument("'" + reference.gameObject().GetName() + "' is not a multi-cell piece");
    // The cells a multi-cell block will cover give up what they hold, as the level editor leaves
    // them; a multi-cell modifier lies under what the cells hold.
    for (const int2& offset : dynamic_cast<const IBlock*>(&reference) ? shape->Shape() : std::vector<int2>{})
        if (Slot* cell = Slot::HasSlot(at + offset))
            for (ISlotContent* content :
                 {static_cast<ISlotContent*>(cell->block()), static_cast<ISlotContent*>(cell->chip())})
                if (content) {
                    // Detached before hiding, so the cell no longer holds the old content when the
                    // new piece is set up.
                    cell->DetachContent(content);
                    content->Hide();
                }
    ISlotContent* copy = Content::Emit<ISlotContent>(&reference);
    if (!copy)
        throw std::invalid_argument("'" + reference.gameObject().GetName() + "' cannot be copied");
    copy->gameObject().SetName(reference.gameObject().GetName());
    // The cast is used without a test because the copy comes from a reference that already passed
    // the same cast above.
    dynamic_cast<IBigObject*>(copy)->BigSetup(*anchor);
    if (auto* shell = dynamic_cast<Shell*>(copy)) {
        BlockDataBigObject data("Shell");
        data.itemAmount = amount;
        // A Shell may name up to two kinds; empty references are left out of the drop types.
        for (const IChip* kind : {shell->reference.Get(), shell->reference2.Get()})
            if (kind)
                data.dropTypes.push_back(kind->shortName);
        shell->SetBlockData(data);
        shell->ResetItemIcons();
        shell->SetupWrTBlockData();
        shell->OnSetup(*anchor);
    }
    return *copy;
}

// Moves the window of a deep level to the given lower row.
void BoardBench::SetWindow(int row) {
    const int before = active.position.y;
    // Out-of-range rows are pulled in: with a deepHeight of 20 and a height of 9 the range is 0 to
    // 11, so 15 becomes 11 and -2 becomes 0. Without a level the row is 0.
    active.position.y = std::clamp(row, 0, playedLevel ? TopWindowRow(*playedLevel) : 0);
    // Runs after the new row is stored and even when the row stays the same; only the camera move
    // depends on a real change.
    Slot::CalculateActiveSlots();
    if (active.position.y != before)
        if (GameCamera* camera = GameCamera::main.Get())
            camera->ShowField(3.0f);
}

// The flags are tested first, so the board itself is examined only once it is built and in play.
bool BoardBench::Settled() const { return isBuilt && playing && !buildRunning && BoardDumps::AtRest(); }

IEffect& BoardBench::PlayEffect(const std::string& templateName, const int2& at, const std::optional<int2>& to,
                                std::optional<ItemColor> color) {
    Slot* cell = Slot::HasSlot(at);
    if (!cell)
        throw std::invalid_argument("no cell at " + at.ToString());
    // Leaving out the target is fine for most effects, but a target that names an absent cell is
    // an error.
    Slot* aim = to ? Slot::HasSlot(*to) : nullptr;
    if (to && !aim)
        throw std::invalid_argument("no cell at " + to->ToString());
    const engine::GameObject* found = Content::GetTemplate(templateName);
    const IEffect* reference = found ? found->GetComponent<IEffect>() : nullptr;
    if (!found)
        throw std::invalid_argument("no template '" + templateName + "'");
    if (!reference)
        throw std::invalid_argument("template '" + templateName + "' is not an effect");
    // The last of the checks, all made before anything is emitted, so a refused call leaves no
    // stray effect in the scene.
    if (dynamic_cast<const StrikeEffect*>(reference) && !aim)
        throw std::invalid_argument("'" + templateName + "' flies to a target: give TX TY");
    IEffect* effect = Content::Emit<IEffect>(templateName);
    effect->transform().SetPosition(cell->transform().position());
    IEffect::PutUnderBoard(effect->transform());
    // A given colour wins; otherwise the effect takes that of the cell it starts from.
    const ItemColor paint = color ? *color : cell->color();
    if (auto* strike = dynamic_cast<StrikeEffect*>(effect))
        strike->SetTarget(aim->transform());
    if (auto* collection = dynamic_cast<CollectionEffect*>(effect))
        if (const ISlotContent* shown = cell->GetCurrentContent())
            collection->SetItem(*shown, paint);
    // Other colours leave the effect as its template has it.
    if (ItemColorUtils::IsPhysicalColor(paint))
        effect->Repaint(paint);
    // Played last, when position, target, item and colour are in place.
    effect->Play();
    return *effect;
}

// Combines the chips of two cells through a mix template. A wrong template, cell or chip throws,
// while null means that the pair gave no mix.
IChipMix* BoardBench::Mix(const std::string& templateName, const int2& first, const int2& second) {
    const engine::GameObject* found = Content::GetTemplate(templateName);
    if (!found)
        throw std::invalid_argument("no template '" + templateName + "'");
    const IChipMix* reference = found->GetComponent<IChipMix>();
    if (!reference)
        throw std::invalid_argument("template '" + templateName + "' is not a mix");
    IChip* chips[2] = {nullptr, nullptr};
    const int2 cells[2] = {first, second};
    // Both chips are found before mixing starts, and their order is kept as first and second.
    for (int i = 0; i < 2; ++i) {
        const Slot* cell = Slot::HasSlot(cells[i]);
        if (!cell)
            throw std::invalid_argument("no cell at " + cells[i].ToString());
        chips[i] = cell->chip();
        if (!chips[i])
            throw std::invalid_argument("no chip at " + cells[i].ToString());
    }
    IChipMix* mix = IChipMix::Mix(*reference, *chips[0], *chips[1]);
    // Without a mix, this method neither counts a match nor hides the chips.
    if (!mix)
        return nullptr;
    ++matchCounter;
    // The chips are hidden only now, since the mix is created from them.
    chips[0]->Hide();
    chips[1]->Hide();
    return mix;
}
