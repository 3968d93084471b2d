/*
 * Checks a table that lists chosen subclasses and creates them by name. An entry takes its name
 * from the class or from the string given to Of; the table keeps the listed order, and Find,
 * IndexOf and Create look entries up by that name. Create returns a new object for a concrete
 * class and null for an abstract or unknown one.
 */
#include "engine/runtime/SubclassTable.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/TypeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using engine::SubclassTable;

namespace {

struct Reaction {
    // Virtual because the created objects are owned and deleted through pointers to this base.
    virtual ~Reaction() = default;
    virtual std::string Kind() const = 0;
};
struct IceReaction : Reaction {
    std::string Kind() const override { return "ice"; }
};
struct LavaReaction : Reaction {
    std::string Kind() const override { return "lava"; }
};
struct HalfReaction : Reaction {}; // abstract: listed, never made

// A registered engine type names itself.
class SpinAction : public engine::Behaviour {
    ENGINE_OBJECT(SpinAction, engine::Behaviour)
};

ENGINE_REGISTER(SpinAction) {}

using Reactions = SubclassTable<Reaction>;

TEST(SubclassTableTest, KeepsTheGamesOrderAndFindsByClassName) {
    const Reactions table{Reactions::Of<LavaReaction>(), Reactions::Of<IceReaction>("Ice"),
                          Reactions::Of<HalfReaction>()};
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Entries()[0].name, "LavaReaction") << "a plain class is named without its namespaces";
    EXPECT_EQ(table.Entries()[1].name, "Ice");
    EXPECT_EQ(table.IndexOf("HalfReaction"), 2);
    // A given name replaces the class name, so the class listed as "Ice" can't be found as
    // "IceReaction".
    EXPECT_EQ(table.IndexOf("IceReaction"), -1);
    EXPECT_EQ(table.Create("Ice")->Kind(), "ice");
    EXPECT_EQ(table.Create("HalfReaction"), nullptr);
    EXPECT_EQ(table.Create("Nope"), nullptr);
    EXPECT_EQ(table.Find("lavareaction"), nullptr) << "names match exactly";

    const auto all = table.CreateAll();
    // Three entries give two objects, as the abstract one is skipped. Positions here match the
    // entry indexes only because it is listed last.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Kind(), "lava");
    EXPECT_EQ(all[1]->Kind(), "ice");
}

TEST(SubclassTableTest, RegisteredTypesCarryTheirRecord) {
    const SubclassTable<engine::Behaviour> actions{SubclassTable<engine::Behaviour>::Of<SpinAction>()};
    const auto* entry = actions.Find("SpinAction");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, &SpinAction::StaticType());
    EXPECT_NE(dynamic_cast<SpinAction*>(actions.Create("SpinAction").get()), nullptr);
}

TEST(SubclassTableTest, ANameListedTwiceIsAMistake) {
    // The extra parentheses keep the comma between the entries from splitting the macro's
    // arguments.
    EXPECT_THROW((Reactions{Reactions::Of<IceReaction>("X"), Reactions::Of<LavaReaction>("X")}), std::logic_error);
}

} // namespace
