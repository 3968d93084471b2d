/*
 * Keeps the table of sounding voices, works out their positions from the engine's unscaled clock
 * and passes each change on to a backend. The backend logs the change, and the SDL one also keeps
 * its own copy of the voice, which a callback mixes into the device's buffer. That callback runs
 * on SDL's audio thread, so the mixer's voices are touched under the device lock. The two sides do
 * not report back to each other: a voice that plays out leaves the table by the clock and the
 * mixer by its sample count, and no record is made of it.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/base/Log.h"
#include "engine/runtime/Time.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace engine {

const char* AudioRecord::KindName(Kind kind) {
    switch (kind) {
    case Kind::Play:
        return "Play";
    case Kind::OneShot:
        return "OneShot";
    case Kind::Stop:
        return "Stop";
    case Kind::Volume:
        return "Volume";
    case Kind::Pitch:
        return "Pitch";
    case Kind::Pause:
        return "Pause";
    case Kind::Resume:
        return "Resume";
    }
    return "?";
}

// Takes a snapshot with the clip's name copied, so a record outlives its voice. The volume stored
// is the heard one, 0 while muted.
void RecordingAudioBackend::Add(const AudioVoice& voice, AudioRecord::Kind kind) {
    AudioRecord r;
    r.kind = kind;
    r.voice = voice.id;
    r.clip = voice.clip ? voice.clip->name() : std::string();
    r.source = voice.source;
    r.volume = voice.muted ? 0.0f : voice.volume;
    r.pitch = voice.pitch;
    r.loop = voice.loop;
    r.muted = voice.muted;
    r.time = Time::unscaledTime();
    r.frame = Time::frameCount();
    records.push_back(std::move(r));
}

void RecordingAudioBackend::OnStart(const AudioVoice& voice) {
    Add(voice, voice.oneShot ? AudioRecord::Kind::OneShot : AudioRecord::Kind::Play);
}

void RecordingAudioBackend::OnStop(const AudioVoice& voice) { Add(voice, AudioRecord::Kind::Stop); }

// Expects a voice that already carries its new values; `Audio` writes them before it calls.
void RecordingAudioBackend::OnChange(const AudioVoice& voice, AudioRecord::Kind kind) { Add(voice, kind); }

// ---- SDL device ----

struct SdlAudioBackend::Mixer {
    // The mixer's own view of a voice. Sharing the clip keeps its samples alive while the audio
    // thread reads them.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0; // frames
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
    };

    SDL_AudioDeviceID device = 0;
    bool tried = false;
    std::map<int, Voice> voices; // guarded by the device lock

    // SDL calls this with the device lock held, so it must not take long, and it may erase voices
    // freely. `length` is in bytes: with two channels, 8192 bytes are 1024 frames.
    static void Callback(void* self, Uint8* stream, int length) {
        auto& m = *static_cast<Mixer*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        const std::size_t frames = static_cast<std::size_t>(length) / sizeof(float) / AudioClip::kMixChannels;
        // Voices are added onto the buffer below, so it has to start as silence.
        std::memset(stream, 0, static_cast<std::size_t>(length));
        for (auto it = m.voices.begin(); it != m.voices.end();) {
            Voice& v = it->second;
            const std::vector<float>& pcm = v.clip->samples();
            const std::size_t count = v.clip->frames();
            // An empty clip is dropped at once, as it has no sample to read and no length to wrap
            // by.
            bool done = count == 0;
            // The sign is ignored, as in `PositionOf`, so a negative pitch plays forwards at the
            // same speed.
            const double step = std::fabs(v.pitch);
            for (std::size_t f = 0; f < frames && !done && !v.paused; ++f) {
                if (v.position >= static_cast<double>(count)) {
                    if (!v.loop) {
                        done = true;
                        break;
                    }
                    // Keeps the fraction across the seam: position 100.5 in a clip of 100 frames
                    // becomes 0.5, so the loop does not drift.
                    v.position = std::fmod(v.position, static_cast<double>(count));
                }
                const auto i = static_cast<std::size_t>(v.position);
                // The neighbour to blend with. Past the last frame a loop takes the first one, and
                // a single play repeats the last.
                const std::size_t j = i + 1 < count ? i + 1 : (v.loop ? 0 : i);
                const auto frac = static_cast<float>(v.position - static_cast<double>(i));
                for (int c = 0; c < AudioClip::kMixChannels; ++c) {
                    const float a = pcm[i * AudioClip::kMixChannels + static_cast<std::size_t>(c)];
                    const float b = pcm[j * AudioClip::kMixChannels + static_cast<std::size_t>(c)];
                    // Linear blend between two frames: at position 2.25, samples of 0.4 and 0.8
                    // give 0.4 + 0.4 * 0.25 = 0.5, before the volume.
                    out[f * AudioClip::kMixChannels + static_cast<std::size_t>(c)] += (a + (b - a) * frac) * v.volume;
                }
                v.position += step;
            }
            it = done ? m.voices.erase(it) : std::next(it);
        }
        // Done after all voices are summed, because several together can exceed the range that
        // each keeps alone.
        for (std::size_t k = 0; k < frames * AudioClip::kMixChannels; ++k)
            out[k] = std::clamp(out[k], -1.0f, 1.0f);
    }
};

SdlAudioBackend::SdlAudioBackend() : mixer(std::make_unique<Mixer>()) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (mixer->device) {
        // Closing the device ends the callbacks before `mixer`, which they use, is freed. The
        // subsystem is released just here, since the failed paths of `Open` have already done so.
        SDL_CloseAudioDevice(mixer->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const char* SdlAudioBackend::Name() const { return mixer->device ? "sdl" : "recording"; }

bool SdlAudioBackend::HasDevice() const { return mixer->device != 0; }

bool SdlAudioBackend::Open() {
    if (mixer->tried)
        return mixer->device != 0;
    // Set before the attempt, so a failure is logged once and later voices do not try again.
    mixer->tried = true;
    const auto fail = [](const std::string& why) {
        Log::Warning("Audio: no audio device (" + why + "); sounds are recorded, not heard");
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(SDL_GetError());
    const char* driver = SDL_GetCurrentAudioDriver();
    // These SDL drivers open without trouble but play nothing audible, so they count as having no
    // device.
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::string("driver ") + (driver ? driver : "none"));
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kMixChannels;
    want.samples = 1024;
    want.callback = &Mixer::Callback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // Allowing no changes (the last 0) matters to `Callback`, which relies on float samples and
    // `kMixChannels` channels.
    mixer->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to the device's format
    if (mixer->device == 0) {
        // Copied before the next SDL call, which may overwrite the error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // SDL opens devices paused; the callback does not run until this.
    SDL_PauseAudioDevice(mixer->device, 0);
    return true;
}

void SdlAudioBackend::OnStart(const AudioVoice& voice) {
    // Recorded first, so the log is complete with or without a device.
    RecordingAudioBackend::OnStart(voice);
    if (!voice.clip || !Open())
        return;
    Mixer::Voice v;
    v.clip = voice.clip;
    v.volume = voice.muted ? 0.0f : voice.volume;
    v.pitch = voice.pitch;
    v.loop = voice.loop;
    v.paused = voice.paused;
    // Seconds to frames at the mixing rate; `Audio::Start` leaves the offset at 0.
    v.position = static_cast<double>(voice.offset) * AudioClip::kMixRate;
    SDL_LockAudioDevice(mixer->device);
    mixer->voices[voice.id] = std::move(v);
    SDL_UnlockAudioDevice(mixer->device);
}

void SdlAudioBackend::OnStop(const AudioVoice& voice) {
    RecordingAudioBackend::OnStop(voice);
    if (!mixer->device)
        return;
    SDL_LockAudioDevice(mixer->device);
    mixer->voices.erase(voice.id);
    SDL_UnlockAudioDevice(mixer->device);
}

void SdlAudioBackend::OnChange(const AudioVoice& voice, AudioRecord::Kind kind) {
    RecordingAudioBackend::OnChange(voice, kind);
    if (!mixer->device)
        return;
    SDL_LockAudioDevice(mixer->device);
    // The voice may be missing because the callback has already finished it. Its position is left
    // alone, so a new pitch or a resume goes on from where the mixer is.
    const auto it = mixer->voices.find(voice.id);
    if (it != mixer->voices.end()) {
        it->second.volume = voice.muted ? 0.0f : voice.volume;
        it->second.pitch = voice.pitch;
        it->second.paused = voice.paused;
    }
    SDL_UnlockAudioDevice(mixer->device);
}

void SdlAudioBackend::StopAll() {
    if (!mixer->device)
        return;
    SDL_LockAudioDevice(mixer->device);
    mixer->voices.clear();
    SDL_UnlockAudioDevice(mixer->device);
}

// ---- voices ----

namespace {

struct AudioState {
    std::unique_ptr<RecordingAudioBackend> backend = std::make_unique<RecordingAudioBackend>();
    std::map<int, AudioVoice> voices;
    // Starts at 1 because 0 means that nothing was started. `Reset` does not rewind it, so an old
    // id cannot match a newer voice.
    int nextId = 1;
};

AudioState& S() {
    static AudioState state;
    return state;
}

// Playback seconds, not wrapped for loops: an offset of 1, a start at 10, a time of 12 and a pitch
// of 1.5 give 1 + 2 * 1.5 = 4. While paused the offset is the position.
float PositionOf(const AudioVoice& v, float now) {
    return v.paused ? v.offset : v.offset + (now - v.startTime) * std::fabs(v.pitch);
}

bool Ended(const AudioVoice& v, float now) {
    // Neither a loop nor a voice standing still at pitch 0 reaches an end; such voices stay until
    // stopped or reset.
    if (v.loop || v.pitch == 0.0f)
        return false;
    return PositionOf(v, now) >= v.clip->length();
}

// Drops voices that have played to their end.
void Prune() {
    const float now = Time::unscaledTime();
    auto& voices = S().voices;
    for (auto it = voices.begin(); it != voices.end();)
        it = Ended(it->second, now) ? voices.erase(it) : std::next(it);
}

// Erases a voice found to be over, so callers get live ones or null. The pointer holds until that
// voice is erased, as map entries do not move.
AudioVoice* Find(int id) {
    auto& voices = S().voices;
    const auto it = voices.find(id);
    if (it == voices.end())
        return nullptr;
    if (Ended(it->second, Time::unscaledTime())) {
        voices.erase(it);
        return nullptr;
    }
    return &it->second;
}

} // namespace

int Audio::Start(std::shared_ptr<const AudioClip> clip, const std::string& source, float volume, float pitch, bool loop,
                 bool oneShot, bool muted) {
    if (!clip)
        return 0;
    // Sweeping at each start keeps the table from growing when nobody asks about old voices.
    Prune();
    AudioState& s = S();
    AudioVoice v;
    v.id = s.nextId++;
    v.clip = std::move(clip);
    v.source = source;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pitch = pitch;
    v.loop = loop;
    v.oneShot = oneShot;
    v.muted = muted;
    v.startTime = Time::unscaledTime();
    const int id = v.id;
    const AudioVoice& stored = s.voices.emplace(id, std::move(v)).first->second;
    s.backend->OnStart(stored);
    return id;
}

void Audio::Stop(int voice) {
    AudioState& s = S();
    const auto it = s.voices.find(voice);
    if (it == s.voices.end())
        return;
    const AudioVoice v = it->second;
    s.voices.erase(it);
    // A voice that had already played out is removed without a Stop record.
    if (!Ended(v, Time::unscaledTime()))
        s.backend->OnStop(v);
}

void Audio::SetVolume(int voice, float volume, bool muted) {
    AudioVoice* v = Find(voice);
    if (!v)
        return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    const float heardBefore = v->muted ? 0.0f : v->volume;
    const float heardAfter = muted ? 0.0f : volume;
    const bool changed = v->volume != volume || v->muted != muted;
    v->volume = volume;
    v->muted = muted;
    // Changing a muted voice from 0.5 to 0.8 is stored silently; unmuting it later goes from 0 to
    // 0.8 and is recorded.
    if (changed && heardBefore != heardAfter)
        S().backend->OnChange(*v, AudioRecord::Kind::Volume);
}

void Audio::SetPitch(int voice, float pitch) {
    AudioVoice* v = Find(voice);
    if (!v || v->pitch == pitch)
        return;
    const float now = Time::unscaledTime();
    // Banks what was played at the old pitch. Two seconds in at pitch 1, a switch to 2 stores an
    // offset of 2 and restarts the clock; without that the position would jump to 4.
    v->offset = PositionOf(*v, now);
    v->startTime = now;
    v->pitch = pitch;
    S().backend->OnChange(*v, AudioRecord::Kind::Pitch);
}

void Audio::SetPaused(int voice, bool paused) {
    AudioVoice* v = Find(voice);
    if (!v || v->paused == paused)
        return;
    const float now = Time::unscaledTime();
    // Must run before `paused` flips. Pausing freezes the position reached; resuming gets the
    // frozen offset back, and the new start time leaves the pause out.
    v->offset = PositionOf(*v, now);
    v->startTime = now;
    v->paused = paused;
    S().backend->OnChange(*v, paused ? AudioRecord::Kind::Pause : AudioRecord::Kind::Resume);
}

bool Audio::IsPlaying(int voice) {
    const AudioVoice* v = Find(voice);
    return v && !v->paused;
}

bool Audio::IsAlive(int voice) { return Find(voice) != nullptr; }

float Audio::Position(int voice) {
    const AudioVoice* v = Find(voice);
    if (!v)
        return 0.0f;
    const float p = PositionOf(*v, Time::unscaledTime());
    const float len = v->clip->length();
    // For a loop of 3 seconds, 7.5 played seconds give 1.5. The length check avoids `fmod` by
    // zero.
    if (v->loop && len > 0.0f)
        return std::fmod(p, len);
    return std::min(p, len);
}

// Returns copies in id order, which is the order they were started in.
std::vector<AudioVoice> Audio::Voices() {
    Prune();
    std::vector<AudioVoice> out;
    for (const auto& [id, v] : S().voices)
        out.push_back(v);
    return out;
}

RecordingAudioBackend& Audio::Backend() { return *S().backend; }

void Audio::SetBackend(std::unique_ptr<RecordingAudioBackend> backend) {
    // Silences the old backend while it still exists; its voices are not carried over, and its
    // records go with it.
    Reset();
    S().backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

void Audio::UseDevice() { SetBackend(std::make_unique<SdlAudioBackend>()); }

// The backend and its records stay, and an open device remains open for later sounds.
void Audio::Reset() {
    S().voices.clear();
    S().backend->StopAll();
}

} // namespace engine
