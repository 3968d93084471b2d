#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Transform.h"

#include "board/ItemColor.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <string>

class ISlotContent;
class LevelDesign;
class Slot;

/// Turns the current session's level copy into a live board and removes it again; the one place
/// where pieces are added to the board during play.
class FieldAssistant : public SingletonAssistant<FieldAssistant> {
    ENGINE_OBJECT(FieldAssistant, engine::Behaviour)

public:
    FieldAssistant() = default;

    engine::Ref<engine::Transform> sceneFolder; // parents the whole board; null before the first build

    /// The build, as a step routine run by the caller: one frame per slice of about 50 ms of
    /// work. Fails (the routine throws) without a current level, without a cell template, or on a
    /// multi-cell object that is not one; a failed build leaves no board behind.
    engine::Routine CreateField();
    /// Kills every live object, destroys the scene folder and empties the cell registries and the
    /// gravity lockers.
    void RemoveField();

    /// A new content copied from `reference` into `slot`; null without a cell or a template.
    static ISlotContent* CreateNewContent(const ISlotContent* reference, Slot* slot,
                                          const engine::Vector3& positionOffset, ItemColor color);
    /// Replaces the content of the same kind in `slot` (a random fitting cell when null) by a copy
    /// of `reference`; null when no cell fits or there is no template.
    static ISlotContent* Add(const ISlotContent* reference, Slot* slot, ItemColor color);
    static ISlotContent* Add(const ISlotContent* reference, const Tavrik::GameCore::int2& slotCoord, ItemColor color);
    /// `Add` with the first registered template that has a `T`.
    template <class T>
    static T* Add(Slot* slot, ItemColor color) {
        return dynamic_cast<T*>(Add(Content::GetTemplate<T>(), slot, color));
    }
    template <class T>
    static T* Add(const Tavrik::GameCore::int2& slotCoord, ItemColor color) {
        return dynamic_cast<T*>(Add(Content::GetTemplate<T>(), slotCoord, color));
    }

    static constexpr const char* kSlotPrefabMissing = "Slot prefab is missing";

private:
    engine::Routine Build(std::shared_ptr<LevelDesign> design);
    /// Kills the cells, contents, extensions and meshes (not the session's other live objects) and
    /// destroys the scene folder: what a failed build leaves.
    void RemoveBoard();
};
