#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "match/Features/Boosters/ISingleUseBooster.h"

#include <string>
#include <vector>

class ISlotContent;
class Slot;
class StrikeEffect;

/// Base of the boosters that drop ready-made bombs: each bomb flies from below the board (the
/// object tagged "BottomDeep") onto the plain chip whose destruction helps the open goals most
/// and replaces it. A bomb with no cell, flight or emitter becomes one extra move instead.
class BombBoopsters : public ISingleUseBooster {
    ENGINE_OBJECT(BombBoopsters, ISingleUseBooster)

public:
    static constexpr const char* kEmitterTag = "BottomDeep";
    static constexpr float kSpacing = 0.2f; // seconds between two bombs

    /// A candidate cell and how much its destruction helps the open goals.
    struct Target {
        Slot* cell = nullptr; // valid for the current call
        int value = 0;
    };

    BombBoopsters() = default;

    std::vector<engine::Ref<Slot>> stack; // the cells chosen so far in this run

    /// How many bombs one use drops.
    virtual int GetCount() const = 0;
    /// The short name of the chip template of bomb `index`.
    virtual std::string GetShortName(int index) const = 0;
    /// The flight's template; null drops nothing and gives moves instead.
    virtual const StrikeEffect* GetNodeEffect() const = 0;

    /// The active cells not chosen yet in this run whose top content is exactly a plain chip not
    /// made in this match step, each valued by the sum of the open goals' assessments (0 stays a
    /// candidate), in board order. `any` is not used.
    std::vector<Target> FindTargets(bool any) const;
    /// The candidate of the greatest value after a uniform shuffle, so equal values fall either
    /// way; null when there is none.
    static Slot* ChooseTarget(std::vector<Target> targets);
    /// Replaces the chip of `cell` (detached, then killed) by a copy of the chip template called
    /// `shortName`, made with colour `Universal`; a coloured bomb then takes a colour of the
    /// level. Without such a template the chip is still removed (logged once per name).
    static void Drop(Slot& cell, const std::string& shortName);
    /// The registered chip template whose short name is `shortName`; null when none.
    static const ISlotContent* FindBomb(const std::string& shortName);

    engine::Routine Logic() override;

private:
    static engine::Routine Work(engine::Ref<BombBoopsters> self);
};
