/*
 * Checks how UIQuery finds objects by name or path suffix, reports their centres and dumps the
 * active buttons and texts. The fixture stacks two panels on one canvas, and every button it makes
 * appends its name to `pressed`, so a test can see which press arrived. Rects are placed from the
 * bottom-left while query results count y from the top, so a centre has to be flipped before it is
 * used as pointer input.
 */
#include "engine/ui/UIQuery.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "tests/engine/UIFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace engine;

namespace {

class UIQueryTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas();
        // `y` counts up from the bottom edge, so Shop fills the lower half of the 1080x1920 canvas
        // and Settings the upper half.
        shop = &MakeRect(*canvas, "Shop", 0, 0, 1080, 960);
        settings = &MakeRect(*canvas, "Settings", 0, 960, 1080, 960);
        // Both panels hold a "Close", so the bare name is ambiguous and only a longer path tells
        // them apart.
        shopClose = &MakeButton(*shop, "Close", 100, 100, 300, 200, "Close shop");
        MakeButton(*settings, "Close", 100, 100, 300, 200, "Close settings");
        buy = &MakeButton(*shop, "Buy", 500, 100, 300, 200, "Buy <color=red>now</color>");
    }

    Button& MakeButton(RectTransform& parent, const std::string& name, float x, float y, float w, float h,
                       const std::string& label) {
        Image& image = MakeImage(parent, name, x, y, w, h);
        Button& b = image.gameObject().AddComponent<Button>();
        // `name` is captured by value because the parameter is a reference that may be gone by the
        // time the button is pressed.
        b.onClick.Add([this, name] { pressed.push_back(name); });
        Text& text = MakeStretched(image, "Label").gameObject().AddComponent<Text>();
        text.SetText(label);
        // The label covers its button; were it a raycast target, it and not the button would be
        // the top object there.
        text.raycastTarget = false;
        return b;
    }

    // Keeps the order of the query, so comparisons against a list check the order as well.
    static std::vector<std::string> Paths(const std::vector<UIClickable>& found) {
        std::vector<std::string> out;
        for (const UIClickable& c : found)
            out.push_back(c.path);
        return out;
    }

    // What the driver's `click NAME` does: the one candidate's centre, down in one frame, up in the next.
    void DriverClick(const std::string& name) {
        const std::vector<UIClickable> found = UIQuery::FindClickable(name);
        // A failed ASSERT returns from this helper only; the calling test goes on without a click.
        ASSERT_EQ(found.size(), 1u) << name;
        const Vector2 topLeft = found[0].center;
        // Flips y back for the pointer: a centre at 1720 from the top becomes 1920 - 1720 = 200
        // from the bottom.
        Click({topLeft.x, static_cast<float>(Screen::height()) - topLeft.y});
    }

    Canvas* canvas = nullptr;
    RectTransform* shop = nullptr;
    RectTransform* settings = nullptr;
    Button* shopClose = nullptr;
    Button* buy = nullptr;
    std::vector<std::string> pressed;
};

} // namespace

TEST_F(UIQueryTest, FindsClickablesByNameOrPath) {
    struct Case {
        const char* query;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"Close", {"Canvas/Shop/Close", "Canvas/Settings/Close"}},
        {"Shop/Close", {"Canvas/Shop/Close"}},
        {"Canvas/Settings/Close", {"Canvas/Settings/Close"}},
        {"hop/Close", {}}, // a path suffix starts at a '/'
        {"Label", {}},     // texts are not clickable
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Paths(UIQuery::FindClickable(c.query)), c.paths);
    }

    // One Close is shut off by its own flag, the other by its inactive parent. FindClickable drops
    // both, while FindMatching still returns them with the state that ruled them out.
    shopClose->SetInteractable(false);
    settings->gameObject().SetActive(false);
    EXPECT_TRUE(UIQuery::FindClickable("Close").empty());
    const auto all = UIQuery::FindMatching("Close");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].active);
    EXPECT_FALSE(all[0].interactable);
    EXPECT_FALSE(all[1].active);

    GameObject& toggleGo = MakeImage(*shop, "Sound", 0, 500, 100, 100).gameObject();
    toggleGo.AddComponent<Toggle>();
    EXPECT_EQ(Paths(UIQuery::FindClickable("Sound")), std::vector<std::string>{"Canvas/Shop/Sound"});
}

// The centre is given in script pixels (top-left origin); pressing there through the event
// system clicks the button unless something in front takes the press.
TEST_F(UIQueryTest, DriverClickGoesThroughTheEventSystem) {
    const auto found = UIQuery::FindClickable("Buy");
    ASSERT_EQ(found.size(), 1u);
    // Buy starts at (500, 100) and measures 300x200, so its centre is 500 + 150 = 650 across and
    // 100 + 100 = 200 up.
    EXPECT_NEAR(found[0].center.x, 650.0f, 1e-3f);
    EXPECT_NEAR(found[0].center.y, 1920.0f - 200.0f, 1e-3f);
    EXPECT_EQ(UIQuery::TopObjectAt(found[0].center), &buy->gameObject());

    DriverClick("Buy");
    DriverClick("Shop/Close");
    EXPECT_EQ(pressed, (std::vector<std::string>{"Buy", "Close"}));

    Image& overlay = MakeImage(*canvas, "Overlay", 0, 0, 1080, 1920);
    EXPECT_EQ(UIQuery::TopObjectAt(found[0].center), &overlay.gameObject());
    // The covered button is still found as the single candidate; only the press itself is lost to
    // the overlay.
    DriverClick("Buy");
    EXPECT_EQ(pressed.size(), 2u) << "the overlay in front takes the press";
}

TEST_F(UIQueryTest, DumpListsActiveButtonsAndTexts) {
    settings->gameObject().SetActive(false);
    buy->SetInteractable(false);
    RunFrames(1);
    const nlohmann::json dump = nlohmann::json::parse(UIQuery::DumpUi());

    // A button that is not interactable stays in the dump, while everything under the inactive
    // Settings is left out.
    ASSERT_EQ(dump["buttons"].size(), 2u);
    const nlohmann::json& close = dump["buttons"][0];
    EXPECT_EQ(close["name"], "Close");
    EXPECT_EQ(close["path"], "Canvas/Shop/Close");
    EXPECT_EQ(close["interactable"], true);
    EXPECT_EQ(close["text"], "Close shop");
    EXPECT_NEAR(close["x"].get<float>(), 250.0f, 1e-3f);
    EXPECT_NEAR(close["y"].get<float>(), 1720.0f, 1e-3f);
    EXPECT_EQ(dump["buttons"][1]["interactable"], false);
    EXPECT_EQ(dump["buttons"][1]["text"], "Buy now") << "the plain text of the label";

    std::vector<std::string> texts;
    for (const auto& t : dump["texts"])
        texts.push_back(t["path"].get<std::string>() + "=" + t["text"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"Canvas/Shop/Close/Label=Close shop", "Canvas/Shop/Buy/Label=Buy now"}));
}
