#pragma once

#include "engine/runtime/Event.h"

/// The refresh of the match-three inventory counters. The counters (match layer) add their
/// refresh here; the profile and the boosters call `RefreshAll` after an inventory change.
/// With no counter registered a refresh does nothing.
class ItemCountersHook {
public:
    /// The counters' refresh listeners.
    static engine::Event<>& refresh();
    /// Calls every registered counter's refresh.
    static void RefreshAll();
    /// Drops every counter's registration (the match-three scene's settings object does this
    /// when it goes away).
    static void Reset();
};
