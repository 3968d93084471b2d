/*
 * Answers questions about quests and played flags through the story controller, falling back to
 * its static flag functions where no running instance is needed.
 */
#include "story/Items/ItemStoryProgress.h"

#include "story/Controller/GameFlowManager.h"

bool ItemStoryProgress::HasController() { return GameFlowManager::instance.IsValid(); }

std::optional<int> ItemStoryProgress::CurrentQuestId() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    if (!flow)
        return std::nullopt;
    const std::optional<ZLTData::QuestItem> quest = flow->GetCurrentQuest();
    // A running controller can still lack a current quest, so none means unknown and not quest 0.
    if (!quest)
        return std::nullopt;
    return quest->Id;
}

bool ItemStoryProgress::GetSpecialAnimPlayed(const std::string& key, const std::string& id) {
    if (const GameFlowManager* flow = GameFlowManager::instance.Get())
        return flow->GetSpecialAnimPlayed(key, id);
    // With no controller there is no current task to compare `id` with, so the flag alone decides.
    return GameFlowManager::IsFlagSet(key);
}

void ItemStoryProgress::SetSpecialAnimPlayed(const std::string& key) { GameFlowManager::SetSpecialAnimPlayed(key); }

bool ItemStoryProgress::GetItemAnimPlayed(const std::string& key) { return GameFlowManager::GetItemAnimPlayed(key); }
