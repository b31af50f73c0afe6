// The bits of an entry's two flag words, the same in the stored entry
// record (ENTRYREC) and in a frame's entry (TENTRY). Every reader and
// writer of the words names its bits from here.
//
// Stored entry record, 96 bytes:
//   0  entry number (i32)        4  previous entry (i32)    8  next entry (i32)
//   12 notated duration (i16)    14 manual horizontal offset (i16)
//   16 `flags` (u32, below)      20 `flags2` (u16, below)   22 note count (i16)
//   24 twelve note slots of 6 bytes (pitch word, note word)
#pragma once

#include <cstdint>

// `flags`: the entry flag word. The "has" bits say that the entry carries
// detail records of a kind (the tags in brackets); deleting or copying an
// entry's details goes by them.
enum : uint32_t {
    kEntryStemUp = 0x00000001,            // the stem points up (grace notes get it with the grace bit)
    kEntrySplitStem = 0x00000002,         // notes take their own stem sides
    kEntryBothStems = 0x00000004,         // a stem up and a stem down
    kEntryDownStemAtUpSide = 0x00000008,  // the down stem stands where an up stem would
    kEntryUpStemAtDownSide = 0x00000010,  // the up stem stands where a down stem would
    kEntryHasCrossStaffNotes = 0x00000040,  // (1036)
    kEntryHasStemAlterations = 0x00000080,  // stem and beam alterations (1023-1028, 1066-1068)
    kEntryFrozenStem = 0x00000100,        // the stem direction is the user's; with voice 2 it also
                                          // decides the dots' side
    kEntryHasSecondaryBreaks = 0x00000400,  // secondary beam breaks (1061)
    kEntryBeamBreak = 0x00000800,           // a new beam group starts here
    kEntryHasDotOrTieAlters = 0x00001000,   // dot offsets, tie alterations (1037, 1070, 1071)
    kEntryFixedTies = 0x00002000,           // ties frozen by the layer's options
    kEntryHasBeamExtension = 0x00004000,    // beam extensions (1021, 1022)
    kEntryMarked = 0x00008000,  // marked by an editing pass: the automatic-flag reset takes the
                                // entry, spacing can leave it out, split pieces keep the mark
    kEntryHasPerformanceData = 0x00020000,  // (1060)
    kEntryStartsTuplet = 0x00080000,        // (1072)
    kEntryHasLyrics = 0x00100000,           // (1051, 1106-1108)
    kEntryHasArticulations = 0x00200000,    // (1009)
    kEntryHasNoteDetails = 0x00400000,      // note and entry details (1007, 1008, 1058, 1069, 1105)
    kEntryGraceNote = 0x00800000,
    kEntryRestAtLayerPosition = 0x01000000,  // a floating rest: its height comes from the layer
    kEntrySoundReplaced = 0x02000000,        // a plug-in plays something else for the entry
    kEntryHasChord = 0x04000000,             // a chord symbol of the older layout
    kEntryGenerated = 0x08000000,            // with kEntryInVoice2: written by a plug-in
    kEntryInVoice2 = 0x10000000,
    kEntryLaunchesVoice2 = 0x20000000,  // the voice-2 entries that follow belong to it
    kEntryIsNote = 0x40000000,          // clear: a rest
    kEntryValid = 0x80000000,           // in use; walks over a frame stop at the first without it
};

// Groups of `flags` bits that are read together.
enum : uint32_t {
    kEntryStemSides = kEntrySplitStem | kEntryBothStems,
    kEntryStemPlacement = kEntrySplitStem | kEntryBothStems | kEntryDownStemAtUpSide | kEntryUpStemAtDownSide,
    kEntryStemBits = kEntryStemPlacement | kEntryFrozenStem,
    // Every kind of attached detail but note details and tuplets.
    kEntryDetailKinds = kEntryHasCrossStaffNotes | kEntryHasStemAlterations | kEntryHasSecondaryBreaks |
                        kEntryHasDotOrTieAlters | kEntryHasBeamExtension | kEntryHasPerformanceData |
                        kEntryHasLyrics | kEntryHasArticulations,
    kEntryAttachmentKinds = kEntryDetailKinds | kEntryStartsTuplet,
    kEntryAllDetailKinds = kEntryAttachmentKinds | kEntryHasNoteDetails,
};
static_assert(kEntryAttachmentKinds == 0x003A54C0 && kEntryAllDetailKinds == 0x007A54C0);

// `flags2`: the second entry flag word.
enum : uint16_t {
    kEntryFlags2HasNoteExpressions = 0x0001,  // (1059)
    kEntryFlags2CountsOffset = 0x0002,        // the manual offset counts in the entry's extents;
                                              // on a filler rest: filled in by a paste
    kEntryFlags2RecalcAccidentals = 0x0004,   // a tie end changed: loading recomputes the accidentals
    kEntryFlags2TupletScaled = 0x0008,        // the actual duration was scaled by a tuplet
    kEntryFlags2FillerMarked = 0x0010,        // a marked filler rest (rebarring, rest filling)
    kEntryFlags2HasEntryMarks = 0x0020,       // smart-shape entry marks (1064)
    kEntryFlags2NoLedgerLines = 0x0040,       // also: measured alone by column spacing
    kEntryFlags2NotesSorted = 0x0080,         // the notes keep their order on loading
    kEntryFlags2GraceSlash = 0x0100,          // a grace note drawn with a slash
    kEntryFlags2FlatBeam = 0x0200,
    kEntryFlags2Silent = 0x0400,              // the entry does not play
    kEntryFlags2TakesNoSpacing = 0x0800,
    kEntryFlags2BeamBreakLocked = 0x1000,     // rebeaming leaves the beam break alone
    kEntryFlags2RestPlaced = 0x2000,          // the rest took its default position; in a
                                              // worksheet: a given note
    kEntryFlags2GraceKept = 0x4000,           // a grace note a split passes over; in a clip:
                                              // the entry starts after the region's end
    kEntryFlags2Hidden = 0x8000,              // a hidden entry of the older layout (its note
                                              // expressions are hidden too)
};

// Bits a rest's filler marks carry: a paste's filling and the marked kind.
enum : uint16_t {
    kEntryFlags2FillerPaste = kEntryFlags2CountsOffset,
    kEntryFlags2FillerTemporary = kEntryFlags2FillerPaste | kEntryFlags2FillerMarked,
    // What a split piece takes over from the entry it was split from.
    kEntryFlags2CopiedToPieces =
        kEntryFlags2TakesNoSpacing | kEntryFlags2Silent | kEntryFlags2FillerMarked | kEntryFlags2FillerPaste,
};
