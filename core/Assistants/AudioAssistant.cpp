/*
 * Plays effects on one audio source and cross-faded music on another, both found on the object by
 * Awake. Shot looks an effect up by full name and uses the static mixBuffer, which the
 * MixingWindow coroutine keeps emptying, to drop repeats. PlayMusic and MuteButton both lead
 * through SwitchTo to a CrossFade coroutine that reads the stored volume on every frame. Awake has
 * to run before any lookup, since it computes the full names being compared.
 */
#include "core/Assistants/AudioAssistant.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Slider.h"

#include "core/Assistants/Project.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The registration macros paste the type name into identifiers: nested types need a plain name.
using AudioMusicTrack = AudioAssistant::MusicTrack;
using AudioSound = AudioAssistant::Sound;

// Volumes from the stored preferences or from callers are applied within 0..1 (NaN as 0).
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

template <class Entry>
void ComputeFullName(Entry& entry) {
    // Path "UI" and name "Click" give "UI/Click"; an empty path gives plain "Click", without a
    // leading slash.
    entry.fullName = entry.path.empty() ? entry.name : entry.path + "/" + entry.name;
}

} // namespace

// `fullName` is not registered because Awake derives it from `name` and `path`.
ENGINE_STRUCT_REGISTER(AudioMusicTrack) {
    type.Field("name", &AudioMusicTrack::name)
        .Field("path", &AudioMusicTrack::path)
        .Field("track", &AudioMusicTrack::track)
        .Field("id", &AudioMusicTrack::id);
}

ENGINE_STRUCT_REGISTER(AudioSound) {
    type.Field("name", &AudioSound::name)
        .Field("path", &AudioSound::path)
        .Field("clips", &AudioSound::clips)
        .Field("id", &AudioSound::id);
}

ENGINE_REGISTER(AudioAssistant) {
    type.Field("tracks", &AudioAssistant::tracks).Field("sounds", &AudioAssistant::sounds);
    type.Method("MuteButton", &AudioAssistant::MuteButton);
}

void AudioAssistant::Awake() {
    const std::vector<engine::AudioSource*> sources = gameObject().GetComponents<engine::AudioSource>();
    music = sources.empty() ? nullptr : sources[0];
    sfx = sources.size() < 2 ? nullptr : sources[1];
    if (sources.size() < 2)
        engine::Log::Error("AudioAssistant: " + engine::QuoteForLog(gameObject().GetName()) +
                           " needs two audio sources, the music's first and the effects' second; it has " +
                           std::to_string(sources.size()) + ", so " +
                           (sources.empty() ? "music and effects" : "effects") + " stay silent.");

    // These calls need `music` and `sfx` assigned above, as they apply a volume only to a source
    // that is set.
    ChangeSFXVolume(engine::Prefs::GetFloat(kSFXVolumePref, kDefaultSFXVolume));
    ChangeMusicVolume(engine::Prefs::GetFloat(kMusicVolumePref, kDefaultMusicVolume));

    for (MusicTrack& track : tracks)
        ComputeFullName(track);
    for (Sound& sound : sounds)
        ComputeFullName(sound);

    StartCoroutine(MixingWindow());
    mute = engine::Prefs::GetInt(kMutePref) == 1;
}

void AudioAssistant::Shot(std::string_view clip) {
    AudioAssistant* assistant = main.Get();
    if (!assistant)
        return;
    const auto sound = std::find_if(assistant->sounds.begin(), assistant->sounds.end(),
                                    [clip](const Sound& s) { return s.fullName == clip; });
    if (sound == assistant->sounds.end())
        return;
    // mixBuffer is static, so a repeat is dropped whichever caller played the effect first.
    if (std::find(mixBuffer.begin(), mixBuffer.end(), clip) != mixBuffer.end())
        return;
    // Leaves before the name is recorded and before a draw from an empty range.
    if (sound->clips.empty())
        return;
    mixBuffer.emplace_back(clip);
    // The result is used directly as an index, which relies on Range excluding its upper bound: 3
    // clips need 0 to 2.
    const int drawn = engine::Random::Range(0, static_cast<int>(sound->clips.size()));
    if (engine::AudioSource* source = assistant->sfx.Get())
        source->PlayOneShot(sound->clips[static_cast<std::size_t>(drawn)]);
}

void AudioAssistant::PlayMusic(std::string_view trackName) {
    if (trackName == currentTrack)
        return;
    // An empty name fades to silence but keeps the previous track, so a later unmute can still
    // bring it back.
    if (!trackName.empty())
        currentTrack = std::string(trackName);
    SwitchTo(trackName);
}

void AudioAssistant::SwitchTo(std::string_view trackName) {
    std::string clip;
    // There is no break, so the last match wins; no match leaves `clip` empty, which CrossFade
    // treats as silence.
    for (const MusicTrack& track : tracks)
        if (!trackName.empty() && track.fullName == trackName)
            clip = track.track;
    // The coroutine gets its own string because it outlives this call and possibly the text behind
    // `trackName`.
    StartCoroutine(CrossFade(std::move(clip)));
}

void AudioAssistant::MuteButton() {
    mute = !mute;
    engine::Prefs::SetInt(kMutePref, mute ? 1 : 0);
    // A failed save is only logged, so the music still follows the switch.
    try {
        engine::Prefs::Save();
    } catch (const std::exception& e) {
        // The change stays in memory and goes out with the next save.
        engine::Log::Error(std::string("AudioAssistant: the mute switch was not saved: ") + e.what());
    }
    // PlayMusic would skip the track asked for last, so the switch goes straight to it.
    SwitchTo(mute ? std::string_view() : std::string_view(currentTrack));
}

void AudioAssistant::ChangeMusicVolume(float volume) {
    // The raw value is stored; a running fade reads it back through MusicTargetVolume and so
    // follows a slider on its next frame.
    engine::Prefs::SetFloat(kMusicVolumePref, volume);
    if (engine::AudioSource* source = music.Get()) {
        const Project* project = Project::main.Get();
        // Clamping before the product keeps the ceiling effective: volume 2 with ceiling 0.5 gives
        // 0.5, not 1. The outer clamp covers a ceiling above 1.
        source->SetVolume(Clamp01(Clamp01(volume) * (project ? project->music_volume_max : 1.0f)));
    }
}

void AudioAssistant::ChangeMusicVolume(const engine::Slider& slider) { ChangeMusicVolume(slider.value()); }

void AudioAssistant::ChangeSFXVolume(float volume) {
    engine::Prefs::SetFloat(kSFXVolumePref, volume);
    if (engine::AudioSource* source = sfx.Get())
        source->SetVolume(Clamp01(volume));
}

void AudioAssistant::ChangeSFXVolume(const engine::Slider& slider) { ChangeSFXVolume(slider.value()); }

float AudioAssistant::StoredMusicVolume() {
    return Clamp01(engine::Prefs::GetFloat(kMusicVolumePref, kDefaultMusicVolume));
}

float AudioAssistant::MusicTargetVolume() {
    const Project* project = Project::main.Get();
    return Clamp01(StoredMusicVolume() * (project ? project->music_volume_max : 1.0f));
}

engine::Routine AudioAssistant::CrossFade(std::string clip) {
    // The source is fetched again after every wait: it may be destroyed between frames.
    float t = 0.1f;
    // With a clip set, the fade-out lasts about 0.1 s, and `t` is both the time left and the
    // volume factor: a target of 0.5 starts at 0.05.
    if (engine::AudioSource* source = music.Get(); source && !source->clip.empty()) {
        while (t > 0.0f) {
            source = music.Get();
            if (!source)
                co_return;
            source->SetVolume(t * MusicTargetVolume());
            t -= engine::Time::unscaledDeltaTime();
            co_yield engine::Yield();
        }
    }

    engine::AudioSource* source = music.Get();
    if (!source)
        co_return;
    // When the clip is already the right one it is left alone, so a playing track carries on from
    // its position.
    if (source->clip != clip) {
        // A new clip ends the one that plays, as assigning a clip to a playing source does.
        source->Stop();
        source->SetClip(clip);
    }
    // `mute` is read after the fade-out, so a switch flipped meanwhile counts. A track requested
    // while muted ends here, but PlayMusic has remembered it for the unmute.
    if (clip.empty() || !source->clipData() || mute) {
        source->Stop();
        co_return;
    }

    t = 0.0f;
    if (!source->isPlaying())
        source->Play();
    while (t < 0.3f) {
        source = music.Get();
        if (!source)
            co_return;
        source->SetVolume(t * MusicTargetVolume());
        t += engine::Time::unscaledDeltaTime();
        co_yield engine::Yield();
    }
    // The ramp above stops near 0.3 of the target, so this step sets the full volume.
    if ((source = music.Get()))
        source->SetVolume(MusicTargetVolume());
}

engine::Routine AudioAssistant::MixingWindow() {
    float timer = 0.0f;
    for (;;) {
        // Unscaled time keeps the window running when game time is slowed or stopped. The buffer
        // is cleared on whole frames: at 0.016 s per frame the timer reaches 0.032 on the second
        // one and clears then.
        timer += engine::Time::unscaledDeltaTime();
        if (timer >= mixBufferClearDelay) {
            mixBuffer.clear();
            timer = 0.0f;
        }
        co_yield engine::Yield();
    }
}

std::optional<AudioAssistant::Snapshot> AudioAssistant::Describe() {
    const AudioAssistant* assistant = main.Get();
    if (!assistant)
        return std::nullopt;
    // Everything is copied, so the snapshot does not change with later playback; values of an
    // absent source keep their defaults.
    Snapshot snapshot;
    snapshot.currentTrack = assistant->currentTrack;
    if (const engine::AudioSource* source = assistant->music.Get()) {
        snapshot.musicClip = source->clip;
        snapshot.musicPlaying = source->isPlaying();
        snapshot.musicVolume = source->volume();
    }
    if (const engine::AudioSource* source = assistant->sfx.Get())
        snapshot.sfxVolume = source->volume();
    snapshot.mute = assistant->mute;
    snapshot.mixBuffer = mixBuffer;
    return snapshot;
}
