/*
 * Decides whether a star is reached and shows the result when the component is enabled. OnEnable
 * asks IsFilled once for its own star type and once for each of the three star objects; IsFilled
 * picks the score and the level, then compares against Threshold. Nothing here follows later score
 * changes, so the display stands until the next enable.
 */
#include "match/UI/ScoreStar.h"

#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/LevelDesign.h"
#include "profile/Profile/CurrentUser.h"

#include <memory>

ENGINE_REGISTER(ScoreStar) {
    type.Field("anim", &ScoreStar::anim)
        .Field("filled", &ScoreStar::filled)
        .Field("starType", &ScoreStar::starType)
        .Field("fromCurrentScore", &ScoreStar::fromCurrentScore)
        .Field("star1", &ScoreStar::star1)
        .Field("star2", &ScoreStar::star2)
        .Field("star3", &ScoreStar::star3);
}

void ScoreStar::OnEnable() {
    filled = IsFilled(starType, fromCurrentScore);
    // The entries hold references to the component's own fields, so the table must not outlive
    // this call.
    const struct {
        const engine::Ref<engine::GameObject>& object;
        StarType type;
    } stars[] = {{star1, StarType::First}, {star2, StarType::Second}, {star3, StarType::Third}};
    for (const auto& s : stars)
        if (engine::GameObject* go = s.object.Get())
            go->SetActive(IsFilled(s.type, fromCurrentScore));
    // The animation follows this component's own starType, not the three objects above.
    if (engine::Animation* a = anim.Get())
        a->SetEnabled(filled);
}

int ScoreStar::Threshold(const LevelDesign& level, StarType type) {
    switch (type) {
    case StarType::First:
        return level.firstStarScore;
    case StarType::Second:
        return level.secondStarScore;
    case StarType::Third:
        return level.thirdStarScore;
    case StarType::None:
        break;
    }
    // A threshold of 0 makes IsFilled true for None at any score from 0 up, provided the level
    // exists.
    return 0;
}

bool ScoreStar::IsFilled(StarType type, bool fromCurrentScore) {
    if (fromCurrentScore) {
        const std::shared_ptr<SessionInfo> session = SessionInfo::current;
        const std::shared_ptr<LevelDesign> level = session ? session->design() : nullptr;
        // Reaching the threshold exactly is enough: 5000 of 5000 fills the star, 4999 does not. A
        // non-null level implies a non-null session, so the session needs no test of its own.
        return level && session->GetScore() >= Threshold(*level, type);
    }
    const std::shared_ptr<LevelDesign> level = LevelDesign::selected;
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return level && user && user->GetScore(level->number) >= Threshold(*level, type);
}
