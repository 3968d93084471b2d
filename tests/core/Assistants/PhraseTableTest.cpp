/*
 * Feeds XML text straight to PhraseTable::Parse, so no file is read, and compares either the
 * returned table or the start of the message of the error it throws. The path passed in serves as
 * the label that error messages begin with.
 */
#include "core/Assistants/PhraseTable.h"

#include "engine/base/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PhraseTableTest, TakesTheFirstTwoAttributesOfEachPhraseChildOfTheRoot) {
    // Each element below tests one rule: attributes are taken by position and not by name, a
    // comment or another tag is skipped, a nested phrase is not reached, and entities are decoded
    // in the text.
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<phrases>
  <phrase key="rateit/yes" text="Rate now"/>
  <phrase text="by position" key="names do not count"/>
  <phrase a="three" b="attributes" c="the third is ignored"/>
  <note key="not a phrase" text="ignored"/>
  <!-- <phrase key="comment" text="ignored"/> -->
  <group><phrase key="nested" text="only children of the root count"/></group>
  <phrase key="rateit/yes" text="Rate it now"/>
  <phrase key="empty" text=""/>
  <phrase key="escaped" text="&lt;b&gt;caf&#233; &amp; bar&lt;/b&gt;"/>
</phrases>)";
    // Eleven pieces of input leave five entries. The character reference 233 becomes the two UTF-8
    // bytes c3 a9.
    const PhraseTable::Phrases expected = {
        {"rateit/yes", "Rate it now"}, // a later phrase with the same key replaces the earlier one
        {"by position", "names do not count"},   {"three", "attributes"}, {"empty", ""},
        {"escaped", "<b>caf\xc3\xa9 & bar</b>"},
    };
    EXPECT_EQ(PhraseTable::Parse(text, "Languages/English.xml"), expected);
    EXPECT_TRUE(PhraseTable::Parse("<phrases/>", "Languages/English.xml").empty());
}

TEST(PhraseTableTest, BadFilesNameTheFileAndWhere) {
    struct Case {
        const char* text;
        const char* what; // the start of what()
    };
    // Positions are line:column counted from 1. The first text has 14 characters, so 1:15 is just
    // past its end; in the last, the root tag fills columns 1 to 9 and the name after the next
    // bracket is at 11.
    const Case cases[] = {
        {"not xml at all", "Languages/German.xml:1:15: "},
        {"<phrases>\n  <phrase key=\"a\" text=\"b\">\n</phrases>", "Languages/German.xml:3:"},
        {"<phrases/>\n<phrases/>", "Languages/German.xml:2:2: a second root element"},
        // Elements are placed at their name.
        {"<phrases>\n  <phrase key=\"a\" text=\"b\"/>\n  <phrase key=\"only a key\"/>\n</phrases>",
         "Languages/German.xml:3:4: a phrase needs two attributes, the key and its text, and this one has one"},
        {"<phrases><phrase/></phrases>", "Languages/German.xml:1:11: a phrase needs two attributes, the key and its "
                                         "text, and this one has none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            PhraseTable::Parse(c.text, "Languages/German.xml");
            ADD_FAILURE() << "no error";
        } catch (const engine::XmlError& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(std::string(e.what()).rfind(c.what, 0), 0u) << e.what();
        }
    }
}

} // namespace
