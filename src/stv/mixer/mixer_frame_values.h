// What a score window keeps for the floating mixer: how many strips it last
// showed and which row its first strip showed. The mixer writes both while
// it is bound to the window; they stay while it follows another window, so
// that each window reopens the mixer where it left it. UI thread only.
#pragma once

#include <cstdint>

class MixerFrameValues {
public:
    virtual ~MixerFrameValues() = default;
    // At most 16.
    virtual int32_t GetTrackCount() const = 0;
    virtual void SetTrackCount(int32_t count) = 0;
    virtual int32_t GetFirstTrack() const = 0;
    virtual void SetFirstTrack(int32_t row) = 0;
};
