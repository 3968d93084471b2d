/*
 * Checks AudioSource and AudioClip by what reaches the audio backend, so nothing has to be heard.
 * Playing, stopping and volume changes each leave an AudioRecord, and Summary turns the records
 * into short strings that a test compares as a whole list. Voices holds what is sounding now and
 * empties as time runs, which the tests drive with RunFrames and RunFor. SetUp puts the recording
 * backend in place and clears the clip cache before each test.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/runtime/GameObject.h"

#include "tests/engine/EngineFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Kind = AudioRecord::Kind;

class AudioSourceTest : public EngineTest {
protected:
    // Backend and cache are global. The last test installs another backend, so setting the
    // recorder here keeps the tests independent of their order.
    void SetUp() override {
        EngineTest::SetUp();
        Audio::SetBackend(nullptr); // the recording backend
        AudioClip::ClearCache();
    }

    AudioSource& MakeSource(const char* name = "Speaker") {
        GameObject& go = GameObject::Create(name);
        auto& s = go.AddComponent<AudioSource>();
        return s;
    }

    // "<Kind> <clip> <volume>" for every record.
    static std::vector<std::string> Summary() {
        std::vector<std::string> out;
        for (const AudioRecord& r : Audio::Records()) {
            char volume[16];
            // Two decimals hide rounding in products of volumes, so they can be compared as text.
            std::snprintf(volume, sizeof volume, "%.2f", r.volume);
            out.push_back(std::string(AudioRecord::KindName(r.kind)) + " " + r.clip + " " + volume);
        }
        return out;
    }
};

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecorded) {
    AudioSource& s = MakeSource();
    s.SetVolume(0.5f);
    RunFrames(1);
    s.PlayOneShot("UIButton");
    s.PlayOneShot("UIButton");
    // The volume of the shot multiplies that of the source: 0.5 * 0.5 = 0.25.
    s.PlayOneShot("Main/Coin", 0.5f);
    EXPECT_EQ(Summary(),
              (std::vector<std::string>{"OneShot UIButton 0.50", "OneShot UIButton 0.50", "OneShot Main/Coin 0.25"}));
    EXPECT_EQ(Audio::Voices().size(), 3u);
    const AudioRecord& first = Audio::Records().front();
    EXPECT_EQ(first.source, "Speaker");
    EXPECT_EQ(first.frame, Time::frameCount());
    EXPECT_EQ(first.time, Time::unscaledTime());
    EXPECT_TRUE(s.isPlaying());

    const float button = AudioClip::Load("UIButton")->length();
    const float coin = AudioClip::Load("Main/Coin")->length();
    // The steps below need the button to end first. The lengths come from the sound files, so
    // another file could break that.
    ASSERT_LT(button, coin);
    // The extra 0.02 s is more than one frame, so the end falls safely inside the run.
    RunFor(button + 0.02f);
    EXPECT_EQ(Audio::Voices().size(), 1u); // the two buttons are over, the coin plays on
    EXPECT_TRUE(s.isPlaying());
    RunFor(coin - button);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Audio::Voices().empty());
}

// Five calls with two bad names give two errors, whether the name comes through PlayOneShot or
// SetClip. The second name is refused for its form, before any file matters.
TEST_F(AudioSourceTest, AMissingSoundPlaysNothingAndIsLoggedOnce) {
    AudioSource& s = MakeSource();
    s.PlayOneShot("Nope/Missing");
    s.PlayOneShot("Nope/Missing");
    s.SetClip("Nope/Missing");
    s.Play();
    s.PlayOneShot("../outside");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Audio::Records().empty());
    EXPECT_EQ(log.Count(LogType::Error), 2);
    // rfind from position 0 matches only at the start of the text, so the rest of the message is
    // left open.
    EXPECT_EQ(log.Lines()[0].text.rfind("AudioClip: 'Nope/Missing': no sound file ", 0), 0u) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("AudioClip: '../outside': not a sound name (a relative path without '..')"));
}

TEST_F(AudioSourceTest, SoundRunsInUnscaledTime) {
    AudioSource& s = MakeSource();
    s.SetClip(AudioClip::Silent("Half", 0.5f));
    s.Play();
    // Game time stands still from here on; the 0.5 s clip must end all the same, after 0.55 s in
    // total.
    Time::SetTimeScale(0.0f);
    RunFor(0.25f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 0.02f);
    RunFor(0.3f);
    EXPECT_FALSE(s.isPlaying());
    s.SetPitch(2.0f); // twice as fast: over in half the time
    s.Play();
    // At pitch 2 the clip lasts 0.25 s: still playing at 0.2, over at 0.3.
    RunFor(0.2f);
    EXPECT_TRUE(s.isPlaying());
    RunFor(0.1f);
    EXPECT_FALSE(s.isPlaying());
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, TheMainClipLoopsRestartsAndStopsWithTheOneShots) {
    AudioSource& s = MakeSource();
    s.SetClip("Buy");
    s.loop = true;
    s.Play();
    RunFor(1.0f); // far longer than the clip
    EXPECT_TRUE(s.isPlaying());
    s.Play(); // restarts
    EXPECT_LT(s.time(), 0.01f);
    s.PlayOneShot("WeedCrush");
    // Stop ends the main clip first and then the one-shots, with a record for each. Calling Play
    // on a playing source also records a Stop before the new Play.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Summary(), (std::vector<std::string>{"Play Buy 1.00", "Stop Buy 1.00", "Play Buy 1.00",
                                                   "OneShot WeedCrush 1.00", "Stop Buy 1.00", "Stop WeedCrush 1.00"}));
    EXPECT_TRUE(Audio::Records()[0].loop);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToEverythingThatPlays) {
    AudioSource& s = MakeSource();
    s.SetClip("Buy");
    s.loop = true;
    s.Play();
    s.PlayOneShot("Jam/PlaneLaunching", 0.5f);
    // Leaves out the records of starting the sounds, so index 0 below is the first volume change.
    Audio::ClearRecords();
    s.SetVolume(2.0f); // clamped: no change from 1
    EXPECT_EQ(s.volume(), 1.0f);
    s.SetVolume(0.4f);
    s.SetVolume(0.4f); // no change, no record
    s.SetMute(true);
    // The value is kept while muted and is heard on unmuting: 0.1 for the clip, 0.1 * 0.5 = 0.05
    // for the shot.
    s.SetVolume(0.1f); // muted: nothing heard changes
    s.SetMute(false);
    s.SetVolume(-1.0f);
    EXPECT_EQ(s.volume(), 0.0f);
    EXPECT_EQ(Summary(), (std::vector<std::string>{
                             "Volume Buy 0.40", "Volume Jam/PlaneLaunching 0.20", // 0.4
                             "Volume Buy 0.00", "Volume Jam/PlaneLaunching 0.00", // mute
                             "Volume Buy 0.10", "Volume Jam/PlaneLaunching 0.05", // unmute at 0.1
                             "Volume Buy 0.00", "Volume Jam/PlaneLaunching 0.00", // 0
                         }));
    EXPECT_TRUE(Audio::Records()[2].muted);
}

// playOnAwake acts on each enabling, not just the first, so it has to be switched off before the
// source is enabled again in silence.
TEST_F(AudioSourceTest, PlayOnAwakeAndDisabling) {
    GameObject& go = GameObject::Create("Music");
    go.SetActive(false);
    auto& s = go.AddComponent<AudioSource>();
    s.clip = "Buy";
    s.loop = true;
    go.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.playOnAwake = false;
    s.SetEnabled(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, WavFilesDecodeToTheirLength) {
    const auto clip = AudioClip::Load("UIButton");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), 11025);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.06f, 0.002f);
    // Two samples are held per frame although the file has one channel, so the sample count must
    // not be taken for a length.
    EXPECT_EQ(clip->samples().size(), clip->frames() * 2);
    EXPECT_EQ(AudioClip::Load("UIButton"), clip); // loaded once
    EXPECT_THROW(AudioClip::FromWav("junk", {'R', 'I', 'F', 'F', 0, 0}), std::runtime_error);
    // 12000 frames for 0.25 s means 48000 frames per second, whatever rate a loaded file has.
    EXPECT_EQ(AudioClip::Silent("quiet", 0.25f)->frames(), 12000u);
}

TEST_F(AudioSourceTest, WithoutADeviceTheSdlBackendWarnsOnceAndRecords) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL reads the driver name when audio starts, so the variable has to be set before this call.
    Audio::UseDevice();
    AudioSource& s = MakeSource();
    s.PlayOneShot("UIButton");
    s.PlayOneShot("Buy");
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("Audio: no audio device (driver dummy); sounds are recorded, not heard"));
    EXPECT_EQ(Summary(), (std::vector<std::string>{"OneShot UIButton 1.00", "OneShot Buy 1.00"}));
    // The cast holds only because UseDevice installed the SDL backend, which stays in place even
    // without a device.
    EXPECT_FALSE(static_cast<SdlAudioBackend&>(Audio::Backend()).HasDevice());
    EXPECT_TRUE(s.isPlaying());
}

} // namespace
