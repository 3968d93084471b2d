/*
 * Builds a row of booster buttons that matches the session in progress. Enabling the panel
 * discards the old children, asks Offered for the templates of its kind and makes one copy of the
 * scene's button for each. Offered collects the templates, orders them and drops those that
 * Validate refuses, so a change of rule or goals shows only after the panel is enabled again. The
 * tap-or-chain test stands apart and looks only at the session passed to it.
 */
#include "match/Features/Boosters/BoosterPanel.h"

#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Image.h"

#include "board/Items/IGoalExclusive.h"
#include "board/Items/ILevelRuleExclusive.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Boosters/BoosterButton.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"
#include "match/Features/Boosters/ISingleUseBooster.h"
#include "match/Features/MatchChain/MatchChainRule.h"
#include "match/Features/MatchClick/MatchClickRule.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <algorithm>

ENGINE_REGISTER(BoosterPanel) { type.Field("button", &BoosterPanel::button).Field("panelType", &BoosterPanel::type); }

void BoosterPanel::OnEnable() {
    engine::Transform& own = transform();
    // Hidden at once as well: a destroyed button lives on until the frame's destruction point,
    // and its copy of the same name must be the only one a press can reach.
    for (int i = own.childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = own.GetChild(i).gameObject();
        child.SetActive(false);
        engine::Destroy(child);
    }
    const BoosterButton* source = button.Get();
    // Tested after the clearing, so a panel without a button template ends up empty rather than
    // keeping old buttons.
    if (!source)
        return;
    for (IBooster* booster : Offered(type)) {
        BoosterButton& copy = engine::Instantiate(*source, own);
        copy.gameObject().SetName("Booster_" + kItemIDTable.ToString(booster->itemID));
        copy.SetTemplate(booster);
        if (engine::Image* image = copy.icon.Get())
            image->SetSprite(booster->icon);
        copy.transform().ResetLocal();
        if (engine::Image* own_image = copy.gameObject().GetComponent<engine::Image>())
            own_image->SetNativeSize();
    }
}

std::vector<BoosterButton*> BoosterPanel::Buttons() const {
    std::vector<BoosterButton*> list;
    const engine::Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i) {
        engine::GameObject& child = own.GetChild(i).gameObject();
        // Destruction is deferred, so just after a rebuild the old buttons are still children
        // beside the new ones and must be left out.
        if (child.IsDestroying())
            continue;
        if (BoosterButton* found = child.GetComponent<BoosterButton>())
            list.push_back(found);
    }
    return list;
}

bool BoosterPanel::Validate(const IBooster& boosterTemplate) {
    const SessionInfo* session = SessionInfo::current.get();
    // The two restrictions are independent: a booster with both must pass both, and one with
    // neither is accepted even without a session.
    if (const auto* exclusive = dynamic_cast<const ILevelRuleExclusive*>(&boosterTemplate)) {
        if (!session || !session->rule || !exclusive->IsCompatibleWith(*session))
            return false;
    }
    const auto* goalExclusive = dynamic_cast<const IGoalExclusive*>(&boosterTemplate);
    if (!goalExclusive)
        return true;
    if (!session)
        return false;
    // One compatible goal is enough. Empty goal references are skipped, and a session with no
    // goals refuses the booster.
    for (const engine::Ref<ILevelGoal>& goal : session->goals)
        if (const ILevelGoal* g = goal.Get(); g && goalExclusive->IsCompatibleWithGoal(*g))
            return true;
    return false;
}

std::vector<IBooster*> BoosterPanel::Offered(Type type) {
    std::vector<IBooster*> list;
    if (type == Type::SingleUse)
        for (ISingleUseBooster* booster : Content::GetTemplateList<ISingleUseBooster>())
            list.push_back(booster);
    else
        for (IMultipleUseBooster* booster : Content::GetTemplateList<IMultipleUseBooster>())
            list.push_back(booster);
    // The order follows the numeric value of the item: templates with items 7, 3 and 7 come out as
    // 3, then the two 7s as they were listed.
    std::stable_sort(list.begin(), list.end(), [](const IBooster* a, const IBooster* b) {
        return static_cast<int>(a->itemID) < static_cast<int>(b->itemID);
    });
    std::erase_if(list, [](const IBooster* booster) { return !Validate(*booster); });
    return list;
}

bool BoosterPanel::IsTapOrChainRule(const BoardSession& session) {
    const auto* match = dynamic_cast<const SessionInfo*>(&session);
    // A session of another class leaves the rule null, and a dynamic_cast of a null pointer gives
    // null, so the answer is then false.
    const LevelRule* rule = match ? match->rule.Get() : nullptr;
    return dynamic_cast<const MatchClickRule*>(rule) != nullptr || dynamic_cast<const MatchChainRule*>(rule) != nullptr;
}
