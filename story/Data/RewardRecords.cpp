#include "story/Data/RewardRecords.h"

namespace ZLTData::Final {

std::vector<RewardItem> RewardPack::Rewards(const std::vector<RewardItem>& rewardItems) const {
    std::vector<RewardItem> result;
    for (const RewardItem& item : rewardItems)
        if (item.Title == Title)
            result.push_back(item);
    return result;
}

} // namespace ZLTData::Final
