// The document's measure spacing amounts (VVPU): the space placed around
// clefs, key and time signatures and at the start and end of every measure.
// One value per document option set; the document options load and save it
// (option records 33, 52, 53 and 55), layout and spacing read it here.
#pragma once

#include <cstdint>

struct MeasSpecData;

struct MeasSpacingOpts {
    int16_t ClefSpace1 = 24;
    int16_t ClefSpace2 = 0;
    int16_t KeySpace1 = 24;
    int16_t KeySpace2 = 0;
    int16_t KeySpace3 = 12;
    int16_t TimeSpace1 = 24;
    int16_t TimeSpace2 = 12;
    int16_t TimeSpace3 = 24;
    int16_t TimeSpace4 = 12;
    int16_t ClefSpace3 = 0;  // extra space when a key signature starts a system
    int16_t ClefSpace4 = 0;  // before a time signature at a system start without a key
    int16_t KeySpace4 = 0;   // between a key and a time signature at a system start
    int16_t FrontSpace = 36; // at the start of every measure
    int16_t BackSpace = 0;   // at the end of every measure
    int16_t ThirdSpace = 24; // how far a layer's first accidentals may reach into the front space
    int16_t LastSpace = -12;

    int16_t GetFrontSpace() const { return FrontSpace; }
    void SetFrontSpace(int16_t value) { FrontSpace = value; }
    int16_t GetBackSpace() const { return BackSpace; }
    void SetBackSpace(int16_t value) { BackSpace = value; }
    int16_t GetThirdSpace() const { return ThirdSpace; }
    void SetThirdSpace(int16_t value) { ThirdSpace = value; }

    // The front (back) space of a measure: the document's plus the record's
    // extra space.
    int32_t GetFrontSpaceOfMSPEC(const MeasSpecData& record) const;
    int32_t GetBackSpaceOfMSPEC(const MeasSpecData& record) const;
    // The same for a measure of the current document; a missing measure adds 0.
    int32_t GetFrontSpaceOfMeasure(int32_t measure) const;
    int32_t GetBackSpaceOfMeasure(int32_t measure) const;
};
static_assert(sizeof(MeasSpacingOpts) == 32);

// The measure spacing of the current document's option set.
MeasSpacingOpts& GetMeasSpacingOpts();
