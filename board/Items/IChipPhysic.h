#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class Slot;

/// The session's chip gravity strategy: which cell the chip of a cell falls into. One instance
/// of every strategy lives for the whole run, listed in `Strategies()` order; a level names its
/// strategy by `GetName` ("Straight", "Realistic").
class IChipPhysic {
public:
    virtual ~IChipPhysic() = default;

    /// The cell the chip of `currentSlot` moves into; null when none.
    virtual Slot* GetFallingSlot(Slot& currentSlot) = 0;
    /// Called once per board by `Slot::InitializeAll`.
    virtual void Initialize() {}

    /// Every strategy, in table order. Valid for the whole run.
    static const std::vector<std::unique_ptr<IChipPhysic>>& All();
    /// The strategy named `name`; null when none is.
    static IChipPhysic* Find(const std::string& name);
    /// `Find(name)`, or the default strategy when none is registered under it.
    static IChipPhysic& GetOrDefault(const std::string& name);
    /// The first strategy marked `IDefault`, else the first one.
    static IChipPhysic& defaultPhysic();
    /// Its class name without the suffix "ChipPhysic".
    static std::string GetName(const IChipPhysic& physic);

    /// The cell exists and holds neither a chip nor a block, and no honey covers it.
    static bool IsAvailableForFalling(const Slot* slot);

private:
    struct Registry {
        std::vector<std::unique_ptr<IChipPhysic>> instances;
        std::vector<std::string> names; // class names, parallel to `instances`
    };
    static const Registry& registry();
};
