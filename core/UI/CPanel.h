#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <string>

namespace engine {
class Animation;
} // namespace engine

/// One panel of the page framework: a group of controls that shows itself with its `show` clip
/// and hides itself with its `hide` clip, played from the clip animation on the same object.
/// Clips run in unscaled time, so panels animate while the game is paused.
///
/// `uiAnimation` counts the panels whose clip routine runs; page changes are refused while it
/// is above 0. A clip routine that ends for any reason (its end, the panel hidden or destroyed,
/// a scene load) takes its count off, so a page change is never blocked for good.
class CPanel : public engine::Behaviour {
    ENGINE_OBJECT(CPanel, engine::Behaviour)

public:
    CPanel() = default;
    ~CPanel() override;

    // --- Settings (scene data) ---
    std::string show;   // clip played to show the panel; "" for none
    std::string hide;   // clip played to hide the panel; "" for none
    bool freez = false; // page changes leave the panel as it is; cleared whenever it is enabled

    // --- State ---
    std::string currentClip; // the clip played last; "" before any

    /// Panels whose clip routine runs now. Set to 0 from outside when a level is chosen or
    /// launched; it never goes below 0.
    inline static int uiAnimation = 0;

    /// Whether this panel's clip routine runs.
    bool isPlaying() const { return playing; }

    /// Shows or hides the panel's object, with its clip unless `immediate` (then the clip's end
    /// pose is sampled once). Nothing happens when the object already has that active state.
    void SetVisible(bool visible, bool immediate);

    /// Runs the clip routine for `clip`; a routine of this panel that still runs is stopped
    /// first. A clip the animation lacks is the caller's error.
    void Play(const std::string& clip);
    /// `Play`, ignored while this panel's clip routine runs.
    void PlayClip(const std::string& clip);

    /// Clears `freez`.
    void OnEnable() override;

private:
    /// Changes `playing`, and `uiAnimation` by one when the value changes.
    void SetPlaying(bool value);
    engine::Animation* ClipPlayer() const; // the animation on this object; null when it has none
    /// Samples `clip` at its end pose (nothing without the clip or an animation).
    void SampleEnd(const std::string& clip);
    /// Plays `clip` from 0 to its length in unscaled time, then (for the hide clip) deactivates
    /// the object. Its guard takes the count off however the routine ends.
    engine::Routine ClipRoutine(std::string clip, bool deactivateAtEnd);

    bool playing = false;
    unsigned clipSerial = 0; // bumped by every Play, so a stopped routine's guard knows it is stale
    engine::RoutineHandle routine;
};
