/*
 * Feeds damaged and extreme level files to the level reader. Damaged files must raise an XML error
 * whose full message is compared, so a change of wording or of reported position breaks the table.
 * Files with numbers at the edge of 32 bits, or with negative sizes, must instead be read as
 * written and survive the calculations made from them.
 */
#include "engine/base/Xml.h"

#include "board/LevelDesign.h"
#include "board/LevelFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Tavrik::GameCore::int2;

namespace {

// Reads the file by its full path but hands the reader just the bare name, which is why the
// expected messages start with "empty.xml" and hold no folder. The file is opened outside the try
// block, so a file that cannot be opened ends the test with its own exception instead of being
// compared as a message.
std::string ErrorOf(const std::string& file) {
    const std::string text = LevelFiles::Read(LevelFiles::BrokenLevels() / file);
    try {
        LevelDesign::Read(text, file);
    } catch (const engine::XmlError& e) {
        return e.what();
    }
    // A file that is accepted by mistake shows up as this text in the failed comparison.
    return "no error";
}

TEST(LevelReadErrorsTest, BrokenFilesFailNamingFilePlaceAndElement) {
    // Each message starts with file, line and column. Numbers must be valid as a whole: "1a" is
    // refused though it starts with a digit, and "1,5" is refused because of the comma. The star3
    // value 4294967296 is 2 to the power 32, so keeping just its low 32 bits would silently give
    // 0.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"not_xml.xml", "not_xml.xml:2:1: No document element found"},
        {"empty.xml", "empty.xml:1:1: No document element found"},
        {"truncated.xml", "truncated.xml:2:13: Start-end tags mismatch"},
        {"missing_moves.xml", R"~(missing_moves.xml:1:2: <level> lacks the attribute "moves")~"},
        {"missing_slots.xml", R"~(missing_slots.xml:1:2: <level> lacks its element <slots>)~"},
        {"bad_number.xml", R"~(bad_number.xml:1:2: <level> has number="1a", which is not a 32-bit whole number)~"},
        {"overflow.xml", R"~(overflow.xml:1:2: <level> has star3="4294967296", which is not a 32-bit whole number)~"},
        {"bad_size.xml", R"~(bad_size.xml:1:2: <level> has size="9x9": Can't to parse "9x9" to int2 format. )~"
                         R"~(It must have next format: (int,int))~"},
        {"size_overflow.xml",
         R"~(size_overflow.xml:1:2: <level> has size="(9, 99999999999)", whose numbers do not fit 32 bits)~"},
        {"bad_flag.xml", R"~(bad_flag.xml:6:2: <slot> has spawn="yes", which is neither "true" nor "false")~"},
        {"bad_value.xml", R"~(bad_value.xml:2:14: <param> has value="1,5", which is not a number)~"},
        {"bad_ingredient.xml", R"~(bad_ingredient.xml:2:14: <param> has ingredientId="Cake", which is neither a )~"
                               R"~(32-bit whole number nor an IngredientId name)~"},
        {"missing_coord.xml", R"~(missing_coord.xml:2:14: <param> lacks the attribute "coord")~"},
        {"bad_content_type.xml",
         R"~(bad_content_type.xml:6:183: <c> has type="chip", which is not a 32-bit whole number)~"},
        {"bad_amounts.xml", R"~(bad_amounts.xml:8:43: <BlockDataBigObject> has secondaryItemsAmount="", which is )~"
                            R"~(not a 32-bit whole number)~"},
        {"missing_big_content.xml", R"~(missing_big_content.xml:8:14: <bigObject> lacks its element <c>)~"},
    };
    // The trace names the file, since all the cases share one comparison line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ErrorOf(c.file), c.error);
    }
}

TEST(LevelReadErrorsTest, SizesAndCellsAtTheLimitsReadAsWritten) {
    const auto huge = LevelDesign::Read(LevelFiles::Read(LevelFiles::BrokenLevels() / "huge_size.xml"), "huge");
    EXPECT_EQ(*huge->fieldSize, int2(INT_MAX, INT_MAX));
    EXPECT_EQ(huge->deepHeight, INT_MIN);
    // The height here is the deep height, INT_MIN, and not the INT_MAX of the field size. Both
    // extremes must pass through unchanged.
    EXPECT_EQ(huge->area().size, int2(INT_MAX, INT_MIN));

    const auto negative =
        LevelDesign::Read(LevelFiles::Read(LevelFiles::BrokenLevels() / "negative_size.xml"), "negative");
    EXPECT_EQ(negative->activeArea().size, int2(-5, 0));
    // A negative width must give an empty list of points; using -5 as an unsigned count would ask
    // for a huge one.
    EXPECT_TRUE(negative->activeArea().GetPoints().empty());

    const std::string limits = LevelFiles::Read(LevelFiles::BrokenLevels() / "cells_at_limits.xml");
    const auto level = LevelDesign::Read(limits, "limits");
    ASSERT_EQ(level->slots.size(), 1u);
    EXPECT_EQ(level->slots[0]->position, int2(INT_MAX, INT_MIN));
    // Writing and reading again must keep both limits, so INT_MIN needs its sign and all its
    // digits in the text.
    EXPECT_EQ(LevelDesign::Read(level->ToXml("level"), "again")->slots[0]->position, int2(INT_MAX, INT_MIN));
}

} // namespace
