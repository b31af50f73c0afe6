// The named bits of the measure record's three flag words (MeasSpecData,
// other record 176): auxflag (word 4, byte 8), meflag (word 5, byte 10) and
// newflag (word 8, byte 16). Every reader and writer of these words, in the
// engine, the tools, the clip code and the upgrade steps, names the bits
// through this header; what a bit means in a file never changes.
//
//   auxflag  bits 0-2 positioning mode, 3 actual durations, 4 time hidden,
//            5 key hidden, 6-7 composite time, 8 split, 9-11 numbers,
//            12 barline through the groups, 13 smart shapes, 14 no courtesy,
//            15 heavy barline or backward repeat
//   meflag   bits 0-3 repeats, 4-7 closing barline kind, 8 texts, 9 ossias,
//            10-11 signatures shown, 12 not numbered, 13 multimeasure rest
//            break, 14 expressions, 15 new system
//   newflag  bits 0-2 displayed time, 3 chords, 4-7 left barline kind,
//            8-9 composite displayed time, 11 new page, 12-13 displayed value
#pragma once

#include <cstdint>

enum : uint16_t {
    kAuxflagModeMask = 0x0007,           // the positioning mode (part-specific)
    kAuxflagActualDuration = 0x0008,     // modes 1, 2, 4, 6 measure each layer's own music
    kAuxflagPositioningMask = 0x000F,    // the mode with its duration bit
    kAuxflagTimeDisplayOff = 0x0010,     // time signature display mode 0
    kAuxflagKeyDisplayOff = 0x0020,      // key signature display mode 0
    kAuxflagCompositeBottom = 0x0040,    // divBeat is a composite id
    kAuxflagCompositeTop = 0x0080,       // beats is a composite id
    kAuxflagSplitAllowed = 0x0100,       // may split at its split points
    kAuxflagOldNumberPlacement1 = 0x0200,  // older files: number placement kind 1
    kAuxflagHasIndivMeasNumbers = 0x0400,  // individually positioned measure numbers
    kAuxflagFullStaffNames = 0x0800,     // systems starting here show full names
    kAuxflagOldNumberPlacement2 = kAuxflagFullStaffNames,  // older files: placement kind 2
    kAuxflagBit12 = 0x1000,              // cleared by the reset, carried otherwise
    kAuxflagBarlineOverridesGroups = kAuxflagBit12,  // the closing barline runs through every group
    kAuxflagSmartShapes = 0x2000,
    kAuxflagNoCourtesy = 0x4000,         // no courtesy signatures at a system end here
    kAuxflagBackwardRepeat = 0x8000,     // set with meflag's backward repeat and with a heavy barline

    kMeflagTextRepeats = 0x0001,
    kMeflagRepeatEnding = 0x0002,        // with the backward repeat: a repeat back bracket
    kMeflagBackwardRepeat = 0x0004,
    kMeflagForwardRepeat = 0x0008,
    kMeflagBarlineMask = 0x00F0,         // closing barline kind
    kMeflagMeasureTexts = 0x0100,
    kMeflagOssias = 0x0200,
    kMeflagTimeDisplayOn = 0x0400,       // time signature display mode 1
    kMeflagKeyDisplayOn = 0x0800,        // key signature display mode 1
    kMeflagNotNumbered = 0x1000,         // left out of the measure numbering
    kMeflagMultiRestBreak = 0x2000,      // a multimeasure rest ends here
    kMeflagExpressions = 0x4000,
    kMeflagNewSystem = 0x8000,

    kNewflagDisplayBit0 = 0x0001,        // taken over with the displayed time signature
    kNewflagDisplayAbbreviated = 0x0002, // displayed time signature shown as a symbol
    kNewflagDisplayUsed = 0x0004,        // the displayed time signature is used
    kNewflagChords = 0x0008,
    kNewflagLeftBarlineMask = 0x00F0,    // left barline kind
    kNewflagDisplayTop = 0x0100,         // dispBeats is a composite id
    kNewflagDisplayBottom = 0x0200,      // dispDivBeat is a composite id
    kNewflagNewPage = 0x0800,            // the measure begins a new page (part-specific)
    kNewflagDisplayValueMask = 0x3000,   // bits 8-9 of the displayed value's flags
};

// The barline kinds of meflag and newflag bits 4-7.
constexpr int kBarlineKindShift = 4;

// The closing barline's bits with the companions a heavy barline carries:
// what moves with a measure's closing barline.
constexpr uint16_t kMeflagClosingBarlineBits = kMeflagBarlineMask | kMeflagMultiRestBreak;
constexpr uint16_t kAuxflagClosingBarlineBits = kAuxflagBarlineOverridesGroups | kAuxflagBackwardRepeat;
