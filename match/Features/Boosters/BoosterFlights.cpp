/*
 * Tracks effects in flight so that a booster can wait until the consequence of each has happened.
 * A copy is made with Launch, registered with Add before it is started, and then Done is polled
 * until it returns true. A landing comes from the flight's own arrival callback or, when the
 * flight has vanished, from that poll; both go through Entry::Land, whose flag keeps the second
 * from repeating the first.
 */
#include "match/Features/Boosters/BoosterFlights.h"

#include "engine/base/Log.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "core/Assistants/GameCore/Content.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

StrikeEffect* BoosterFlights::Launch(const StrikeEffect& source, const engine::Vector3& from) {
    StrikeEffect* flight = nullptr;
    try {
        flight = Content::Emit<StrikeEffect>(&source);
    } catch (const std::invalid_argument& error) {
        engine::Log::Error(std::string("BoosterFlights: the flight could not be made: ") + error.what());
    }
    if (!flight)
        return nullptr;
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    flight->transform().SetPosition(from);
    return flight;
}

void BoosterFlights::Entry::Land() {
    if (landed)
        return;
    // Set before the callback runs, so a callback that leads back to this entry cannot run it
    // again.
    landed = true;
    if (onLand)
        onLand();
}

void BoosterFlights::Add(StrikeEffect& flight, std::function<void()> onLand) {
    auto entry = std::make_shared<Entry>();
    entry->flight = engine::Ref<StrikeEffect>(flight);
    entry->onLand = std::move(onLand);
    // A flight has one arrival handler, so the one already present is kept and called first
    // instead of being overwritten.
    std::function<void()> before = std::move(flight.onReach);
    // The flight holds its entry weakly: the list owns it, and a flight outliving the list
    // (the booster gone) lands on nothing.
    const std::weak_ptr<Entry> weak = entry;
    flight.onReach = [before, weak] {
        if (before)
            before();
        if (const std::shared_ptr<Entry> owner = weak.lock())
            owner->Land();
    };
    entries.push_back(std::move(entry));
}

bool BoosterFlights::Done() {
    // Landing may add or finish other flights; walk a copy.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries;
    for (const std::shared_ptr<Entry>& entry : snapshot)
        if (!entry->landed && !entry->flight)
            entry->Land();
    // Works on the live list, so an unlanded entry added by a landing above stays and makes the
    // result false. With one entry landed, one whose flight is gone and one still flying, the
    // second lands in the loop, two are erased and the answer is false.
    std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return entry->landed; });
    return entries.empty();
}

std::size_t BoosterFlights::Pending() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                  [](const std::shared_ptr<Entry>& entry) { return !entry->landed; }));
}
