#pragma once
// A component that plays sounds from its object: one main clip (Play/Stop/isPlaying, optional
// loop) and any number of fire-and-forget one-shots. Sounds go to the scene's AudioSystem; with
// none, or with the null device, nothing is heard but isPlaying keeps the same timing, measured
// in seconds of real time on the scene's clock (sounds are not slowed by the time scale).
// Disabling or destroying the source stops its main clip; one-shots play out. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"   // VoiceId
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const AudioClipPtr& clip() const { return clip_; }
    /// Sets the main clip; a playing main clip keeps playing until stopped or it ends.
    void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
    /// 0..1 (clamped); applies to the playing main clip at once.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// A muted source keeps playing (and timing) silently.
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    /// Whether Play repeats the main clip until Stop.
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    /// Plays the main clip from its start (restarting it if it is playing). Does nothing
    /// without a clip or while the source is not active and enabled.
    void Play();
    /// Stops the main clip.
    void Stop();
    /// Plays `clip` once at volume × `volumeScale`, alongside anything already playing.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    /// True while the main clip plays: from Play until its length of real time has passed (for
    /// ever when looping) or Stop.
    bool isPlaying() const;

    void OnDisable() override { Stop(); }

private:
    AudioDevice* Device() const;
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }

    AudioClipPtr clip_;
    float volume_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0;        ///< real time of the last Play
    double playingLength_ = 0;    ///< length of the clip that Play started
    VoiceId voice_ = 0;
};

}  // namespace engine
