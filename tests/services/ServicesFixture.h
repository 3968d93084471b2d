/*
 * Builds the scene shared by the service tests on top of a profile fixture. SetUp clears static
 * records, writes the sound files, then creates the audio, analytics and localization objects and
 * a new main user. A derived fixture must call it before using phrases or user, which are null
 * until then. Played and Events turn the static records into plain lists that a test can compare
 * in one step.
 */
#pragma once

#include "engine/TempFolder.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "core/Assistants/WavFile.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/ProfileFixture.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A scene with a loaded profile, phrases, analytics and the sounds "Buy" and "RewardedAd"
// (silent files, so each play shows in the audio records).
class ServicesTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Prefs::Reload();
        // The files are written before the audio objects exist, and their names must equal the
        // clip names in the sound list below.
        for (const char* name : {"Buy", "RewardedAd"})
            temp.Write(std::string("sounds/") + name + ".wav", SilentWav(0.05f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        NimboAnalytics::ClearRecorded();

        engine::GameObject& audio = engine::GameObject::Create("Audio");
        // Both sources and the sound list are added while the object is inactive, so the assistant
        // starts with all of them. The first source loops and the second does not.
        audio.SetActive(false);
        audio.AddComponent<engine::AudioSource>().loop = true;
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<AudioAssistant>().sounds = {{"Buy", "", "", {"Buy"}, 1},
                                                       {"RewardedAd", "", "", {"RewardedAd"}, 2}};
        audio.SetActive(true);
        engine::GameObject::Create("Analytics").AddComponent<NimboAnalytics>();
        phrases = &engine::GameObject::Create("Localization").AddComponent<LocalizationAssistant>();
        // After this the only phrases are those a test adds through Phrase.
        phrases->phrases.clear();

        user = CurrentUser::Create();
        // Code that asks for the main user gets the same object as `user`, so tests can read a
        // grant straight from it.
        CurrentUser::SetMain(user);
    }

    // The audio state and the clip folder are static; resetting them keeps the next test from
    // looking in this fixture's temporary folder.
    void TearDown() override {
        ProfileTest::TearDown();
        engine::Audio::Reset();
        engine::AudioClip::SetFolder({});
    }

    // Adds the phrase, or replaces the text if the key is already there.
    void Phrase(const std::string& key, const std::string& text) { (*phrases)[key] = text; }

    int Balance() { return user->Item(ItemID::coin); }
    void SetCoins(int coins) { user->Item(ItemID::coin, coins); }

    /// The clips played, in order.
    static std::vector<std::string> Played() {
        // Only one-shot plays count, so other kinds of audio record never appear in the list.
        std::vector<std::string> clips;
        for (const engine::AudioRecord& record : engine::Audio::Records())
            if (record.kind == engine::AudioRecord::Kind::OneShot)
                clips.push_back(record.clip);
        return clips;
    }

    /// The items of every recorded event named `name`, oldest first.
    static std::vector<std::vector<std::string>> Events(const std::string& name) {
        std::vector<std::vector<std::string>> out;
        for (const NimboAnalytics::Record& record : NimboAnalytics::RecordedNamed(name))
            out.push_back(record.keys);
        return out;
    }

    TempFolder temp;
    LocalizationAssistant* phrases = nullptr;
    std::shared_ptr<CurrentUser> user;
};
