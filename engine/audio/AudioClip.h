#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound by name from the sound folder (assets/sounds): "Main/Coin" is sounds/Main/Coin.wav.
/// WAV files are decoded with SDL2 and kept as 32-bit float stereo at `kMixRate`, ready to mix.
/// Each name is loaded once per run; a name without a readable file gives null and one error.
class AudioClip {
public:
    static constexpr int kMixRate = 48000;
    static constexpr int kMixChannels = 2;

    const std::string& name() const { return clipName; }
    /// Seconds.
    float length() const;
    /// Sample frames at `kMixRate`.
    std::size_t frames() const { return pcm.size() / kMixChannels; }
    /// The file's own format.
    int frequency() const { return sourceFrequency; }
    int channels() const { return sourceChannels; }
    /// Interleaved stereo samples, -1..1.
    const std::vector<float>& samples() const { return pcm; }

    /// The clip of `name`, loaded at the first request; null (logged once per name) when the
    /// file is missing, unreadable or not WAV. A name that would leave the folder is refused.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    /// Decodes WAV bytes; throws std::runtime_error with SDL's reason when they are not WAV.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, const std::vector<unsigned char>& bytes);
    /// A silent clip of `seconds` made in code (tests, placeholders).
    static std::shared_ptr<const AudioClip> Silent(std::string name, float seconds);

    /// The sound folder: set explicitly, else the parent of `Resources::Folder()` or
    /// $BISTRO_ASSETS, plus "/sounds". Setting it forgets the loaded clips.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();
    /// Forgets the loaded clips and which missing names were reported.
    static void ClearCache();

private:
    std::string clipName;
    std::vector<float> pcm;
    int sourceFrequency = kMixRate;
    int sourceChannels = kMixChannels;
};

} // namespace engine
