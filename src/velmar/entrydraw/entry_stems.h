// Stems of an entry once their free ends are known: which stems it shows
// (up, down, both, split, reversed to the other side), where each starts at
// the notes, custom stem shapes, the short stems of rests under a beam, and
// the stem line with its lift and its beam trim; then the flags at the free
// ends and the slash through the stem of a grace note.
//
// Free ends and starts are VVPU; stem x offsets 1/64 VVPU. Drawing goes
// through the current graphics context and grows the drawn-bounds frames;
// while the graphics state measures, only the bounds are produced.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"
#include "velmar/util/erect.h"

class TENTRY;
struct ViewPosition;

constexpr uint16_t kStemAdjustTag = 1066;
// Entry detail 1023: the stem adjustment of a beamed stem (the form of 1066).
constexpr uint16_t kBeamStemAdjustTag = 1023;
constexpr uint16_t kCustomDownStemTag = 1067;
constexpr uint16_t kCustomUpStemTag = 1068;
// The record tag a plain stem is reported with.
constexpr uint16_t kPlainStemReportTag = 29556;
// The drawn-bounds frame kind of a stem.
constexpr int32_t kDrawBoundsStem = 22;

#pragma pack(push, 2)
// Entry detail 1066: the user's stem adjustment. The vertical adjustments
// lengthen the stems at their free ends and the horizontal bytes move the
// stem positions; entry drawing applies them once, to the free ends and the
// stem x (so stem drawing does not add them again at the notes).
struct StemAdjustRecord : TypedDetailRecord<StemAdjustRecord, kStemAdjustTag> {
    int16_t topVertAdjust = 0;   // VVPU, the up stem
    int16_t downVertAdjust = 0;  // VVPU, the down stem
    int16_t reserved[2] = {};
    uint16_t horizAdjust = 0;    // high byte: up stem, low byte: down stem (signed VVPU)

    int32_t UpHorizontal() const { return int8_t(horizAdjust >> 8); }
    int32_t DownHorizontal() const { return int8_t(horizAdjust & 0xFF); }
};
static_assert(sizeof(StemAdjustRecord) == 10);

// Entry details 1067 (down stem) and 1068 (up stem): a shape drawn instead of
// the stem.
template <uint16_t Tag>
struct CustomStemRecord : TypedDetailRecord<CustomStemRecord<Tag>, Tag> {
    uint16_t shapeID = 0;
    int16_t reserved = 0;
    int16_t horizAdjust = 0;  // VVPU
    int16_t vertAdjust = 0;   // VVPU
    int16_t reserved2 = 0;
};
using CustomDownStem = CustomStemRecord<kCustomDownStemTag>;
using CustomUpStem = CustomStemRecord<kCustomUpStemTag>;
#pragma pack(pop)
static_assert(sizeof(CustomDownStem) == 10);
static_assert(sizeof(CustomUpStem) == 10);

// Draws the entry's stems from the notes to the free ends and answers the
// side of the last stem drawn (1 = at the up-stem side), 0 when none. The x
// offsets (1/64 VVPU) are added to the stem positions; a beam code other
// than 0 and 4 says the stem ends at a beam; restExtra (1/64 VVPU) lengthens
// the stemlet of a stem-up rest. The primary stem's drawn rectangle goes to
// `primary`, the other's to `secondary` (both start empty; either may be
// null).
int32_t DrawEntryStems(const TENTRY& entry, const ViewPosition& position, float downEnd, float upEnd,
                       int32_t upXOffset, int32_t downXOffset, int32_t beamCode, int32_t restExtra, ERECT* primary,
                       ERECT* secondary);
// One stem: the staff's attachment offsets, a custom shape in place of the
// line, then the line. 1 when something was drawn, else 0.
int32_t DrawOneStem(const TENTRY& entry, float start, float end, float x, bool upSide, int32_t beamCode);
// The stem line with the stem lift at the notes and, at a beam, the free
// end moved into the beam by half its thickness.
void DrawStemLine(bool upSide, int32_t beamCode, float start, float end, float x);
// The entry has stem alterations and the side's custom shape record.
bool HasCustomStem(int32_t entryNumber, uint32_t entryFlags, bool upSide);
// With stems attached to the notehead character: the note's stem-connection
// value of the side (1/64 VVPU); else 0.
int32_t GlyphStemOffset(const TENTRY& entry, int32_t noteIndex, bool upSide);
// The flags and grace slashes of every stem the entry shows. With
// `measureOnly` nothing is output but the bounds. The stem ends the flags
// lengthen are written back to the entry.
void DrawEntryFlagsAndSlashes(TENTRY& entry, bool measureOnly);
// The slash through the stem of a grace note ending at `end`; nothing unless
// every grace note is slashed or `slash` asks for it.
void DrawGraceSlash(int32_t posX, float end, int32_t stemXOffset, bool upSide, bool slash);
