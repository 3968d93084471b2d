#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Routine.h"

#include <memory>
#include <vector>

/// When a reaction runs: once after a move that spent one, or after every match pass.
enum class ReactionType : int {
    Move = 1,
    Match = 2,
};

/// What the board does after a reaction.
enum class ReactionResult : int {
    Gravity = 0,           // let gravity run; this reaction is done for now
    GravityAndRepeate = 1, // let gravity run, then run this reaction again from its start
    Complete = 2,          // done; go on with the next reaction
};

inline constexpr engine::EnumName<ReactionResult> kReactionResultNames[] = {
    {ReactionResult::Gravity, "Gravity"},
    {ReactionResult::GravityAndRepeate, "GravityAndRepeate"},
    {ReactionResult::Complete, "Complete"},
};
inline constexpr engine::EnumTable<ReactionResult> kReactionResultTable{"ReactionResult", kReactionResultNames};
constexpr const engine::EnumTable<ReactionResult>& EnumTableOf(ReactionResult) { return kReactionResultTable; }

/// A behaviour that changes the board by itself after a move or a match pass (ice spreading,
/// the soda level rising). Plain objects, made afresh for each session.
class Reaction {
public:
    virtual ~Reaction() = default;

    /// Lower runs first.
    virtual int GetPriority() const = 0;
    /// Whatever it yields is waited on by the caller; the last `ReactionResult` it yields is its
    /// answer (`Complete` when it yields none).
    virtual engine::Routine React() = 0;
    virtual ReactionType GetReactionType() const = 0;
    /// Whether it takes part in the running session.
    virtual bool IsSuitable() const { return true; }

    /// One instance of every reaction class, without those that do not suit the session, in
    /// priority order; equal priorities keep the classes' registry order.
    static std::vector<std::unique_ptr<Reaction>> GetReactions();
};
