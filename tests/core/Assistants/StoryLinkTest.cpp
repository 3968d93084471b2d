/*
 * Checks that StoryLink passes a level result on only while a pair of installed functions exists
 * and the first of them reports the story as active; otherwise the return is refused.
 */
#include "core/Assistants/StoryLink.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

TEST(StoryLinkTest, WithNothingInstalledTheStoryIsNotActiveAndAReturnIsRefused) {
    engine::LogRecorder log;
    EXPECT_FALSE(StoryLink::IsStoryActive());
    EXPECT_FALSE(StoryLink::ReturnToStory(3, true, 50));
    EXPECT_TRUE(log.Contains("StoryLink: no story is active to return level 3 to."));
}

TEST(StoryLinkTest, AnInstalledStoryReceivesTheResultOnlyWhileActive) {
    engine::LogRecorder log;
    bool active = false;
    int gotLevel = 0, gotReward = 0;
    bool gotWon = false;
    // Both functions capture locals by reference, so changing active below is seen at the next
    // call without installing again.
    StoryLink::Install({[&active] { return active; },
                        [&](int level, bool won, int reward) {
                            gotLevel = level;
                            gotWon = won;
                            gotReward = reward;
                        }});
    EXPECT_FALSE(StoryLink::ReturnToStory(4, true, 10));
    active = true;
    EXPECT_TRUE(StoryLink::IsStoryActive());
    EXPECT_TRUE(StoryLink::ReturnToStory(7, true, 120));
    EXPECT_EQ(gotLevel, 7);
    EXPECT_TRUE(gotWon);
    EXPECT_EQ(gotReward, 120);
    // active is still true here, so the false answer proves the functions were dropped. Dropping
    // them also keeps references to these locals from outliving the test.
    StoryLink::Reset();
    EXPECT_FALSE(StoryLink::IsStoryActive());
}
