/*
 * Checks that a vibration request is only noted by Vibrate and passed to the device later, as
 * frames run. The device's log line stands for the actual vibration.
 */
#include "core/UI/Vibration.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VibrationTest = EngineTest;

TEST_F(VibrationTest, HandsAPendingRequestToTheDeviceOnceAfterTheFrame) {
    engine::GameObject& go = engine::GameObject::Create("Vibration");
    auto& vibration = go.AddComponent<Vibration>();
    EXPECT_EQ(Vibration::main.Get(), &vibration);
    // Zero and negative times are no request, so vibrationTime stays 0 and the device isn't
    // called.
    vibration.Vibrate(0);
    vibration.Vibrate(-5);
    EXPECT_EQ(vibration.vibrationTime, 0);
    RunFrames(1);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("device: vibrate requested"), std::string::npos);

    vibration.Vibrate(40);
    EXPECT_EQ(vibration.vibrationTime, 40);
    // Two frames, so that a request left standing after the first would be sent twice.
    RunFrames(2);
    EXPECT_EQ(vibration.vibrationTime, 0);
    int requests = 0;
    for (const auto& line : log.Lines())
        requests += line.text.find("device: vibrate requested") != std::string::npos ? 1 : 0;
    EXPECT_EQ(requests, 1);
}

} // namespace
