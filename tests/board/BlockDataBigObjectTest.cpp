/*
 * Checks how `BlockDataBigObject` reads and writes its comma-separated attributes. Each table row
 * is deserialized from a small XML element, compared with the expected lists, then serialized and
 * read back, so reading and writing must agree. A last object, filled in by hand, checks the
 * written text itself.
 */
#include "board/BlockDataBigObject.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

// `attributes` is pasted in as raw XML, so a case can also leave an attribute out altogether.
std::shared_ptr<BlockDataBigObject> ReadData(const std::string& attributes) {
    const std::string text = R"~(<BlockDataBigObject blockType="Shell" itemAmount="1" )~" + attributes + " />";
    pugi::xml_document document;
    engine::Xml::Parse(document, text, "data.xml");
    return BlockDataBigObject::Deserialize(document.document_element(), LevelXmlReader(text, "data.xml"));
}

// pugixml gives an empty string for a missing attribute, so this helper cannot tell a missing one
// from an empty one.
std::string Written(const BlockDataBigObject& data, const char* attribute) {
    pugi::xml_document document;
    data.Serialize(document, "BlockDataBigObject");
    return document.document_element().attribute(attribute).value();
}

// Empty parts are kept: "a,,b," gives four entries, the last one empty. A wholly empty or absent
// attribute gives no entries, not one empty string. Numbers may follow a space, as in "-1, 2".
TEST(BlockDataBigObjectTest, ListsSplitAtEveryComma) {
    const struct {
        const char* attributes;
        std::vector<std::int32_t> amounts;
        std::vector<std::string> drops;
    } cases[] = {
        {R"~(secondaryItemsAmount="5")~", {5}, {}},
        {R"~(secondaryItemsAmount="3,4" dropTypes="Pearl,Stone")~", {3, 4}, {"Pearl", "Stone"}},
        {R"~(secondaryItemsAmount="" dropTypes="")~", {}, {}},
        {"", {}, {}},
        {R"~(dropTypes="a,,b,")~", {}, {"a", "", "b", ""}},
        {R"~(secondaryItemsAmount="-1, 2")~", {-1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto data = ReadData(c.attributes);
        EXPECT_EQ(data->secondaryItemsAmount, c.amounts);
        EXPECT_EQ(data->dropTypes, c.drops);
        EXPECT_TRUE(data->obstacleTypes.empty());
        // The round trip compares lists rather than text, since spacing such as that in "-1, 2"
        // need not come back the same.
        const auto again = ReadData(std::string("secondaryItemsAmount=\"") + Written(*data, "secondaryItemsAmount") +
                                    "\" dropTypes=\"" + Written(*data, "dropTypes") + "\"");
        EXPECT_EQ(again->secondaryItemsAmount, c.amounts);
        EXPECT_EQ(again->dropTypes, c.drops);
    }
    BlockDataBigObject one;
    one.secondaryItemsAmount = {5};
    // A single entry is written without a trailing comma, which would otherwise matter because
    // splitting keeps empty parts.
    EXPECT_EQ(Written(one, "secondaryItemsAmount"), "5");
    EXPECT_EQ(Written(one, "blockType"), "None");
}

} // namespace
