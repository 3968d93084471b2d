#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One sound that plays: a clip started by an audio source.
struct AudioVoice {
    int id = 0;
    std::shared_ptr<const AudioClip> clip;
    std::string source;  // the object that plays it
    float volume = 1.0f; // what is heard: 0 when muted
    float pitch = 1.0f;
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
    bool paused = false;
    float startTime = 0.0f; // unscaled seconds when it started (or last resumed or changed pitch)
    float offset = 0.0f;    // playback seconds into the clip at `startTime`
};

/// One thing that happened to a voice, in order.
struct AudioRecord {
    enum class Kind { Play, OneShot, Stop, Volume, Pitch, Pause, Resume };

    Kind kind = Kind::Play;
    int voice = 0;
    std::string clip;
    std::string source;
    float volume = 1.0f; // heard volume after the change (0 when muted)
    float pitch = 1.0f;
    bool loop = false;
    bool muted = false;
    float time = 0.0f; // unscaled seconds
    int frame = 0;

    static const char* KindName(Kind kind);
};

/// Where voices go. The recording backend keeps a log of every voice event and is the default
/// (headless, tests, no device); the SDL backend records too and also mixes to the device.
class RecordingAudioBackend {
public:
    virtual ~RecordingAudioBackend() = default;
    virtual const char* Name() const { return "recording"; }

    virtual void OnStart(const AudioVoice& voice);
    virtual void OnStop(const AudioVoice& voice);
    virtual void OnChange(const AudioVoice& voice, AudioRecord::Kind kind); // Volume, Pitch, Pause, Resume
    /// Silences every voice at once, recording nothing (`Audio::Reset`).
    virtual void StopAll() {}

    const std::vector<AudioRecord>& Records() const { return records; }
    void ClearRecords() { records.clear(); }

private:
    void Add(const AudioVoice& voice, AudioRecord::Kind kind);

    std::vector<AudioRecord> records;
};

/// Plays voices through an SDL2 audio device, opened at the first voice. When no device can
/// be opened (or the driver is SDL's "dummy" or "disk"), it logs one warning and goes on
/// recording only.
class SdlAudioBackend : public RecordingAudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    const char* Name() const override;

    void OnStart(const AudioVoice& voice) override;
    void OnStop(const AudioVoice& voice) override;
    void OnChange(const AudioVoice& voice, AudioRecord::Kind kind) override;
    void StopAll() override;

    /// True once a device plays.
    bool HasDevice() const;

private:
    struct Mixer;
    bool Open();
    std::unique_ptr<Mixer> mixer;
};

/// The voices of the run and the backend they go to. Timing is the engine's: a voice that does
/// not loop ends after its clip's length divided by its pitch, counted in unscaled time (sound
/// runs in real time, also while the game is paused), whatever the device does.
class Audio {
public:
    /// Starts a voice; returns its id (0 when `clip` is null: nothing plays).
    static int Start(std::shared_ptr<const AudioClip> clip, const std::string& source, float volume, float pitch,
                     bool loop, bool oneShot, bool muted);
    static void Stop(int voice);
    /// Changes what a voice sounds like; records a Volume change when the heard volume changes.
    static void SetVolume(int voice, float volume, bool muted);
    static void SetPitch(int voice, float pitch);
    static void SetPaused(int voice, bool paused);

    /// Playing: started, not ended, not stopped, not paused.
    static bool IsPlaying(int voice);
    /// Not ended and not stopped (a paused voice is alive).
    static bool IsAlive(int voice);
    /// Seconds into the clip (wrapped for a loop); 0 for an unknown voice.
    static float Position(int voice);
    /// The voices that play now.
    static std::vector<AudioVoice> Voices();

    /// The backend (the recording one unless `UseDevice` or `SetBackend` changed it).
    static RecordingAudioBackend& Backend();
    static void SetBackend(std::unique_ptr<RecordingAudioBackend> backend);
    /// Switches to the SDL backend; its device opens at the first sound.
    static void UseDevice();
    static const std::vector<AudioRecord>& Records() { return Backend().Records(); }
    static void ClearRecords() { Backend().ClearRecords(); }
    /// Stops every voice (without records) and forgets them.
    static void Reset();
};

} // namespace engine
