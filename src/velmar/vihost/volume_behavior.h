// VolumeBehavior: the volume of an audio source as two factors whose cubes
// multiply into one gain, applied in place to a block of audio.
#pragma once

class AudioBufferSet;

class VolumeBehavior {
public:
    VolumeBehavior(float volume, float volume2);
    virtual ~VolumeBehavior() = default;

    // The first factor's gain; the volume field keeps the constructor's value.
    virtual void SetVolume(float x);
    virtual void SetVolume2(float x);
    virtual float GetVolume() const { return volume; }
    // Every value in use of every channel times the gain, unless it is 1.
    virtual void Apply(AudioBufferSet& block) const;

    float GetGain() const { return gain; }
    bool IsVolumeActive() const { return volumeActive; }

private:
    void UpdateGain();

    float volume = 1.0f;
    float volume2 = 1.0f;
    float gain1 = 1.0f;
    float gain2 = 1.0f;
    float gain = 1.0f;
    bool volumeActive = false;
};
