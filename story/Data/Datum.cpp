#include "story/Data/Datum.h"

#include "story/Data/RawText.h"
#include "story/Data/ZLT_Data_RAW.h"

namespace ZLTData {

namespace Final {

Datum Datum::FromRaw(const Intermediate::Datum* item, const ZLT_Data_RAW&) {
    if (!item)
        return {};
    Datum result;
    result.id = item->Id;
    result.commandName = item->CommandName;
    return result;
}

} // namespace Final

Cutscene Cutscene::FromRaw(const Intermediate::CutScene* item, const ZLT_Data_RAW& RawData) {
    if (!item)
        return {};
    Cutscene result;
    result.id = item->Id;
    result.name = item->Name;
    result.status = item->Status;
    // Only the command rows' ids are trimmed; the cut scene's name is compared as written.
    for (const Intermediate::Datum& datum : RawData.Data)
        if (RawText::Trim(datum.CutsceneId) == item->Name)
            result.data.push_back(Final::Datum::FromRaw(&datum, RawData));
    return result;
}

} // namespace ZLTData
