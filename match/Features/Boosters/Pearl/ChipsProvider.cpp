/*
 * Counts down reaction cycles and, when the count runs out, adds a short series of chips to the
 * board. `GetReactorLogic` drives the countdown and `AddChips` starts a series directly; both go
 * through `Deliver`. The object must be owned by a `shared_ptr` before either is called, since
 * `weak_from_this` is otherwise empty and the routines add nothing. The countdown and settings are
 * written as attributes and can be restored from them.
 */
#include "match/Features/Boosters/Pearl/ChipsProvider.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Xml.h"
#include "engine/runtime/GameObject.h"

#include "board/ItemColor.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/URandom.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kWho = "ChipsProvider: ";

// Turns both a missing attribute and an exception from the parser into a logged empty result, so
// callers have one failure case to check.
std::optional<Tavrik::GameCore::IntRange> ReadRange(const pugi::xml_node& xml, const char* name) {
    const std::optional<std::string_view> text = engine::Xml::Attribute(xml, name);
    if (!text) {
        engine::Log::Error(std::string(kWho) + "the attribute \"" + name + "\" is missing");
        return std::nullopt;
    }
    try {
        return Tavrik::GameCore::IntRange::Parse(*text);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(kWho) + "the attribute \"" + name + "\": " + error.what());
        return std::nullopt;
    }
}

} // namespace

// `moves` is declared before `movesPeriod` and so initialised first; it must draw from the
// parameter, not from the member.
ChipsProvider::ChipsProvider(IntRange period, IntRange count, std::vector<engine::Ref<IChip>> templates)
    : moves(URandom::main().Range(period)), movesPeriod(period), chipsCount(count),
      chipTemplates(std::move(templates)) {}

engine::Routine ChipsProvider::GetReactorLogic() { return Reaction(weak_from_this()); }

engine::Routine ChipsProvider::AddChips(int count) { return Deliver(weak_from_this(), count); }

engine::Routine ChipsProvider::Reaction(std::weak_ptr<ChipsProvider> self) {
    const std::shared_ptr<ChipsProvider> provider = self.lock();
    if (!provider)
        co_return;
    // With a period of 5 to 5 the count goes 5, 4, 3, 2, 1, 0, so the fifth call delivers.
    provider->moves -= 1;
    if (provider->moves > 0)
        co_return;
    // Drawn before the delivery is awaited, so `moves` already holds the next countdown while
    // chips are still being added.
    provider->moves = URandom::main().Range(provider->movesPeriod);
    engine::Routine delivery = Deliver(self, kDelivery);
    co_yield engine::Yield(std::move(delivery));
}

engine::Routine ChipsProvider::Deliver(std::weak_ptr<ChipsProvider> self, int count) {
    // If the provider has gone, a negative count stays negative and the loop below does not run.
    if (const std::shared_ptr<ChipsProvider> provider = self.lock(); provider && count < 0)
        count = URandom::main().Range(provider->chipsCount);
    for (int i = 0; i < count; ++i) {
        {
            // Locked afresh for each chip and released at the end of this block, so this routine
            // does not keep the provider alive during the wait.
            const std::shared_ptr<ChipsProvider> provider = self.lock();
            if (!provider || provider->chipTemplates.empty())
                co_return;
            const std::size_t pick =
                static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(provider->chipTemplates.size())));
            // A template that no longer exists is skipped, but its turn and its pause still count.
            if (const IChip* chip = provider->chipTemplates[pick].Get())
                FieldAssistant::Add(chip, static_cast<Slot*>(nullptr), ItemColor::Unknown);
        }
        co_yield engine::Yield(engine::WaitForSeconds(kSpacing));
    }
}

std::string ChipsProvider::TemplateNames() const {
    std::string names;
    for (const engine::Ref<IChip>& ref : chipTemplates) {
        if (!names.empty())
            names += ",";
        if (const IChip* chip = ref.Get())
            names += chip->gameObject().GetName();
    }
    return names;
}

void ChipsProvider::Serialize(pugi::xml_node& xml) const {
    xml.append_attribute(kMovesAttribute).set_value(std::to_string(moves).c_str());
    xml.append_attribute(kPeriodAttribute).set_value(movesPeriod.ToString().c_str());
    xml.append_attribute(kCountAttribute).set_value(chipsCount.ToString().c_str());
    xml.append_attribute(kTemplatesAttribute).set_value(TemplateNames().c_str());
}

// Everything is read into locals and assigned only at the end, so a failed read leaves the
// provider as it was.
bool ChipsProvider::Deserizalie(const pugi::xml_node& xml) {
    const std::optional<int> readMoves = engine::Xml::IntAttribute(xml, kMovesAttribute);
    if (!readMoves) {
        engine::Log::Error(std::string(kWho) + "the attribute \"" + kMovesAttribute + "\" is missing or not a number");
        return false;
    }
    // Both ranges are read before the check, so one pass logs the faults of both.
    const std::optional<IntRange> period = ReadRange(xml, kPeriodAttribute);
    const std::optional<IntRange> count = ReadRange(xml, kCountAttribute);
    if (!period || !count)
        return false;
    std::vector<engine::Ref<IChip>> templates;
    const std::string_view names = engine::Xml::Attribute(xml, kTemplatesAttribute).value_or("");
    std::size_t start = 0;
    // For "a,b" (size 3) the first pass takes "a" and moves `start` to 2; the second finds no
    // comma, takes "b" and sets `start` to 4, which ends the loop. An empty list gives no
    // templates.
    while (start <= names.size() && !names.empty()) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        const std::string_view name = names.substr(start, comma - start);
        IChip* chip = Content::GetTemplate<IChip>(name);
        if (!chip) {
            engine::Log::Error(std::string(kWho) + "the attribute \"" + kTemplatesAttribute +
                               "\" names no chip template \"" + std::string(name) + "\"");
            return false;
        }
        templates.emplace_back(*chip);
        start = comma + 1;
    }
    moves = *readMoves;
    movesPeriod = *period;
    chipsCount = *count;
    chipTemplates = std::move(templates);
    return true;
}

std::shared_ptr<ChipsProvider> ChipsProvider::Read(const pugi::xml_node& xml) {
    // `make_shared` cannot reach the private default constructor. That constructor draws no
    // `moves`, so restoring leaves the shared generator's sequence untouched.
    std::shared_ptr<ChipsProvider> provider(new ChipsProvider());
    if (!provider->Deserizalie(xml))
        return nullptr;
    return provider;
}
