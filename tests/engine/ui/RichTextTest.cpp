/*
 * Checks the rich text parser from markup to spans, with no canvas or frame. Parse flattens the
 * spans into strings through Describe, so a table row compares a whole span list at once, while
 * the base style and escaping tests read span fields directly. PlainText shows which tags were
 * accepted: those vanish from its result and refused ones stay.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A span as one line of text: text or [sprite], then the style that differs from plain.
std::string Describe(const RichTextSpan& s) {
    // Channels are floats from 0 to 1; adding 0.5 before the cast rounds to the nearest byte, so
    // 127.99 prints as 128 and not 127.
    std::ostringstream out;
    if (s.IsSprite())
        out << "[" << s.sprite << "]";
    else
        out << "'" << s.text << "'";
    if (s.color)
        out << " #" << static_cast<int>(s.color->r * 255.0f + 0.5f) << ","
            << static_cast<int>(s.color->g * 255.0f + 0.5f) << "," << static_cast<int>(s.color->b * 255.0f + 0.5f)
            << "," << static_cast<int>(s.color->a * 255.0f + 0.5f);
    if (s.bold)
        out << " b";
    if (s.italic)
        out << " i";
    // 40 is the base size Parse passes in below, so a span without a size tag prints no size;
    // change both together.
    if (s.size != 40.0f)
        out << " size " << s.size;
    return out.str();
}

std::vector<std::string> Parse(const std::string& text) {
    std::vector<std::string> out;
    for (const RichTextSpan& s : RichText::Parse(text, 40.0f))
        out.push_back(Describe(s));
    return out;
}

} // namespace

TEST(RichTextTest, TagsBecomeStyledSpans) {
    struct Case {
        const char* text;
        std::vector<std::string> spans;
    };
    // Sizes start from the base of 40: 60% gives 24 and +10 gives 50. The space between two size
    // tags is its own span because its style differs from both neighbours. Short hex doubles each
    // digit, so #f80 is 255, 136, 0.
    const Case cases[] = {
        {"plain", {"'plain'"}},
        {"a <b>bold</b> word", {"'a '", "'bold' b", "' word'"}},
        {"<color=red>AD</color> now", {"'AD' #255,0,0,255", "' now'"}},
        // Tags in any case, also closing in another case than they opened.
        {"Wait <color=red>ADs</Color>...", {"'Wait '", "'ADs' #255,0,0,255", "'...'"}},
        {"<B>x</b><COLOR=Green>y</color>", {"'x' b", "'y' #0,128,0,255"}},
        {"<color=#FF8000>o</color><color=#00FF0080>g</color><color=\"#0000ff\">b</color>",
         {"'o' #255,128,0,255", "'g' #0,255,0,128", "'b' #0,0,255,255"}},
        {"<color=#f80>short</color>", {"'short' #255,136,0,255"}},
        {"<size=50>big</size> <size=60%>small</size> <size=+10>more</size>",
         {"'big' size 50", "' '", "'small' size 24", "' '", "'more' size 50"}},
        {"<i>it <b>both</b></i>", {"'it ' i", "'both' b i"}},
        // Nesting is per kind: </color> ends the inner colour and the outer one comes back.
        {"<color=red>r<color=blue>b</color>r</color>", {"'r' #255,0,0,255", "'b' #0,0,255,255", "'r' #255,0,0,255"}},
        {"100<sprite name=Gem>", {"'100'", "[Gem]"}},
        {"100<sprite name=\"Gem\"> coins", {"'100'", "[Gem]", "' coins'"}},
        {"<sprite name=\"Coin\"/>", {"[Coin]"}},
        {"one<br>two", {"'one\ntwo'"}},
        // A tag left open runs to the end.
        {"<b>open", {"'open' b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.spans);
    }
}

// Unknown, malformed and unmatched tags are shown as the text they are.
TEST(RichTextTest, BrokenTagsAreShownAsText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A closing tag whose opening was refused stays as text too, as in the nocolour case. With a
    // doubled bracket the first is plain text, yet the bold tag behind it still works.
    const Case cases[] = {
        {"a <blink>b</blink>", "a <blink>b</blink>"},
        {"x < y and y > z", "x < y and y > z"},
        {"<color=nocolour>t</color>", "<color=nocolour>t</color>"},
        {"<color=#12345>t", "<color=#12345>t"},
        {"<size=-50>t", "<size=-50>t"},
        {"<size=abc>t", "<size=abc>t"},
        {"no open</b> tag", "no open</b> tag"},
        {"<b x>t", "<b x>t"},
        {"<sprite=3>", "<sprite=3>"},
        {"<sprite name=\"Gem>", "<sprite name=\"Gem>"},
        {"<<b>x</b>", "<x"},
        {"<>", "<>"},
        {"trailing <", "trailing <"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RichText::PlainText(c.text), c.shown);
    }
    // A size that overflows to infinity is no size.
    const auto spans = RichText::Parse("<size=1e38em>t", 36.0f);
    // 1e38 fits a float, but times the base of 36 it is 3.6e39, past the float maximum of about
    // 3.4e38.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<size=1e38em>t");
    EXPECT_EQ(spans[0].size, 36.0f);
}

TEST(RichTextTest, PlainTextDropsTagsAndSprites) {
    // Placeholders in braces and line breaks pass through untouched.
    EXPECT_EQ(RichText::PlainText("{0}\n<size=60%>+{1}</size>"), "{0}\n+{1}");
    EXPECT_EQ(RichText::PlainText("<color=red><size=50>Advertisement</size></color>"), "Advertisement");
    EXPECT_EQ(RichText::PlainText("5<sprite name=\"Gem\">"), "5");
}

TEST(RichTextTest, BaseStyleAppliesToEverySpan) {
    // The last two arguments are the base bold and italic; the i tag adds italic to the bold.
    const auto spans = RichText::Parse("a<i>b</i>", 20.0f, true, false);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[0].bold && spans[1].bold);
    EXPECT_FALSE(spans[0].italic);
    EXPECT_TRUE(spans[1].italic);
    EXPECT_EQ(spans[1].size, 20.0f);
}

TEST(RichTextTest, NoParseSpansAreLiteral) {
    // The closing b inside the literal part does not end the bold, so the text before and inside
    // joins into one span.
    EXPECT_EQ(Parse("<b>x<noparse></b><i>y</noparse></b>"), (std::vector<std::string>{"'x</b><i>y' b"}));
    EXPECT_EQ(Parse("a<NoParse><color=red>"), (std::vector<std::string>{"'a<color=red>'"})) << "left open: to the end";
}

TEST(RichTextTest, EscapedTextReadsAsTyped) {
    // Names a player may type: each must come back letter for letter, inside our bold markup too.
    const std::string typed[] = {"Ann", "</b>", "<color=red>Ann", "<b>x</b>", "a<noparse>b", "</noparse><i>",
                                 "<",   "<>"};
    for (const std::string& name : typed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RichText::PlainText(RichText::Escape(name)), name);
        const std::vector<RichTextSpan> spans = RichText::Parse("<B>" + RichText::Escape(name) + "</B>!", 40.0f);
        // Exactly two spans: the name stays in one piece even when it holds a closing noparse tag
        // itself.
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[0].text, name);
        EXPECT_TRUE(spans[0].bold);
        EXPECT_FALSE(spans[0].color.has_value());
        EXPECT_EQ(spans[1].text, "!");
        EXPECT_FALSE(spans[1].bold) << "the typed text cannot close or open our tags";
    }
    EXPECT_EQ(RichText::Escape("Ann"), "Ann");
}
