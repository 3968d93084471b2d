#pragma once

#include "engine/runtime/Behaviour.h"

/// The buttons of a result page: in story mode only "ToRestaurant", which hands the level's
/// result to the story; otherwise every other control.
class ResultPage : public engine::Behaviour {
    ENGINE_OBJECT(ResultPage, engine::Behaviour)

public:
    ResultPage() = default;

    bool won = false; // the page of a won level (scene data)

    static constexpr const char* kStoryControl = "ToRestaurant";

    /// Shows the buttons that fit the mode.
    void OnEnable() override;
    /// Back to the story with the level, the result and the reward (`Project::levelReward` for a
    /// win, 0 for a loss).
    void ToRestaurant();
};
