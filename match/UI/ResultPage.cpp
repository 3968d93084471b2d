/*
 * Sorts a result page's buttons by mode on each enable and sends the level's outcome to the story
 * on request. The story button is recognised by its object's name, so renaming that object breaks
 * the sorting.
 */
#include "match/UI/ResultPage.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "core/Assistants/Project.h"
#include "core/Assistants/StoryLink.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(ResultPage) {
    type.Field("won", &ResultPage::won);
    type.Method("ToRestaurant", &ResultPage::ToRestaurant);
}

void ResultPage::OnEnable() {
    const bool story = StoryLink::IsStoryActive();
    engine::Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i) {
        engine::GameObject& child = own.GetChild(i).gameObject();
        // The button shows when both sides agree: story mode and the story button, or neither.
        // Children without a button keep their state.
        if (child.GetComponent<engine::Button>())
            child.SetActive(story == (child.GetName() == kStoryControl));
    }
}

void ResultPage::ToRestaurant() {
    // A level of -1 tells the story that there was no session.
    const int level = SessionInfo::current ? SessionInfo::current->level() : -1;
    const int reward = won ? (Project::main ? Project::main->levelReward : Project::kDefaultLevelReward) : 0;
    StoryLink::ReturnToStory(level, won, reward);
}
