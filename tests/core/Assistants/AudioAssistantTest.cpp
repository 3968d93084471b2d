/*
 * Checks the assistant's effects, music, volumes and mute against the engine's audio records and
 * the state of its two sources. The fixture writes silent sound files and empty preferences into a
 * temporary folder, and Create builds a complete sound object on top of them. Preferences that
 * must be seen at start-up, and the Project with the music ceiling, have to be in place before
 * Create. After that a test makes requests, lets engine time run so fades can finish, and reads
 * sources, records or Prefs. The audio records and the mixing buffer are static and shared, so
 * they are cleared whenever a count must start afresh.
 */
#include "core/Assistants/AudioAssistant.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Slider.h"

#include "WavFile.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::Audio;
using engine::AudioRecord;
using engine::Prefs;

namespace {

class AudioAssistantTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(temp / "data");
        // Has to follow the override: reloading drops values still in memory from an earlier test
        // and reads from this test's own folder.
        Prefs::Reload();
        for (const char* name : {"Main/Coin", "Click1", "Click2", "Buy"})
            temp.Write(std::string("sounds/") + name + ".wav", SilentWav(0.1f));
        // Three seconds outlast the half-second waits below, so a track that falls silent after
        // one was stopped by the assistant and did not just run out.
        for (const char* name : {"Music/Menu", "Music/Level", "Music/LevelAlt"})
            temp.Write(std::string("sounds/") + name + ".wav", SilentWav(3.0f));
        engine::AudioClip::SetFolder(temp / "sounds");
        Audio::Reset();
        Audio::ClearRecords();
        // The buffer is static and outlives each test; a name left in it would keep the first shot
        // of that name silent.
        AudioAssistant::mixBuffer.clear();
    }
    // The overrides point into `temp`, which goes away with the fixture after this, so they are
    // taken back here and do not reach the next test.
    void TearDown() override {
        EngineTest::TearDown();
        Audio::Reset();
        engine::AudioClip::SetFolder({});
        engine::DataFolder::SetOverride({});
    }

    /// The match-three scene's sound object: music and effects sources and a few sounds and
    /// tracks; `sources` audio sources (two normally). Awake runs once it is all set.
    AudioAssistant& Create(int sources = 2) {
        engine::GameObject& go = engine::GameObject::Create("Audio");
        // Adding the assistant to an active object would wake it with empty lists, so the object
        // stays inactive until sounds and tracks are filled in.
        go.SetActive(false);
        for (int i = 0; i < sources; ++i) {
            auto& source = go.AddComponent<engine::AudioSource>();
            // The first source serves the music and therefore loops; the second serves the
            // effects. With `sources` at 1 the effects have none.
            source.loop = i == 0;
        }
        auto& audio = go.AddComponent<AudioAssistant>();
        // A path becomes part of the full name: "Coin" under "Main" answers to "Main/Coin" and not
        // to "Coin". "Silent" is a known name with no clip to draw.
        audio.sounds = {
            {"UIButton", "", "", {"Click1", "Click2"}, 1},
            {"Coin", "Main", "", {"Main/Coin"}, 2},
            {"Silent", "", "", {}, 3},
            {"Buy", "", "", {"Buy"}, 4},
        };
        // "Broken" is a known track whose clip SetUp never writes, which sets it apart from an
        // unknown track name.
        audio.tracks = {
            {"Menu", "", "", "Music/Menu", 1},
            {"Level", "", "", "Music/Level", 2},
            {"Level", "", "", "Music/LevelAlt", 3}, // the last of a name is the one played
            {"Broken", "", "", "Music/NoSuchFile", 4},
        };
        go.SetActive(true);
        return audio;
    }

    // Tests that need the ceiling call this before Create, so that it already holds when the
    // stored volumes are first applied.
    Project& CreateProject(float musicVolumeMax) {
        auto& project = engine::GameObject::Create("Project").AddComponent<Project>();
        project.music_volume_max = musicVolumeMax;
        return project;
    }

    /// The clips of the effects played since the last call.
    std::vector<std::string> TakeShots() {
        std::vector<std::string> clips;
        for (const AudioRecord& r : Audio::Records())
            if (r.kind == AudioRecord::Kind::OneShot)
                clips.push_back(r.clip);
        // Drops records of every kind, not just the shots returned, so a later MusicStarts begins
        // again from zero. The mixing buffer is left alone: a name already played in this window
        // stays blocked.
        Audio::ClearRecords();
        return clips;
    }

    // Reads without clearing, so repeated calls give a running total. That is how a test shows
    // that a second request added no start.
    int MusicStarts() const {
        int starts = 0;
        for (const AudioRecord& r : Audio::Records())
            if (r.kind == AudioRecord::Kind::Play)
                ++starts;
        return starts;
    }

    TempFolder temp;
};

// The second "UIButton" is dropped because its name is already in the buffer, which leaves two of
// the three calls audible. The buffer holds the names asked for, not the clips drawn.
TEST_F(AudioAssistantTest, AnEffectPlaysOncePerMixingWindow) {
    Create();
    AudioAssistant::Shot("UIButton");
    AudioAssistant::Shot("UIButton");
    AudioAssistant::Shot("Main/Coin"); // another effect in the same window plays
    EXPECT_EQ(TakeShots().size(), 2u);
    EXPECT_EQ(AudioAssistant::mixBuffer, (std::vector<std::string>{"UIButton", "Main/Coin"}));

    // After the delay the buffer has been emptied, so the same name is heard again.
    RunFor(AudioAssistant::mixBufferClearDelay);
    AudioAssistant::Shot("UIButton");
    EXPECT_EQ(TakeShots().size(), 1u);

    // The window runs in unscaled time: a paused game does not hold it.
    engine::Time::SetTimeScale(0.0f);
    RunFor(AudioAssistant::mixBufferClearDelay);
    AudioAssistant::Shot("UIButton");
    EXPECT_EQ(TakeShots().size(), 1u);
}

TEST_F(AudioAssistantTest, ShotsThatFindNothingAreSilentAndLeaveTheWindowAlone) {
    AudioAssistant::Shot("UIButton"); // no AudioAssistant yet
    Create();
    // Each name misses for a different reason: unknown, without clips, lacking its path, in the
    // wrong letter case, and empty. None of them may enter the buffer, since a silent shot must
    // not use up the window.
    for (const char* name : {"NoSuchSound", "Silent", "Coin", "main/Coin", ""}) {
        SCOPED_TRACE(name);
        AudioAssistant::Shot(name);
        EXPECT_TRUE(TakeShots().empty());
        EXPECT_TRUE(AudioAssistant::mixBuffer.empty());
    }
}

TEST_F(AudioAssistantTest, EachShotDrawsOneOfTheSoundsClips) {
    Create();
    int first = 0, second = 0;
    for (int i = 0; i < 200; ++i) {
        // No time passes in this loop, so without clearing the buffer each shot after the first
        // would be dropped as a repeat.
        AudioAssistant::mixBuffer.clear();
        AudioAssistant::Shot("UIButton");
        const std::vector<std::string> shots = TakeShots();
        ASSERT_EQ(shots.size(), 1u);
        first += shots[0] == "Click1";
        second += shots[0] == "Click2";
    }
    EXPECT_EQ(first + second, 200);
    // An even draw gives about 100 of each clip with a standard deviation near 7. The bound of 60
    // lies more than five deviations away, so chance practically never fails this, while a draw
    // strongly favouring one clip does.
    EXPECT_GT(first, 60);
    EXPECT_GT(second, 60);
}

// The volume heard is derived from the stored one, which itself is left as written. With a ceiling
// of 0.4 the default 0.5 gives 0.2 and a stored 3.0 gives no more than 0.4. With a ceiling of 2.0,
// 0.9 would give 1.8 and is held at 1. Effects ignore the ceiling and are just kept between 0 and
// 1.
TEST_F(AudioAssistantTest, StoredVolumesAreAppliedWithinRangeAndKeptAsWritten) {
    struct Case {
        const char* what;
        std::optional<float> storedMusic, storedSfx;
        std::optional<float> musicVolumeMax; // none: no Project
        float musicVolume, sfxVolume;        // the sources' volumes
        float keptMusic, keptSfx;            // the stored values afterwards
    };
    const Case cases[] = {
        {"absent, with the default ceiling", std::nullopt, std::nullopt, 0.4f, 0.2f, 1.0f, 0.5f, 1.0f},
        {"stored, without a Project", 0.8f, 0.25f, std::nullopt, 0.8f, 0.25f, 0.8f, 0.25f},
        {"out of range", 3.0f, -2.0f, 0.4f, 0.4f, 0.0f, 3.0f, -2.0f},
        {"a ceiling above 1", 0.9f, 1.5f, 2.0f, 1.0f, 1.0f, 0.9f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        if (c.storedMusic)
            Prefs::SetFloat("Music Volume", *c.storedMusic);
        if (c.storedSfx)
            Prefs::SetFloat("SFX Volume", *c.storedSfx);
        Project* project = c.musicVolumeMax ? &CreateProject(*c.musicVolumeMax) : nullptr;

        AudioAssistant& audio = Create();
        EXPECT_FLOAT_EQ(audio.music->volume(), c.musicVolume);
        EXPECT_FLOAT_EQ(audio.sfx->volume(), c.sfxVolume);
        // The fallback of -100 would show up if the key were missing, so this also proves that a
        // value is stored. In the first case the defaults 0.5 and 1.0 have been written even
        // though nothing was there before.
        EXPECT_FLOAT_EQ(Prefs::GetFloat("Music Volume", -100.0f), c.keptMusic);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("SFX Volume", -100.0f), c.keptSfx);

        // An effect plays at the effects' volume.
        AudioAssistant::mixBuffer.clear();
        Audio::ClearRecords();
        AudioAssistant::Shot("Buy");
        ASSERT_FALSE(Audio::Records().empty());
        EXPECT_FLOAT_EQ(Audio::Records().back().volume, c.sfxVolume);

        // Destroyed at once, because the next case creates its own assistant and perhaps a
        // Project, and the static Shot must not meet the old ones.
        engine::DestroyImmediate(audio.gameObject());
        if (project)
            engine::DestroyImmediate(project->gameObject());
    }
}

TEST_F(AudioAssistantTest, ChangingAVolumeStoresItAndAppliesItWithinRange) {
    CreateProject(0.4f);
    AudioAssistant& audio = Create();
    // The ceiling scales what is heard: 0.5 times 0.4 is 0.2. Asking for 2.0 reaches the ceiling
    // and goes no higher, yet 2.0 is what gets stored.
    audio.ChangeMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.2f);
    audio.ChangeMusicVolume(2.0f);
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.4f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Music Volume"), 2.0f);

    engine::GameObject& sliderObject = engine::GameObject::Create("SFX Slider");
    auto& slider = sliderObject.AddComponent<engine::Slider>();
    slider.SetValue(0.75f);
    // This overload takes its number from the slider, so the slider's value has to be set before
    // the call.
    audio.ChangeSFXVolume(slider);
    EXPECT_FLOAT_EQ(audio.sfx->volume(), 0.75f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SFX Volume"), 0.75f);
    audio.ChangeSFXVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.sfx->volume(), 0.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SFX Volume"), -1.0f);
    slider.SetValue(0.25f);
    // The slider's value passes through the same scaling as a plain number: 0.25 times the ceiling
    // 0.4 is 0.1.
    audio.ChangeMusicVolume(slider);
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.1f);
}

// Each request is followed by half a second, enough for the old track to fade out and the new one
// to reach full volume, so the checks see the settled state and not the fade.
TEST_F(AudioAssistantTest, PlayMusicSwitchesTracksByName) {
    AudioAssistant& audio = Create();
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    EXPECT_EQ(audio.music->clip, "Music/Menu");
    EXPECT_TRUE(audio.music->isPlaying());
    EXPECT_EQ(MusicStarts(), 1);

    audio.PlayMusic("Menu"); // the track asked for last does not restart
    RunFor(0.5f);
    EXPECT_EQ(MusicStarts(), 1);
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.5f);

    audio.PlayMusic("Level");
    RunFor(0.5f);
    EXPECT_EQ(audio.currentTrack, "Level");
    EXPECT_EQ(audio.music->clip, "Music/LevelAlt");
    EXPECT_TRUE(audio.music->isPlaying());

    // An empty name is not remembered; it and unknown names fade to silence, as does a
    // track whose file is missing.
    for (const char* name : {"", "NoSuchTrack", "Broken"}) {
        SCOPED_TRACE(name);
        // Picks a track other than the remembered one, since asking for that again would start
        // nothing. The rounds use "Menu", "Level" and "Menu": the empty name leaves "Menu"
        // remembered, and "NoSuchTrack" then takes the place of "Level".
        const std::string playing = audio.currentTrack == "Menu" ? "Level" : "Menu";
        audio.PlayMusic(playing);
        RunFor(0.5f);
        ASSERT_TRUE(audio.music->isPlaying());
        audio.PlayMusic(name);
        RunFor(0.5f);
        EXPECT_FALSE(audio.music->isPlaying());
        // Unknown and broken names are remembered although nothing is heard; after the empty name
        // the previous track stays current.
        EXPECT_EQ(audio.currentTrack, *name ? name : playing);
    }
}

// Samples volume and clip once a frame over a switch, then finds two turning points: the first
// frame with the new clip, and the first at full volume. The checks on the two fades are made
// relative to these frames, so they do not depend on exact frame numbers.
TEST_F(AudioAssistantTest, ASwitchFadesOutFastAndInSlowlyInUnscaledTime) {
    AudioAssistant& audio = Create(); // "Music Volume" absent: the target is 0.5 without a Project
    const float target = 0.5f;
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    ASSERT_FLOAT_EQ(audio.music->volume(), target);

    engine::Time::SetTimeScale(0.0f); // a paused game: the fade goes on
    audio.PlayMusic("Level");
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.1f * target); // at once a tenth of the target

    struct Step {
        float time;
        float volume;
        std::string clip;
    };
    std::vector<Step> steps;
    const float start = engine::Time::unscaledTime();
    // The fade out takes about 0.1 s and the fade in about 0.3 s, so 0.6 s leaves room to see the
    // full volume reached and held.
    while (engine::Time::unscaledTime() - start < 0.6f) {
        RunFrames(1);
        steps.push_back({engine::Time::unscaledTime() - start, audio.music->volume(), audio.music->clip});
    }
    std::size_t switchAt = 0;
    while (switchAt < steps.size() && steps[switchAt].clip == "Music/Menu")
        ++switchAt;
    ASSERT_LT(switchAt, steps.size());
    // Faded out within 0.1 s; the next frame switches the clip.
    EXPECT_LE(steps[switchAt].time, 0.1f + 1.0f / 60.0f + 1e-4f);
    for (std::size_t i = 0; i < switchAt; ++i) {
        EXPECT_LE(steps[i].volume, 0.1f * target);
        if (i > 0) {
            EXPECT_LT(steps[i].volume, steps[i - 1].volume);
        }
        // From 0.1 s on the old track has to be practically silent, below 0.0005 here, so that
        // changing the clip cannot be heard as a cut.
        if (steps[i].time >= 0.1f - 1e-4f) {
            EXPECT_LT(steps[i].volume, 1e-3f * target);
        }
    }
    EXPECT_FLOAT_EQ(steps[switchAt].volume, 0.0f); // the new track starts from silence
    float loudest = 0.0f;
    std::size_t fullAt = switchAt;
    // Walks the rising part of the fade; the volume may pause but never drop before the target is
    // reached.
    while (fullAt < steps.size() && steps[fullAt].volume < target) {
        EXPECT_GE(steps[fullAt].volume, loudest);
        loudest = steps[fullAt].volume;
        ++fullAt;
    }
    ASSERT_LT(fullAt, steps.size());
    // The slow rise ends between a quarter and three tenths of the target, 0.125 to 0.15 here, and
    // the next frame jumps to 0.5. A fade rising evenly to the target would fail this.
    EXPECT_LE(loudest, 0.3f * target);
    EXPECT_GT(loudest, 0.25f * target);
    // The tolerance is one and a half frames, 0.025 s, because both ends of the interval are known
    // only to the frame in which they were seen.
    EXPECT_NEAR(steps[fullAt].time - steps[switchAt].time, 0.3f, 1.5f / 60.0f); // then at once the full target
    EXPECT_FLOAT_EQ(steps.back().volume, target);
    EXPECT_TRUE(audio.music->isPlaying());
}

// The default 0.5 is scaled by the ceiling 0.4, giving 0.2. MusicTargetVolume has to agree with
// the volume the source settles at once the fade is over.
TEST_F(AudioAssistantTest, WithoutAStoredVolumeTheMusicPlaysAtHalfTheCeiling) {
    CreateProject(0.4f);
    AudioAssistant& audio = Create();
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(audio.music->volume(), 0.2f);
    EXPECT_FLOAT_EQ(AudioAssistant::MusicTargetVolume(), 0.2f);
}

TEST_F(AudioAssistantTest, MuteSilencesTheMusicOnlyAndIsSaved) {
    AudioAssistant& audio = Create();
    audio.PlayMusic("Menu");
    RunFor(0.5f);

    audio.MuteButton();
    // Muting goes through the fade out as well, so the source stops only after about 0.1 s and is
    // not checked at once.
    RunFor(0.2f);
    EXPECT_TRUE(audio.mute);
    EXPECT_FALSE(audio.music->isPlaying());
    Prefs::Reload(); // saved at once
    EXPECT_EQ(Prefs::GetInt("Mute"), 1);

    Audio::ClearRecords();
    AudioAssistant::Shot("Buy"); // effects are not muted
    EXPECT_EQ(TakeShots(), (std::vector<std::string>{"Buy"}));

    audio.PlayMusic("Level"); // remembered while muted, not heard
    RunFor(0.5f);
    EXPECT_FALSE(audio.music->isPlaying());

    // The same call switches the mute off again. The track that starts is "Level", asked for
    // during the mute, and not the "Menu" that was playing before it.
    audio.MuteButton();
    RunFor(0.5f);
    EXPECT_FALSE(audio.mute);
    EXPECT_TRUE(audio.music->isPlaying());
    EXPECT_EQ(audio.music->clip, "Music/LevelAlt");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Mute"), 0);
}

TEST_F(AudioAssistantTest, AStoredMuteHoldsTheMusicFromTheStart) {
    // Stored before Create, since the assistant takes its mute state from Prefs when it wakes.
    Prefs::SetInt("Mute", 1);
    AudioAssistant& audio = Create();
    EXPECT_TRUE(audio.mute);
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    EXPECT_FALSE(audio.music->isPlaying());
    audio.MuteButton();
    RunFor(0.5f);
    EXPECT_TRUE(audio.music->isPlaying());
    EXPECT_EQ(audio.music->clip, "Music/Menu");
}

TEST_F(AudioAssistantTest, MissingAudioSourcesAreLoggedAndStaySilent) {
    // The single source goes to the music, so tracks still play and just the effects are lost.
    AudioAssistant& audio = Create(1);
    EXPECT_TRUE(log.Contains("AudioAssistant: \"Audio\" needs two audio sources, the music's first and the effects' "
                             "second; it has 1, so effects stay silent."));
    AudioAssistant::Shot("Buy");
    EXPECT_TRUE(TakeShots().empty());
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    EXPECT_TRUE(audio.music->isPlaying());
}

TEST_F(AudioAssistantTest, DescribeShowsTheSoundState) {
    // Without an assistant there is no state to describe, which is told apart from a silent one by
    // an empty optional.
    EXPECT_EQ(AudioAssistant::Describe(), std::nullopt);
    AudioAssistant& audio = Create();
    audio.PlayMusic("Menu");
    RunFor(0.5f);
    AudioAssistant::Shot("Buy");
    const std::optional<AudioAssistant::Snapshot> state = AudioAssistant::Describe();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->currentTrack, "Menu");
    EXPECT_EQ(state->musicClip, "Music/Menu");
    EXPECT_TRUE(state->musicPlaying);
    // With nothing stored and no Project, the defaults show unscaled: 0.5 for the music and 1.0
    // for the effects.
    EXPECT_FLOAT_EQ(state->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(state->sfxVolume, 1.0f);
    EXPECT_FALSE(state->mute);
    EXPECT_EQ(state->mixBuffer, (std::vector<std::string>{"Buy"}));
}

TEST_F(AudioAssistantTest, SceneDataDescribesSoundsAndTracks) {
    const auto go = engine::ObjectReader::ReadPrefab(
        R"({"name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioSource"},
            {"type": "AudioAssistant",
             "tracks": [{"name": "Level", "path": "Jam", "track": "Music/Level", "id": 7}],
             "sounds": [{"name": "PlaneLaunching", "path": "Jam", "clips": ["Main/Coin", "Buy"], "id": 3}]}]})",
        "Audio.json", "Audio", nullptr);
    // These checks read the fields of the object as loaded, before any copy of it has been made
    // live.
    const auto* audio = go->GetComponent<AudioAssistant>();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(audio->tracks.size(), 1u);
    EXPECT_EQ(audio->tracks[0].track, "Music/Level");
    EXPECT_EQ(audio->tracks[0].id, 7);
    ASSERT_EQ(audio->sounds.size(), 1u);
    EXPECT_EQ(audio->sounds[0].clips, (std::vector<std::string>{"Main/Coin", "Buy"}));

    // Full names are made when the object comes to life.
    engine::GameObject& live = engine::Instantiate(*go);
    AudioAssistant::Shot("Jam/PlaneLaunching");
    // Just the number of shots is checked, because which of the two clips is drawn is left to
    // chance.
    EXPECT_EQ(TakeShots().size(), 1u);
    live.GetComponent<AudioAssistant>()->PlayMusic("Jam/Level");
    RunFor(0.5f);
    EXPECT_EQ(live.GetComponent<AudioAssistant>()->music->clip, "Music/Level");
}

} // namespace
