/*
 * Checks how a label replaces placeholders such as {m} with words taken from the running session,
 * the selected level, the loaded profile and the application. The fixture's helper builds a label
 * from a template and a list of masks, where a mask ties a placeholder to the key of a word. Tests
 * then change a source and read the text again, either after ItemCounter::RefreshAll() or after
 * enough simulated time for the label's own periodic update. Session and profile are shared static
 * state, so they have to be in place before a label is made.
 */
#include "match/UI/VexaLabel.h"

#include "engine/platform/Application.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"

#include "board/LevelDesign.h"
#include "match/UI/ItemCounter.h"
#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VexaLabelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeContent();
    }

    // A label showing `text` with `masks`, enabled once set up.
    VexaLabel& Make(const std::string& text, std::vector<VexaLabel::Mask> masks) {
        engine::GameObject& object = engine::GameObject::Create("Label");
        // Inactive while it is being built, so the label is not enabled before its text and masks
        // are set; the SetActive(true) below starts it with both in place.
        object.SetActive(false);
        object.AddComponent<engine::Text>();
        VexaLabel& label = object.AddComponent<VexaLabel>();
        label.text = text;
        label.masks = std::move(masks);
        object.SetActive(true);
        return label;
    }
};

TEST_F(VexaLabelTest, WordsFillThePlaceholdersFromSessionLevelProfileAndApplication) {
    engine::Application::SetProductInfo({"Bistro", "1.4.2", "Tavrik Games", "com.tavrik.bistro"});
    auto level = Level({});
    level->number = 7;
    level->movesCount = 25;
    level->thirdStarScore = 900;
    LevelDesign::selected = level;
    SessionInfo& session = Start(level);
    session.AddScorePoint(120);
    User().Item(ItemID::life, 3);
    // The level number matches level->number above, which is how BestScore finds 450. User() calls
    // the fixture's accessor, while User::LevelStatistic names the class, because lookup before ::
    // ignores functions.
    User().UpdateLevelStatistic(7, [](User::LevelStatistic& s) { s.bestScore = 450; });

    // {m} appears twice to show that a mask replaces each occurrence, and the pairs {l}/{L} and
    // {t}/{T} show that placeholders are case-sensitive. {T} becomes "..." as long as the true
    // time is unknown.
    const VexaLabel& label = Make("Moves {m} / {m}, level {l}, {s} of {t}, best {b}, lives {L} in {T}, {p} {v} by {c}",
                                  {{"m", "CurrentMoves", false},
                                   {"l", "CurrentLevel", false},
                                   {"s", "CurrentScore", false},
                                   {"t", "ThirdStarScore", false},
                                   {"b", "BestScore", false},
                                   {"L", "LifesCount", false},
                                   {"T", "LifeTimer", false},
                                   {"p", "ProductName", false},
                                   {"v", "ProductVersion", false},
                                   {"c", "ProductCompany", false}});
    EXPECT_EQ(label.GetText(),
              "Moves 25 / 25, level 7, 120 of 900, best 450, lives 3 in ..., Bistro 1.4.2 by Tavrik Games");

    // The words follow their sources on the next refresh.
    session.BurnMove();
    ItemCounter::RefreshAll();
    EXPECT_EQ(label.GetText().substr(0, 13), "Moves 24 / 24");
}

TEST_F(VexaLabelTest, WordsWithoutTheirSourceAreEmptyAndUnknownWordsAreNotAvailable) {
    CurrentUser::SetMain(nullptr);
    // With no profile and no session started, four known words turn into empty text.
    // ExtraLifesCount still yields 0, and a key that names no word yields {N/A}.
    const VexaLabel& label = Make("[{m}][{l}][{b}][{L}][{x}][{e}]", {{"m", "CurrentMoves", false},
                                                                     {"l", "CurrentLevel", false},
                                                                     {"b", "BestScore", false},
                                                                     {"L", "LifesCount", false},
                                                                     {"x", "NoSuchWord", false},
                                                                     {"e", "ExtraLifesCount", false}});
    EXPECT_EQ(label.GetText(), "[][][][][{N/A}][0]");
}

TEST_F(VexaLabelTest, ItemWords) {
    User().Item(ItemID::coin, 320);
    User().Item(ItemID::Raindbow, 2);
    // Failures come in two kinds. A key with a word on both sides of the colon but an unknown
    // prefix or item name gives {WrongKey}, as "gem:coin" and the wrongly cased "item:Coin" do. A
    // key without that shape gives {N/A}, as "item:" and "item:10" do. Matching starts at the
    // first character, so a leading space fails, while a further ":x" is ignored.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"item:coin", "320"},        {"item:Raindbow", "2"},     {"item:coinage", "{WrongKey}"},
        {"item:Coin", "{WrongKey}"}, {"gem:coin", "{WrongKey}"}, {"coin", "{N/A}"},
        {"item:", "{N/A}"},          {"item:10", "{N/A}"},       {"", "{N/A}"},
        {" item:coin", "{N/A}"},     {"item:coin:x", "320"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VexaLabel::GetItemWord(c.key), c.shown);
    }

    // As a mask: the placeholder is the item word itself, and follows the count.
    const VexaLabel& label = Make("{item:coin} coins", {{"item:coin", "", true}});
    EXPECT_EQ(label.GetText(), "320 coins");
    User().Item(ItemID::coin, 20);
    ItemCounter::RefreshAll();
    EXPECT_EQ(label.GetText(), "20 coins");
}

TEST_F(VexaLabelTest, PeriodicUpdateAndDestroyedLabels) {
    Start(Level({}));
    VexaLabel& label = Make("{m}", {{"m", "CurrentMoves", false}});
    label.update = true;
    label.delay = 0.5f;
    SessionInfo::current->BurnMove();
    // 0.2 s is short of the 0.5 s delay, so the label still shows the 30 moves from before the
    // burn; the next 0.4 s brings the total to 0.6 s and the text to 29.
    RunFor(0.2f);
    EXPECT_EQ(label.GetText(), "30");
    RunFor(0.4f);
    EXPECT_EQ(label.GetText(), "29");

    // A destroyed label's refresh is never called again, even on a target that outlives it.
    engine::Text& outside = Label("Outside");
    label.label = &outside;
    label.UpdateLabel();
    // An assertion, because the last check proves nothing unless the label has really written to
    // the outside text.
    ASSERT_EQ(outside.text(), "29");
    engine::Destroy(label.gameObject());
    // One frame lets the destruction take effect before the refresh. The session then stands at 28
    // moves, so a refresh still registered for the label would change the outside text from 29.
    RunFrames(1);
    SessionInfo::current->BurnMove();
    ItemCounter::RefreshAll();
    EXPECT_EQ(outside.text(), "29");
}

} // namespace
