/*
 * Checks how a level parameter turns its float into other types and how it travels through XML
 * attributes. The conversion tests set the float directly, while the text tests build a
 * one-element document, read it into a parameter, write that parameter to a new element and
 * inspect the result. Two helpers supply the element text and the reading step, so a case needs to
 * give just the attribute it is about.
 */
#include "board/LevelParameter.h"

#include "engine/base/Xml.h"

#include "board/LevelXmlReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The parser and the reader are given the same text and file name, so both describe one document.
// The root element is taken as the parameter whatever its name.
std::shared_ptr<LevelParameter> ReadParameter(const std::string& text) {
    pugi::xml_document document;
    engine::Xml::Parse(document, text, "param.xml");
    return LevelParameter::Deserialize(document.document_element(), LevelXmlReader(text, "param.xml"));
}

// Both arguments are pasted in without escaping, so a caller must pass text that is already valid
// inside a quoted attribute.
std::string Attributes(const std::string& value, const std::string& ingredient = "0") {
    return R"~(<param name="x" value=")~" + value + R"~(" coord="(0, 0)" color="0" ingredientId=")~" + ingredient +
           R"~(" />)~";
}

TEST(LevelParameterTest, IntRoundsHalvesToEvenAndSaturates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Values beyond 32 bits,
    // infinity included, stop at the nearest limit, and NaN gives 0. A plain cast would be
    // undefined for those last inputs.
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {{2.5f, 2},
                 {3.5f, 4},
                 {-2.5f, -2},
                 {2.4f, 2},
                 {2.6f, 3},
                 {1e10f, std::numeric_limits<std::int32_t>::max()},
                 {-1e10f, std::numeric_limits<std::int32_t>::min()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
                 {nan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        LevelParameter parameter("x");
        parameter.Float = c.value;
        EXPECT_EQ(parameter.Int(), c.expected);
    }
}

TEST(LevelParameterTest, BoolIsExactlyOne) {
    // There is no tolerance and no "non-zero is true" rule: 0.99999 and 1.5 are both false.
    const struct {
        float value;
        bool expected;
    } cases[] = {{1.0f, true}, {1.5f, false}, {0.0f, false}, {0.99999f, false}, {-1.0f, false}};
    for (const auto& c : cases) {
        LevelParameter parameter("x");
        parameter.Float = c.value;
        EXPECT_EQ(parameter.Bool(), c.expected) << c.value;
    }
    LevelParameter flag("x");
    flag.SetBool(true);
    EXPECT_EQ(flag.Float, 1.0f);
    flag.SetBool(false);
    EXPECT_EQ(flag.Float, 0.0f);
}

TEST(LevelParameterTest, ValueTextRoundTripsWithAPoint) {
    // The third column is the normal form: "2.50" loses its trailing zero, " 7 " loses its blanks,
    // and 1e20 gains a capital E and a plus sign.
    const struct {
        const char* text;
        float value;
        const char* written;
    } cases[] = {{"1", 1.0f, "1"},           {"0.5", 0.5f, "0.5"},     {"2.50", 2.5f, "2.5"},
                 {"-0.25", -0.25f, "-0.25"}, {"1e20", 1e20f, "1E+20"}, {" 7 ", 7.0f, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parameter = ReadParameter(Attributes(c.text));
        EXPECT_EQ(parameter->Float, c.value);
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("param");
        parameter->Serialize(element);
        EXPECT_STREQ(element.attribute("value").value(), c.written);
        // Reading the written element again proves that the normal form is itself accepted, which
        // matters for "1E+20".
        EXPECT_EQ(ReadParameter(engine::Xml::ToText(element))->Float, c.value);
    }
}

TEST(LevelParameterTest, IngredientIsANumberOrAnEnumeratorName) {
    // A name and a number can lead to the same value: "DartSingle" and "3700" both give Dart. The
    // number 7 is kept by value through the cast.
    const struct {
        const char* text;
        IngredientId expected;
    } cases[] = {{"3700", IngredientId::Dart}, {"DartSingle", IngredientId::Dart},  {"Balloon", IngredientId::Balloon},
                 {"25", IngredientId::Teacup}, {"7", static_cast<IngredientId>(7)}, {"None", IngredientId::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parameter = ReadParameter(Attributes("0", c.text));
        EXPECT_EQ(parameter->ItemIngredientId, c.expected);
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("param");
        parameter->Serialize(element);
        // pugixml's as_int gives 0 for text that is not a number, so writing "DartSingle" instead
        // of 3700 would fail here.
        EXPECT_EQ(element.attribute("ingredientId").as_int(), static_cast<int>(c.expected)) << "written as a number";
    }
}

} // namespace
