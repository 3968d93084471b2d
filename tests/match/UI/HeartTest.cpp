/*
 * Builds a row of five hearts and compares the alpha each one leaves on its Image after a frame.
 * That alpha comes from the life and slot counts in the profile and from the progress of the
 * pending life, which the lives task tracks only once TrueTime knows the time. The tests therefore
 * set the item counts first, then the time if they need it, and run a frame before reading the
 * row.
 */
#include "match/UI/Heart.h"

#include "engine/base/Ticks.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include "match/UI/VexaLabel.h"
#include "match/UI/WidgetFixture.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Timing/TrueTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class HeartTest : public WidgetTest {
protected:
    // Five hearts numbered 0 to 4, drawn half transparent in red until their first frame.
    std::vector<engine::Image*> MakeRow() {
        std::vector<engine::Image*> images;
        for (int n = 0; n < 5; ++n) {
            engine::GameObject& object = engine::GameObject::Create("Heart" + std::to_string(n));
            // Inactive while the number and colour are set, so that the heart never wakes with its
            // default values.
            object.SetActive(false);
            engine::Image& image = object.AddComponent<engine::Image>();
            image.SetColor({1.0f, 1.0f, 1.0f, 0.5f});
            Heart& heart = object.AddComponent<Heart>();
            heart.number = n;
            heart.color = {1.0f, 0.2f, 0.2f, 0.5f};
            object.SetActive(true);
            images.push_back(&image);
        }
        return images;
    }
    // Keeps the order of the row, so an index into the result is also the heart's number.
    static std::vector<float> Alphas(const std::vector<engine::Image*>& images) {
        std::vector<float> alphas;
        for (const engine::Image* image : images)
            alphas.push_back(image->color().a);
        return alphas;
    }
};

TEST_F(HeartTest, ThreeOfFiveWithTheNextLifeAtFortyPercent) {
    User().Item(ItemID::life, 3);
    User().Item(ItemID::lifeslot, 5);
    const engine::DateTime now(kWallStart, engine::DateTimeKind::Utc);
    TrueTime::SetTime(now); // starts the lives task: one life pending from now
    CurrentUser::LifeSystemTask& lives = *User().lifeSystem;
    ASSERT_FALSE(lives.IsFull());
    // Six tenths of the cooldown remain, so four tenths have passed: hearts 0 to 2 are owned and
    // opaque, heart 3 shows 0.4, and heart 4 shows nothing.
    lives.nextLifeTime = now + engine::TimeSpan(lives.cooldownTime.Ticks() / 10 * 6);

    const std::vector<engine::Image*> row = MakeRow();
    // Read before any frame runs, so activation alone must have replaced the image's white with
    // the heart's colour.
    EXPECT_EQ(row[0]->color().r, 1.0f); // its own colour, opaque
    EXPECT_EQ(row[0]->color().g, 0.2f);
    RunFrames(1);
    const std::vector<float> alphas = Alphas(row);
    const float expected[] = {1.0f, 1.0f, 1.0f, 0.4f, 0.0f};
    for (int n = 0; n < 5; ++n)
        EXPECT_NEAR(alphas[static_cast<std::size_t>(n)], expected[n], 1e-3f) << "heart " << n;
}

TEST_F(HeartTest, WithTheTimeUnknownNoLifeIsPendingAndEveryHeartIsOpaque) {
    User().Item(ItemID::life, 3);
    User().Item(ItemID::lifeslot, 5);
    const std::vector<engine::Image*> row = MakeRow();
    RunFrames(1);
    // This test never sets the time; that is why the task reports full although only 3 of 5 slots
    // are filled.
    ASSERT_FALSE(TrueTime::IsKnown());
    EXPECT_TRUE(User().lifeSystem->IsFull());
    EXPECT_EQ(Alphas(row), std::vector<float>(5, 1.0f));
    EXPECT_EQ(VexaLabel::GetWord("LifeTimer"), "...");

    // After a lost level there are 10 lives, still all opaque.
    User().lifeSystem->BurnLife();
    RunFrames(1);
    EXPECT_EQ(User().Item(ItemID::life), 10);
    EXPECT_EQ(Alphas(row), std::vector<float>(5, 1.0f));

    // Without a profile the hearts keep their look.
    CurrentUser::SetMain(nullptr);
    // The hearts wrote 1.0 until now, so a surviving 0.25 shows that the frame did not touch the
    // image.
    row[2]->SetColor({1.0f, 1.0f, 1.0f, 0.25f});
    RunFrames(1);
    EXPECT_EQ(row[2]->color().a, 0.25f);
}

} // namespace
