/*
 * Plays one main clip and a list of one-shots through integer voice ids from Audio, where 0 means
 * no voice. Setters store the value for later starts and also push it to the voices already
 * running. The main id is kept after its clip ends, until Play or Stop replaces it, while dead
 * one-shots are pruned along the way.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(AudioSource) {
    // clip is written directly, without SetClip, which is why clipData compares names before using
    // codeClip.
    type.Field("clip", &AudioSource::clip)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Field("loop", &AudioSource::loop)
        .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    type.Method("Play", &AudioSource::Play);
    type.Method("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (mainVoice)
        Audio::Stop(mainVoice);
    for (const Shot& s : shots)
        Audio::Stop(s.voice);
}

std::string AudioSource::SourceName() const { return GetName(); }

void AudioSource::SetVolume(float value) {
    currentVolume = std::clamp(value, 0.0f, 1.0f);
    Refresh();
}

// Not clamped, unlike the volume.
void AudioSource::SetPitch(float value) {
    currentPitch = value;
    if (mainVoice)
        Audio::SetPitch(mainVoice, currentPitch);
    Prune();
    for (const Shot& s : shots)
        Audio::SetPitch(s.voice, currentPitch);
}

void AudioSource::SetMute(bool value) {
    muted = value;
    Refresh();
}

// Each shot keeps its own scale so its volume can be recomputed: volume 0.5 with scale 0.5 gives
// 0.25.
void AudioSource::Refresh() {
    if (mainVoice)
        Audio::SetVolume(mainVoice, currentVolume, muted);
    Prune();
    for (const Shot& s : shots)
        Audio::SetVolume(s.voice, currentVolume * s.scale, muted);
}

// Const because only the mutable bookkeeping changes; it keeps finished shots from piling up.
void AudioSource::Prune() const {
    shots.erase(std::remove_if(shots.begin(), shots.end(), [](const Shot& s) { return !Audio::IsAlive(s.voice); }),
                shots.end());
}

std::shared_ptr<const AudioClip> AudioSource::clipData() const {
    // Tested before the empty check, so a clip made in code may have an empty name.
    if (codeClip && codeClip->name() == clip)
        return codeClip;
    if (clip.empty())
        return nullptr;
    return AudioClip::Load(clip);
}

void AudioSource::SetClip(std::string_view soundName) {
    clip = std::string(soundName);
    // Dropped even if the names match, so the next Play loads from the folder. A voice already
    // playing is not touched.
    codeClip = nullptr;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> data) {
    codeClip = std::move(data);
    clip = codeClip ? codeClip->name() : std::string();
}

void AudioSource::Play() {
    if (mainVoice) {
        // The old voice must be stopped before its id is overwritten, or nothing here could reach
        // it again. One-shots keep playing.
        Audio::Stop(mainVoice);
        mainVoice = 0;
    }
    mainVoice = Audio::Start(clipData(), SourceName(), currentVolume, currentPitch, loop, false, muted);
}

void AudioSource::Stop() {
    if (mainVoice) {
        Audio::Stop(mainVoice);
        mainVoice = 0;
    }
    for (const Shot& s : shots)
        Audio::Stop(s.voice);
    shots.clear();
}

// Acts on the voices present now; no paused state is stored, so sounds started later do not
// inherit it.
void AudioSource::Pause() {
    if (mainVoice)
        Audio::SetPaused(mainVoice, true);
    for (const Shot& s : shots)
        Audio::SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    if (mainVoice)
        Audio::SetPaused(mainVoice, false);
    for (const Shot& s : shots)
        Audio::SetPaused(s.voice, false);
}

void AudioSource::PlayOneShot(std::string_view soundName, float volumeScale) {
    if (soundName.empty())
        return;
    PlayOneShot(AudioClip::Load(soundName), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> data, float volumeScale) {
    if (!data)
        return;
    Prune();
    // Negative scales become 0, but there is no upper limit: scale 2 at volume 0.5 starts at 1.0.
    const float scale = std::max(0.0f, volumeScale);
    const int voice =
        Audio::Start(std::move(data), SourceName(), currentVolume * scale, currentPitch, false, true, muted);
    // A zero id means no voice was started, so there is nothing to track.
    if (voice)
        shots.push_back({voice, scale});
}

bool AudioSource::isPlaying() const {
    if (mainVoice && Audio::IsPlaying(mainVoice))
        return true;
    return std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return Audio::IsPlaying(s.voice); });
}

float AudioSource::time() const { return mainVoice ? Audio::Position(mainVoice) : 0.0f; }

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty())
        Play();
}

void AudioSource::OnDisable() { Stop(); }

// Harmless after OnDisable, since Stop has already cleared the ids.
void AudioSource::OnDestroy() { Stop(); }

} // namespace engine
