#include "board/Items/Chips/Pearl.h"

#include "board/BoardSession.h"
#include "core/Assistants/Project.h"

#include <optional>
#include <utility>

ENGINE_REGISTER(Pearl) {}

engine::Routine Pearl::Destroying() {
    OnUnpress();
    engine::Routine body = PlayDestroying();
    co_yield engine::Yield(std::move(body));
}

void Pearl::OnPress() {
    IChip::OnPress();
    StopListening();
    chainListener =
        Project::onStackCountChanged.Add(engine::Ref<engine::Object>(*this), [this] { OnStackCountChanged(); });
}

void Pearl::OnUnpress() {
    IChip::OnUnpress();
    StopListening();
    ISlotContent::Repaint(*this, ItemColor::Universal);
}

void Pearl::OnKill() {
    StopListening();
    IChip::OnKill();
}

void Pearl::OnStackCountChanged() {
    // A raise calls the listeners it had when it began: one of them may have unpressed this
    // pearl already (a step back that drops it from the chain), and it then stays `Universal`.
    if (chainListener == engine::kNoEventToken)
        return;
    if (const std::optional<ItemColor> chainColor = BoardSession::Current().stackColor())
        ISlotContent::Repaint(*this, *chainColor);
}

void Pearl::StopListening() {
    Project::onStackCountChanged.Remove(chainListener);
    chainListener = engine::kNoEventToken;
}

void Pearl::Serialize(pugi::xml_node& /*element*/) const {}

void Pearl::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
