/*
 * Checks that a button click reaches the audio assistant as the "UIButton" sound. SetUp provides a
 * working assistant with that one sound, so each test adds only the object carrying ButtonSound.
 * Wiring happens in Start, so a frame has to run before a press is heard.
 */
#include "core/Assistants/ButtonSound.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

#include "WavFile.h"
#include "core/Assistants/AudioAssistant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ButtonSoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(temp / "data");
        engine::Prefs::Reload();
        temp.Write("sounds/Click.wav", SilentWav(0.1f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();

        engine::GameObject& go = engine::GameObject::Create("Audio");
        // Kept inactive until both sources and the sound list are there, because the assistant
        // sets itself up on waking.
        go.SetActive(false);
        go.AddComponent<engine::AudioSource>();
        go.AddComponent<engine::AudioSource>();
        go.AddComponent<AudioAssistant>().sounds = {{"UIButton", "", "", {"Click"}, 1}};
        go.SetActive(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Audio::Reset();
        engine::AudioClip::SetFolder({});
        engine::DataFolder::SetOverride({});
    }

    std::vector<std::string> TakeShots() {
        std::vector<std::string> clips;
        for (const engine::AudioRecord& r : engine::Audio::Records())
            if (r.kind == engine::AudioRecord::Kind::OneShot)
                clips.push_back(r.clip);
        engine::Audio::ClearRecords();
        // Empties the mixing window too. No time passes between two presses in the test, so the
        // second would otherwise be dropped as a repeat of "UIButton".
        AudioAssistant::mixBuffer.clear();
        return clips;
    }

    TempFolder temp;
};

TEST_F(ButtonSoundTest, EveryClickPlaysTheButtonSoundFromTheSceneStartOn) {
    engine::GameObject& go = engine::GameObject::Create("Play");
    auto& button = go.AddComponent<engine::Button>();
    auto& sound = go.AddComponent<ButtonSound>();
    button.Press(); // before Start: not wired yet
    EXPECT_TRUE(TakeShots().empty());

    RunFrames(1);
    button.Press();
    EXPECT_EQ(TakeShots(), (std::vector<std::string>{"Click"}));
    button.Press();
    EXPECT_EQ(TakeShots(), (std::vector<std::string>{"Click"}));

    // Destroy takes effect with the frame that follows, so one is run before the press that must
    // stay silent. The button itself remains and can still be pressed.
    engine::Destroy(sound);
    RunFrames(1);
    button.Press();
    EXPECT_TRUE(TakeShots().empty());
}

TEST_F(ButtonSoundTest, WithoutAButtonItSaysSo) {
    engine::GameObject::Create("Label").AddComponent<ButtonSound>();
    // The missing button is noticed in Start, so the message appears only after a frame.
    RunFrames(1);
    EXPECT_TRUE(log.Contains("ButtonSound: \"Label\" has no button, so no click plays \"UIButton\"."));
}

} // namespace
