#pragma once

#include <string>

namespace engine {

/// Device services: the screen's sleep time-out, the per-install id and the vibrator.
/// Main thread only.
class Device {
public:
    /// Values of `sleepTimeout` (the original engine's): never dim, or follow the system.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    /// kSystemSetting until set.
    static int sleepTimeout();
    /// kNeverSleep keeps the screen awake (in a window the screen saver is held off); any other
    /// value gives the screen back to the system, which has no per-app time-out on a desktop.
    static void SetSleepTimeout(int value);
    static bool keepsScreenAwake() { return sleepTimeout() == kNeverSleep; }
    /// Applies the sleep setting to the display; the window calls it once SDL's video is up.
    static void ApplyToDisplay();

    /// This installation's id: 32 lower-case hexadecimal digits (128 random bits from the
    /// operating system), made once and kept in the file `install-id` in the data folder,
    /// written atomically. Never derived from the hardware. When the data folder cannot hold
    /// it, the id still stays the same for the whole run (and a warning says why).
    static std::string uniqueIdentifier();
    /// Forgets the id read, as a restart would: the next use reads the file again.
    static void Reload();

    /// The device has no vibrator here: logs the request and does nothing else.
    static void Vibrate();

    static constexpr const char* kInstallIdFileName = "install-id";
};

} // namespace engine
