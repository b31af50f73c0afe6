// Beam drawing: the primary beam of a beamed group, then one level of
// secondary beams per further beam count, split into segments over the
// entries that carry the level, with hooks for single entries, extensions,
// secondary breaks and alterations; and the beam marks (TENTRY::beamBits)
// that later users of the frame read. The same routine draws the opposite
// side of split-stem entries with a flipped copy of the group.
//
// Geometry is 1/64 VVPU unless noted; x is measure-relative and the
// graphics state's x origin is added when a piece is handed to the context.
// UI thread only.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

class LTGRAF;
class TENTRY;
struct BeamGroup;
struct BeamLine;
struct TIMESIG;
struct ViewPosition;

// Entry details read by beam drawing.
constexpr uint16_t kBeamExtensionDownTag = 1021;
constexpr uint16_t kBeamExtensionUpTag = 1022;
constexpr uint16_t kBrokenBeamTag = 1024;
constexpr uint16_t kSecondaryAlterDownTag = 1027;
constexpr uint16_t kSecondaryAlterUpTag = 1028;
constexpr uint16_t kSecondaryBreakTag = 1061;

// Staff flag: stems, flags and beams are drawn.
constexpr uint32_t kStaffFlagsDrawStems = 0x0001;
// Notation kind that draws no beams (beat slashes).
constexpr int32_t kBeamlessNotationKind = 3;
// Threshold of the primary beam: each further level halves it.
constexpr int32_t kPrimaryBeamThreshold = 512;

// End kinds of a beam piece: the end sits at an up-stem or a down-stem x.
enum : int32_t {
    kBeamEndUpStem = 2,
    kBeamEndDownStem = 3,
};

// What special tools learn while beams are drawn (all null unless a tool
// installs them).
struct BeamDrawHooks {
    // A group is about to be drawn: (2, page, system, staff, measure).
    void (*groupStart)(int32_t kind, int16_t page, int16_t system, int16_t staff, int16_t measure) = nullptr;
    // The primary beam's handle: first index, entry number, line, start and
    // end x, stems up, thickness, the alteration's record tag.
    void (*primaryHandle)(int32_t firstIndex, int32_t entryNumber, const BeamLine& line, int32_t xs, int32_t xe,
                          bool up, int32_t thickness, uint16_t tag) = nullptr;
    // A hook was placed: entry number, threshold, direction from a detail,
    // its x, to the right.
    void (*brokenBeam)(int32_t entryNumber, int32_t threshold, bool fromDetail, int32_t x, bool right) = nullptr;
};
void SetBeamDrawHooks(const BeamDrawHooks& hooks);
// A beam's handle line on the page (VVPU) from a measure-relative line and
// stem x values in 1/64 VVPU.
struct BeamHandleInfo;
BeamHandleInfo BeamHandleOf(int32_t entryNumber, const BeamLine& line, int32_t xs64, int32_t xe64, bool up,
                            int32_t thickness, bool altered);

// One beam piece along the line (x0, y0, run, rise) from xStart to xEnd, VVPU
// floats, measure-relative; nothing when both stem lengths are 0.
void DrawBeamSegment(int32_t run, int32_t rise, float x0, float y0, float xStart, float xEnd, float thickness,
                     float stemWidth, int32_t startKind, int32_t endKind);

// A hook of `length` from the entry's stem side to the right (left); the
// stem-side x (1/64 VVPU). `line` gives x0 and y0 in 1/64 VVPU.
int32_t DrawRightBeamHook(const BeamLine& line, int32_t levelY, int32_t entryX, bool up, int32_t thickness,
                          float stemWidth, uint32_t flags, int32_t upStemX, int32_t downStemX, int32_t length,
                          bool draw);
int32_t DrawLeftBeamHook(const BeamLine& line, int32_t levelY, int32_t entryX, bool up, int32_t thickness,
                         float stemWidth, uint32_t flags, int32_t upStemX, int32_t downStemX, int32_t length,
                         bool draw);

// The entry carries the level with threshold t: shorter than 2t, a note (or
// rests carry secondary beams), and shown.
bool CarriesBeamLevel(const TENTRY& entry, int32_t threshold);
// The entry's secondary break detail breaks the level before it; false for
// threshold 0 or without the detail.
bool HasSecondaryBreak(const TENTRY& entry, int32_t threshold);

// Draws the beams of the group first..last and marks the entries' beamBits.
// contentWidth is the usable measure width that beam extensions scale to
// (0: extensions unscaled).
void DrawBeamGroup(LTGRAF& frame, const ViewPosition& position, int32_t contentWidth, int32_t first, int32_t last,
                   const BeamGroup& group, bool graceGroup, const TIMESIG& timeSig);

// The flags of a single split-stem entry on the flipped side of its group.
void DrawSplitEntryFlags(const TENTRY& entry, const BeamGroup& flipped, bool draw);
