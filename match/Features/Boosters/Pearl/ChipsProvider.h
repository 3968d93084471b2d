#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/IntRange.h"
#include "match/Rules/IReactionProvider.h"

#include <memory>
#include <string>
#include <vector>

class IChip;

/// Adds chips to the board every few moves for the rest of the level (the pearl booster's
/// lasting part). Kept by the session among its reactions, owned there through a `shared_ptr`:
/// its routines hold it weakly and end when it is gone.
class ChipsProvider : public IReactionProvider, public std::enable_shared_from_this<ChipsProvider> {
public:
    using IntRange = Tavrik::GameCore::IntRange;

    static constexpr const char* kMovesAttribute = "moves";
    static constexpr const char* kPeriodAttribute = "period";
    static constexpr const char* kCountAttribute = "count";
    static constexpr const char* kTemplatesAttribute = "templates";
    static constexpr float kSpacing = 0.1f; // seconds between two chips of a delivery
    static constexpr int kDelivery = 2;     // chips of a delivery due by the period

    /// Stores the ranges and the templates and draws `moves` from `movesPeriod` with the shared
    /// seeded generator.
    ChipsProvider(IntRange movesPeriod, IntRange chipsCount, std::vector<engine::Ref<IChip>> chipTemplates);

    int moves = 0;        // reaction cycles left until the next delivery
    IntRange movesPeriod; // cycles between deliveries, both ends included
    IntRange chipsCount;  // chips of a delivery asked for with a negative count
    std::vector<engine::Ref<IChip>> chipTemplates;

    /// One reaction cycle: `moves` - 1; at 0 it is drawn again and two chips are added.
    engine::Routine GetReactorLogic() override;
    /// `count` chips (drawn from `chipsCount` when negative), each a random template put into a
    /// random fitting cell by the board builder, 0.1 s apart.
    engine::Routine AddChips(int count);

    /// "moves", "period", "count" and "templates" (the template names joined by ",").
    void Serialize(pugi::xml_node& xml) const override;
    /// Reads the four attributes; a missing or bad one, or an unknown template name, logs and
    /// changes nothing.
    bool Deserizalie(const pugi::xml_node& xml) override;
    /// A provider read from `xml`; null (logged) when it cannot be read.
    static std::shared_ptr<ChipsProvider> Read(const pugi::xml_node& xml);

    /// The template names joined by ",".
    std::string TemplateNames() const;

private:
    ChipsProvider() = default; // for `Read`: draws nothing
    static engine::Routine Reaction(std::weak_ptr<ChipsProvider> self);
    static engine::Routine Deliver(std::weak_ptr<ChipsProvider> self, int count);
};
