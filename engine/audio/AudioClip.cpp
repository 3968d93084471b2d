/*
 * Turns a sound name into decoded samples and remembers the outcome for each name. Load consults
 * the cache, checks the name, resolves the folder, reads the bytes and hands them to FromWav, then
 * stores the result even when it is null. One process-wide cache holds the folder, the clips and
 * the names already logged. It has no lock, so calls that touch it must not overlap on different
 * threads.
 */
#include "engine/audio/AudioClip.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/data/Resources.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace engine {
namespace {

// The transparent std::less<> lets a string_view be looked up without building a std::string
// first.
struct ClipCache {
    std::filesystem::path folder;                                               // empty: the default
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips; // null: missing
    std::set<std::string, std::less<>> reported;
};

ClipCache& C() {
    static ClipCache cache;
    return cache;
}

// Checks the name piece by piece between slashes: "Main/Coin" passes, while "Main//Coin" and
// "../Coin" fail on an empty piece and on "..".
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The <= matters for a trailing slash: "Main/" reaches start == size, yields an empty piece
    // and is refused.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

void Report(std::string_view name, const std::string& why) {
    ClipCache& c = C();
    if (c.reported.insert(std::string(name)).second)
        Log::Error("AudioClip: '" + std::string(name) + "': " + why);
}

} // namespace

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames()) / kMixRate); }

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, const std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        throw std::runtime_error(SDL_GetError());
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw on failure too, so the throw leaks nothing.
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length))
        throw std::runtime_error(std::string("not a readable WAV file (") + SDL_GetError() + ")");
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, kMixChannels,
                          kMixRate) < 0) {
        SDL_FreeWAV(buffer);
        throw std::runtime_error(std::string("cannot convert its samples (") + SDL_GetError() + ")");
    }
    // SDL converts in place, so the buffer must already have room for the largest intermediate
    // size, which is length times len_mult.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 16);
    std::memcpy(work.data(), buffer, length);
    // Freed as soon as it is copied, so a failed conversion below has no SDL buffer left to
    // release.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw std::runtime_error(std::string("cannot convert its samples (") + SDL_GetError() + ")");
    // SDL_ConvertAudio fills len_cvt; when no conversion is needed the loaded length stands.
    const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    auto clip = std::make_shared<AudioClip>();
    clip->clipName = std::move(name);
    clip->sourceFrequency = wavFormat.freq;
    clip->sourceChannels = wavFormat.channels;
    // Rounds down to whole stereo frames: 20 bytes are 5 floats, which gives 2 frames or 4 floats.
    clip->pcm.resize(outBytes / sizeof(float) / kMixChannels * kMixChannels);
    std::memcpy(clip->pcm.data(), work.data(), clip->pcm.size() * sizeof(float));
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->clipName = std::move(name);
    // Adding 0.5 rounds to the nearest frame; zero or negative seconds give an empty clip.
    const auto frameCount = static_cast<std::size_t>(seconds > 0.0f ? seconds * kMixRate + 0.5f : 0.0f);
    clip->pcm.assign(frameCount * kMixChannels, 0.0f);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
    ClipCache& c = C();
    const auto found = c.clips.find(name);
    // May be null: a name that failed is not tried again until the cache is cleared.
    if (found != c.clips.end())
        return found->second;
    std::shared_ptr<const AudioClip> clip;
    if (!SafeName(name)) {
        Report(name, "not a sound name (a relative path without '..')");
    } else {
        const std::filesystem::path folder = Folder();
        std::string file(name);
        // The test is case-sensitive, and the cache key stays the name as given, so "Coin" and
        // "Coin.wav" are cached separately.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0)
            file += ".wav";
        const std::filesystem::path path = folder / file;
        try {
            // Without this test the path would be resolved against the working directory.
            if (folder.empty())
                Report(name, "no sound folder is set");
            else if (const auto bytes = FileSystem::ReadIfExists(path))
                clip = FromWav(std::string(name), std::vector<unsigned char>(bytes->begin(), bytes->end()));
            else
                Report(name, "no sound file " + path.string());
        } catch (const std::exception& e) {
            Report(name, path.string() + ": " + e.what());
        }
    }
    c.clips.emplace(std::string(name), clip);
    return clip;
}

void AudioClip::SetFolder(const std::filesystem::path& folder) {
    C().folder = folder;
    // The same names may now mean other files. Clips that callers still hold stay alive through
    // their shared_ptr.
    ClearCache();
}

std::filesystem::path AudioClip::Folder() {
    if (!C().folder.empty())
        return C().folder;
    const std::filesystem::path resources = Resources::Folder();
    // The sounds folder is a sibling of the resources folder: "assets/Resources" leads to
    // "assets/sounds".
    if (!resources.empty())
        return resources.parent_path() / "sounds";
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (assets && *assets)
        return std::filesystem::path(assets) / "sounds";
    return {};
}

void AudioClip::ClearCache() {
    C().clips.clear();
    C().reported.clear();
}

} // namespace engine
