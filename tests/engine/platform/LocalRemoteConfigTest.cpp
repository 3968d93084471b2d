/*
 * Runs a game's start-up sequence against the remote config service that reads its values from a
 * file in the data folder. Defaults are set, a fetch is started, and a continuation activates the
 * result if the fetch went well; fetched values take effect only after that activation. The tests
 * place, change or leave out the file and then count frames, so the shared fixture members hold
 * the latest fetch and activation for them to look at. The last test puts an in-memory service
 * through the same sequence.
 */
#include "engine/platform/LocalRemoteConfig.h"

#include "engine/data/DataFolder.h"
#include "engine/platform/FakeRemoteConfig.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

using namespace engine;

namespace {

// The tests rely on there being five entries: in the size of AllValues and in the recorded call
// "SetDefaults 5".
const std::map<std::string, ConfigDefault> kGameDefaults = {
    {"BanPerSession", 100}, {"IntPerSession", 100}, {"RewPerSession", 100}, {"OpenAppSkip", 0}, {"InterstitialSkip", 0},
};

class LocalRemoteConfigTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The override points the service at a temporary folder, so a test sees just the file it
        // wrote itself.
        DataFolder::SetOverride(data.Path());
        RemoteConfigSettings settings;
        settings.fetchDelay = 0.5;
        config = LocalRemoteConfig::Create(settings);
    }

    /// The game's start-up: defaults, then a fetch with a cache age of 0, then (on success) activate.
    void FetchLikeTheGame() {
        config->SetDefaultsAsync(kGameDefaults);
        fetch = config->FetchAsync(0.0);
        // The continuation runs when the fetch ends. It asks for the fetch status as well, so a
        // failed fetch leaves activate as it was, which is null in a new fixture.
        fetch->ContinueWith([this](const ServiceTask& t) {
            if (t.IsCompleted() && config->Info().lastFetchStatus == LastFetchStatus::Success)
                activate = config->ActivateAsync();
        });
    }

    // The lookup uses at, so a key that is neither a default nor an active value throws instead of
    // reading as 0.
    double Value(const std::string& key) const { return config->AllValues().at(key).DoubleValue(); }

    // Declared before the config, so the folder is destroyed after the fixture has let go of the
    // service that reads from it.
    TempFolder data;
    std::shared_ptr<LocalRemoteConfig> config;
    std::shared_ptr<ServiceTask> fetch;
    std::shared_ptr<ServiceResult<bool>> activate;
};

TEST_F(LocalRemoteConfigTest, AMissingFileIsAFailedFetchThatKeepsTheDefaults) {
    Time::SetTimeScale(0.0f);
    FetchLikeTheGame();
    EXPECT_FALSE(fetch->IsDone());
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Pending);
    // The delay of 0.5 s is 30 frames of 1/60 s: after 29 the fetch still runs, and the 30th ends
    // it. The time scale of 0 shows that real time is counted.
    RunFrames(29);
    EXPECT_FALSE(fetch->IsDone());
    RunFrames(1);
    ASSERT_TRUE(fetch->IsFaulted());
    EXPECT_EQ(fetch->ErrorCode(), static_cast<int>(RemoteConfigError::NoValues));
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Failure);
    // An activation started by mistake would show up at once, as the continuation runs with the
    // end of the fetch.
    RunFrames(2);
    EXPECT_FALSE(activate) << "the game activates only after a good fetch";
    EXPECT_EQ(Value("IntPerSession"), 100.0);
    EXPECT_EQ(config->GetValue("OpenAppSkip").GetSource(), ConfigValue::Source::Default);
    EXPECT_EQ(config->AllValues().size(), 5u);
}

TEST_F(LocalRemoteConfigTest, FetchedValuesCountOnlyOnceActivated) {
    data.Write("remote_config.json",
               R"({"IntPerSession": 2.9, "InterstitialSkip": 0.5, "OpenAppSkip": true, "Note": "hi", "Nested": {}})");
    FetchLikeTheGame();
    // These 30 frames end the fetch and start the activation from its continuation, but the
    // activation itself is answered one frame later.
    RunFor(0.5f);
    ASSERT_TRUE(fetch->IsCompletedSuccessfully());
    ASSERT_TRUE(activate);
    EXPECT_EQ(Value("IntPerSession"), 100.0) << "fetched, not active yet";
    RunFrames(1);
    ASSERT_TRUE(activate->IsDone());
    EXPECT_TRUE(activate->Result());
    EXPECT_EQ(Value("IntPerSession"), 2.9);
    // A cast to int drops the fraction, so a remote 2.9 counts as 2 for a caller that works with
    // whole numbers.
    EXPECT_EQ(static_cast<int>(Value("IntPerSession")), 2);
    EXPECT_GT(Value("InterstitialSkip"), 0.0);
    EXPECT_GT(Value("OpenAppSkip"), 0.0);
    EXPECT_EQ(Value("BanPerSession"), 100.0) << "a key missing remotely keeps its default";
    EXPECT_EQ(config->GetValue("Note").StringValue(), "hi");
    // The object was left out of the fetched values and the key has no default either, so the
    // lookup falls through to the static value.
    EXPECT_EQ(config->GetValue("Nested").GetSource(), ConfigValue::Source::Static);
    EXPECT_TRUE(log.Contains("/Nested: expected a number, a boolean or text; the key is left out"));

    // Nothing new fetched: a second activation changes nothing and says so.
    auto again = config->ActivateAsync();
    RunFrames(1);
    EXPECT_FALSE(again->Result());
}

TEST_F(LocalRemoteConfigTest, BrokenFilesAndConfiguredFailuresFailTheFetch) {
    struct Case {
        const char* name;
        const char* file; // null: no file
        bool fail;
        RemoteConfigError error;
    };
    // The cases keep only a pointer into this string, so it has to outlive the loop.
    const std::string deep = DeepJson();
    const Case cases[] = {
        {"not JSON", "{\"IntPerSession\": ", false, RemoteConfigError::BadValues},
        {"nested too deep", deep.c_str(), false, RemoteConfigError::BadValues},
        {"not an object", "[1, 2]", false, RemoteConfigError::BadValues},
        {"configured failure", "{}", true, RemoteConfigError::FetchFailed},
        {"missing", nullptr, false, RemoteConfigError::NoValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left behind; the "missing" case depends on it.
        std::filesystem::remove(data / "remote_config.json");
        if (c.file)
            data.Write("remote_config.json", c.file);
        RemoteConfigSettings settings;
        settings.fetchDelay = 0.0;
        settings.fail = c.fail;
        // A new service per case starts without fetched values or an earlier failure.
        config = LocalRemoteConfig::Create(settings);
        FetchLikeTheGame();
        // With a delay of 0 the answer comes at the next frame.
        RunFrames(1);
        ASSERT_TRUE(fetch->IsFaulted());
        EXPECT_EQ(fetch->ErrorCode(), static_cast<int>(c.error));
        EXPECT_FALSE(config->Info().lastFailure.empty());
        EXPECT_EQ(Value("RewPerSession"), 100.0);
    }
}

TEST_F(LocalRemoteConfigTest, TheFileIsReadWhenTheFetchAnswersAndACacheAgeReusesAFreshFetch) {
    FetchLikeTheGame();
    // Only 10 of the 30 frames have passed when the file appears, so the fetch can find it only by
    // reading at its end.
    RunFrames(10);
    data.Write("remote_config.json", R"({"RewPerSession": 3})"); // written while the fetch runs
    // The fetch needs 20 more frames and the activation one, so both fit into these 30.
    RunFor(0.5f);
    EXPECT_EQ(Value("RewPerSession"), 3.0);

    data.Write("remote_config.json", R"({"RewPerSession": 4})");
    // The last good fetch is far younger than 3600 s, so the answer skips the delay of 0.5 s. The
    // value 4 in the file is picked up by the next fetch, whose cache age of 0 accepts no earlier
    // result.
    auto cached = config->FetchAsync(3600.0);
    RunFrames(1); // answered from the last fetch at once, without the file
    ASSERT_TRUE(cached->IsCompletedSuccessfully());
    auto fresh = config->FetchAsync(0.0);
    RunFor(0.5f);
    ASSERT_TRUE(fresh->IsCompletedSuccessfully());
    auto activation = config->ActivateAsync();
    RunFrames(1);
    EXPECT_TRUE(activation->Result());
    EXPECT_EQ(Value("RewPerSession"), 4.0);
    // The fetch answered from the cache is recorded like the others, and the first "Activate"
    // comes from the continuation.
    EXPECT_EQ(config->Calls(),
              (std::vector<std::string>{"SetDefaults 5", "Fetch 0", "Activate", "Fetch 3600", "Fetch 0", "Activate"}));
}

TEST_F(LocalRemoteConfigTest, TheFakeAnswersFromMemory) {
    auto fake = FakeRemoteConfig::Create();
    // FetchLikeTheGame works on config, so the fake takes the place of the service made in SetUp.
    config = fake;
    FetchLikeTheGame();
    RunFrames(1);
    EXPECT_TRUE(fetch->IsFaulted()) << "no remote values yet: like a missing file";

    fake->SetRemoteValues({{"BanPerSession", 7}});
    fake->FailNextFetch("server busy");
    FetchLikeTheGame();
    RunFrames(1);
    EXPECT_EQ(fetch->ErrorMessage(), "server busy");
    // The configured failure covers one fetch only. This one succeeds at the first frame, and the
    // activation follows at the second.
    FetchLikeTheGame();
    RunFrames(2);
    EXPECT_EQ(Value("BanPerSession"), 7.0);
}

} // namespace
