/*
 * Times the conversion of raw story tables into quest items. The tables are built once, in memory,
 * before the timed loop; each pass then hands every quest row, along with the whole table set, to
 * `ZLTData::QuestItem::FromRaw`. Rows refer to one another by key alone: a task names its quest
 * and price by number, a dialogue its task by number, and a speech its dialogue and speakers by
 * string.
 */
#include "engine/base/Log.h"

#include "story/Data/ZLT_Data.h"
#include "story/Data/ZLT_Data_RAW.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// Tables of 100 quests of 10 tasks, each task with a PRE and a POST dialogue of 5 speeches
/// (10,000 speeches), each speech with two speakers of 12 speaker rows.
ZLTData::ZLT_Data_RAW Tables() {
    using namespace ZLTData::Intermediate;
    ZLTData::ZLT_Data_RAW raw;
    for (int s = 0; s < 12; ++s) {
        Speaker speaker;
        speaker.Id = s;
        speaker.SpriteName = "face" + std::to_string(s);
        speaker.SpeakerName = "Speaker" + std::to_string(s);
        raw.Speakers.push_back(speaker);
    }
    int dialogueId = 0, speechId = 0;
    for (int q = 1; q <= 100; ++q) {
        Quest quest;
        quest.Id = q;
        quest.Order = q;
        quest.Name = "Quest " + std::to_string(q);
        raw.Quests.push_back(quest);
        for (int t = 0; t < 10; ++t) {
            Task task;
            // Ten tasks fit within the step of 100, so ids never collide: quest 1 has 100 to 109,
            // quest 2 has 200 to 209.
            task.Id = q * 100 + t;
            task.QuestId = q;
            task.Order = 10 - t; // written last first
            task.PriceId = task.Id;
            raw.Tasks.push_back(task);
            raw.Prices.push_back(Price{task.Id, 0, 0, t * 10});
            for (const char* type : {"PRE", "POST"}) {
                Dialogue dialogue;
                dialogue.Id = ++dialogueId;
                dialogue.TaskId = task.Id;
                dialogue.DialogueType = type;
                // Speeches link through this text key, such as T100_PRE, and not through the
                // numeric Id.
                dialogue.DialogueId = "T" + std::to_string(task.Id) + "_" + type;
                raw.Dialogues.push_back(dialogue);
                for (int line = 0; line < 5; ++line) {
                    Speech speech;
                    speech.Id = ++speechId;
                    speech.DialogueId = dialogue.DialogueId;
                    speech.Order = 5 - line;
                    speech.Text = "Line " + std::to_string(speech.Id);
                    speech.Speaker1 = "face" + std::to_string(speech.Id % 12);
                    speech.Spk1Side = "Left_1";
                    // The offset of 5 modulo 12 keeps the two speakers different: speech 1 gets
                    // face1 and face6, speech 7 gets face7 and face0.
                    speech.Speaker2 = "face" + std::to_string((speech.Id + 5) % 12);
                    speech.Spk2Side = "Right_2";
                    raw.Speechs.push_back(speech);
                }
            }
        }
    }
    return raw;
}

// Budget: converting the quests of 100 quests, 1,000 tasks and 10,000 speeches takes under 100 ms.
void BM_ConvertRawTables(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const ZLTData::ZLT_Data_RAW raw = Tables();
    for (auto _ : state) {
        std::vector<ZLTData::QuestItem> quests;
        // Reserving keeps regrowth out of the timing; freeing the items after each pass still
        // counts.
        quests.reserve(raw.Quests.size());
        for (const ZLTData::Intermediate::Quest& quest : raw.Quests)
            quests.push_back(ZLTData::QuestItem::FromRaw(&quest, raw));
        benchmark::DoNotOptimize(quests.data());
    }
}
BENCHMARK(BM_ConvertRawTables)->Unit(benchmark::kMillisecond);

} // namespace
