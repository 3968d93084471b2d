/*
 * Exercises a store of slot parameters that is looked up by coordinate, first in memory and then
 * through XML. The first test runs on one object from start to end, so each block relies on the
 * list left by the block before it and the blocks cannot be reordered freely. The second writes a
 * small object, compares the exact text, and reads that text into an object that already holds an
 * entry.
 */
#include "board/LevelExtensionInfo.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

using Tavrik::GameCore::int2;

namespace {

std::shared_ptr<SlotExtension> At(int x, int y, float v) {
    auto entry = std::make_shared<SlotExtension>(int2(x, y));
    entry->Item("v").Float = v;
    return entry;
}

TEST(LevelExtensionInfoTest, LookupKeepsTheFirstEntryOfACoordinate) {
    LevelExtensionInfo info;
    // Two entries share (1, 1), with v 1 and v 5. The expected values below depend on this order,
    // because the earlier one has to win.
    info.slotParameters = {At(1, 1, 1.0f), At(2, 2, 0.0f), At(1, 1, 5.0f)};

    EXPECT_EQ(info.Item(int2(1, 1), false)->Item("v").Float, 1.0f);
    EXPECT_EQ(info.GetSlot(int2(1, 1)), info.slotParameters[0]);
    EXPECT_EQ(info.Item(int2(3, 3), false), nullptr);
    EXPECT_EQ(info.slotParameters.size(), 3u) << "a plain lookup adds nothing";

    const auto created = info.Item(int2(3, 3), true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->coord, int2(3, 3));
    EXPECT_EQ(info.slotParameters.back(), created);
    // A second request with creation allowed has to return the same object, so a created entry
    // must reach the lookup as well as the list.
    EXPECT_EQ(info.Item(int2(3, 3), true), created);

    // The lookup was built on first use: an entry pushed straight into the list shows after Refresh.
    info.slotParameters.push_back(At(9, 9, 1.0f));
    EXPECT_EQ(info.Item(int2(9, 9), false), nullptr);
    info.Refresh();
    EXPECT_NE(info.Item(int2(9, 9), false), nullptr);

    // Entries 0 and 2 both have x 1, so the search must run in list order to give entry 0.
    EXPECT_EQ(info.FindSlot([](const SlotExtension& e) { return e.coord.x == 1; }), info.slotParameters[0]);
    EXPECT_TRUE(info.ContainsSlot([](const SlotExtension& e) { return e.coord.y == 2; }));
    info.SetItem(int2(2, 2), nullptr);
    EXPECT_EQ(info.GetSlot(int2(2, 2)), nullptr);
    const auto replacement = At(1, 1, 7.0f);
    // The replacement takes over the list position of the first (1, 1) entry instead of being
    // appended.
    info.SetItem(int2(1, 1), replacement);
    EXPECT_EQ(info.slotParameters[0], replacement);
    EXPECT_EQ(info.Item(int2(1, 1), false), replacement);
    info.ClearSlots();
    EXPECT_TRUE(info.slotParameters.empty());
    EXPECT_EQ(info.Item(int2(1, 1), false), nullptr);
}

TEST(LevelExtensionInfoTest, SavedSessionFormNestsTheEntriesInInfo) {
    LevelExtensionInfo info;
    info.slotParameters = {At(0, 1, 1.0f)};
    info.LevelItem("actions").Text = "<say />";
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("extension");
    info.Serialize(element);
    // The compact layout puts no whitespace between elements, which lets the whole text be
    // compared as one string.
    const std::string text = engine::Xml::ToText(document, engine::Xml::Layout::Compact);
    EXPECT_EQ(text, R"~(<extension><info><slot coord="(0, 1)"><param name="v" value="1" coord="(0, 0)" color="100" )~"
                    R"~(ingredientId="0"/></slot><level name="actions" value="0" coord="(0, 0)" color="100" )~"
                    R"~(ingredientId="0">&lt;say /&gt;</level></info></extension>)~");

    LevelExtensionInfo read;
    // This stale entry at (5, 5) would make the size 2 if reading appended to the list.
    read.slotParameters = {At(5, 5, 0.0f)};
    pugi::xml_document parsed;
    engine::Xml::Parse(parsed, text, "session.xml");
    read.Deserialize(parsed.document_element(), LevelXmlReader(text, "session.xml"));
    ASSERT_EQ(read.slotParameters.size(), 1u) << "the entries are replaced";
    EXPECT_EQ(read.Item(int2(0, 1), false)->Item("v").Float, 1.0f);
    EXPECT_EQ(read.LevelItem("actions").Text, "<say />");
}

} // namespace
