// The audio engine as the page drawer sees it: it knows the audio files that
// clips play and answers their channel count and the peak values that draw a
// clip's waveform. The virtual-instrument host gives its audio track as one
// through the drawing hooks (graphics/drawing_hooks.h).
#pragma once

#include <cstdint>

#include "zalib/sample_buffer.h"

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // The file's channel count; 0 for a file the engine does not know.
    virtual int32_t GetChannelCount(int32_t fileId) = 0;
    // Fills three buffers of `width` values (-1 to 1, beyond for clipped
    // samples) for one channel of the file
    // between startMs and startMs + durationMs (the engine converts to frames
    // with the file's rate): the first holds the peak (beyond +-1 when the
    // samples clipped), the third the level the waveform is drawn at. False
    // when the file or channel is unknown.
    virtual bool GetPeakBuffers(int32_t fileId, int32_t channel, int32_t startMs, int32_t durationMs, int32_t width,
                                SampleBuffer* peaks, SampleBuffer* troughs, SampleBuffer* levels) = 0;
};

// The audio engine: the one made current, else, while the host has an audio
// track, the view of that track (clip ids are the file ids, the overviews
// the peaks); null when there is neither.
AudioEngine* GetAudioEngineState();
// Makes an engine current (null: none). Not owned.
void SetAudioEngineState(AudioEngine* engine);
