/*
 * Checks the install id, which is kept in a file in the data folder, and the small device state
 * around it. The first request for an id creates and writes it, and later ones return the same
 * text, also after a simulated restart. Two temporary folders play two installations, and the
 * recorded log shows whether a stored id was rejected.
 */
#include "engine/platform/Device.h"

#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// 32 lower-case hexadecimal digits.
bool IsInstallId(const std::string& id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

class DeviceTest : public ::testing::Test {
protected:
    /// Points the data folder at `folder` and forgets the id read, as a restarted game would.
    void Restart(const TempFolder& folder) {
        // The folder changes before the reload, so that the next id is looked up in the new place.
        DataFolder::SetOverride(folder.Path());
        Device::Reload();
    }

    TempFolder first;
    TempFolder second;
    LogRecorder log;
};

TEST_F(DeviceTest, TheInstallIdIsMadeOnceAndSurvivesRestarts) {
    Restart(first);
    const std::string id = Device::uniqueIdentifier();
    EXPECT_TRUE(IsInstallId(id)) << id;
    EXPECT_EQ(first.Read(Device::kInstallIdFileName), id + "\n");
    EXPECT_EQ(first.Names(), "install-id") << "written atomically: no temporary file left";

    Restart(first);
    EXPECT_EQ(Device::uniqueIdentifier(), id);

    // An empty folder has no id to read, so a new one is made; returning to the first folder must
    // bring back the first id and not this one.
    Restart(second); // another installation
    const std::string other = Device::uniqueIdentifier();
    EXPECT_NE(other, id);
    DataFolder::SetOverride(first.Path()); // the id follows the data folder without a restart
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

TEST_F(DeviceTest, AFileThatHoldsNoIdIsReplaced) {
    // Besides the empty and the wordy file, these are 32 digits in upper case and 31 in lower
    // case: the format is exact in case and length.
    for (const char* bad : {"", "not an id", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde"}) {
        SCOPED_TRACE(bad);
        first.Write(Device::kInstallIdFileName, bad);
        Restart(first);
        // The warning searched for below must come from this pass, not from an earlier bad file.
        log.Clear();
        const std::string id = Device::uniqueIdentifier();
        EXPECT_TRUE(IsInstallId(id));
        EXPECT_EQ(first.Read(Device::kInstallIdFileName), id + "\n");
        EXPECT_TRUE(log.Contains("does not hold an install id; a new one replaces it"));
    }
    // Trailing line-end characters, here CR LF, are ignored when the id is read, so an editor that
    // adds them does not cost the installation its id.
    first.Write(Device::kInstallIdFileName, "00112233445566778899aabbccddeeff\r\n"); // hand-edited: kept
    Restart(first);
    EXPECT_EQ(Device::uniqueIdentifier(), "00112233445566778899aabbccddeeff");
}

TEST_F(DeviceTest, SleepTimeoutAndVibrate) {
    EXPECT_EQ(Device::sleepTimeout(), Device::kSystemSetting);
    EXPECT_FALSE(Device::keepsScreenAwake());
    Device::SetSleepTimeout(Device::kNeverSleep); // headless: no display to hold awake, only the state
    EXPECT_TRUE(Device::keepsScreenAwake());
    Device::Vibrate();
    EXPECT_TRUE(log.Contains("device: vibrate requested; this device has no vibrator"));
}

} // namespace
