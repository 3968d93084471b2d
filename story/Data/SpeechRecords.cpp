/*
 * Joins the raw dialogue tables into nested scenes: a task's dialogues, the lines of each dialogue
 * and the speakers of each line. Control runs downward from `DialogRoot::FromRaw` through
 * `DialogueData` and `Speech` to `Speaker`, and each level looks up its rows in the same
 * `RawData`, which stays unchanged. The results hold copies. A side text that names no side throws
 * from the lowest level and abandons the whole build.
 */
#include "story/Data/SpeechRecords.h"

#include "engine/base/NumberText.h"

#include "story/Data/RawText.h"
#include "story/Data/ZLT_Data_RAW.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace ZLTData {

namespace Intermediate {

std::vector<std::pair<std::string, std::string>> Speech::SpeakerIds() const {
    // Pointers avoid copying all twelve texts just to test them. A slot counts when its side is
    // not empty, whatever its speaker: a speaker with an empty side is dropped, while a side with
    // an empty speaker stays.
    const std::pair<const std::string*, const std::string*> pairs[] = {
        {&Spk1Side, &Speaker1}, {&Spk2Side, &Speaker2}, {&Spk3Side, &Speaker3},
        {&Spk4Side, &Speaker4}, {&Spk5Side, &Speaker5}, {&Spk6Side, &Speaker6},
    };
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& [side, speaker] : pairs)
        if (!side->empty())
            result.emplace_back(*side, *speaker);
    return result;
}

} // namespace Intermediate

namespace Final {

Speaker Speaker::FromRaw(const Intermediate::Speaker* sp2, const std::string& argSide) {
    // `argSide` is not applied here, so the empty speaker stands on `Left_1` whatever side was
    // passed.
    if (!sp2)
        return {};
    Speaker result;
    result.speakerId = sp2->SpeakerId;
    result.speakerName = sp2->SpeakerName;
    result.spriteName = sp2->SpriteName;
    result.emotionPrefabName = sp2->EmotionPrefabName;
    // A single space is not empty, so an `argSide` of " " overrides the row's side and then reads
    // as `Left_1`.
    const std::string& side = !argSide.empty() ? argSide : sp2->Side;
    result.side = RawText::Side(side, "Speaker row " + std::to_string(sp2->Id));
    return result;
}

std::vector<Speaker> Speaker::FromRawCollection(const ZLT_Data_RAW& RawData) {
    std::vector<Speaker> result;
    result.reserve(RawData.Speakers.size());
    for (const Intermediate::Speaker& row : RawData.Speakers)
        result.push_back(FromRaw(&row, ""));
    return result;
}

Speech Speech::FromRaw(const Intermediate::Speech* sp2, const ZLT_Data_RAW& RawData) {
    if (!sp2)
        return {};
    const std::string row = "Speech row " + std::to_string(sp2->Id) + " of \"" + sp2->DialogueId + "\"";
    Speech result;
    result.order = sp2->Order;
    result.text = sp2->Text;
    result.BackgroundName = sp2->BackgroundName;
    result.side = RawText::Side(sp2->Side, row);
    const std::optional<std::int64_t> phone = engine::ParseLong(sp2->IsPhoneActive);
    // Unlike a bad side, a bad phone value does not throw: "1" gives 1, while "3000000000" parses
    // but exceeds an int and gives 0.
    result.IsPhoneActive = phone && *phone >= INT_MIN && *phone <= INT_MAX ? static_cast<int>(*phone) : 0;
    result.TimeManagementId = sp2->TimeManagement;
    result.BamMeterId = sp2->BamMeter;
    result.CutSceneId = sp2->CutScene;
    result.PersonalLife = sp2->PersonalLife;
    for (const std::pair<std::string, std::string>& pair : sp2->SpeakerIds()) {
        const std::string& side = pair.first;
        const std::string& name = pair.second; // a named reference: lambdas may capture it
        // The pair's side is checked even when no speaker row takes it.
        RawText::Side(side, row);
        // Stays null when the slot names nobody or no row matches. The empty name is skipped
        // because it would otherwise match a row whose `SpriteName` is empty.
        const Intermediate::Speaker* speaker = nullptr;
        if (!name.empty()) {
            const auto found = std::find_if(RawData.Speakers.begin(), RawData.Speakers.end(),
                                            [&](const Intermediate::Speaker& s) { return s.SpriteName == name; });
            if (found != RawData.Speakers.end())
                speaker = &*found;
        }
        // A null speaker still adds an entry, so the list has one entry for each pair, in slot
        // order.
        result.speakersList.push_back(Speaker::FromRaw(speaker, side));
    }
    return result;
}

} // namespace Final

DialogueData DialogueData::FromRaw(const Intermediate::Dialogue* dialogue, const ZLT_Data_RAW& RawData) {
    if (!dialogue)
        return {};
    DialogueData result;
    result.id = std::to_string(dialogue->Id);
    result.DialogueType = dialogue->DialogueType;
    result.DialogueId = dialogue->DialogueId;
    std::vector<const Intermediate::Speech*> rows;
    for (const Intermediate::Speech& speech : RawData.Speechs)
        if (speech.DialogueId == dialogue->DialogueId)
            rows.push_back(&speech);
    // Lines with equal `Order` keep their table order: orders 20, 10, 10 give both tens as they
    // stood, then 20. A plain sort could swap them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    result.speechs.reserve(rows.size());
    for (const Intermediate::Speech* speech : rows)
        result.speechs.push_back(Final::Speech::FromRaw(speech, RawData));
    return result;
}

DialogRoot DialogRoot::FromRaw(int taskId, const ZLT_Data_RAW& RawData) {
    std::vector<const Intermediate::Dialogue*> rows;
    // A task without dialogues is no error and gives an empty `Dialogs`.
    for (const Intermediate::Dialogue& dialogue : RawData.Dialogues)
        if (dialogue.TaskId == taskId)
            rows.push_back(&dialogue);
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Id < b->Id; });
    DialogRoot result;
    result.Dialogs.reserve(rows.size());
    for (const Intermediate::Dialogue* dialogue : rows)
        result.Dialogs.push_back(DialogueData::FromRaw(dialogue, RawData));
    return result;
}

} // namespace ZLTData
