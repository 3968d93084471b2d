/*
 * Checks which boosters a panel offers, in what order and under which names, and which
 * localization keys boosters ask for. Small boosters with an empty Logic stand for the kinds:
 * single use, multiple use, bound to a rule and bound to a goal. Each test registers them as
 * templates and then questions the panel, the boosters or the assistant. No rule is run here:
 * making a session current is enough for its rule and goals to be examined.
 */
#include "match/Features/Boosters/BoosterPanel.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/Text.h"

#include "board/Items/IGoalExclusive.h"
#include "board/Items/ILevelRuleExclusive.h"
#include "match/Features/Boosters/BoosterButton.h"
#include "match/Features/Boosters/BoosterFixture.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"
#include "match/Features/Boosters/ISingleUseBooster.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/LevelGoals/CollectionGoal.h"

namespace {

// Has neither exclusivity interface, so it is expected to be valid with or without a session.
class Plain : public ISingleUseBooster {
    ENGINE_OBJECT(Plain, ISingleUseBooster)

public:
    engine::Routine Logic() override { co_return; }
};
ENGINE_REGISTER(Plain) {}

class Pick : public IMultipleUseBooster {
    ENGINE_OBJECT(Pick, IMultipleUseBooster)

public:
    engine::Routine Logic() override { co_return; }
};
ENGINE_REGISTER(Pick) {}

// Offered only under the swap rule when `swapRule` is set, and under no rule otherwise.
class RuleBound : public ISingleUseBooster, public ILevelRuleExclusive {
    ENGINE_OBJECT(RuleBound, ISingleUseBooster)

public:
    bool swapRule = true;
    engine::Routine Logic() override { co_return; }
    // The rule can be reached only through SessionInfo, so another kind of session, a missing rule
    // or a different rule all give false. With `swapRule` off the answer is false before the
    // session is looked at.
    bool IsCompatibleWith(const BoardSession& session) const override {
        const auto* info = dynamic_cast<const SessionInfo*>(&session);
        return swapRule && info && dynamic_cast<const MatchThreeSwapRule*>(info->rule.Get()) != nullptr;
    }
};
ENGINE_REGISTER(RuleBound) {}

// Offered only with a collection goal when `collection` is set, and with no goal otherwise.
class GoalBound : public ISingleUseBooster, public IGoalExclusive {
    ENGINE_OBJECT(GoalBound, ISingleUseBooster)

public:
    bool collection = true;
    engine::Routine Logic() override { co_return; }
    // Only the goal's type decides; how much is left to collect plays no part.
    bool IsCompatibleWithGoal(const engine::Component& goal) const override {
        return collection && dynamic_cast<const CollectionGoal*>(&goal) != nullptr;
    }
};
ENGINE_REGISTER(GoalBound) {}

using BoosterPanelTest = BoosterTest;

TEST_F(BoosterPanelTest, ValidateFollowsTheRuleAndTheGoalsOfTheCurrentSession) {
    RuleBound& swapOnly = Template<RuleBound>("SwapOnly", ItemID::paint);
    RuleBound& noRule = Template<RuleBound>("NoRule", ItemID::pearl);
    noRule.swapRule = false;
    GoalBound& collecting = Template<GoalBound>("Collecting", ItemID::extramoves);
    GoalBound& noGoal = Template<GoalBound>("NoGoal", ItemID::surprise);
    noGoal.collection = false;
    Plain& plain = Template<Plain>("Plain", ItemID::spin);

    struct Case {
        const IBooster* booster;
        bool withoutSession;
        bool withSession;
    };
    // The bound boosters are refused while no session is current, even those whose flag is on. The
    // two with the flag off stay refused afterwards too, which shows that a session alone does not
    // let a booster through.
    const Case cases[] = {
        {&plain, true, true},       {&swapOnly, false, true}, {&noRule, false, false},
        {&collecting, false, true}, {&noGoal, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoosterPanel::Validate(*c.booster), c.withoutSession) << c.booster->gameObject().GetName();
    // Set between the two loops, so the same templates are judged first without and then with a
    // session.
    SessionInfo::SetCurrent(std::make_shared<SessionInfo>(*level));
    for (const Case& c : cases)
        EXPECT_EQ(BoosterPanel::Validate(*c.booster), c.withSession) << c.booster->gameObject().GetName();
}

TEST_F(BoosterPanelTest, PanelsListTheirKindSortedByItemAndNamedAfterTheItem) {
    // The pick boosters are registered as Swap, glove, firework but expected as glove, firework,
    // Swap, so the order must come from sorting and not from registration.
    Template<Pick>("SwapPick", ItemID::Swap);
    Template<Pick>("GlovePick", ItemID::glove);
    Template<Plain>("MovesPlain", ItemID::extramoves);
    Template<Pick>("FireworkPick", ItemID::firework);
    // Of the right kind for the single-use panel but not compatible with the session, so it must
    // be missing from that list.
    Template<RuleBound>("NoRule", ItemID::paint).swapRule = false;
    Template<Plain>("SpinPlain", ItemID::spin);
    SessionInfo::SetCurrent(std::make_shared<SessionInfo>(*level));
    CurrentUser::main()->Item(ItemID::firework, 4);

    auto names = [](const BoosterPanel& panel) {
        std::vector<std::string> list;
        for (BoosterButton* button : panel.Buttons())
            list.push_back(button->gameObject().GetName());
        return list;
    };
    auto make = [](BoosterPanel::Type type) -> BoosterPanel& {
        engine::GameObject& object = engine::GameObject::Create("Panel");
        // The object is inactive while the component is added and set up, because enabling the
        // panel is what fills it. Otherwise it would build its list before `button` and `type` are
        // known.
        object.SetActive(false);
        auto& panel = object.AddComponent<BoosterPanel>();
        panel.button = engine::Prefabs::FindComponent<BoosterButton>("BoosterButton");
        panel.type = type;
        object.SetActive(true);
        return panel;
    };
    BoosterPanel& picks = make(BoosterPanel::Type::MultipleUse);
    BoosterPanel& plain = make(BoosterPanel::Type::SingleUse);
    EXPECT_EQ(names(picks), (std::vector<std::string>{"Booster_glove", "Booster_firework", "Booster_Swap"}));
    EXPECT_EQ(names(plain), (std::vector<std::string>{"Booster_extramoves", "Booster_spin"}));
    // Index 1 is the firework button in the sorted list, and the user was given 4 fireworks.
    EXPECT_EQ(picks.Buttons()[1]->counter->text(), "4");

    // Enabled again, the panel replaces its buttons instead of adding to them.
    picks.gameObject().SetActive(false);
    picks.gameObject().SetActive(true);
    EXPECT_EQ(names(picks).size(), 3u);
    // The list is checked at once but the child objects only after a frame, so that removals
    // carried out at the end of a frame are counted.
    RunFrames(1);
    EXPECT_EQ(picks.transform().childCount(), 3);
}

TEST_F(BoosterPanelTest, RequiredKeysAreTheFirstMessageAndForLocalizedBoostersTitleAndDescription) {
    Plain& plain = Template<Plain>("Plain", ItemID::Raindbow);
    Pick& localized = Template<Pick>("Localized", ItemID::DirectionalBombBooster);
    localized.localized = true;
    // The key holds the enumerator's name exactly as it is spelled, so renaming the enumerator
    // changes the key.
    EXPECT_EQ(plain.RequriedLocalizationKeys(), std::vector<std::string>{"booster/item/Raindbow/1message"});
    const std::vector<std::string> own{"booster/item/DirectionalBombBooster/1message",
                                       "booster/item/DirectionalBombBooster/title",
                                       "booster/item/DirectionalBombBooster/description"};
    EXPECT_EQ(localized.RequriedLocalizationKeys(), own);
    // The assistant joins the lists of the registered boosters in registration order: one key from
    // the first and three from the second make four.
    std::vector<std::string> all{"booster/item/Raindbow/1message"};
    all.insert(all.end(), own.begin(), own.end());
    EXPECT_EQ(BoosterAssistant::RequriedLocalizationKeys(), all);
}

} // namespace
