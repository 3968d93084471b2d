/*
 * Runs a multi-cell piece that dirt shields from hits. Setup spreads it over the cells its shape
 * finds on the board, and each hit first asks whether live dirt still lies on one of them. Once
 * destroyed, it gives up its cells, plays its clip and passes its icon to the current session.
 */
#include "board/DLC/Dirt/GummyBear.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/DLC/Dirt/Dirt.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/SortingLayerAndOrderCodec.h"
#include "core/Assistants/GameCore/int2Codec.h"

#include <string>
#include <utility>

ENGINE_REGISTER(GummyBear) { type.Field("cleanSorting", &GummyBear::cleanSorting).Field("size", &GummyBear::size); }

void GummyBear::Initialize() {
    IBigModifier::Initialize();
    icon = nullptr;
    if (engine::Transform* child = transform().Find(kIconChild))
        icon = engine::Ref<engine::SpriteRenderer>(child->gameObject().GetComponent<engine::SpriteRenderer>());
}

void GummyBear::BigSetup(Slot& anchorCell) {
    IBigModifier::BigSetup(anchorCell);
    // With the default size of 2 by 3, six cells are wanted; if four were found, the warning
    // reports 2 of 6 missing and the bear stays on the 4.
    const std::size_t wanted = Shape().size();
    if (slots.size() >= wanted)
        return;
    engine::Log::Warning(LevelPlace::Of(*this) + ": " + std::to_string(wanted - slots.size()) + " of its " +
                         std::to_string(wanted) + " cells are off the board; it covers the " +
                         std::to_string(slots.size()) + " left");
}

std::vector<Tavrik::GameCore::int2> GummyBear::Shape() const {
    std::vector<Tavrik::GameCore::int2> offsets;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            offsets.push_back({x, y});
    return offsets;
}

bool GummyBear::IsCompatibleWithGoal(const engine::Component& goal) const {
    // Matching by type name keeps the goal's class out of this code.
    return goal.GetType().GetName() == "GummyBearGoal";
}

bool GummyBear::Buried() const {
    // Dirt that is already destroying is passed over, so a hit can land while that dirt is still
    // in the cell's modifier list.
    for (const Slot* cell : GetSlots())
        for (const engine::Ref<ISlotModifier>& modifier : cell->modifiers)
            if (const auto* dirt = dynamic_cast<const Dirt*>(modifier.Get()); dirt && !dirt->destroying())
                return true;
    return false;
}

int GummyBear::Hit(const HitContext* hitContext) {
    if (Buried())
        return 0;
    return IBigModifier::Hit(hitContext);
}

engine::Routine GummyBear::Destroying() {
    // The cells are given up before the clip starts, not when it ends.
    DetachFromSlots();
    if (engine::SpriteRenderer* shown = icon.Get()) {
        shown->SetSortingLayerID(cleanSorting.layerID);
        shown->sortingOrder = cleanSorting.order;
    }
    engine::Routine presentation = PlayDestroying();
    co_yield engine::Yield(std::move(presentation));
    // Looked up again because the routine was suspended during the clip and the renderer may have
    // died meanwhile.
    if (engine::SpriteRenderer* shown = icon.Get())
        BoardSession::Current().GummyBearCollectionEffect(*this, *shown);
}
