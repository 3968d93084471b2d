#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <memory>
#include <vector>

class StrikeEffect;

/// The flights a booster sends and waits for. Each flight carries what its landing does; a
/// flight that is gone before it lands (the board removed under it) does it when the booster
/// next asks, so a booster never waits for a landing that cannot come and never loses one.
class BoosterFlights {
public:
    /// A copy of `source` under the board's folder, its transform reset, placed at `from`; not
    /// played yet. Null when the copy cannot be made.
    static StrikeEffect* Launch(const StrikeEffect& source, const engine::Vector3& from);

    /// Runs `onLand` once, when `flight` arrives (after the flight's own arrival callback).
    void Add(StrikeEffect& flight, std::function<void()> onLand);
    /// True once every added flight has landed; runs the landing of each flight that is gone.
    bool Done();
    /// Flights added and not landed yet.
    std::size_t Pending() const;

private:
    struct Entry {
        engine::Ref<StrikeEffect> flight;
        std::function<void()> onLand;
        bool landed = false;
        void Land();
    };
    std::vector<std::shared_ptr<Entry>> entries;
};
