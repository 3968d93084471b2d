/*
 * Runs a lock that a chain must open. OnPress subscribes to two project events; while pressed, a
 * change of the chain refreshes the counter, and the release turns the chain's plain chips into
 * damage. The next Hit spends that damage as repeated base hits, so the release has to be reported
 * before the hit for the chain to count. OnUnpress and OnKill end the subscriptions but leave
 * damage as it is.
 */
#include "board/Features/Lock/LockBlock.h"

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeInfo.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <utility>

ENGINE_REGISTER(LockBlock) {
    type.Field("counter", &LockBlock::counter).Field("layer", &LockBlock::_layer).Field("_color", &LockBlock::_color);
}

void LockBlock::OnSetupByContentInfo(Slot& cell, SlotContent& info) {
    const int wanted = info.Item("layer").Int();
    // Level data may hold any number: 0 becomes 1 and 150 becomes 99, so a lock starts with at
    // least one layer.
    _layer = std::clamp(wanted, 1, kMaxLayer);
    if (_layer != wanted)
        engine::Log::Warning(LevelPlace::Of(*this) + ": \"layer\" " + std::to_string(wanted) + " is outside 1.." +
                             std::to_string(kMaxLayer) + "; " + std::to_string(_layer) + " is used");
    ItemColor wantedColor = info.Item("color").ItemColor;
    const InsertionOrderedMap<ItemColor, ItemColor> mask = BoardSession::Current().colorMask();
    if (!mask.Contains(wantedColor)) {
        engine::Log::Error(kItemColorTable.ToString(wantedColor) + " is beyond session mask:");
        std::vector<ItemColor> keys;
        for (const auto& [key, value] : mask)
            keys.push_back(key);
        // With an empty mask there is nothing to draw from and the wanted colour is kept.
        if (!keys.empty())
            wantedColor = Tavrik::GameCore::Utils::GetRandom(keys);
        engine::Log::Error("Using " + kItemColorTable.ToString(wantedColor));
    }
    counter_value(_layer);
    cell.gravity = false;
    ISlotContent::Repaint(*this, wantedColor);
}

void LockBlock::OnPress() {
    IBlock::OnPress();
    pressed = true;
    // On a second press without an unpress between, the old subscriptions would stay active while
    // their tokens were overwritten and lost.
    StopListening();
    const engine::Ref<engine::Object> self(*this);
    countListener = Project::onStackCountChanged.Add(self, [this] { OnStackCountChanged(); });
    releaseListener = Project::onReleaseStack.Add(
        self, [this](const std::vector<engine::Ref<Slot>>& released) { OnReleaseStack(released); });
}

void LockBlock::OnUnpress() {
    IBlock::OnUnpress();
    pressed = false;
    StopListening();
    ShowCounter(true);
    counter_value(_layer);
}

void LockBlock::OnStackCountChanged() {
    if (!pressed)
        return;
    const std::optional<std::vector<engine::Ref<Slot>>> chain = BoardSession::Current().chainSlots();
    if (!chain)
        return;
    stack = PlainChips(*chain);
    // With _layer 5 and 3 plain chips the counter shows 2; with 6 chips remaining is -1, so the
    // text is 0 and the counter is hidden.
    const int remaining = _layer - stack;
    counter_value(std::max(remaining, 0));
    ShowCounter(remaining > 0);
    if (ContentSound* sounds = sound.Get())
        sounds->Play("StackChanged");
}

void LockBlock::OnReleaseStack(const std::vector<engine::Ref<Slot>>& released) {
    damage = pressed ? PlainChips(released) : 0;
}

int LockBlock::Hit(const HitContext* hitContext) {
    if (damage <= 0)
        return IBlock::Hit(hitContext);
    int score = 0;
    // Counting the member itself down leaves it at 0, so a later hit is an ordinary one. Damage 3
    // gives three base hits.
    while (damage > 0) {
        score += IBlock::Hit(hitContext);
        damage -= 1;
    }
    return score;
}

void LockBlock::OnChangeLayer(int /*newLayer*/) {
    BoardSession::Current().AddScorePoint(1);
    // Unpressing lowers the flag, so the further layers of a multiple hit skip this branch.
    if (pressed)
        OnUnpress();
    PlayClipAndSound("LayerDown");
    counter_value(_layer);
}

engine::Routine LockBlock::Destroying() {
    ShowCounter(false);
    if (Slot* cell = slot.Get()) {
        // The cell is emptied only if it still names this block; another block set there meanwhile
        // stays.
        if (cell->block() == this)
            cell->SetBlock(nullptr);
        cell->gravity = true;
    }
    engine::Routine body = PlayDestroying();
    co_yield engine::Yield(std::move(body));
}

void LockBlock::OnKill() {
    // A block can be killed while pressed, and its subscriptions must not outlast it.
    StopListening();
    IBlock::OnKill();
}

std::vector<std::string> LockBlock::GetSoundNames() const {
    std::vector<std::string> names = IBlock::GetSoundNames();
    names.emplace_back("StackChanged");
    return names;
}

void LockBlock::counter_value(int value) {
    if (engine::TextMesh* label = counter.Get())
        label->text = std::to_string(value);
}

void LockBlock::ShowCounter(bool shown) {
    if (engine::TextMesh* label = counter.Get())
        label->gameObject().SetActive(shown);
}

void LockBlock::StopListening() {
    Project::onStackCountChanged.Remove(countListener);
    Project::onReleaseStack.Remove(releaseListener);
    countListener = engine::kNoEventToken;
    releaseListener = engine::kNoEventToken;
}

int LockBlock::PlainChips(const std::vector<engine::Ref<Slot>>& cells) {
    const engine::TypeInfo& plain = SimpleChip::StaticType();
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&plain](const engine::Ref<Slot>& ref) {
        const Slot* cell = ref.Get();
        // Types are compared by identity, so a type derived from SimpleChip does not count, nor
        // does a cell that is gone.
        return cell && cell->GetCurrentType() == &plain;
    }));
}

void LockBlock::Serialize(pugi::xml_node& element) const {
    element.append_attribute("color") = static_cast<int>(_color);
    element.append_attribute("layer") = _layer;
}

void LockBlock::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    // An absent attribute leaves the entry's value untouched; range and colour are checked later,
    // in OnSetupByContentInfo.
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "color"))
        entry.Item("color").ItemColor = static_cast<ItemColor>(*number);
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "layer"))
        entry.Item("layer").SetInt(*number);
}
