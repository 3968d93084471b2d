#pragma once

#include "engine/runtime/Behaviour.h"

#include "story/Items/ItemAnimationKv.h"

#include <string>
#include <vector>

/// Sits on each loaded option of a renovation item. When it is destroyed with
/// `UnloadOnDestroy` under an item, the item releases the bundle it came from.
class ItemOption : public engine::Behaviour {
    ENGINE_OBJECT(ItemOption, engine::Behaviour)

public:
    std::string ParentId;
    std::vector<ItemAnimationKv> TriggerableAnimations;
    bool UnloadOnDestroy = true;

    void OnDestroy() override;
};
