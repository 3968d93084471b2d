#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class Slider;
} // namespace engine

/// The match-three scene's sound: short effects by name on one audio source, music tracks by
/// name on another with a cross-fade between them, and the player's music and effect volumes
/// and music mute in the stored preferences. The same effect plays at most once per mixing
/// window (0.02 s of unscaled time), so many pieces triggering it in one instant sound once.
///
/// The object's first audio source plays the music, its second the effects. Stored volumes are
/// applied clamped to 0..1; the stored values stay as they were written.
class AudioAssistant : public SingletonAssistant<AudioAssistant> {
    ENGINE_OBJECT(AudioAssistant, engine::Behaviour)

public:
    static constexpr const char* kMusicVolumePref = "Music Volume"; // float, 0.5 when absent
    static constexpr const char* kSFXVolumePref = "SFX Volume";     // float, 1 when absent
    static constexpr const char* kMutePref = "Mute";                // int, 1 = music muted
    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultSFXVolume = 1.0f;

    /// A music track: `track` is the sound name of its clip (a file of the sound folder).
    struct MusicTrack {
        ENGINE_STRUCT(MusicTrack)
        std::string name;
        std::string path;
        std::string fullName; // path + "/" + name, or name when path is empty; computed at Awake
        std::string track;    // sound name; "" for none
        int id = 0;
    };
    /// An effect: one of `clips` (sound names) is drawn at random for every play.
    struct Sound {
        ENGINE_STRUCT(Sound)
        std::string name;
        std::string path;
        std::string fullName; // path + "/" + name, or name when path is empty; computed at Awake
        std::vector<std::string> clips;
        int id = 0;
    };

    AudioAssistant() = default;

    // --- Settings (scene data) ---
    std::vector<MusicTrack> tracks;
    std::vector<Sound> sounds;

    // --- State ---
    engine::Ref<engine::AudioSource> music; // the object's first audio source; null when it has none
    engine::Ref<engine::AudioSource> sfx;   // the object's second audio source; null when it has fewer
    std::string currentTrack;               // the track asked for last; empty at start
    bool mute = false;                      // music muted (effects are not)

    /// Effect names played during the current mixing window; shared by every caller of `Shot`.
    inline static std::vector<std::string> mixBuffer;
    static constexpr float mixBufferClearDelay = 0.02f; // seconds of unscaled time

    /// Takes the audio sources, reads, writes back and applies the stored volumes, computes every
    /// `fullName`, starts the mixing window and reads "Mute".
    void Awake() override;

    /// Plays the effect whose `fullName` is `clip` (the first such sound of `main`) once on the
    /// effects source, over whatever plays; a clip of the sound is drawn at random. Nothing
    /// happens without `main`, without such a sound or clips, or when the same effect already
    /// played in this mixing window. The music mute does not apply.
    static void Shot(std::string_view clip);

    /// Cross-fades to the last track whose `fullName` is `trackName` (to silence when there is
    /// none). Nothing happens when `trackName` is the track asked for last; an empty name is not
    /// remembered as the current track.
    void PlayMusic(std::string_view trackName);

    /// Flips `mute`, stores it in "Mute" and saves the stored preferences; then fades the music
    /// out when muted, or plays `currentTrack` again when unmuted.
    void MuteButton();

    /// Stores `volume` in "Music Volume"; the music plays at it (clamped to 0..1) times
    /// `Project::music_volume_max` (times 1 without a Project).
    void ChangeMusicVolume(float volume);
    void ChangeMusicVolume(const engine::Slider& slider);
    /// Stores `volume` in "SFX Volume"; the effects play at it, clamped to 0..1.
    void ChangeSFXVolume(float volume);
    void ChangeSFXVolume(const engine::Slider& slider);

    /// The music's volume before the ceiling: the stored "Music Volume" clamped to 0..1.
    static float StoredMusicVolume();
    /// The music source's full volume now: `StoredMusicVolume()` times the Project's ceiling.
    static float MusicTargetVolume();

    /// What the automation driver shows of the sound; read on every call. (What played is in
    /// the engine's audio records: music as "Play", effects as "OneShot" of this object.)
    struct Snapshot {
        std::string currentTrack;
        std::string musicClip; // the music source's clip; "" when it has none
        bool musicPlaying = false;
        float musicVolume = 0.0f;
        float sfxVolume = 0.0f;
        bool mute = false;
        std::vector<std::string> mixBuffer;
    };
    /// None when there is no AudioAssistant.
    static std::optional<Snapshot> Describe();

private:
    /// Starts the cross-fade to the last track named `trackName` (silence when none).
    void SwitchTo(std::string_view trackName);
    /// Fades the music out, switches to `clip` (a sound name; "" for silence) and fades it in.
    /// Runs in unscaled time; two of them may run at once, each setting the volume every frame.
    engine::Routine CrossFade(std::string clip);
    /// Empties `mixBuffer` every `mixBufferClearDelay` seconds of unscaled time.
    engine::Routine MixingWindow();
};
