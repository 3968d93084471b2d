/*
 * Turns the story data's rows for the current area into one character's idle routine. Start
 * filters and sorts the rows into CharacterRandoms; LateUpdate starts the IdelingLoop coroutine
 * when MayIdle holds, and IsBusyIdling keeps a second one from running beside it. The loop clears
 * that flag at each of its exits, so a later frame can start the routine over. CharacterWalkTo is
 * a separate routine that follows a walk through the controller's isWalkingGameLogic flag.
 */
#include "story/Characters/CharacterRandomWalks.h"

#include "engine/anim/Animator.h"
#include "engine/base/TextCase.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "story/Characters/CharacterController.h"
#include "story/Characters/SpecialAnimations.h"
#include "story/Characters/SpecialAnimationsDurations.h"
#include "story/Controller/GameFlowManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

ENGINE_REGISTER(CharacterRandomWalks) {}

namespace {} // namespace

std::string CharacterRandomWalks::CurrentArea() {
    // A quest index of 0 or less counts as 1, giving "Area_01"; 12 gives "Area_12". Two digits are
    // a minimum width, so 123 would give "Area_123".
    const int quest = std::max(1, GameFlowManager::GetCurrentQuestIndex());
    char text[32];
    std::snprintf(text, sizeof text, "Area_%02d", quest);
    return text;
}

std::string CharacterRandomWalks::RowName(const std::string& objectName) {
    constexpr std::string_view prefix = "RandomCustomer";
    // A name shorter than the prefix is compared at its own length and so comes out unequal;
    // "RandomCustomer3" becomes "RandomCustomer".
    return objectName.compare(0, prefix.size(), prefix) == 0 ? std::string(prefix) : objectName;
}

std::vector<ZLTData::CharacterRandom> CharacterRandomWalks::StepsOf(const std::vector<ZLTData::CharacterRandom>& rows,
                                                                    const std::string& area, const std::string& name) {
    std::vector<ZLTData::CharacterRandom> steps;
    // Only the speaker's name ignores letter case; the area has to match exactly.
    const std::string wanted = engine::LowerCase(name);
    for (const ZLTData::CharacterRandom& row : rows)
        if (row.Area == area && engine::LowerCase(row.SpeakerName) == wanted)
            steps.push_back(row);
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ZLTData::CharacterRandom& a, const ZLTData::CharacterRandom& b) { return a.Id < b.Id; });
    return steps;
}

void CharacterRandomWalks::Start() {
    const ZLTData::ZLT_Data* data = GameFlowManager::Data();
    // Without story data no steps are loaded here, and LateUpdate starts nothing with fewer than
    // two.
    if (!data)
        return;
    CharacterRandoms = StepsOf(data->CharacterRandoms, CurrentArea(), RowName(gameObject().GetName()));
}

bool CharacterRandomWalks::MayIdle() const {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    return flow && flow->GameIdelingForMe(gameObject().GetName());
}

void CharacterRandomWalks::LateUpdate() {
    if (!MayIdle() || IsBusyIdling)
        return;
    // The count includes rows that the loop passes over, so two rows may still give a single
    // animation.
    if (!characterController.IsValid() || !StartLocator.IsValid() || CharacterRandoms.size() < 2) {
        IsBusyIdling = false;
        return;
    }
    StartPositon = transform().position();
    // Set before the coroutine starts: were it set afterwards, a routine that ended at once would
    // leave the flag standing and block later ones.
    IsBusyIdling = true;
    StartCoroutine(IdelingLoop());
}

engine::Routine CharacterRandomWalks::IdelingLoop() {
    IdleStartTime = engine::Time::realtimeSinceStartup();
    // Permission is tested again every frame of the wait, so losing it ends the routine before the
    // first step.
    while (engine::Time::realtimeSinceStartup() - IdleStartTime < kStartWait) {
        if (!MayIdle()) {
            IsBusyIdling = false;
            co_return;
        }
        co_yield engine::Yield();
    }
    // A copy: the rows may be read again while the routine waits.
    const std::vector<ZLTData::CharacterRandom> steps = CharacterRandoms;
    for (const ZLTData::CharacterRandom& step : steps) {
        if (!MayIdle()) {
            IsBusyIdling = false;
            co_return;
        }
        // Skipped before the wait below, so such a row costs no time.
        if (step.WalkTarget.empty() || engine::LowerCase(step.WalkTarget) == "start")
            continue;
        co_yield engine::WaitForSeconds(kStepWait);
        // Fetched after the wait, because the character may have gone during those seconds.
        CharacterController* character = characterController.Get();
        const std::optional<SpecialAnimations> animation = FindSpecialAnimation(step.TargetRandomAnim);
        if (!character || !character->m_Animator.IsValid() || !animation)
            continue; // no animator, or a name that is no animation: passed over
        character->PlaySpecialAnimation(*animation);
        const float animationStart = engine::Time::realtimeSinceStartup();
        const float length = SpecialAnimationsDurations::GetDuration(step.TargetRandomAnim);
        // Ends at the duration or as soon as idling is no longer allowed, whichever comes first;
        // either way the reset below still runs.
        while (engine::Time::realtimeSinceStartup() - animationStart < length && MayIdle())
            co_yield engine::Yield();
        // Frames have passed since the animation began, so the earlier pointer may be stale and
        // the reference is asked again.
        if (CharacterController* c = characterController.Get())
            c->ResetSepecialAnimation();
    }
    IsBusyIdling = false;
}

engine::Routine CharacterRandomWalks::CharacterWalkTo(engine::Ref<engine::Transform> locator) {
    engine::Transform* place = locator.Get();
    CharacterController* character = characterController.Get();
    // Yields a single false, so a caller that reads the yielded value still gets an answer.
    if (!place || !character) {
        bool walking = false;
        co_yield engine::Yield(walking);
        co_return;
    }
    character->WalkToPoint(place, false);
    while (true) {
        // Asked anew each frame: a character that has gone counts as no longer walking, which ends
        // the loop. The false is yielded before the return, so the caller sees the end of the
        // walk.
        character = characterController.Get();
        bool walking = character && character->isWalkingGameLogic;
        co_yield engine::Yield(walking);
        if (!walking)
            co_return;
    }
}
