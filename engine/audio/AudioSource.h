#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Plays sounds of the sound folder on its object: one main clip (`Play`, `Stop`, `loop`) and
/// any number of overlapping one-shots. Sound runs in unscaled time: a clip that does not loop
/// ends after its length divided by the pitch, also while the game is paused. Volume and mute
/// apply at once to everything the source plays. Disabling the source stops it.
class AudioSource : public Behaviour {
    ENGINE_OBJECT(AudioSource, Behaviour)

public:
    AudioSource();
    ~AudioSource() override;

    // Serialized.
    std::string clip; // the main clip's sound name; "" for none
    bool loop = false;
    bool playOnAwake = true; // plays the main clip whenever the source becomes enabled

    float volume() const { return currentVolume; }
    /// Clamped to 0..1.
    void SetVolume(float value);
    float pitch() const { return currentPitch; }
    void SetPitch(float value);
    bool mute() const { return muted; }
    void SetMute(bool value);

    /// The main clip, loaded on first use; null when `clip` is empty or its file is missing.
    std::shared_ptr<const AudioClip> clipData() const;
    void SetClip(std::string_view soundName);
    /// A clip made in code.
    void SetClip(std::shared_ptr<const AudioClip> data);

    /// Plays the main clip from its start (restarting it when it plays). Nothing without a clip.
    void Play();
    /// Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip once over whatever plays, at volume × `volumeScale`.
    void PlayOneShot(std::string_view soundName, float volumeScale = 1.0f);
    void PlayOneShot(std::shared_ptr<const AudioClip> data, float volumeScale = 1.0f);

    /// True while the main clip or a one-shot plays (a paused source does not).
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Shot {
        int voice = 0;
        float scale = 1.0f;
    };
    void Refresh();
    void Prune() const;
    std::string SourceName() const;

    float currentVolume = 1.0f;
    float currentPitch = 1.0f;
    bool muted = false;
    int mainVoice = 0;
    mutable std::vector<Shot> shots;
    std::shared_ptr<const AudioClip> codeClip; // set by SetClip(data) while `clip` names it
};

} // namespace engine
