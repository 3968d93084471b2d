/*
 * Builds the gravity strategies once, on first use, and answers lookups by name from that one
 * list. `registry` walks the `Strategies` table and keeps instances and class names at equal
 * indexes; `GetName` reads both, `Find` compares the shortened names, and `GetOrDefault` falls
 * back to `defaultPhysic`. The registry owns what these methods hand out, so callers must not
 * delete it.
 */
#include "board/Items/IChipPhysic.h"

#include "engine/runtime/SubclassTable.h"

#include "board/Items/ContentMarkers.h"
#include "board/Items/RealisticChipPhysic.h"
#include "board/Items/Slot.h"
#include "board/Items/StraightChipPhysic.h"

namespace {

// Every gravity strategy, in the game's order.
const engine::SubclassTable<IChipPhysic>& Strategies() {
    static const engine::SubclassTable<IChipPhysic> table{
        engine::SubclassTable<IChipPhysic>::Of<StraightChipPhysic>(),
        engine::SubclassTable<IChipPhysic>::Of<RealisticChipPhysic>(),
    };
    return table;
}

} // namespace

const IChipPhysic::Registry& IChipPhysic::registry() {
    static const Registry instances = [] {
        Registry r;
        for (const auto& entry : Strategies().Entries()) {
            // An entry without a factory is skipped before either push, which keeps `names`
            // aligned with `instances`.
            if (!entry.create)
                continue;
            r.instances.push_back(entry.create());
            r.names.push_back(entry.name);
        }
        return r;
    }();
    return instances;
}

const std::vector<std::unique_ptr<IChipPhysic>>& IChipPhysic::All() { return registry().instances; }

std::string IChipPhysic::GetName(const IChipPhysic& physic) {
    const Registry& r = registry();
    for (std::size_t i = 0; i < r.instances.size(); ++i) {
        const IChipPhysic& instance = *r.instances[i];
        // The same object or the same dynamic type matches, so a separately made instance of a
        // listed class gets its name too.
        if (&instance != &physic && typeid(instance) != typeid(physic))
            continue;
        std::string name = r.names[i];
        static const std::string suffix = "ChipPhysic";
        // "StraightChipPhysic" has 18 characters and the suffix 10, leaving "Straight"; a name
        // without the suffix is returned whole.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
        return name;
    }
    return {};
}

IChipPhysic* IChipPhysic::Find(const std::string& name) {
    for (const auto& physic : All())
        if (GetName(*physic) == name)
            return physic.get();
    return nullptr;
}

IChipPhysic& IChipPhysic::GetOrDefault(const std::string& name) {
    IChipPhysic* found = Find(name);
    return found ? *found : defaultPhysic();
}

IChipPhysic& IChipPhysic::defaultPhysic() {
    for (const auto& physic : All())
        if (dynamic_cast<const IDefault*>(physic.get()))
            return *physic;
    // `front()` is undefined on an empty list, so the table must keep at least one entry that can
    // be created.
    return *All().front();
}

bool IChipPhysic::IsAvailableForFalling(const Slot* slot) {
    return slot && !slot->chip() && !slot->block() && !slot->Honey();
}
