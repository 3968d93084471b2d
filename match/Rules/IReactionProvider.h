#pragma once

#include "engine/runtime/Routine.h"

namespace pugi {
class xml_node;
} // namespace pugi

/// A source of an extra reaction added to a session during play (the pearl booster): each call
/// gives a fresh step routine that yields `ReactionResult`s like a board reaction.
class IReactionProvider {
public:
    virtual ~IReactionProvider() = default;
    virtual engine::Routine GetReactorLogic() = 0;
    /// Writes the provider's state as attributes of `xml`, for a saved session. A provider
    /// without state writes nothing.
    virtual void Serialize(pugi::xml_node& /*xml*/) const {}
    /// Reads that state back; false (with a log line naming what is wrong) leaves it unchanged.
    /// A provider without state reads nothing.
    virtual bool Deserizalie(const pugi::xml_node& /*xml*/) { return true; }
};
