/*
 * Feeds small XML texts to Xml and compares what comes back: positions, error messages, attribute
 * values, joined text and written markup. A pugi::xml_document holds the parsed tree, and Xml's
 * functions read from it or write it out. Xml::Parse reports a failure by throwing XmlError, while
 * Xml::TryParse logs it and returns false. Positions in messages are counted from 1 and come from
 * the source text, so the text that was parsed has to be at hand when an error about a node is
 * built.
 */
#include "engine/base/Xml.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using engine::Xml;
using engine::XmlError;

namespace {

// Returns the message of the XmlError, or "parsed" when nothing was thrown, so a case that wrongly
// succeeds fails with a readable difference.
std::string ParseError(std::string_view text, std::string_view file = "Levels/level_00000001.xml") {
    pugi::xml_document document;
    try {
        Xml::Parse(document, text, file);
    } catch (const XmlError& e) {
        return e.what();
    }
    return "parsed";
}

TEST(XmlTest, PositionsCountLinesAndCharacters) {
    struct Case {
        const char* what;
        std::string_view text;
        std::ptrdiff_t offset;
        int line;
        int column;
    };
    // Offsets are bytes but columns are characters. In the multi-byte case offset 8 is 3 ASCII
    // bytes, a 2-byte and a 3-byte character, so 5 characters come before it and the column is 6.
    // A byte order mark takes 3 bytes and no column: offset 5 there is column 3. Offsets outside
    // the text are clamped, so 99 in "ab" gives the end, column 3.
    const Case cases[] = {
        {"start", "<a/>", 0, 1, 1},
        {"same line", "<a b='1'/>", 3, 1, 4},
        {"after LF", "<a>\n  <b/>", 6, 2, 3},
        {"after CRLF", "<a>\r\n  <b/>", 7, 2, 3},
        {"on the CR of CRLF", "<a>\r\n", 3, 1, 4},
        {"after a lone CR", "<a>\r<b/>", 4, 2, 1},
        {"after several lines", "\n\n\nx", 3, 4, 1},
        {"multi-byte characters", "<a>\xc3\xa9\xe2\x82\xac<b", 8, 1, 6},
        {"byte order mark", "\xEF\xBB\xBF<a></b>", 5, 1, 3},
        {"end of text", "<a>\n", 4, 2, 1},
        {"past the end", "ab", 99, 1, 3},
        {"negative", "ab", -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto at = Xml::PositionAt(c.text, c.offset);
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.column, c.column);
    }
}

TEST(XmlTest, ErrorsNameTheFileLineAndColumn) {
    struct Case {
        std::string_view text;
        const char* message;
    };
    // A mismatched end tag and a second root are reported at the name, after "</" or "<". In the
    // attribute case the tab counts as one column, so the unclosed value starts at column 11.
    const Case cases[] = {
        {"<Level>\n  <Slot x=\"1\">\n  </Level>", "Levels/level_00000001.xml:3:5: Start-end tags mismatch"},
        {"<Level>\r\n\t<Slot x=\"1></Slot>\r\n</Level>",
         "Levels/level_00000001.xml:2:11: Error parsing element attribute"},
        {"", "Levels/level_00000001.xml:1:1: No document element found"},
        {"<Level/>\n<Level/>", "Levels/level_00000001.xml:2:2: a second root element <Level> after <Level>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ParseError(c.text), c.message);
    }
}

TEST(XmlTest, TryParseLogsTheError) {
    engine::LogRecorder log;
    pugi::xml_document document;
    EXPECT_FALSE(Xml::TryParse(document, "<a>", "profile"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, engine::LogType::Error);
    // rfind with start 0 matches only at the beginning of the line, so this is a prefix test. The
    // column and the parser's wording are left open.
    EXPECT_EQ(log.Lines()[0].text.rfind("profile:1:", 0), 0u) << log.Lines()[0].text;
    EXPECT_TRUE(Xml::TryParse(document, "<a/>", "profile"));
}

TEST(XmlTest, ContentErrorsPointAtTheNode) {
    const std::string_view text = "<Level>\n  <Slot x=\"1\"/>\n  <Slot x=\"one\"/>\n</Level>";
    pugi::xml_document document;
    Xml::Parse(document, text, "level.xml");
    const pugi::xml_node bad = document.child("Level").last_child();
    EXPECT_STREQ(Xml::ErrorAt(text, "level.xml", bad, "x is not a number").what(), "level.xml:3:4: x is not a number");
}

TEST(XmlTest, TypedAttributesIgnoreTheLocale) {
    pugi::xml_document document;
    Xml::Parse(document,
               "<a i=' 42 ' neg='-7' big='2147483648' frac='3.5' f='0.5' e='-1e3' comma='0,5' junk='x' empty=''/>",
               "a.xml");
    const pugi::xml_node a = document.child("a");
    struct Case {
        const char* name;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    // 2147483648 is one more than the largest 32-bit int, so it gives no int, yet as a power of
    // two it is exact as a float. "0,5" must give nothing: stopping at the comma would yield 0,
    // and a locale with a decimal comma would yield 0.5.
    const Case cases[] = {
        {"i", 42, 42.0f},
        {"neg", -7, -7.0f},
        {"big", std::nullopt, 2147483648.0f},
        {"frac", std::nullopt, 3.5f},
        {"f", std::nullopt, 0.5f},
        {"e", std::nullopt, -1000.0f},
        {"comma", std::nullopt, std::nullopt},
        {"junk", std::nullopt, std::nullopt},
        {"empty", std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Xml::IntAttribute(a, c.name), c.asInt);
        EXPECT_EQ(Xml::FloatAttribute(a, c.name), c.asFloat);
    }
    // An attribute that is present but empty differs from a missing one, which the typed readers
    // above cannot show because both give nullopt.
    EXPECT_EQ(Xml::Attribute(a, "empty"), std::optional<std::string_view>(""));
    EXPECT_FALSE(Xml::Attribute(a, "missing").has_value());
}

TEST(XmlTest, TextJoinsCharacterDataAndCdata) {
    pugi::xml_document document;
    Xml::Parse(document, "<p>one &amp; <![CDATA[<two>]]><b>skipped</b> three</p>", "p.xml");
    // Only the element's own character data and CDATA are joined, in document order; the text
    // inside <b> is left out, but the blank after it stays.
    EXPECT_EQ(Xml::Text(document.child("p")), "one & <two> three");
    EXPECT_EQ(Xml::Text(document.child("p").child("b")), "skipped");
    EXPECT_EQ(Xml::Text(document.child("missing")), "");
}

TEST(XmlTest, WrittenTextReadsBackTheSameDocument) {
    pugi::xml_document document;
    pugi::xml_node user = document.append_child("user");
    // The line break and the tab are the hard part: left raw in an attribute, a parser turns them
    // into blanks. They have to be written as &#10; and &#09; to survive the way back.
    const char* awkward = "quote \" apostrophe ' <tag> & amp\nnew line\ttab";
    user.append_attribute("name") = awkward;
    pugi::xml_node item = user.append_child("item");
    item.append_attribute("id") = 12;
    user.append_child("note").append_child(pugi::node_pcdata).set_value("a < b ]]> c");

    EXPECT_EQ(Xml::ToText(user, Xml::Layout::Compact),
              "<user name=\"quote &quot; apostrophe ' &lt;tag> &amp; amp&#10;new line&#09;tab\"><item id=\"12\"/>"
              "<note>a &lt; b ]]&gt; c</note></user>");
    EXPECT_EQ(Xml::ToText(document.child("user").child("item")), "<item id=\"12\" />\n");

    for (const auto layout : {Xml::Layout::Compact, Xml::Layout::Indented}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const std::string text = Xml::ToText(document, layout);
        pugi::xml_document back;
        Xml::Parse(back, text, "written.xml");
        EXPECT_STREQ(back.child("user").attribute("name").value(), awkward);
        EXPECT_EQ(Xml::Text(back.child("user").child("note")), "a < b ]]> c");
        // Writing the reparsed document must give the same text again, so no layout adds or loses
        // anything on a second pass.
        EXPECT_EQ(Xml::ToText(back, layout), text);
    }
}

} // namespace
