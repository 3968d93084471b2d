/*
 * Exercises chips and cells together with their animator, sounds and colour painters, through the
 * calls the board itself makes: registering, repainting, hitting, landing, flashing and
 * highlighting. Each test puts a chip in a cell, triggers one of these, and follows the result
 * through current_clip, the recorded sounds and the renderer's colour. Several checks sit just
 * before and just after the end of a clip, so they depend on the lengths in kClips. Sounds made
 * while a chip is being set up must be drained before the call under test.
 */
#include "engine/TempFolder.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include "board/BoardFixture.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/HitContext.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Presentation/SetSpriteColor.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/WavFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The clips have no curves: only their lengths and wrap modes count, since the tests watch names
// and timing rather than poses.
constexpr const char* kClips = R"({"clips": {
  "Pop": {"wrap": "Once", "length": 0.2},
  "Squash": {"wrap": "Once", "length": 0.2},
  "Shrink": {"wrap": "Once", "length": 0.3},
  "Glow": {"wrap": "Once", "length": 0.15},
  "Blink": {"wrap": "Loop", "length": 0.6}
}})";

// Plain chips and cells dressed as their templates dress them: a clip player, the named clips
// and sounds, and colour painters.
class DressedPiecesTest : public BoardTest {
protected:
    // The sound files and the clip folder come first, then the manager, which is kept inactive
    // until its sources and sound list are complete.
    void SetUp() override {
        BoardTest::SetUp();
        engine::AnimationLibrary::LoadText(kClips, "test.json");
        temp.Write("sounds/Crush.wav", SilentWav(0.1f));
        temp.Write("sounds/Land.wav", SilentWav(0.1f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        engine::GameObject& audio = engine::GameObject::Create("Audio");
        audio.SetActive(false);
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<AudioAssistant>().sounds = {{"Crush", "", "", {"Crush"}, 1}, {"Land", "", "", {"Land"}, 2}};
        audio.SetActive(true);
    }
    void TearDown() override {
        BoardTest::TearDown();
        engine::Audio::Reset();
        engine::AudioClip::SetFolder({});
    }

    // A registered simple chip in `cell` whose sprite is painted by colour; a second painter
    // sits on an inactive child.
    SimpleChip& PutChip(Slot& cell) {
        engine::GameObject& go = engine::GameObject::Create("SimpleChip");
        // Kept inactive until the painter's sprites and the clip and sound maps are filled in, so
        // no component wakes half set up.
        go.SetActive(false);
        go.AddComponent<engine::SpriteRenderer>().sprite = "chip_red";
        auto& painter = go.AddComponent<SetSpriteColor>();
        painter.action = SetSpriteColor::Action::ChangeSprite;
        painter.sprites = {{ItemColor::Red, "chip_red"}, {ItemColor::Blue, "chip_blue"}};
        engine::GameObject& shade = engine::GameObject::Create("Shade", go.transform());
        shade.AddComponent<engine::SpriteRenderer>();
        shade.AddComponent<SetSpriteColor>();
        // The shade is switched off itself, so it stays inactive when the chip is activated and
        // can show whether painting reaches such a child.
        shade.SetActive(false);
        go.AddComponent<engine::Animation>().playAutomatically = false;
        go.AddComponent<ContentAnimator>().clips = {
            {"Awake", "Pop"}, {"Landing", "Squash"}, {"Destroying", "Shrink"}, {"Flashing", "Blink"}};
        go.AddComponent<ContentSound>().clips = {{"Destroying", "Crush"}, {"Landing", "Land"}};
        auto& chip = go.AddComponent<SimpleChip>();
        go.SetActive(true);
        // Registration comes after activation, when the animator is awake and able to play the
        // "Awake" pop.
        ILiveContent::Add(chip);
        chip.Setup(&cell);
        return chip;
    }

    // Calling this and ignoring the result throws away the sounds so far, which is how the tests
    // drop the noise of setting up.
    static std::vector<std::string> TakeShots() {
        std::vector<std::string> shots;
        for (const engine::AudioRecord& r : engine::Audio::Records())
            if (r.kind == engine::AudioRecord::Kind::OneShot)
                shots.push_back(r.clip);
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        return shots;
    }

    TempFolder temp;
};

TEST_F(DressedPiecesTest, AChipPopsOnRegistrationAndRepaintDressesEveryPainter) {
    Slot& cell = MakeCell({0, 0});
    SimpleChip& chip = PutChip(cell);
    ASSERT_TRUE(chip.animator.Get());
    EXPECT_EQ(chip.animator.Get()->current_clip, "Awake");
    EXPECT_TRUE(chip.animator.Get()->IsPlaying("Awake"));

    // One call changes the chip's colour, picks the matching sprite from the painter's table and
    // carries on to the painter on the child.
    ISlotContent::Repaint(chip, ItemColor::Blue);
    EXPECT_EQ(chip.color(), ItemColor::Blue);
    EXPECT_EQ(chip.GetComponent<engine::SpriteRenderer>()->sprite, "chip_blue");
    const SetSpriteColor* shade = chip.transform().GetChild(0).GetComponent<SetSpriteColor>();
    EXPECT_EQ(shade->backupColor, ItemColor::Blue); // inactive painters are painted too
}

TEST_F(DressedPiecesTest, ClipAndSoundNamesComeFromThePieceSorted) {
    Slot& cell = MakeCell({0, 0});
    SimpleChip& chip = PutChip(cell);
    // "Press", "Pressed" and "Unpress" are not in the maps filled by PutChip, so the names come
    // from the chip and not from what happens to be mapped. "Pressed" belongs to the animator's
    // list only.
    EXPECT_EQ(chip.animator.Get()->GetClipNames(),
              (std::vector<std::string>{"Awake", "Destroying", "Flashing", "Landing", "Press", "Pressed", "Unpress"}));
    EXPECT_EQ(chip.sound.Get()->GetClipNames(),
              (std::vector<std::string>{"Awake", "Destroying", "Flashing", "Landing", "Press", "Unpress"}));
}

TEST_F(DressedPiecesTest, ADestroyedChipShrinksWithItsSoundAndGoesOnceTheClipEnds) {
    Slot& cell = MakeCell({0, 0});
    cell.isActiveSlot = true;
    SimpleChip& chip = PutChip(cell);
    const engine::Ref<SimpleChip> alive(chip);
    RunFor(0.3f); // the pop is over
    TakeShots();
    const HitContext context(cell, HitReason::Matching);
    cell.HitAndScore(&context);
    // Six frames are 0.1 s. The chip's part starts after about 0.07 s and Shrink takes 0.3 s, so
    // it ends near 0.37 s: the chip is alive at the 0.3 s check and gone at the 0.5 s one.
    RunFrames(6); // a frame and 0.05 s into the sequence: the chip's own part runs
    ASSERT_TRUE(alive.IsValid());
    EXPECT_EQ(alive.Get()->animator.Get()->current_clip, "Destroying");
    EXPECT_EQ(TakeShots(), std::vector<std::string>{"Crush"});
    EXPECT_EQ(session.score, 1);
    RunFor(0.2f);
    EXPECT_TRUE(alive.IsValid()); // still shrinking
    // Gravity is held while the chip shrinks and released once it has gone, so other pieces wait
    // for the clip to end.
    EXPECT_TRUE(ISlotContent::IsGravityLocked());
    RunFor(0.2f);
    EXPECT_FALSE(alive.IsValid());
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
}

TEST_F(DressedPiecesTest, ALandingSoundsOnlyInAnActiveCell) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        // The second pass takes another coordinate, because the first cell still stands at 0, 0.
        Slot& cell = MakeCell({active ? 0 : 1, 0});
        cell.isActiveSlot = active;
        SimpleChip& chip = PutChip(cell);
        TakeShots();
        chip.OnLand();
        // The landing clip plays in both passes; only the sound depends on the cell being active.
        EXPECT_EQ(chip.animator.Get()->current_clip, "Landing");
        EXPECT_EQ(TakeShots(), active ? std::vector<std::string>{"Land"} : std::vector<std::string>{});
    }
}

TEST_F(DressedPiecesTest, FlashingGoesOnUntilTheNextSuccessfulSwap) {
    Slot& cell = MakeCell({0, 0});
    SimpleChip& chip = PutChip(cell);
    chip.Flashing();
    // Blink lasts 0.6 s, so at 0.9 s the loop is 0.3 s from either end of its cycle and the swap
    // cannot stop it at once. It still plays at 1.15 s and has stopped by 1.3 s.
    RunFor(0.9f); // into the second cycle
    EXPECT_TRUE(chip.animator.Get()->IsPlaying("Flashing"));
    Project::onSwapSuccess.Raise();
    RunFor(0.25f); // the cycle ends at 1.2 s
    EXPECT_TRUE(chip.animator.Get()->IsPlaying("Flashing"));
    RunFor(0.15f);
    EXPECT_FALSE(chip.animator.Get()->IsPlaying("Flashing"));
    EXPECT_EQ(Project::onSwapSuccess.Count(), 0u); // it stopped listening
}

TEST_F(DressedPiecesTest, ACellHighlightsInItsColourAndDimsItsContents) {
    Slot& cell = MakeCell({0, 0});
    cell.gameObject().SetActive(false); // the cell's animator wakes with its clips set
    engine::GameObject& glow = engine::GameObject::Create("Highlight", cell.transform());
    // Fully transparent from the start, so the alpha check below can tell that Highlight takes on
    // a colour without making the glow visible.
    glow.AddComponent<engine::SpriteRenderer>().color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    cell.highlight = engine::Ref<SetSpriteColor>(glow.AddComponent<SetSpriteColor>());
    cell.gameObject().AddComponent<engine::Animation>().playAutomatically = false;
    cell.gameObject().AddComponent<ContentAnimator>().clips = {{"Highlight", "Glow"}, {"Unlight", "Glow"}};
    cell.gameObject().SetActive(true);
    cell.Initialize();
    SimpleChip& chip = PutChip(cell);
    // The highlight picks up the colour of the chip in the cell, so that colour is fixed before
    // Highlight is called.
    ISlotContent::Repaint(chip, ItemColor::Red);

    cell.Highlight();
    EXPECT_EQ(cell.highlight.Get()->backupColor, ItemColor::Red);
    EXPECT_FLOAT_EQ(glow.GetComponent<engine::SpriteRenderer>()->color.a, 0.0f); // the clip brings it up
    EXPECT_EQ(cell.animator.Get()->current_clip, "Highlight");
    cell.Unlight();
    EXPECT_EQ(cell.animator.Get()->current_clip, "Unlight");

    auto& renderer = *chip.GetComponent<engine::SpriteRenderer>();
    // Dimming tints the renderer half grey, with alpha kept at 1, and leaves the sprite alone even
    // though this painter works by changing sprites. Undimming goes back to plain white.
    cell.DimColor();
    EXPECT_EQ(renderer.color, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(renderer.sprite, "chip_red");
    cell.UnDimColor();
    EXPECT_EQ(renderer.color, engine::Color::White());
}

} // namespace
