#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

/// The pointing hand of the tutorials: glides over a list of cells, 2 world units per second,
/// and starts over. Cells the board lacks are skipped; with none left it hides. With
/// `autohide` it hides after the player's next move.
class DialogueHelper : public ILiveContent {
    ENGINE_OBJECT(DialogueHelper, ILiveContent)

public:
    enum class LoopingMode : int {
        Loop = 0,     // first to last, then a jump back to the first
        PingPong = 1, // first to last and back
        Circle = 2,   // first to last, then straight on to the first
    };

    static constexpr float kSpeed = 2.0f;     // world units per second
    static constexpr float kShowDelay = 0.1f; // seconds hidden before the first cell

    DialogueHelper() = default;

    std::vector<Tavrik::GameCore::int2> slots;
    engine::Ref<engine::GameObject> pointTarget; // a scene object pointed at instead of cells; null when none
    bool autohide = true;
    LoopingMode loopingMode = LoopingMode::Loop;
    engine::Ref<engine::SpriteRenderer> renderer; // the hand's sprite; null without one

    /// Takes the sprite renderer when the template names none.
    void Initialize() override;
    /// Stops the routines of an earlier show, takes the cells and starts the animation (and
    /// the autohide when set).
    void Show(std::vector<Tavrik::GameCore::int2> cells);
    /// Like `Show`, but the hand taps just above the place of `target` (a button, for example)
    /// until the object is gone or the hand is hidden.
    void PointAt(engine::GameObject& target);
    /// Sprite off, cells and pointed object forgotten; the animation ends at its next look.
    void Hide();
    /// Hides after the next change of the session's move counter.
    engine::Routine Autohide();
    engine::Routine Animation();

    /// Whether the sprite is shown.
    bool shown() const;
    /// The listed cells the board has, in list order.
    std::vector<Tavrik::GameCore::int2> CellsOnBoard() const;

    static constexpr float kTapDistance = 0.3f; // world units the hand moves down and back on a pointed object
    // World units above a pointed object the hand taps from: screen widgets such as the booster
    // buttons are drawn over the board's world, so the hand stays just above them.
    static constexpr float kHover = 1.3f;

private:
    engine::Routine Glide(engine::Vector3 target);
    engine::Routine Tapping();
};

inline constexpr engine::EnumName<DialogueHelper::LoopingMode> kLoopingModeNames[] = {
    {DialogueHelper::LoopingMode::Loop, "Loop"},
    {DialogueHelper::LoopingMode::PingPong, "PingPong"},
    {DialogueHelper::LoopingMode::Circle, "Circle"},
};
inline constexpr engine::EnumTable<DialogueHelper::LoopingMode> kLoopingModeTable{"LoopingMode", kLoopingModeNames};
constexpr const engine::EnumTable<DialogueHelper::LoopingMode>& EnumTableOf(DialogueHelper::LoopingMode) {
    return kLoopingModeTable;
}
