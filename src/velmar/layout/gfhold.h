// GFHOLD: the frame holder of one staff in one measure (detail record 1044,
// cmp1 = staff, cmp2 = measure): the clef at the measure's start (or the id
// of its mid-measure clef list), how the clef shows, and one frame id per
// layer. Its 14 bytes span incidences 0 and 1 of the record.
//
// So far the holder's stored form, its load and save and the frame count
// that the layer-frame queries need.
#pragma once

#include <cstdint>

constexpr uint16_t kFrameHolderTag = 1044;
constexpr int32_t kFrameHolderSize = 14;
constexpr int16_t kFrameHolderLayers = 4;
// The clef size a holder takes when none is stored.
constexpr int16_t kDefaultClefChangePercent = 75;

// Bits of GFHOLD::flag.
enum : uint16_t {
    kFrameHolderClefShown = 0x0001,
    kFrameHolderClefHidden = 0x0010,
    kFrameHolderClefAlways = 0x0020,
    kFrameHolderFramesShared = 0x0040,
    kFrameHolderHasClefList = 0x0400,
};

class GFHOLD {
public:
    // Empty: clef 0, flags 0, the default clef size, no frames.
    GFHOLD() = default;
    // Constructed and loaded.
    GFHOLD(uint16_t staff, uint16_t measure);
    virtual ~GFHOLD() = default;
    GFHOLD(const GFHOLD&) = default;
    GFHOLD& operator=(const GFHOLD&) = default;

    // Reads the 14 bytes as the current part sees them; true only when both
    // incidences were there, otherwise the holder is cleared and false.
    virtual bool Load(uint16_t staff, uint16_t measure);
    // Writes the 14 bytes and deletes any later incidence.
    virtual bool Save(uint16_t staff, uint16_t measure) const;

    void Clear();
    // Layers whose frame id is not 0.
    int16_t CountFrames() const;
    bool IsEqual(const GFHOLD& other) const;

    int16_t clef = 0;
    uint16_t flag = 0;
    int16_t clefPercent = kDefaultClefChangePercent;
    int16_t frames[kFrameHolderLayers] = {};
};

bool GFHOLDExists(uint16_t staff, uint16_t measure);
bool DeleteGFHOLD(uint16_t staff, uint16_t measure);
