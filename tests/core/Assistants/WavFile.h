#pragma once

#include <cstdint>
#include <string>

// The bytes of a mono 16-bit PCM WAV file of `seconds` of silence, for sound tests.
inline std::string SilentWav(float seconds) {
    const std::uint32_t rate = 8000;
    const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    put(rate * 2, 4); // bytes per second
    put(2, 2);        // bytes per frame
    put(16, 2);       // bits per sample
    out += "data";
    put(dataBytes, 4);
    out.append(dataBytes, '\0');
    return out;
}
