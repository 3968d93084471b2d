/*
 * Links inventory changes to the counters through one shared listener list, created on first use.
 */
#include "core/Assistants/ItemCountersHook.h"

engine::Event<>& ItemCountersHook::refresh() {
    static engine::Event<> listeners;
    return listeners;
}

void ItemCountersHook::RefreshAll() { refresh().Raise(); }

void ItemCountersHook::Reset() { refresh().RemoveAll(); }
