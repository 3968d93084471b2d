/*
 * Checks when a named sound on a piece is really heard. A silent wav in a temporary folder, a
 * sound manager and a vibration object are set up, a piece plays a logical name, and the recorded
 * one-shots are read back. The same call also sets off the piece's vibration, so the two results
 * are checked together. Audio records and the vibration time outlive a single call and have to be
 * cleared between checks.
 */
#include "board/Items/Presentation/ContentSound.h"

#include "engine/TempFolder.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardFixture.h"
#include "board/Items/Presentation/ContentVibration.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/WavFile.h"
#include "core/UI/Vibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContentSoundTest : public BoardTest {
protected:
    // The clip folder is set and old audio records are dropped before the sound manager wakes. Its
    // object stays inactive until both sources and the sound list are in place.
    void SetUp() override {
        BoardTest::SetUp();
        temp.Write("sounds/Chip/Crush.wav", SilentWav(0.1f));
        engine::AudioClip::SetFolder(temp / "sounds");
        engine::Audio::Reset();
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        engine::GameObject& audio = engine::GameObject::Create("Audio");
        audio.SetActive(false);
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<engine::AudioSource>();
        audio.AddComponent<AudioAssistant>().sounds = {{"ChipCrush", "", "", {"Chip/Crush"}, 1}};
        audio.SetActive(true);
        engine::GameObject::Create("Vibration").AddComponent<Vibration>();
    }
    // The clip folder is global state. Left alone, it would go on pointing into this test's
    // temporary folder when the next test runs.
    void TearDown() override {
        BoardTest::TearDown();
        engine::Audio::Reset();
        engine::AudioClip::SetFolder({});
    }

    // A piece with a sound player (and a vibration) for "Destroying".
    ContentSound& MakePiece(bool onlyDuringSession) {
        engine::GameObject& go = engine::GameObject::Create("Chip");
        go.SetActive(false);
        go.AddComponent<ContentVibration>().clips = {{"Destroying", 40}};
        auto& sound = go.AddComponent<ContentSound>();
        sound.clips = {{"Destroying", "ChipCrush"}, {"Landing", "NoSuchSound"}};
        sound.onlyDuringSession = onlyDuringSession;
        go.SetActive(true);
        return sound;
    }

    // Reading also empties the records, so each call returns only the shots played since the one
    // before.
    static std::vector<std::string> TakeShots() {
        std::vector<std::string> shots;
        for (const engine::AudioRecord& r : engine::Audio::Records())
            if (r.kind == engine::AudioRecord::Kind::OneShot)
                shots.push_back(r.clip + " on " + r.source);
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        return shots;
    }

    TempFolder temp;
};

TEST_F(ContentSoundTest, PlaysOnlyWhileASessionPlaysUnlessToldOtherwise) {
    struct Case {
        const char* what;
        bool current;
        bool playing;
        bool onlyDuringSession;
        bool heard;
    };
    // Being current is not enough: in the second row the session exists but does not play yet, and
    // the piece stays silent. With onlyDuringSession off, even a missing session does not matter.
    const Case cases[] = {
        {"no session", false, false, true, false},
        {"a session building its board", true, false, true, false},
        {"a session that plays", true, true, true, true},
        {"no session, any time", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.current)
            BoardSession::SetCurrent(session);
        else
            BoardSession::ClearCurrent(session);
        session.playing = c.playing;
        ContentSound& sound = MakePiece(c.onlyDuringSession);
        // Vibration::main is shared by all the rows, so a 40 left over from an earlier row would
        // be taken for a vibration of this one.
        Vibration::main.Get()->vibrationTime = 0;
        sound.Play("Destroying");
        EXPECT_EQ(TakeShots(), c.heard ? std::vector<std::string>{"Chip/Crush on Audio"} : std::vector<std::string>{});
        EXPECT_EQ(Vibration::main.Get()->vibrationTime, c.heard ? 40 : 0);
    }
}

TEST_F(ContentSoundTest, NamesItDoesNotMapAreSilent) {
    ContentSound& sound = MakePiece(true);
    Vibration::main.Get()->vibrationTime = 0;
    sound.Play("Awake");
    sound.Play("Landing"); // mapped to an effect the sound manager lacks
    EXPECT_TRUE(TakeShots().empty());
    EXPECT_EQ(Vibration::main.Get()->vibrationTime, 0); // "Landing" has no vibration
}

} // namespace
