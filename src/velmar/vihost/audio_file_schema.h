// AudioFileSchema: an audio track. It places stretches of audio files, its
// clips, on a timeline counted in frames at the track rate and mixes them
// into the host's audio blocks with each clip's volume and pan, following
// the mute and solo state of the clip's staff; the track's own pan and
// volume go over the sum. For drawing, every clip keeps a 16-bit copy of
// its audio in memory from which waveform overviews are taken, and the
// channel peaks of the last clip block mixed feed a level display.
//
// Render runs on the audio thread (or the UI thread offline); the editing
// and overview operations on the UI thread. No lock: callers do not edit a
// track while it renders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/playback/pan_behavior.h"
#include "velmar/vihost/volume_behavior.h"
#include "zalib/za_file.h"

class AudioBufferSet;
class SampleBuffer;
namespace zaLib {
class AudioFile;
}

// What AddClip answers.
enum : int32_t {
    kClipAdded = 0,
    kClipNoMemory = 1,
    kClipEightBit = 2,
    kClipUnreadable = 3,
};

// The channel peaks of the last clip block mixed by any clip.
extern float clipPeakLeft;
extern float clipPeakRight;

class AudioFileSchema : public VolumeBehavior, public PanBehavior {
public:
    class AudioFileClip : public VolumeBehavior, public PanBehavior {
    public:
        enum : int32_t { kNotPositioned = 0, kWaiting = 1, kPlaying = 2, kDone = 3 };

        AudioFileClip();
        ~AudioFileClip() override;
        AudioFileClip(const AudioFileClip&) = delete;
        AudioFileClip& operator=(const AudioFileClip&) = delete;

        bool SetFile(int32_t clipId, const zaLib::zaFile& file, float trackRate, uint32_t startFrame, int32_t staffRow,
                     bool isActive);
        bool SetFileRange(int32_t clipId, const zaLib::zaFile& file, float trackRate, uint32_t firstFrame,
                          uint32_t frameCount, uint32_t startFrame, int32_t staffRow, bool isActive);
        void Seek(uint32_t frame);
        void Render(AudioBufferSet& block);
        uint32_t MixInto(AudioBufferSet& block, uint32_t destFrame, uint32_t frames);
        // -1 without an overview copy.
        int32_t GetOverviewChannelCount() const;
        void GetOverview(SampleBuffer& points, SampleBuffer& minima, SampleBuffer& maxima, int32_t channel,
                         uint32_t startFrame, uint32_t frames);

        int32_t id = 0;
        float rate = 0.0f;
        uint32_t total = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        uint32_t start = 0;
        uint32_t remaining = 0;
        int32_t staff = -1;
        bool active = false;
        int32_t state = kNotPositioned;
        uint32_t position = 0;

    private:
        bool Load(const zaLib::zaFile& file, float trackRate);
        void ClampRange();

        zaLib::AudioFile* source = nullptr;
        zaLib::AudioFile* overview = nullptr;
        zaLib::zaMemFile memoryFile;
    };

    explicit AudioFileSchema(float trackRate);
    ~AudioFileSchema() override;
    AudioFileSchema(const AudioFileSchema&) = delete;
    AudioFileSchema& operator=(const AudioFileSchema&) = delete;

    int32_t AddClip(int32_t clipId, const zaLib::zaFile& file, uint32_t startFrame, int32_t staffRow, bool isActive);
    int32_t AddClipMs(int32_t clipId, const zaLib::zaFile& file, int32_t startMs, int32_t staffRow, bool isActive);
    int32_t AddClipRange(int32_t clipId, const zaLib::zaFile& file, uint32_t startFrame, uint32_t firstFrame,
                         uint32_t frameCount, int32_t staffRow, bool isActive);
    int32_t AddClipRangeMs(int32_t clipId, const zaLib::zaFile& file, int32_t startMs, int32_t offsetMs,
                           int32_t lengthMs, int32_t staffRow, bool isActive);
    int32_t FindClip(int32_t clipId) const;
    bool RemoveClip(int32_t clipId);
    void RemoveAllClips();
    void SetClipStart(int32_t clipId, uint32_t startFrame);
    void SetClipStartMs(int32_t clipId, int32_t ms);
    // -1 without such a clip, else 0.
    int32_t SetClipPan(int32_t clipId, float value);
    int32_t SetClipVolume(int32_t clipId, float value);
    void SetClipActive(int32_t clipId, bool on);
    int32_t SetAllClipsActive(bool on);
    // Every clip of that staff; the answer is the number of clips in the track.
    int32_t SetStaffPan(int32_t staffRow, float value);
    int32_t SetStaffVolume(int32_t staffRow, float value);
    int32_t SetStaffActive(int32_t staffRow, bool on);
    void SetPreroll(uint32_t frames);
    void SetPrerollMs(int32_t ms);
    void SetPosition(uint32_t frame);
    void SetPositionMs(int32_t ms);
    void Rewind();
    void Render(AudioBufferSet& block);
    int32_t GetClipOverviewChannels(int32_t clipId) const;
    void GetClipOverview(int32_t clipId, SampleBuffer& points, SampleBuffer& minima, SampleBuffer& maxima,
                         int32_t channel, uint32_t startFrame, uint32_t frames);
    void GetClipOverviewMs(int32_t clipId, SampleBuffer& points, SampleBuffer& minima, SampleBuffer& maxima,
                           int32_t channel, int32_t startMs, int32_t lengthMs);
    float GetClipPeak(int32_t channel) const;

    // Nothing in the track turns itself on: the owner does.
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }
    float GetRate() const { return rate; }
    int32_t GetClipCount() const { return int32_t(clips.size()); }
    AudioFileClip* ClipAt(int32_t index) const
    {
        return index >= 0 && index < GetClipCount() ? clips[size_t(index)].get() : nullptr;
    }
    uint32_t GetRemainingPreroll() const { return remainingPreroll; }
    uint32_t GetStartPosition() const { return startPosition; }

    // trunc(ms x rate / 1000).
    uint32_t MsToTrackFrames(int32_t ms) const;

private:
    // 0 when the file is a readable clip, else why not.
    static int32_t CheckClipFile(const zaLib::zaFile& file);
    AudioFileClip* Find(int32_t clipId) const;
    // Renders the clips into a block of `frames` frames and mixes it into
    // the block from frame `at`.
    void RenderClipsInto(AudioBufferSet& block, int32_t at, int32_t frames);

    float rate = 0.0f;
    std::vector<std::shared_ptr<AudioFileClip>> clips;
    uint32_t startPosition = 0;
    uint32_t preroll = 0;
    uint32_t remainingPreroll = 0;
    bool enabled = false;
};

// The program-wide tracks: the audio engine's clip player (rendered into
// every real-time and offline block, rewound when offline mode begins) and
// the host's audio track (asked by the page drawer and the level query).
// Nothing in the program makes a track, so both stay null until an owner
// sets them; the owner keeps the track.
void SetClipPlayer(AudioFileSchema* track);
AudioFileSchema* GetClipPlayer();
void SetHostAudioTrack(AudioFileSchema* track);
AudioFileSchema* GetHostAudioTrack();
