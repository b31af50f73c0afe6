// The document's measure spacing options: the space at the start and at the
// end of every measure, and how far the accidentals of a layer's first entry
// may reach into the start space. With a measure's own extra space they give
// the front and back space that spacing and position conversion use.
//
// The values are document options; the options loader fills them from the
// current document's option records.
#pragma once

#include <cstdint>

struct MSPEC;

class MeasSpacingOpts {
public:
    static int16_t GetFrontSpace() { return frontSpace; }
    static void SetFrontSpace(int16_t value) { frontSpace = value; }
    static int16_t GetBackSpace() { return backSpace; }
    static void SetBackSpace(int16_t value) { backSpace = value; }
    static int16_t GetThirdSpace() { return thirdSpace; }
    static void SetThirdSpace(int16_t value) { thirdSpace = value; }

    // The option's space plus the measure's extra space (VVPU).
    static int32_t GetFrontSpaceOfMSPEC(const MSPEC& spec);
    static int32_t GetBackSpaceOfMSPEC(const MSPEC& spec);
    // The same for a measure of the current document; a missing measure adds 0.
    static int32_t GetFrontSpaceOfMeasure(int16_t measure);
    static int32_t GetBackSpaceOfMeasure(int16_t measure);

private:
    static inline int16_t frontSpace = 0;
    static inline int16_t backSpace = 0;
    static inline int16_t thirdSpace = 0;
};
