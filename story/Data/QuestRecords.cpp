#include "story/Data/QuestRecords.h"

#include <algorithm>

namespace ZLTData {

void QuestsRoot::SortQuests() {
    std::stable_sort(QuestList.begin(), QuestList.end(),
                     [](const QuestItem& a, const QuestItem& b) { return a.Id < b.Id; });
}

} // namespace ZLTData
