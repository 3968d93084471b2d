/*
 * Measures three costs of the tutorial: parsing a long dialogue script, a frame of a real board
 * with and without the tutorial objects, and starting a slot highlight. The script benchmark works
 * on text alone. The other two first build level 1 through a shared fixture, which sets up the
 * engine, registers the templates and creates the field; nothing may be emitted before that
 * succeeds. The fixture's destructor takes the engine down again, so every run starts from a new
 * board.
 */
#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/BoardSession.h"
#include "board/Items/FieldAssistant.h"
#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/int2.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/Dialogue.h"
#include "match/Features/Dialogue/DialogueHelper.h"
#include "match/Features/Dialogue/SlotHighlight.h"
#include "match/Features/Dialogue/SpeechBubble.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;

// A script of 200 actions: the nine kinds in turn, each with its attributes set.
std::string LongScript() {
    const char* kinds[] = {
        R"~(<ActionSettings mBooster="0" sBooster="0" rollback="1" hints="0" keyPath="swap"/>)~",
        R"~(<ActionCharacter prefab="PortraitChef" corner="1" type="0" pose="Talk"/>)~",
        R"~(<ActionSay corner="1" localized="1" key="intro"/>)~",
        "<ActionDelay>0.25</ActionDelay>",
        R"~(<ActionWaitNextMove skip="1"/>)~",
        R"~(<ActionHelper slots="(3, 4);(4, 4);(5, 4)" looping="1" autohide="0"/>)~",
        R"~(<ActionHighlightSlots slots="(3, 4);(4, 4);(5, 4);(6, 4)" autohide="1"/>)~",
        R"~(<ActionLimitInteraction slots="(3, 4);(4, 4)" disable="0"/>)~",
        R"~(<ActionAddBomb prefab="Stone" slots="(2, 2);(20, 2)"/>)~",
    };
    std::string script = "<Script>";
    // With 200 actions over nine kinds, 22 full rounds make 198, and the first two kinds appear a
    // 23rd time.
    for (int i = 0; i < 200; ++i)
        script += kinds[i % 9];
    return script + "</Script>";
}

void ReadScript200(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const std::string script = LongScript();
    for (auto _ : state) {
        // The list is built and destroyed inside the loop, so the time includes freeing the
        // actions.
        Dialogue::ActionList actions = Dialogue::ReadScript(script, "bench");
        benchmark::DoNotOptimize(actions);
    }
}
BENCHMARK(ReadScript200)->Unit(benchmark::kMicrosecond);

// The smallest session the field can be built on: it answers with the level it was given, and its
// active area is the whole level. `level` must be set before activeArea is called, since it is
// dereferenced without a test.
class BenchSession : public BoardSession {
public:
    std::shared_ptr<LevelDesign> level;
    std::shared_ptr<LevelDesign> design() const override { return level; }
    Tavrik::GameCore::area activeArea() const override { return level->area(); }
};

// Level 1 built on the tutorial templates, with a canvas for the portrait and the bubble.
struct TutorialBoard {
    BenchSession session;
    engine::Ref<FieldAssistant> field;
    engine::Ref<engine::GameObject> stage;

    // Returns false when the level text is empty or the dialogue template is not found; callers
    // then skip the benchmark. The destructor runs in that case too.
    bool Prepare() {
        engine::Log::SetEchoToStderr(false);
        // A fixed step makes each frame advance by the same time, so animations do not depend on
        // how fast the machine runs.
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        const auto assets = bench::AssetsFolder();
        engine::Prefabs::SetRoot(assets);
        engine::Resources::SetRoot(assets);
        const std::string text = bench::ReadAsset("Resources/Levels/level_00000001.xml");
        if (text.empty())
            return false;
        session.level = LevelDesign::Read(text, "level_00000001.xml")->Clone();
        // The session becomes current only once its level is set, and before the field is created.
        BoardSession::SetCurrent(session);
        auto object = engine::GameObject::CreateDetached("Content");
        auto& registry = object->AddComponent<Content>();
        // Templates are found by path here but asked for later by their last part, such as
        // "PortraitChef" for "Dialogue/PortraitChef". The list is filled while the object is still
        // detached, so it is complete when the object joins the scene.
        for (const char* name : {"Slot", "SimpleChip", "Generator", "Dialogue/Dialogue", "Dialogue/PortraitChef",
                                 "Dialogue/SpeechBubble", "Dialogue/PointingHand", "Dialogue/SlotHighlight"})
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(engine::Prefabs::Find(name)), ""});
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        engine::Routine build = field->CreateField();
        // The build routine is driven to its end by hand, so no engine frame passes between its
        // steps.
        while (build.MoveNext()) {
        }
        engine::GameObject* dialogue = Content::GetItem("Dialogue");
        if (!dialogue)
            return false;
        // The first child of the dialogue serves as the stage: the portrait and the bubble are
        // parented to it, so it has to be active for them to show.
        stage = engine::Ref<engine::GameObject>(&dialogue->transform().GetChild(0).gameObject());
        stage->SetActive(true);
        // One frame runs before the caller adds anything to the new scene.
        engine::Runtime::Step();
        return true;
    }
    ~TutorialBoard() {
        // The session is a member and outlives this destructor body, so it is still valid when it
        // stops being current and while the runtime shuts down.
        BoardSession::ClearCurrent(session);
        engine::Runtime::Shutdown();
    }
};

// One headless frame of the built board, with (1) or without (0) the tutorial's presenters at
// work: the bubble following its speaker, the hand gliding and the highlight shown. The
// difference between the two is the tutorial's share of a frame.
void TutorialFrame(benchmark::State& state) {
    TutorialBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level 1 or the tutorial templates cannot be read");
        return;
    }
    // Both arguments build the same board first; only this block differs, which is what makes the
    // two results comparable.
    if (state.range(0) != 0) {
        Character* portrait = Content::Emit<Character>("PortraitChef");
        SpeechBubble* bubble = Content::Emit<SpeechBubble>("SpeechBubble");
        portrait->transform().SetParent(&board.stage->transform(), false);
        bubble->transform().SetParent(&board.stage->transform(), false);
        portrait->SetPose("Talk");
        bubble->Say("A line that wraps over two lines of the bubble, said by the chef.", portrait);
        DialogueHelper* hand = Content::Emit<DialogueHelper>("PointingHand");
        hand->autohide = false;
        hand->loopingMode = DialogueHelper::LoopingMode::PingPong;
        hand->Show({{0, 0}, {8, 0}, {8, 8}});
        SlotHighlight* highlight = Content::Emit<SlotHighlight>("SlotHighlight");
        highlight->autohide = false;
        // Show returns a routine here, so it is handed to StartCoroutine and then advances with
        // the frames below.
        highlight->StartCoroutine(highlight->Show({{3, 4}, {4, 4}, {5, 4}}));
        // Sixty untimed frames let the presenters get going, so that their creation and first
        // frames do not count.
        for (int i = 0; i < 60; ++i)
            engine::Runtime::Step();
    }
    for (auto _ : state)
        engine::Runtime::Step();
}
BENCHMARK(TutorialFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// `SlotHighlight::Show` over 20 cells up to its first wait: the mesh rebuilt and "Show" begun.
void HighlightShow20(benchmark::State& state) {
    TutorialBoard board;
    if (!board.Prepare()) {
        state.SkipWithError("level 1 or the tutorial templates cannot be read");
        return;
    }
    SlotHighlight* highlight = Content::Emit<SlotHighlight>("SlotHighlight");
    highlight->autohide = false;
    std::vector<int2> cells;
    // Fills a block five wide and four high: i = 0 gives (2, 2), i = 7 gives (4, 3) and i = 19
    // gives (6, 5).
    for (int i = 0; i < 20; ++i)
        cells.push_back({i % 5 + 2, i / 5 + 2});
    for (auto _ : state) {
        // Each pass makes a new routine on the same highlight and drops it after one step, so
        // nothing beyond the first wait is timed.
        engine::Routine show = highlight->Show(cells);
        show.MoveNext();
        benchmark::DoNotOptimize(highlight->hidden);
    }
}
BENCHMARK(HighlightShow20)->Unit(benchmark::kMicrosecond);

} // namespace
