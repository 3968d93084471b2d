#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "story/Data/EventRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class CharacterController;

/// A table of the serving mini-game with its seats. A seat holds at most one customer and shows
/// its overlay (the chair pulled in) while it is taken.
class CharacterSitPlace : public engine::Behaviour {
    ENGINE_OBJECT(CharacterSitPlace, engine::Behaviour)

public:
    struct SitPlace {
        ENGINE_STRUCT(SitPlace)
        engine::Ref<engine::Transform> RefHolder;         // where the customer sits
        engine::Ref<engine::GameObject> OverLayingSprite; // shown while the seat is taken
        /// The seated character's object and its serving row; a null object: the seat is free.
        std::pair<engine::Ref<engine::GameObject>, ZLTData::Final::TimeManagement> Habitant;

        bool IsFree() const { return !Habitant.first.IsValid(); }
    };

    std::string Id; // the table's name, matched with a serving row's `SitLocator`
    std::vector<SitPlace> SitPlaces;

    void Start() override;

    /// Whether some seat is free.
    bool HasMorePlace() const;
    /// The first free seat, now held by the character with its row; null when every seat is
    /// taken. Valid until the seat list changes.
    SitPlace* AcceptHabitant(CharacterController& character, const ZLTData::Final::TimeManagement& row);
    /// Seats the character: its animator stops root motion and sits ("Sit"); the overlay shows.
    void MakeHabitantSit(CharacterController& character, const ZLTData::Final::TimeManagement& row, SitPlace& place);
    /// Frees the first seat the character holds and hides its overlay; nothing when it holds none.
    void FreeHabitant(CharacterController& character);
};
