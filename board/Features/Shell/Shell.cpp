/*
 * Runs a block over several cells that gives out its items hit by hit and then leaves the board.
 * Set-up lists the cells around the block, and a listener turns each chip matched on one of them
 * into a hit on the anchor cell. A hit either counts an item for the collection goal or drops a
 * new chip onto a plain chip's cell. The amount in `Blockdata` is the state these steps share, and
 * the icons follow it. Level data has to be in place before the two-kind set-up, which multiplies
 * the amount. Once the items are used up, a delayed routine sends the block to its goal counter.
 */
#include "board/Features/Shell/Shell.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/int2Codec.h"
#include "core/Assistants/Project.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;

ENGINE_REGISTER(Shell) {
    type.Field("nodeEffect", &Shell::nodeEffect)
        .Field("emitter", &Shell::emitter)
        .Field("reference", &Shell::reference)
        .Field("reference2", &Shell::reference2)
        .Field("size", &Shell::size)
        .Field("IsDirectCollectible", &Shell::IsDirectCollectible)
        .Field("ItemIcons", &Shell::ItemIcons);
}

namespace {

// Board pieces can ask whether a live content is a shell from here on.
const bool kShellHookInstalled = (Shell::InstallShellHook(), true);

// The sprite that shows `kind`: its child "Icon"'s, else its own; none when it has neither.
std::optional<std::string> KindSprite(const IChip& kind) {
    // A child without a renderer is passed over, and the chip's own renderer is tried next.
    if (const engine::Transform* child = kind.transform().Find(Shell::kIconChild))
        if (const auto* renderer = child->gameObject().GetComponent<engine::SpriteRenderer>())
            return renderer->sprite;
    if (const auto* renderer = kind.gameObject().GetComponent<engine::SpriteRenderer>())
        return renderer->sprite;
    return std::nullopt;
}

void ShowSprite(engine::GameObject& object, const std::string& sprite) {
    if (auto* renderer = object.GetComponent<engine::SpriteRenderer>())
        renderer->sprite = sprite;
}

} // namespace

void Shell::InstallShellHook() {
    ILiveContent::SetShellHook([](const ILiveContent& content) -> std::optional<ILiveContent::ShellKinds> {
        // Asked on every comparison of pieces: the registered type is checked, not a cast made.
        if (!content.GetType().IsA(Shell::StaticType()))
            return std::nullopt;
        // The type check above is what makes this unchecked cast valid. A kind that is not set
        // gives a null pointer and an empty short name.
        const auto* shell = static_cast<const Shell*>(&content);
        ILiveContent::ShellKinds kinds;
        const IChip* first = shell->reference.Get();
        const IChip* second = shell->reference2.Get();
        kinds.reference = first;
        kinds.reference2 = second;
        kinds.shortName = first ? first->shortName : std::string();
        kinds.shortName2 = second ? second->shortName : std::string();
        return kinds;
    });
}

// The default size of 2 by 2 gives (0, 0), (0, 1), (1, 0), (1, 1). A zero or negative side gives
// an empty shape.
std::vector<int2> Shell::Shape() const {
    std::vector<int2> offsets;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            offsets.push_back({x, y});
    return offsets;
}

void Shell::Initialize() {
    IBigBlock::Initialize();
    // The token guards against a second registration; without it a repeated call would make each
    // matched chip hit the shell twice.
    if (destroyListener == engine::kNoEventToken)
        destroyListener = Project::onSlotContentPrepareToDestroy.Add(
            engine::Ref<engine::Object>(this), [this](ISlotContent& content) { OnContentDestroyed(content); });
    ResetItemIcons();
}

void Shell::OnKill() {
    // The callback holds a plain `this`, so it is taken off the event before the shell goes.
    // Clearing the token lets a later Initialize register again.
    Project::onSlotContentPrepareToDestroy.Remove(destroyListener);
    destroyListener = engine::kNoEventToken;
    DetachFromSlots();
    IBigBlock::OnKill();
}

void Shell::OnSetupByContentInfo(Slot& cell, SlotContent& /*info*/) { OnSetup(cell); }

// Works from the cells the shell already occupies, so they must be assigned before this call. Only
// side neighbours count, not diagonal ones: a 2 by 2 shell with cells all around it lists 8. The
// list is rebuilt from empty, so a repeated set-up leaves no old entries behind.
void Shell::OnSetup(Slot& /*slot*/) {
    hitterSlots.clear();
    const std::vector<Slot*> own = GetSlots();
    const auto isOwn = [&own](const Slot* cell) { return std::find(own.begin(), own.end(), cell) != own.end(); };
    for (const Slot* cell : own) {
        for (const Side side : {Side::Right, Side::Top, Side::Left, Side::Bottom}) {
            Slot* near = cell->Item(side);
            if (!near || isOwn(near))
                continue;
            const bool listed = std::any_of(hitterSlots.begin(), hitterSlots.end(),
                                            [near](const engine::Ref<Slot>& entry) { return entry.Get() == near; });
            if (!listed)
                hitterSlots.emplace_back(*near);
        }
    }
}

// Leaves the icons as they are; ResetItemIcons has to run afterwards for them to match the new
// amount.
void Shell::SetBlockData(const BlockDataBigObject& data) {
    Blockdata = data.Clone();
    if (Blockdata->itemAmount < 0) {
        engine::Log::Warning(LevelPlace::Of(*this) + ": a negative item amount (" +
                             std::to_string(Blockdata->itemAmount) + ") reads as 0");
        Blockdata->itemAmount = 0;
    }
}

// Turns the amount per drop type into a total, in place: 3 items with 2 drop types become 6. A
// second call on the same data would multiply again and give 12, so call it once for each
// SetBlockData. One-kind shells keep their amount and icons unchanged.
void Shell::SetupWrTBlockData() {
    if (!Blockdata)
        Blockdata = std::make_shared<BlockDataBigObject>();
    if (Blockdata->itemAmount < 0)
        Blockdata->itemAmount = 0;
    if (!reference2.IsValid())
        return;
    const auto kinds = static_cast<long long>(Blockdata->dropTypes.size());
    // Limiting the type count to 2^32 keeps the 64-bit product from overflowing: the amount is at
    // most 2^31 - 1, so the result stays below 2^63.
    const long long product = static_cast<long long>(Blockdata->itemAmount) * std::min(kinds, 1LL << 32);
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    if (product > kMax) {
        engine::Log::Warning(LevelPlace::Of(*this) + ": the item amount " + std::to_string(Blockdata->itemAmount) +
                             " times " + std::to_string(kinds) + " drop types is too large; it is capped at " +
                             std::to_string(kMax));
        Blockdata->itemAmount = static_cast<std::int32_t>(kMax);
    } else {
        Blockdata->itemAmount = static_cast<std::int32_t>(product);
    }
    const int n = Blockdata->itemAmount;
    // Icons are built only from a single valid one. A shell with several icons, or none, keeps
    // what it has, so copies are not copied again.
    if (ItemIcons.size() != 1 || !ItemIcons.front().IsValid())
        return;
    engine::GameObject& first = *ItemIcons.front();
    const int shown = std::min(n, kMaxIcons);
    if (n > kMaxIcons)
        engine::Log::Warning(LevelPlace::Of(*this) + ": " + std::to_string(n) + " items show " +
                             std::to_string(kMaxIcons) + " icons");
    engine::Transform* parent = first.transform().parent();
    // The existing icon stands for item 0, so copying starts at 1: 5 items need 4 copies.
    for (int i = 1; i < shown; ++i) {
        engine::GameObject& copy = parent ? engine::Instantiate(first, *parent, false) : engine::Instantiate(first);
        copy.transform().SetLocalPosition(first.transform().localPosition());
        copy.transform().SetLocalScale(first.transform().localScale());
        ItemIcons.emplace_back(copy);
    }
    // Lay the icons out in a square grid around the first one's place.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(shown, 1))))));
    // Place and scale are taken before the layout loop, because that loop moves and shrinks the
    // first icon too.
    const engine::Vector3 centre = first.transform().localPosition();
    const engine::Vector3 baseScale = first.transform().localScale();
    const float spacing = 1.0f / static_cast<float>(columns);
    // One or two columns keep the authored scale; three columns shrink the icons to 2/3 of it.
    const float shrink = columns > 2 ? 2.0f / static_cast<float>(columns) : 1.0f;
    const engine::SpriteRenderer* firstRenderer = first.GetComponent<engine::SpriteRenderer>();
    const int baseOrder = firstRenderer ? firstRenderer->sortingOrder : 0;
    for (int i = 0; i < static_cast<int>(ItemIcons.size()); ++i) {
        engine::GameObject* icon = ItemIcons[static_cast<std::size_t>(i)].Get();
        if (!icon)
            continue;
        icon->SetActive(i < n);
        // Even places show the second kind, odd places the first. The name set below is what
        // EditPearl later reads to tell which kind to drop.
        const IChip* kind = (i % 2 == 0) ? reference2.Get() : reference.Get();
        if (kind) {
            if (const std::optional<std::string> sprite = KindSprite(*kind))
                ShowSprite(*icon, *sprite);
            icon->SetName(kind->shortName);
        }
        if (auto* renderer = icon->GetComponent<engine::SpriteRenderer>())
            renderer->sortingOrder = baseOrder + i;
        // With 5 icons there are 3 columns, a spacing of 1/3 and an offset of 1: icon 0 lands 1/3
        // left of and 1/3 above the centre, and icon 4 (column 1, row 1) exactly on it. A lone
        // icon keeps its place and scale.
        if (shown > 1) {
            const int column = i % columns;
            const int row = i / columns;
            const float offset = (static_cast<float>(columns) - 1.0f) * 0.5f;
            icon->transform().SetLocalPosition(centre + engine::Vector3{(static_cast<float>(column) - offset) * spacing,
                                                                        (offset - static_cast<float>(row)) * spacing,
                                                                        0.0f});
            icon->transform().SetLocalScale(baseScale * shrink);
        }
    }
}

// A null entry still uses up its index, so the icons after it keep their item numbers. With more
// items than icons, every icon stays shown until the amount falls below their count.
void Shell::ResetItemIcons() {
    const int amount = Blockdata ? std::max(0, Blockdata->itemAmount) : 0;
    for (std::size_t i = 0; i < ItemIcons.size(); ++i)
        if (engine::GameObject* icon = ItemIcons[i].Get())
            icon->SetActive(static_cast<int>(i) < amount);
}

std::vector<std::string> Shell::ActiveIconNames() const {
    std::vector<std::string> names;
    for (const engine::Ref<engine::GameObject>& entry : ItemIcons)
        if (const engine::GameObject* icon = entry.Get(); icon && icon->activeSelf())
            names.push_back(icon->GetName());
    return names;
}

Slot* Shell::Anchor() const {
    if (Slot* cell = slot.Get())
        return cell;
    return slots.empty() ? nullptr : slots.front().Get();
}

// The second kind is asked only when the first is not set or has no goal; the two lists are not
// merged.
std::vector<BoardSession::CollectionGoal> Shell::GetGoals() const {
    BoardSession& session = BoardSession::Current();
    if (const IChip* first = reference.Get()) {
        std::vector<BoardSession::CollectionGoal> goals = session.CollectionGoals(first->shortName);
        if (!goals.empty())
            return goals;
    }
    if (const IChip* second = reference2.Get())
        return session.CollectionGoals(second->shortName);
    return {};
}

// Lets through only chips destroyed by a match on a listed cell; a content without a context or a
// cell is ignored. Each chip sends its own hit, so two matched chips beside the shell make two.
void Shell::OnContentDestroyed(ISlotContent& content) {
    if (!content.context || content.context->reason != HitReason::Matching || !dynamic_cast<IChip*>(&content))
        return;
    const Slot* cell = content.slot.Get();
    if (!cell)
        return;
    const bool beside = std::any_of(hitterSlots.begin(), hitterSlots.end(),
                                    [cell](const engine::Ref<Slot>& entry) { return entry.Get() == cell; });
    if (!beside)
        return;
    if (Slot* anchor = Anchor())
        anchor->HitAndScore();
}

// For a direct-collectible shell with 3 items, a hit leaves 2 and ends at the base Hit. The hit
// that takes the last item, or one on an empty shell, goes on to start the removal unless
// `isDestroying` is already set. Returns 0 when the shell did not survive the hit.
int Shell::Hit(const HitContext* hitContext) {
    PlayClipAndSound("Hit");
    // The goal's callback runs code outside this class; this reference tells afterwards whether
    // the shell's members may still be touched.
    const engine::Ref<Shell> self(this);
    if (IsDirectCollectible) {
        if (Blockdata->itemAmount > 0) {
            const std::vector<BoardSession::CollectionGoal> goals = GetGoals();
            if (!goals.empty() && goals.front().collect && reference.IsValid()) {
                // The goal's icon starts where its piece is: at the shell, for this item.
                IChip& kind = *reference;
                // The kind's own transform is only borrowed for the callback, so its position is
                // put back right after.
                const engine::Vector3 kept = kind.transform().position();
                kind.transform().SetPosition(transform().position());
                goals.front().collect(kind);
                kind.transform().SetPosition(kept);
            }
            if (!self.IsValid())
                return 0;
            const int before = Blockdata->itemAmount;
            Blockdata->itemAmount -= 1;
            ResetItemIcons();
            if (before > 1)
                return ISlotContent::Hit(hitContext);
        }
        if (!isDestroying)
            StartCoroutine(Destroying());
    } else {
        // The count and the start of the removal are left to EditPearl here.
        EditPearl();
    }
    return self.IsValid() ? ISlotContent::Hit(hitContext) : 0;
}

void Shell::EditPearl() {
    std::vector<Slot*> plain;
    for (const auto& [at, cellRef] : Slot::allActive) {
        Slot* cell = cellRef.Get();
        ISlotContent* top = cell ? cell->GetCurrentContent() : nullptr;
        if (top && dynamic_cast<IChip*>(top) && dynamic_cast<IDefaultSlotContent*>(top) && !top->destroying())
            plain.push_back(cell);
    }
    // The cell is chosen before an item is taken, so with no plain chip on the board the hit costs
    // nothing.
    if (plain.empty())
        return;
    Slot& target = *plain[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(plain.size())))];

    // A one-kind shell returns before the amount goes down, so it keeps dropping chips and does
    // not run out.
    if (!reference2.IsValid()) {
        if (const IChip* kind = reference.Get())
            Drop(*kind, target);
        return;
    }
    engine::GameObject* last = nullptr;
    // The last active icon stands for the item going out. With 5 icons laid out by
    // SetupWrTBlockData that is icon 4, the second kind; the next hit finds icon 3, the first
    // kind.
    for (const engine::Ref<engine::GameObject>& entry : ItemIcons)
        if (engine::GameObject* icon = entry.Get(); icon && icon->activeSelf())
            last = icon;
    if (!last)
        return;
    Blockdata->itemAmount -= 1;
    const IChip* first = reference.Get();
    const IChip* kind = (first && last->GetName() == first->shortName) ? first : reference2.Get();
    if (kind)
        Drop(*kind, target);
    // Comes after the kind has been read, since this call may hide the icon that names it.
    ResetItemIcons();
    if (Blockdata->itemAmount <= 0 && !isDestroying)
        StartCoroutine(Destroying());
}

// Without a flight template, an emitter or an emitted flight the chip is added at once; otherwise
// it is added when the flight arrives.
void Shell::Drop(const IChip& kind, Slot& cell) {
    const engine::Ref<Slot> into(cell);
    const engine::Ref<IChip> made(const_cast<IChip&>(kind));
    const NodeEffect* flightTemplate = nodeEffect.Get();
    const engine::Transform* from = emitter.Get();
    NodeEffect* flight = (flightTemplate && from) ? Content::Emit<NodeEffect>(flightTemplate) : nullptr;
    if (!flight) {
        FieldAssistant::Add(&kind, &cell, ItemColor::Unknown);
        return;
    }
    IEffect::PutUnderBoard(flight->transform());
    // The reset comes before the position, which it would otherwise wipe out.
    flight->transform().ResetLocal();
    flight->transform().SetPosition(from->position());
    if (reference2.IsValid())
        if (const engine::Transform* head = flight->transform().Find(kHeadChild))
            if (const std::optional<std::string> sprite = KindSprite(kind))
                ShowSprite(head->gameObject(), *sprite);
    flight->SetTarget(cell.transform());
    // Captures references to the cell and the kind but not the shell, so the delivery does not
    // depend on the shell still being there. If either is gone on arrival, nothing is added. It is
    // set before Play, so that even an immediate arrival finds it.
    flight->onReach = [into, made] {
        Slot* reached = into.Get();
        const IChip* chipKind = made.Get();
        if (reached && chipKind)
            FieldAssistant::Add(chipKind, reached, ItemColor::Unknown);
    };
    flight->Play();
}

// The flag is not cleared on the early exits, so a shell that stays does not start its removal
// again.
engine::Routine Shell::Destroying() {
    isDestroying = true;
    co_yield engine::WaitForSeconds(kRemovalDelay);
    // The amount is read after the wait, so it reflects hits made meanwhile. A dropping one-kind
    // shell stays as well, because its amount is not counted down.
    if (Blockdata->itemAmount > 0 || (!IsDirectCollectible && !reference2.IsValid()))
        co_return;
    // Goals are fetched after the wait and used without another yield, so the reference into this
    // list and the counter's pointer are not carried across frames.
    const std::vector<BoardSession::CollectionGoal> goals = GetGoals();
    if (goals.empty())
        co_return;
    const BoardSession::CollectionGoal& goal = goals.front();
    const CollectionEffect* flightTemplate = goal.collectionEffect.Get();
    engine::Transform* counter = goal.nodeTarget.Get();
    if (!flightTemplate || !counter)
        co_return;
    CollectionEffect* flight = Content::Emit<CollectionEffect>(flightTemplate);
    if (!flight)
        co_return;
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    const engine::Transform* look = transform().Find(kIconChild);
    flight->transform().SetPosition(look ? look->position() : transform().position());
    // Takes the shell itself as the item, so it has to run before Leave kills it.
    flight->SetItem(*this, ItemColor::Unknown);
    flight->SetTarget(*counter);
    flight->Play();
    // Stays the last step: nothing after it may use the shell.
    Leave();
}

void Shell::Leave() {
    DetachFromSlots();
    Kill();
}

// Nothing is written or read here; the amount and the drop types reach the shell through
// SetBlockData.
void Shell::Serialize(pugi::xml_node& /*element*/) const {}

void Shell::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
