/*
 * Keeps one install id and one sleep setting in a function-local state shared by the static
 * methods. Asking for the id returns the cached one while the data folder is unchanged; otherwise
 * it is read from the folder's file, or made from random bytes and written there. The sleep
 * setting is stored at once but reaches SDL only while its video subsystem is up, so it has to be
 * applied again after the window starts it.
 */
#include "engine/platform/Device.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"

#include <SDL.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>

namespace engine {
namespace {

struct DeviceState {
    int sleepTimeout = Device::kSystemSetting;
    std::optional<std::string> id;
    std::filesystem::path idFolder; // the data folder the id belongs to
};

DeviceState& S() {
    static DeviceState state;
    return state;
}

constexpr std::size_t kIdBytes = 16;

/// Random bytes from the kernel's generator; std::random_device (also backed by the kernel on
/// this platform) only if getrandom is unavailable.
std::array<std::uint8_t, kIdBytes> RandomBytes() {
    std::array<std::uint8_t, kIdBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (filled < bytes.size()) {
        std::random_device device;
        for (; filled < bytes.size(); ++filled)
            bytes[filled] = static_cast<std::uint8_t>(device() & 0xFFu);
    }
    return bytes;
}

std::string NewId() {
    static const char digits[] = "0123456789abcdef";
    std::string id;
    // Two digits per byte, high half first: 0xA7 gives "a7", so 16 bytes give 32 characters.
    for (const std::uint8_t b : RandomBytes()) {
        id += digits[b >> 4];
        id += digits[b & 0x0F];
    }
    return id;
}

// Upper-case digits are refused too, so only text in the form NewId writes is accepted.
bool IsId(const std::string& text) {
    if (text.size() != kIdBytes * 2)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Sets `folder` to the data folder the id belongs to, or to an empty path when there is none.
// uniqueIdentifier compares that path on its next call, so it must be set even if the write fails.
std::string LoadOrCreateId(std::filesystem::path& folder) {
    try {
        folder = DataFolder::persistentDataPath();
    } catch (const std::exception& e) {
        Log::Warning(std::string("device: no data folder for the install id; this run uses a new one: ") + e.what());
        folder.clear();
        return NewId();
    }
    const std::filesystem::path file = folder / Device::kInstallIdFileName;
    FileSystem::RemoveLeftoverTemporaries(folder, Device::kInstallIdFileName);
    try {
        if (const auto text = FileSystem::ReadIfExists(file)) {
            // The file is written with a final newline, which would otherwise make the length 33
            // and fail IsId.
            std::string id = Trimmed(*text);
            if (IsId(id))
                return id;
            Log::Warning("device: '" + file.string() + "' does not hold an install id; a new one replaces it");
        }
    } catch (const IoError& e) {
        // Unreadable but present: leave it alone rather than overwrite what may be a good id.
        Log::Warning(std::string("device: ") + e.what() + "; this run uses a new install id");
        return NewId();
    }
    std::string id = NewId();
    try {
        FileSystem::WriteAtomic(file, id + "\n");
    } catch (const IoError& e) {
        Log::Warning(std::string("device: ") + e.what() + "; the install id holds for this run only");
    }
    return id;
}

bool DisplayIsUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

int Device::sleepTimeout() { return S().sleepTimeout; }

void Device::SetSleepTimeout(int value) {
    S().sleepTimeout = value;
    ApplyToDisplay();
}

void Device::ApplyToDisplay() {
    if (!DisplayIsUp())
        return;
    if (keepsScreenAwake())
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

std::string Device::uniqueIdentifier() {
    DeviceState& s = S();
    if (s.id) {
        // A test (or --data-dir handling) may point the data folder elsewhere: the id follows it.
        std::filesystem::path current;
        try {
            current = DataFolder::persistentDataPath();
        } catch (const std::exception&) {
        }
        // An empty path means the lookup threw, and the id in hand is kept. An id made without a
        // folder has an empty idFolder, so it is looked up again once a folder exists.
        if (current == s.idFolder || current.empty())
            return *s.id;
    }
    s.id = LoadOrCreateId(s.idFolder);
    return *s.id;
}

void Device::Reload() { S().id.reset(); }

void Device::Vibrate() { Log::Info("device: vibrate requested; this device has no vibrator"); }

} // namespace engine
