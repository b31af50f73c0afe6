/*
 * Keeps the document's tie options, end point offsets and contours in globals and moves them to
 * and from the flat words of a record block. It also converts older settings into those globals
 * and older alterations of single notes into the newer form. ConvertOldTieAlterations adds entries
 * of TieEndPointOffsets to the stored offsets and asks for tie directions under the document's
 * rules, so ConvertOldTieOptions has to run before it for the sums to rest on the converted table.
 * OldTieConversionForm has to be set before either, as it chooses how the old words are read. A
 * static initialiser at the end fills the globals with the defaults.
 */
#include "velmar/options/tie_options.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_points.h"

namespace {

// In the word order of OptionsFromWords: words 18 and 19, here 2 and 8, become avoidStaffLines and
// staffLineClearance. Word 11 is a bit set, and 3 turns the stem-side connection on for both ends.
constexpr int16_t kDefaultTieOptionWords[kTieOptionsSize / 2] = {6, 6, 1, 1, 12, 12, 12, 12, 0, 0, 1, 3,
                                                                  1, 1, 0, 1, 1, 1, 2,  8,  1, 1, 0, 1};

// Placement types repeat every four: start over, end over, start under, end
// under.
constexpr TieOffsetPair kDefaultEndPointOffsets[kTiePlacementTypes] = {
    {8, 6}, {-8, 6}, {8, -6}, {-8, -6}, {8, 6}, {-8, 6}, {8, -6}, {-8, -6}, {8, 6}, {-8, 6}, {8, -6}, {-8, -6},
};

// Each row is a span, then relative inset, height and fixed inset for the left and the right side.
// A relative inset of 409 in 2048 is about a fifth of the span, so some 115 VVPU at a span of 576.
constexpr TieContour kDefaultContours[kTieContourCount] = {
    {174, {409, 18, 8}, {409, 18, 8}},
    {288, {409, 36, 8}, {409, 36, 8}},
    {576, {409, 50, 8}, {409, 50, 8}},
    {0, {409, 18, 8}, {409, 18, 8}},
};

// Old contours span 48 VVPU (the last one, for second halves, none), so a
// tie up to that span takes the first contour and every longer one the third.
constexpr int16_t kOldContourSpan = 48;
// A quarter of the span, as relative inset is counted in 1/2048: 12 VVPU for a span of 48.
constexpr int16_t kOldRelativeInset = 512;
constexpr int16_t kOldPieceOffset = 14;

// The indexes are the record's layout and must stay in step with WordsFromOptions. Note that the
// second thickness comes first. Any non-zero word reads as true for a flag and is written back as
// 1, while avoidStaffLines and stemSidePlacement keep their number.
TieOptions OptionsFromWords(const int16_t* w)
{
    TieOptions o{};
    o.secondThickness = w[0];
    o.firstThickness = w[1];
    o.breakAtTimeSig = w[2] != 0;
    o.breakAtKeySig = w[3] != 0;
    o.timeSigGapLeft = w[4];
    o.timeSigGapRight = w[5];
    o.keySigGapLeft = w[6];
    o.keySigGapRight = w[7];
    o.endPieceStartOffsetX = w[8];
    o.startPieceEndOffsetX = w[9];
    o.outerPlacement = w[10] != 0;
    o.stemSidePlacement = w[11];
    o.chordDirectionRule = w[12];
    o.secondsRule = w[13] != 0;
    o.mixedStemsRule = w[14];
    o.afterSingleDot = w[15] != 0;
    o.afterMultipleDots = w[16] != 0;
    o.beforeAccidental = w[17] != 0;
    o.avoidStaffLines = w[18];
    o.staffLineClearance = w[19];
    o.insetMode = w[20];
    o.interpolateContours = w[21] != 0;
    o.fixedEndPieceContour = w[22] != 0;
    o.avoidOnlyInStaff = w[23] != 0;
    return o;
}

// The list order alone decides which word a field lands in. Two fields swapped here would compile,
// and each would be loaded into the other's place the next time the record is read. The target
// needs room for kTieOptionsSize bytes.
void WordsFromOptions(const TieOptions& o, int16_t* w)
{
    const int16_t words[kTieOptionsSize / 2] = {
        o.secondThickness,   o.firstThickness,        o.breakAtTimeSig,      o.breakAtKeySig,
        o.timeSigGapLeft,    o.timeSigGapRight,       o.keySigGapLeft,       o.keySigGapRight,
        o.endPieceStartOffsetX, o.startPieceEndOffsetX, o.outerPlacement,   o.stemSidePlacement,
        o.chordDirectionRule, o.secondsRule,          o.mixedStemsRule,      o.afterSingleDot,
        o.afterMultipleDots, o.beforeAccidental,      o.avoidStaffLines,     o.staffLineClearance,
        o.insetMode,         o.interpolateContours,   o.fixedEndPieceContour, o.avoidOnlyInStaff,
    };
    std::memcpy(w, words, sizeof words);
}

}  // namespace

TieOptions DocTieOptions{};
TieOffsetPair TieEndPointOffsets[kTiePlacementTypes]{};
TieContour TieContours[kTieContourCount]{};
int32_t OldTieConversionForm = 0;
float Float111b = kDefaultFloat111b;

// Tag 0 fills all three parts; a single record's tag fills that part and leaves the other two as
// they were, so a block can be completed record by record.
void DocOptions98To100::SetDefaults(uint16_t tag)
{
    if (tag == 0 || tag == kTieOptionsTag)
        std::memcpy(options, kDefaultTieOptionWords, sizeof options);
    if (tag == 0 || tag == kTieEndPointOffsetsTag)
        std::memcpy(endPointOffsets, kDefaultEndPointOffsets, sizeof endPointOffsets);
    if (tag == 0 || tag == kTieContoursTag)
        std::memcpy(contours, kDefaultContours, sizeof contours);
}

// Offsets and contours are copied as raw bytes, counted by the size of the block's members, so
// those members and the globals must keep the same layout.
void DocOptions98To100::CaptureFromGlobals()
{
    WordsFromOptions(DocTieOptions, options);
    std::memcpy(endPointOffsets, TieEndPointOffsets, sizeof endPointOffsets);
    std::memcpy(contours, TieContours, sizeof contours);
}

void DocOptions98To100::ApplyToGlobals() const
{
    DocTieOptions = OptionsFromWords(options);
    std::memcpy(TieEndPointOffsets, endPointOffsets, sizeof endPointOffsets);
    std::memcpy(TieContours, contours, sizeof contours);
}

// Rewrites the contours and the offset table in full, but not every option: interpolateContours
// and avoidOnlyInStaff keep the value they had before the call.
void ConvertOldTieOptions(const OldTieSettings& settings)
{
    const int16_t* w = settings.w;
    const bool formOne = OldTieConversionForm == 1;

    std::memcpy(TieContours, kDefaultContours, sizeof TieContours);
    for (int32_t i = 0; i < kTieContourCount; ++i) {
        const bool last = i == kTieContourCount - 1;
        TieContour& contour = TieContours[i];
        contour.span = last ? 0 : kOldContourSpan;
        int16_t relativeHeight = w[0];
        // The fixed form measures its insets from the old end offsets; the
        // contour for second halves starts from the piece offset instead.
        const int16_t fixedLeftInset = int16_t((last ? w[15] : w[8]) - w[4]);
        const int16_t fixedRightInset = int16_t(last ? w[15] + w[6] : w[6] - w[9]);
        int16_t fixedLeftHeight = int16_t(w[0] + w[10]);
        int16_t fixedRightHeight = int16_t(w[0] + w[12]);
        // The first contour serves the short ties and gets half the height. The halving comes
        // after the addition and drops the fraction: w[0] = 20 and w[10] = 5 give 25, then 12.
        if (i == 0) {
            relativeHeight = int16_t(relativeHeight / 2);
            fixedLeftHeight = int16_t(fixedLeftHeight / 2);
            fixedRightHeight = int16_t(fixedRightHeight / 2);
        }
        // Both kinds of inset are stored whichever form is converted; just the heights differ
        // here, and insetMode is set to match the form further down.
        contour.left = {kOldRelativeInset, formOne ? relativeHeight : fixedLeftHeight, fixedLeftInset};
        contour.right = {kOldRelativeInset, formOne ? relativeHeight : fixedRightHeight, fixedRightInset};
    }

    TieOptions& o = DocTieOptions;
    if (formOne) {
        o.insetMode = 1;
        o.startPieceEndOffsetX = int16_t(kOldPieceOffset - w[1]);
        o.firstThickness = o.secondThickness = w[3];
    } else {
        o.insetMode = 0;
        o.startPieceEndOffsetX = int16_t(w[6] + kOldPieceOffset);
        // The old thicknesses carry the opposite sign: -6 becomes 6.
        o.firstThickness = int16_t(-w[11]);
        o.secondThickness = int16_t(-w[13]);
    }
    o.endPieceStartOffsetX = 0;

    // The defaults go in first because the loop replaces only part of them: types 4 to 7 keep both
    // default values and types 8 to 11 their default y.
    std::memcpy(TieEndPointOffsets, kDefaultEndPointOffsets, sizeof TieEndPointOffsets);
    // Bit 0 of the type means the end of the tie and bit 1 an under tie. In form one with w[1] = 5
    // and w[2] = 6, type 0 becomes {5, 6} and type 3 becomes {-5, -6}.
    for (int32_t type = 0; type < 4; ++type) {
        const bool end = (type & 1) != 0;
        const bool under = (type & 2) != 0;
        TieOffsetPair pair;
        if (formOne) {
            pair = {int16_t(end ? -w[1] : w[1]), w[2]};
        } else {
            pair = {end ? w[6] : w[4], int16_t(w[2] + (end ? w[7] : w[5]))};
        }
        if (under)
            pair.y = int16_t(-pair.y);
        TieEndPointOffsets[type] = pair;
        // The types past the first eight take only the horizontal offset.
        TieEndPointOffsets[type + 8].x = pair.x;
    }

    o.avoidStaffLines = 0;
    o.staffLineClearance = 8;
    o.breakAtTimeSig = false;
    o.breakAtKeySig = false;
    o.timeSigGapLeft = o.timeSigGapRight = o.keySigGapLeft = o.keySigGapRight = 12;
    o.chordDirectionRule = 0;
    o.secondsRule = false;
    o.mixedStemsRule = 2;
    o.afterSingleDot = true;
    o.afterMultipleDots = true;
    o.beforeAccidental = false;
    o.outerPlacement = false;
    o.stemSidePlacement = 0;
    // Makes second halves use the last contour, which the loop above built from the piece offset
    // for them.
    o.fixedEndPieceContour = true;
}

namespace {

// An entry report made from a stored entry, enough for the direction rules:
// stem direction, notes in their order with their tie flags, and heights by
// staff step.
ENTREPORT TieConversionReport(const ENTRYREC& entry)
{
    constexpr int32_t kStepHeight = 12;
    ENTREPORT report;
    report.entryNumber = entry.entryNumber;
    report.entryFlags = entry.flags;
    report.notatedDuration = entry.notatedDuration;
    // Clamped at both ends, so a stored count that is negative or too large cannot drive the loop
    // below. Notes are added in stored order, which keeps an index found in the entry valid in the
    // report.
    report.noteCount = std::clamp<int16_t>(entry.noteCount, 0, kMaxEntryNotes);
    for (int16_t i = 0; i < report.noteCount; ++i) {
        NOTEREPORT note;
        note.noteWord = entry.notes[i].noteWord;
        note.noteId = GetNoteId(entry.notes[i]);
        // The word is taken as signed before the low four bits are shifted out, so steps below
        // zero stay negative: 0x0030 gives 36 and 0xFFF0 gives -12.
        note.noteOffsetY = (int16_t(entry.notes[i].pitchWord) >> 4) * kStepHeight;
        if (note.noteWord & 0x40000000u)
            note.noteFlags |= kNoteReportTieStart;
        if (note.noteWord & 0x20000000u)
            note.noteFlags |= kNoteReportTieEnd;
        report.noteTable.push_back(note);
    }
    return report;
}

// Direction 0 sets neither bit, which GetAlterEndOffset later reads as an offset that fits both
// directions.
uint16_t TieConversionDirectionBits(int16_t direction)
{
    return direction > 0 ? kTieEndAdjOver : direction < 0 ? kTieEndAdjUnder : 0;
}

// The direction a converted alteration's offsets were made for: the start
// of a tie by the stems alone (no chord or seconds rule), its end by the
// document's rules; 0 when the note is not in the entry.
int16_t TieConversionDirection(const TIEALTER& alter, int16_t kind)
{
    ENTRYREC entry;
    if (!LoadEntry(alter.entryNumber, &entry))
        return 0;
    const int16_t index = entry.FindNoteById(alter.keptNoteID);
    if (index < 0)
        return 0;
    const ENTREPORT report = TieConversionReport(entry);
    const bool end = kind == kTieAlterKindEnd;
    const TieDirectionRules rules = end ? DocumentTieDirectionRules() : TieDirectionRules{0, false};
    // The same report stands for both entries, so their stems cannot differ and the rule for mixed
    // stems never comes into play.
    return ComputeTieDirection(index, end ? kTieSideEnd : kTieSideStart, report, report, &alter, rules);
}

void ConvertOneTieAlteration(TIEALTER& alter, int16_t kind, int16_t direction, const OldTieSettings& settings)
{
    const int16_t* w = settings.w;
    const bool formOne = OldTieConversionForm != 0;
    const bool end = kind == kTieAlterKindEnd;
    if (alter.height1 != 0) {
        // height1 holds the old added height and is also where the new absolute height goes, so it
        // is saved before being overwritten. With w[0] = 20 and 5 added, form one stores 25 on
        // both sides.
        const int16_t added = alter.height1;
        alter.cpFlag |= kTieContourInForce;
        if (formOne) {
            alter.insetRatio1 = alter.insetRatio2 = kOldRelativeInset;
            alter.height1 = alter.height2 = int16_t(w[0] + added);
            alter.SetFixedInsets(0);
        } else {
            // The same sums as for the document's contours, with an end alteration taking the
            // words used there for second halves.
            alter.insetRatio1 = int16_t((end ? w[15] : w[8]) - w[4]);
            alter.insetRatio2 = int16_t(end ? w[15] + w[6] : w[6] - w[9]);
            alter.height1 = int16_t(w[0] + w[10] + added);
            alter.height2 = int16_t(w[0] + w[12] + added);
            alter.SetFixedInsets(1);
        }
    } else {
        alter.insetRatio1 = 0;
        alter.height1 = 0;
        alter.cpFlag &= uint16_t(~(kTieContourFixedInsets | kTieContourInForce));
    }
    // Both tests are taken before the table's offsets are added, since a sum can come to 0: an
    // xstart of -8 plus 8. The last step still has to know that there were offsets.
    const bool startOffsets = alter.xstart != 0 || alter.ystart != 0;
    const bool endOffsets = alter.xend != 0 || alter.yend != 0;
    const uint16_t directionBits = TieConversionDirectionBits(direction);
    if (startOffsets) {
        ENTRYREC entry;
        const bool dotted = LoadEntry(alter.entryNumber, &entry) && CountDurationDots(entry.notatedDuration) > 0;
        // The code must name the connection that the end point will get, or the offset will not
        // match later: 7 is the entry's right extent, used after dots, and 2 its right edge.
        alter.startPtAdj = uint16_t(kTieEndAdjInForce | directionBits | (dotted ? 7 : 2));
        // The table's pair is added because GetAlterEndOffset hands out the stored pair alone.
        // With the default table an over tie's {3, 2} is stored as {11, 8}.
        const TieOffsetPair& pair = TieEndPointOffsets[direction > 0 ? 0 : 2];
        alter.xstart = int16_t(alter.xstart + pair.x);
        alter.ystart = int16_t(alter.ystart + pair.y);
    } else {
        alter.startPtAdj &= uint16_t(~kTieEndAdjInForce);
    }
    if (endOffsets) {
        // Code 1 is the left edge of the entry, where an end normally connects.
        alter.endPtAdj = uint16_t(kTieEndAdjInForce | directionBits | 1);
        const TieOffsetPair& pair = TieEndPointOffsets[direction > 0 ? 1 : 3];
        alter.xend = int16_t(alter.xend + pair.x);
        alter.yend = int16_t(alter.yend + pair.y);
    } else {
        alter.endPtAdj &= uint16_t(~kTieEndAdjInForce);
    }
    if (startOffsets || endOffsets) {
        alter.SetConvertedOptionModes();
    } else {
        for (int16_t option = 0; option < kTieOptCount; ++option)
            alter.SetPartMode(option, kTieModeDocument);
    }
}

}  // namespace

void ConvertOldTieAlterations(const OldTieSettings& settings)
{
    // Every alteration of the document is reached by walking the records
    // themselves; each entry is loaded for the direction of its tie.
    if (!TIEALTER::AnyInDocument())
        return;
    // The walk keeps its place in entry, noteId and incident, so they start afresh for each kind.
    // An alteration that fails to load is passed over and the walk goes on.
    for (int16_t kind : {kTieAlterKindStart, kTieAlterKindEnd}) {
        int32_t entry = 0;
        int16_t noteId = 0;
        int16_t incident = -1;
        while (TIEALTER::NextInDocument(&entry, &noteId, kind, &incident)) {
            TIEALTER alter;
            if (!alter.Load(entry, incident, kind))
                continue;
            // Finding the direction loads the entry, so it is done just for alterations with end
            // offsets; the others have no step that uses it.
            const int16_t direction = alter.HasEndOffsets() ? TieConversionDirection(alter, kind) : 0;
            ConvertOneTieAlteration(alter, kind, direction, settings);
            alter.SaveAt(entry, incident, kind);
        }
    }
}

namespace {
// The globals hold the defaults before any document is read.
const bool kTieDefaultsApplied = [] {
    // The constant exists for its initialiser. It stands below the globals in the file, so their
    // own initialisation is over when the defaults arrive; static initialisers of other source
    // files have no fixed order against it.
    DocOptions98To100 block;
    block.SetDefaults(0);
    block.ApplyToGlobals();
    return true;
}();
}  // namespace
