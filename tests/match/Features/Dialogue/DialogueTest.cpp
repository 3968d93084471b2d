/*
 * Plays tutorial scripts frame by frame and checks what they do to the session, the board and the
 * speech bubble. The runner tests hand a `Dialogue` a list of recording actions and raise the
 * level-created event themselves; the others put script text into a level, play it and follow it
 * through shared static state such as `Dialogue::active`, `ActionSay::bubble` and
 * `Slot::interactive`. Since that state outlives a single level, the loops that play several
 * levels end each session before the next. Waits have a time limit and sit in an ASSERT, so a
 * script that hangs ends the test instead of letting later lines read a state it never reached.
 */
#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"

#include "DialogueFixture.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "match/Features/Dialogue/ActionCharacter.h"
#include "match/Features/Dialogue/ActionHighlightSlots.h"
#include "match/Features/Dialogue/ActionSay.h"
#include "match/Features/Dialogue/ActionSettings.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/CharacterPose.h"
#include "match/Features/Dialogue/SlotHighlight.h"
#include "match/Features/Dialogue/SpeechBubble.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;

// An action that records its hooks in a shared journal; its logic waits `frames` frames (none:
// until `release` is set).
class RecordingAction : public ActionInfo {
public:
    // `journal` is taken by reference and kept that way, so it has to outlive the action; the
    // fixture's member does.
    RecordingAction(std::string actionName, std::vector<std::string>& journal, int frames = 1)
        : label(std::move(actionName)), log(journal), wait(frames) {}

    std::string label;
    std::vector<std::string>& log;
    // A negative count selects the wait on `release`. Zero skips the loop, so Logic runs to its
    // end without giving up a frame.
    int wait;
    bool release = false;

    std::string ClassName() const override { return "ActionRecording"; }
    engine::Routine Logic() override {
        log.push_back(label + ":Logic");
        if (wait < 0) {
            // The condition reads `release` through `this`, so the action must stay alive for as
            // long as its routine is suspended here.
            co_yield engine::Yield(engine::WaitUntil([this] { return release; }));
        } else {
            for (int i = 0; i < wait; ++i)
                co_yield engine::Yield();
        }
        log.push_back(label + ":LogicEnd");
    }
    void OnDialogueCreated() override { log.push_back(label + ":Created"); }
    void OnDialogueStart() override { log.push_back(label + ":Start"); }
    void OnActionStart(ActionInfo& action) override {
        // The cast is to a reference and throws for any other kind of action, so a script that
        // holds a RecordingAction may hold nothing else.
        log.push_back(label + ":ActionStart(" + dynamic_cast<RecordingAction&>(action).label + ")");
    }
    void OnActionComplete(ActionInfo& action) override {
        log.push_back(label + ":ActionComplete(" + dynamic_cast<RecordingAction&>(action).label + ")");
    }
    // Tests count this entry to prove that completion is reported once, whichever way the dialogue
    // ends.
    void OnDialogueComplete() override { log.push_back(label + ":Complete"); }
};

// A `Dialogue` made by hand on a session without a board.
class DialogueRunnerTest : public DialogueTest {
protected:
    void SetUp() override {
        DialogueTest::SetUp();
        // A bare session is enough here: the runner tests only read its `allowsToSave` setting,
        // which the dialogue turns off while it runs and back on at its end.
        SessionInfo::SetCurrent(std::make_shared<SessionInfo>());
        dialogue = &engine::GameObject::Create("Dialogue").AddComponent<Dialogue>();
    }

    // A plain pointer that nothing resets, while the dialogue removes itself at the end of its
    // script. After that, ask `ILiveContent` or `Dialogue::active` instead of following it.
    Dialogue* dialogue = nullptr;
    std::vector<std::string> journal;
};

TEST_F(DialogueRunnerTest, HooksRunInOrderAroundEachAction) {
    // The test keeps its own shared pointers, so it can still look at the actions after the
    // dialogue has gone.
    auto a = std::make_shared<RecordingAction>("A", journal);
    auto b = std::make_shared<RecordingAction>("B", journal);
    dialogue->SetupScript({a, b});
    // Both creation hooks run inside SetupScript, before a single frame has passed.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:Created", "B:Created"}));
    RunFrames(3);
    EXPECT_EQ(journal.size(), 2u) << "nothing runs before the level is created";

    Project::onLevelCreate.Raise();
    // Saving is blocked within the event itself, with no frame in between, so no save can slip in
    // before the first action.
    EXPECT_FALSE(SessionInfo::current->settings.allowsToSave);
    ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 2.0f));
    // Every action hears of every action's start and end, its own included, in script order. All
    // start hooks come before the running action's Logic, and all end hooks come before the next
    // action starts. With two actions that makes 2 Created, 2 Start, 6 entries for each action and
    // 2 Complete, 18 in all.
    const std::vector<std::string> expected{"A:Created",
                                            "B:Created",
                                            "A:Start",
                                            "B:Start",
                                            "A:ActionStart(A)",
                                            "B:ActionStart(A)",
                                            "A:Logic",
                                            "A:LogicEnd",
                                            "A:ActionComplete(A)",
                                            "B:ActionComplete(A)",
                                            "A:ActionStart(B)",
                                            "B:ActionStart(B)",
                                            "B:Logic",
                                            "B:LogicEnd",
                                            "A:ActionComplete(B)",
                                            "B:ActionComplete(B)",
                                            "A:Complete",
                                            "B:Complete"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(SessionInfo::current->settings.allowsToSave);
    // The pointer is not cleared when the dialogue goes, so the list of live content is what
    // proves the removal.
    EXPECT_TRUE(dialogue == nullptr || ILiveContent::GetAll<Dialogue>().empty());
    EXPECT_EQ(a->dialogue.Get(), nullptr) << "the runner is gone";
}

TEST_F(DialogueRunnerTest, AKillMidScriptCompletesTheActionsOnce) {
    // With -1 the action waits for `release`, which this test never sets, so only the kill can end
    // the script.
    auto a = std::make_shared<RecordingAction>("A", journal, -1);
    dialogue->SetupScript({a});
    Project::onLevelCreate.Raise();
    RunFrames(2);
    // Makes sure the kill meets a routine that is suspended inside Logic; a kill before the start
    // would prove much less.
    ASSERT_EQ(journal.back(), "A:Logic");
    dialogue->Kill();
    // Gives the removal that follows the kill time to happen. If both the kill and the removal
    // reported completion, the count below would be 2.
    RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:Complete"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:LogicEnd"), 0) << "the action's routine never resumes";
    EXPECT_TRUE(SessionInfo::current->settings.allowsToSave);
    EXPECT_FALSE(Dialogue::active);
}

TEST_F(DialogueRunnerTest, ADestroyWithoutAKillCompletesTheActionsOnce) {
    auto a = std::make_shared<RecordingAction>("A", journal, -1);
    dialogue->SetupScript({a});
    Project::onLevelCreate.Raise();
    RunFrames(2);
    SessionInfo::SetCurrent(nullptr); // the scene is going: the session has gone first
    // Goes past Kill, so completion has to come from the object's own teardown, and it has to
    // manage with no current session to restore settings on.
    engine::Destroy(dialogue->gameObject());
    RunFrames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:Complete"), 1);
}

// `after` is the value expected of the two booster flags and the hints flag once the script is
// over: they return to true with rollback="1" and stay false with rollback="0". Saving and the key
// path are put back in both cases.
TEST_F(DialogueTest, SettingsApplyAtCreationAndRollBackAtTheEnd) {
    const struct {
        const char* rollback;
        bool after;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rollback);
        // The half-second delay after the settings keeps the dialogue running, so there is a
        // moment at which the changed settings and the blocked saving can be seen together.
        SessionInfo& session = Play(LevelWithScript(
            std::string("<Script><ActionSettings mBooster=\"0\" sBooster=\"0\" ") +
            "hints=\"0\" keyPath=\"swap\" rollback=\"" + c.rollback + "\"/><ActionDelay>0.5</ActionDelay></Script>"));
        // Already during the build, before the script starts.
        EXPECT_FALSE(session.settings.sBoostersEnable);
        EXPECT_FALSE(session.settings.mBoostersEnable);
        EXPECT_FALSE(session.settings.showHints);
        // The key path is a static optional rather than part of the session, which is why its
        // reset is checked separately below.
        EXPECT_EQ(ActionSettings::KeyPath, "swap");
        ASSERT_TRUE(RunUntil([] { return RunningAction() == "Delay"; }, 5.0f));
        EXPECT_FALSE(session.settings.allowsToSave);
        ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 5.0f));
        EXPECT_EQ(session.settings.sBoostersEnable, c.after);
        EXPECT_EQ(session.settings.mBoostersEnable, c.after);
        EXPECT_EQ(session.settings.showHints, c.after);
        EXPECT_TRUE(session.settings.allowsToSave);
        EXPECT_FALSE(ActionSettings::KeyPath.has_value());
        // Ends this level before the next case, which must start from fresh settings for its own
        // `after` to mean anything.
        EndSession();
    }
}

// `Slot::interactive` has three states: a list with cells lets only those take input, an empty
// list lets none, and no value means that no limit is set. An empty list and no value are
// therefore opposites.
TEST_F(DialogueTest, NoCellTakesInputUntilTheLimitIsReached) {
    Play(LevelWithScript("<Script><ActionDelay>0.5</ActionDelay>"
                         "<ActionLimitInteraction slots=\"(4, 5);(4, 4)\"/>"
                         "<ActionDelay>0.5</ActionDelay><ActionLimitInteraction disable=\"1\"/>"
                         "<ActionDelay>0.5</ActionDelay></Script>"));
    ASSERT_TRUE(RunUntil([] { return RunningAction() == "Delay"; }, 5.0f));
    // A running script starts with the empty list, so the board is closed to input even before the
    // first limit action.
    ASSERT_TRUE(Slot::interactive.has_value());
    EXPECT_TRUE(Slot::interactive->empty());
    EXPECT_FALSE(Slot::IsInteractive(*Slot::HasSlot({4, 5})));
    // The index counts actions from 0: delay, limit, delay, lifted limit, delay. At 2 the limit
    // action has finished, and at 4 the one that lifts it has.
    ASSERT_TRUE(RunUntil([] { return Dialogue::active && Dialogue::active->index == 2; }, 2.0f));
    // The cells keep the order in which the script lists them, so (4, 5) comes before (4, 4).
    EXPECT_EQ(Slot::interactive, (std::vector<int2>{{4, 5}, {4, 4}}));
    EXPECT_TRUE(Slot::IsInteractive(*Slot::HasSlot({4, 4})));
    EXPECT_FALSE(Slot::IsInteractive(*Slot::HasSlot({3, 4})));
    ASSERT_TRUE(RunUntil([] { return Dialogue::active && Dialogue::active->index == 4; }, 2.0f));
    EXPECT_FALSE(Slot::interactive.has_value());
    // A limit that is still set at the end is lifted too.
    ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 2.0f));
    EXPECT_FALSE(Slot::interactive.has_value());
}

TEST_F(DialogueTest, ALineWithoutAPortraitShowsItsTextAndWaitsForTheTap) {
    Play(LevelWithScript(
        R"~(<Script><ActionSay corner="1" text="Hello"/><ActionSay localized="1" key="intro"/></Script>)~"));
    // The bubble can exist while its object is still switched off, so the condition also asks for
    // an active object before the text is read.
    ASSERT_TRUE(RunUntil(
        [] {
            return RunningAction() == "Say" && ActionSay::bubble && ActionSay::bubble->clicked == false &&
                   ActionSay::bubble->gameObject().activeSelf();
        },
        5.0f));
    // Two seconds at 60 frames a second without a tap, long enough to show that no timer moves the
    // script on.
    RunFrames(120);
    SpeechBubble& bubble = *ActionSay::bubble;
    EXPECT_EQ(Dialogue::active->index, 0) << "the line waits for the tap";
    EXPECT_EQ(bubble.text(), "Hello");
    // The arrow points at a speaker, and this line has none.
    EXPECT_FALSE(bubble.arrowShown());
    ASSERT_NE(bubble.clickHandler.Get(), nullptr);
    EXPECT_TRUE(bubble.clickHandler->gameObject().activeSelf());
    EXPECT_TRUE(bubble.clickHandler->Press());
    // The click area is switched off within the press itself, so a second tap cannot land on a
    // line that is already answered.
    EXPECT_FALSE(bubble.clickHandler->gameObject().activeSelf());
    // Without a settings action the key path is empty; without a phrase table the key shows.
    ASSERT_TRUE(RunUntil(
        [] {
            return Dialogue::active && Dialogue::active->index == 1 && ActionSay::bubble &&
                   ActionSay::bubble->gameObject().activeSelf();
        },
        2.0f));
    // The text is "dialogue/", the key path, "/" and the key. With an empty key path the two
    // slashes meet, which gives "dialogue//intro".
    EXPECT_EQ(ActionSay::bubble->text(), "dialogue//intro");
    ActionSay::bubble->OnClick();
    ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 2.0f));
    // The end of the script also empties the static reference, so the next level cannot pick up
    // this bubble.
    EXPECT_FALSE(ActionSay::bubble);
}

// Empty text, text that cannot be parsed and a root without children all come to a script with no
// actions. The dialogue still becomes active and must then finish by itself rather than wait for
// an action that will not come.
TEST_F(DialogueTest, AnEmptyScriptShowsHidesAndRemovesItself) {
    for (const char* text : {"", "not xml", "<Script/>"}) {
        SCOPED_TRACE(text);
        SessionInfo& session = Play(LevelWithScript(text));
        ASSERT_TRUE(Dialogue::active);
        ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 5.0f));
        EXPECT_TRUE(ILiveContent::GetAll<Dialogue>().empty());
        EXPECT_TRUE(session.settings.allowsToSave);
        EndSession();
    }
}

// The 2 asks for two tutorials in one level. The first keeps running and the extra one logs a
// message and goes.
TEST_F(DialogueTest, ASecondTutorialInALevelRemovesItself) {
    Play(LevelWithScript("<Script><ActionDelay>0.2</ActionDelay></Script>", 2));
    EXPECT_TRUE(log.Contains(Dialogue::kSecondDialogue));
    // The refusal is logged during the build, but the object is counted only after a frame, when
    // its removal has taken effect.
    RunFrames(1);
    EXPECT_EQ(ILiveContent::GetAll<Dialogue>().size(), 1u);
    ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 5.0f));
}

// Each placed piece costs 0.2 s, while a cell off the board or an unknown template costs no time.
TEST_F(DialogueTest, AddBombWaitsAfterEachPlacedPieceOnly) {
    Play(LevelWithScript(
        R"~(<Script><ActionAddBomb prefab="Stone" slots="(4, 2);(40, 2);(5, 2)"/>)~"
        R"~(<ActionAddBomb prefab="SimpleChip" slots="(1, 1)"/>)~"
        R"~(<ActionAddBomb prefab="NoSuchPiece" slots="(1, 1)"/><ActionDelay>1</ActionDelay></Script>)~"));
    ASSERT_TRUE(RunUntil([] { return RunningAction() == "Add Bomb"; }, 5.0f));
    // Read while the first action is still placing stones elsewhere, so it is the chip's colour
    // before the second action replaces the chip.
    const ItemColor before = Slot::HasSlot({1, 1})->chip()->colored()->color();
    const float start = engine::Time::time();
    ASSERT_TRUE(RunUntil([] { return Dialogue::active->index == 1; }, 2.0f));
    // Two stones at 0.2 s each make 0.4 s; waiting for (40, 2) as well would make 0.6 s. The
    // tolerance of 0.02 s is a little more than one frame of about 0.017 s.
    EXPECT_NEAR(engine::Time::time() - start, 0.4f, 0.02f) << "two pieces placed, the cell off the board costs nothing";
    EXPECT_EQ(Slot::HasSlot({4, 2})->chip()->gameObject().GetName(), "Stone");
    EXPECT_EQ(Slot::HasSlot({5, 2})->chip()->gameObject().GetName(), "Stone");
    // The plain chip takes 0.2 s; the unregistered template is skipped at once.
    const float second = engine::Time::time();
    ASSERT_TRUE(RunUntil([] { return RunningAction() == "Delay"; }, 2.0f));
    EXPECT_NEAR(engine::Time::time() - second, 0.2f, 0.02f);
    EXPECT_EQ(Slot::HasSlot({1, 1})->chip()->colored()->color(), before) << "an Unknown piece keeps the chip's colour";
    EXPECT_TRUE(log.Contains("ActionAddBomb: no piece template named \"NoSuchPiece\"; nothing is placed"));
}

// Spending a move without anything falling ends the wait only if the action has skip="1"; with
// skip="0" the action goes on waiting.
TEST_F(DialogueTest, ABoosterTurnEndsTheWaitOnlyWithSkip) {
    const struct {
        const char* skip;
        bool ends;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        // The delay of 5 s outlasts the roughly one second of frames below, so a script that has
        // moved on is still found at "Delay".
        SessionInfo& session = Play(LevelWithScript(std::string("<Script><ActionWaitNextMove skip=\"") + c.skip +
                                                    "\"/><ActionDelay>5</ActionDelay></Script>"));
        ASSERT_TRUE(RunToWait(30.0f));
        ASSERT_EQ(RunningAction(), "Wait Next Move");
        // A turn that spends a move without a fall, as a booster's.
        session.BurnMove();
        // Four frames are about 0.07 s, still short of the 0.1 s after which the action may notice
        // the move.
        RunFrames(4);
        EXPECT_EQ(RunningAction(), "Wait Next Move") << "0.1 s after the move at the earliest";
        // Brings the total to 64 frames, a little over a second, so a wait that has not ended by
        // now is not going to end from this move.
        RunFrames(60);
        EXPECT_EQ(RunningAction() == "Delay", c.ends);
        EndSession();
    }
}

// Both kinds of wait end after a real swap; they differ in when. With skip="0" the script goes on
// once the board is back in its waiting mode, with skip="1" while it is still busy.
TEST_F(DialogueTest, ASwapEndsTheWaitOnceTheFallsAreOverUnlessSkipped) {
    const struct {
        const char* skip;
        bool waitsForTheFalls;
    } cases[] = {{"0", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        Play(LevelWithScript(std::string("<Script><ActionWaitNextMove skip=\"") + c.skip +
                             "\"/><ActionDelay>30</ActionDelay></Script>"));
        ASSERT_TRUE(RunToWait(30.0f));
        const std::vector<MatchThreeSwapRule::Move> moves = Rule().FindMoves();
        ASSERT_FALSE(moves.empty());
        // Relies on the found moves going right or up from their first cell: (2, 3) to (3, 3)
        // gives Right, (2, 3) to (2, 4) gives Top.
        const auto side =
            moves.front().to.x > moves.front().from.x ? Tavrik::GameCore::Side::Right : Tavrik::GameCore::Side::Top;
        Rule().SwapByPlayer(*Slot::HasSlot(moves.front().from), side);
        ASSERT_TRUE(RunUntil([] { return RunningAction() == "Delay"; }, 10.0f));
        // The mode is read in the very frame in which the delay is first seen. Running more frames
        // first would let the falls finish and make both cases look alike.
        EXPECT_EQ(Mode() == PlayingMode::Wait, c.waitsForTheFalls) << kPlayingModeTable.ToString(Mode());
        EndSession();
    }
}

TEST_F(DialogueTest, MissingTemplatesAreLoggedAndNeverWaitedFor) {
    // The names are the templates to leave out of the content. This has to come before Play,
    // because the level's script looks them up.
    MakeContent({"Dialogue/SpeechBubble", "Dialogue/PointingHand", "Dialogue/SlotHighlight"});
    // Covers a template that exists but is no portrait, an unknown name, an action that names no
    // template, and the actions whose own bubble, hand or highlight is left out.
    Play(LevelWithScript(R"~(<Script><ActionCharacter prefab="Stone" pose="Idle"/><ActionCharacter prefab="Nobody"/>)~"
                         R"~(<ActionCharacter corner="1"/><ActionSay text="Anyone?"/>)~"
                         R"~(<ActionHelper slots="(1, 1)"/><ActionHighlightSlots slots="(1, 1)"/><ActionHelper/>)~"
                         R"~(</Script>)~"));
    // Nobody can tap a bubble that is not there, so a line that still waited for its tap would run
    // into this limit.
    ASSERT_TRUE(RunUntil([] { return !Dialogue::active; }, 5.0f));
    EXPECT_TRUE(log.Contains("ActionCharacter: the template \"Stone\" has no Character; the portrait is left out"));
    EXPECT_TRUE(log.Contains("ActionCharacter: no template named \"Nobody\"; the portrait is left out"));
    EXPECT_TRUE(log.Contains("ActionSay: the registry has no speech-bubble template; lines are not shown"));
    EXPECT_TRUE(log.Contains("ActionSay: no speech bubble to say \"Anyone?\"; the line is skipped"));
    EXPECT_TRUE(log.Contains("ActionHelper: the registry has no pointing-hand template; the hand is not shown"));
    EXPECT_TRUE(
        log.Contains("ActionHighlightSlots: the registry has no cell-highlight template; cells are not highlighted"));
    // Missing content is reported, but below the error level.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(DialogueTest, QuittingMidLineLeavesNothingAndTheNextLevelStartsClean) {
    // Each action leaves something behind that outlives a frame: changed settings and a key path,
    // a portrait, an input limit, a highlight and an open line. Quitting in the middle of the line
    // has to clear them all.
    const std::string script = R"~(<Script><ActionSettings sBooster="0" keyPath="swap"/>)~"
                               R"~(<ActionCharacter prefab="PortraitChef" pose="Talk"/>)~"
                               R"~(<ActionLimitInteraction slots="(1, 1)"/><ActionHighlightSlots slots="(1, 1)"/>)~"
                               R"~(<ActionSay text="Wait for me"/></Script>)~";
    Play(LevelWithScript(script));
    ASSERT_TRUE(RunUntil(
        [] { return RunningAction() == "Say" && ActionSay::bubble && ActionSay::bubble->gameObject().activeSelf(); },
        5.0f));
    // A copy of the reference follows the object itself, so the check below does not depend on
    // whether the static one was reset.
    const engine::Ref<SlotHighlight> first = ActionHighlightSlots::highlight;
    ASSERT_TRUE(first);
    EndSession(); // the level is left
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_FALSE(Dialogue::active);
    EXPECT_FALSE(ActionSay::bubble);
    EXPECT_FALSE(ActionCharacter::characters.has_value());
    EXPECT_FALSE(ActionSettings::KeyPath.has_value());
    EXPECT_FALSE(Slot::interactive.has_value());
    EXPECT_FALSE(first) << "the highlight went with its board";
    EXPECT_TRUE(ILiveContent::GetAll<Character>().empty());

    // This script has no settings, portrait or line, so anything of that kind found afterwards can
    // only come from the level before.
    Play(LevelWithScript(R"~(<Script><ActionHighlightSlots slots="(2, 2)"/><ActionDelay>1</ActionDelay></Script>)~"));
    ASSERT_TRUE(RunUntil([] { return RunningAction() == "Delay"; }, 5.0f));
    ASSERT_TRUE(ActionHighlightSlots::highlight);
    EXPECT_TRUE(ILiveContent::GetAll<Character>().empty());
    RunFrames(30);
    // Only the new cell is listed; (1, 1) from the first level must not have stayed.
    EXPECT_EQ(ActionHighlightSlots::highlight->cells(), (std::vector<int2>{{2, 2}}));
}

// Looks at the clips once a frame and counts how often each one starts, because checks at the end
// alone would not reveal a second showing.
TEST_F(DialogueTest, TheAllActionsLevelShowsEachPortraitOnceAndTheBubbleForEachLine) {
    Play(ReadLevel(26));
    int waiterShows = 0, bubbleShows = 0, bubbleHides = 0;
    bool waiterShowing = false, bubbleShowing = false, bubbleHiding = false;
    // Counts the rising edges of the clips, tapping each line away, up to the wait for the move.
    for (int frame = 0; frame < 60 * 20 && RunningAction() != "Wait Next Move"; ++frame) {
        RunFrames(1);
        Character* waiter = ActionCharacter::Current(ActionCharacter::Corner::Right);
        const bool showing = waiter && waiter->animator->IsPlaying("Show");
        // Adds 1 only in a frame where the clip plays and did not play in the frame before, so a
        // clip lasting many frames counts once.
        waiterShows += showing && !waiterShowing;
        waiterShowing = showing;
        SpeechBubble* bubble = ActionSay::bubble.Get();
        // Before the first line there is no bubble; the flags from the last frame stay false and
        // its first showing still counts.
        if (!bubble)
            continue;
        const bool shown = bubble->animator->IsPlaying("Show");
        const bool hidden = bubble->animator->IsPlaying("Hide");
        bubbleShows += shown && !bubbleShowing;
        bubbleHides += hidden && !bubbleHiding;
        bubbleShowing = shown;
        bubbleHiding = hidden;
        // Taps only after the show clip is over and while the click area is on, so that every line
        // is seen to appear in full before it is sent away.
        if (RunningAction() == "Say" && !shown && bubble->clickHandler->gameObject().activeSelf())
            bubble->OnClick();
    }
    // The loop also stops after 1200 frames, 20 s, so this tells a script that arrived from one
    // that got stuck.
    ASSERT_EQ(RunningAction(), "Wait Next Move");
    EXPECT_EQ(waiterShows, 1) << "the pose change shows the portrait no second time";
    EXPECT_EQ(ActionCharacter::Current(ActionCharacter::Corner::Right)->currentPose->gameObject().GetName(), "Happy");
    EXPECT_EQ(bubbleShows, 3) << "each of the three lines shows the bubble";
    EXPECT_EQ(bubbleHides, 3) << "and hides it again, also between two lines in a row";
    EXPECT_EQ(Slot::HasSlot({4, 2})->chip()->gameObject().GetName(), "Stone");
}

} // namespace
