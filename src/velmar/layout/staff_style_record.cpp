// Staff style definitions: loading and saving, names, laying a style over a
// staff spec, the single-bit overrides the style editor reads and sets, and
// the two comparisons of style definitions.
#include "velmar/layout/staff_style_record.h"

#include <cstring>

#include "velmar/maps/percussion_map.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/text_block.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/staff_flags.h"
#include "velmar/records/staff_style_masks.h"

namespace {

// Selects flagsA, flagsB or flagsC of a staff record. The letter is independent of the mask
// letter: kStyleABarlineBreak is a mask A bit, yet its value lies in flagsB.
enum class StyleWord { kA, kB, kC };

// One override: its mask and mask bit, the staff-record word and bit it
// carries, whether its value reads inverted, and whether it has a setter.
struct StyleOverrideBit {
    // 'A', 'B' or 'C'; together with maskBit it forms the lookup key, since a bit number alone
    // does not say which mask it belongs to.
    char mask;
    uint16_t maskBit;
    StyleWord word;
    uint16_t bit;
    // True where the stored bit switches something off while the override is asked as a positive.
    // For kStyleAMeasureNumbers a clear kStaffANoMeasureNumbers reads as 1 and a set one as 0.
    bool inverted;
    // When false, SetOverride refuses the bit, except for the mask-only case it handles by itself.
    bool settable;
};

// Serves GetOverride and SetOverride only. Groups that have no row, such as the clef, the
// transposition or the staff lines, can't be reached through those two: reading one gives
// kStyleOverrideNotSet and setting one gives false.
const StyleOverrideBit kStyleOverrideBits[] = {
    {'A', kStyleAMusicFont, StyleWord::kA, kStaffAOwnMusicFont, false, true},
    {'A', kStyleAFlatBeams, StyleWord::kA, kStaffAFlatBeams, false, true},
    {'A', kStyleAMeasureNumbers, StyleWord::kA, kStaffANoMeasureNumbers, true, true},
    {'A', kStyleAMeasureRests, StyleWord::kA, kStaffANoMeasureRests, true, true},
    {'A', kStyleANeverHide, StyleWord::kA, kStaffANeverHide, true, true},
    {'A', kStyleABarlineBreak, StyleWord::kB, kStaffBBarlineBreakAbove, false, true},
    {'A', kStyleARepeatBreak, StyleWord::kB, kStaffBRepeatBreakAbove, false, true},
    {'A', kStyleAOlderBit11, StyleWord::kB, kStaffBOlderBit11, true, false},
    {'A', kStyleADisplayOption10, StyleWord::kB, kStaffBDisplayOption10, true, true},
    {'A', kStyleATextRepeats, StyleWord::kB, kStaffBNoTextRepeats, true, true},
    {'A', kStyleANameInScore, StyleWord::kB, kStaffBNoNameInScore, true, true},
    {'A', kStyleABarlines, StyleWord::kB, kStaffBNoBarlines, true, true},
    {'B', kStyleBIndependentKey, StyleWord::kB, kStaffBIndependentKey, false, true},
    {'B', kStyleBIndependentTime, StyleWord::kB, kStaffBIndependentTime, false, true},
    {'B', kStyleBRepeatBars, StyleWord::kB, kStaffBNoRepeatBars, true, true},
    {'B', kStyleBKeySigs, StyleWord::kB, kStaffBNoKeySigs, true, true},
    {'B', kStyleBTimeSigs, StyleWord::kB, kStaffBNoTimeSigs, true, true},
    {'B', kStyleBClefs, StyleWord::kB, kStaffBNoClefs, true, true},
    {'B', kStyleBIgnoreKey, StyleWord::kB, kStaffBIgnoreKey, false, true},
    {'B', kStyleBDisplayOption2, StyleWord::kC, kStaffCDisplayOption2, false, true},
    {'B', kStyleBDisplayOption3, StyleWord::kC, kStaffCDisplayOption3, false, true},
    {'B', kStyleBMultiRestShown, StyleWord::kC, kStaffCMultiRestShown, false, true},
    {'C', kStyleCTabMetrics, StyleWord::kC, kStaffCTabMetrics, false, true},
    {'C', kStyleCNotationS10Off, StyleWord::kB, kStaffBNotationS10Off, true, true},
    {'C', kStyleCNotationS11Off, StyleWord::kA, kStaffANotationS11Off, true, true},
    {'C', kStyleCStyledBit4, StyleWord::kA, kStaffAStyledBit4, true, true},
    {'C', kStyleCNameInParts, StyleWord::kA, kStaffANameInParts, false, true},
    // Read from flag A 0x0004; its setter only sets or clears the mask bit.
    {'C', kStyleCOlderBit2, StyleWord::kA, kStaffAOlderBit2, false, false},
};

// Returns the row for this mask letter and bit, or nullptr when the pair has no single-bit
// override; both callers test for that.
const StyleOverrideBit* FindStyleOverride(char mask, uint16_t bit)
{
    for (const StyleOverrideBit& one : kStyleOverrideBits)
        if (one.mask == mask && one.maskBit == bit)
            return &one;
    return nullptr;
}

// Returns a reference into the record, so that an assignment by the caller changes the flag word
// itself.
uint16_t& StyleWordRef(StaffRecord& record, StyleWord word)
{
    return word == StyleWord::kA ? record.flagsA : word == StyleWord::kB ? record.flagsB : record.flagsC;
}

uint16_t StyleWordValue(const StaffRecord& record, StyleWord word)
{
    return word == StyleWord::kA ? record.flagsA : word == StyleWord::kB ? record.flagsB : record.flagsC;
}

// Replaces only the chosen bits and leaves the rest of the target alone: target 0x00F3, source
// 0x0004 and bits 0x0006 give 0x00F1 | 0x0004 = 0x00F5.
void CopyStyleBits(uint16_t& target, uint16_t source, uint16_t bits)
{
    target = uint16_t((target & ~bits) | (source & bits));
}

// Flag-word bits that a mask bit carries on its own: mask bit, word, bit.
struct StyleBitCopy {
    // Rows of this type move raw bits from record to record, so they need no inverted flag as
    // StyleOverrideBit does.
    uint16_t maskBit;
    StyleWord word;
    uint16_t bit;
};
// Mask A from kStyleABarlineBreak upwards (kStyleAOlderBit11 is handled by
// version).
const StyleBitCopy kStyleMaskAHighBits[] = {
    {kStyleABarlineBreak, StyleWord::kB, kStaffBBarlineBreakAbove},
    {kStyleARepeatBreak, StyleWord::kB, kStaffBRepeatBreakAbove},
    {kStyleAOlderBit11, StyleWord::kB, kStaffBOlderBit11},
    {kStyleADisplayOption10, StyleWord::kB, kStaffBDisplayOption10},
    {kStyleATextRepeats, StyleWord::kB, kStaffBNoTextRepeats},
    {kStyleANameInScore, StyleWord::kB, kStaffBNoNameInScore},
    {kStyleABarlines, StyleWord::kB, kStaffBNoBarlines},
};
// Mask B from kStyleBIndependentKey to kStyleBClefs.
const StyleBitCopy kStyleMaskBLowBits[] = {
    {kStyleBIndependentKey, StyleWord::kB, kStaffBIndependentKey},
    {kStyleBIndependentTime, StyleWord::kB, kStaffBIndependentTime},
    {kStyleBRepeatBars, StyleWord::kB, kStaffBNoRepeatBars},
    {kStyleBKeySigs, StyleWord::kB, kStaffBNoKeySigs},
    {kStyleBTimeSigs, StyleWord::kB, kStaffBNoTimeSigs},
    {kStyleBClefs, StyleWord::kB, kStaffBNoClefs},
};
// Mask B from kStyleBDisplayOption2 to kStyleBMultiRestShown.
const StyleBitCopy kStyleMaskBHighBits[] = {
    {kStyleBDisplayOption2, StyleWord::kC, kStaffCDisplayOption2},
    {kStyleBDisplayOption3, StyleWord::kC, kStaffCDisplayOption3},
    {kStyleBMultiRestShown, StyleWord::kC, kStaffCMultiRestShown},
};
// Mask C from kStyleCNotationS10Off to kStyleCNameInParts.
const StyleBitCopy kStyleMaskCBits[] = {
    {kStyleCNotationS10Off, StyleWord::kB, kStaffBNotationS10Off},
    {kStyleCNotationS11Off, StyleWord::kA, kStaffANotationS11Off},
    {kStyleCStyledBit4, StyleWord::kA, kStaffAStyledBit4},
    {kStyleCNameInParts, StyleWord::kA, kStaffANameInParts},
};


// The style-owned record keys.
constexpr uint16_t kStyleKindNamePosFull = 182;
constexpr uint16_t kStyleKindNamePosAbbr = 180;

// Compares the names by content, because two styles that are otherwise alike may own separate text
// blocks with the same text. Equal ids need no loading.
bool TextBlocksDiffer(uint16_t a, uint16_t b)
{
    if (a == b)
        return false;
    TEXTBLOCK first;
    TEXTBLOCK second;
    first.Load(a);
    second.Load(b);
    return first.GetRawText() != second.GetRawText();
}

// Takes style ids, not library ids: each style's percussion record names its library. Two
// different libraries still count as equal when their maps have the same content.
bool PercussionSettingsDiffer(uint16_t a, uint16_t b)
{
    const DrumStaffRec first(true, a);
    const DrumStaffRec second(true, b);
    if (first.whichDrumLib == second.whichDrumLib)
        return false;
    const PercussionMap mapA(first.whichDrumLib);
    const PercussionMap mapB(second.whichDrumLib);
    return !(mapA == mapB);
}

// The shapes are stored under the style id rather than in the style record, so both lists have to
// be loaded for the comparison.
bool NoteShapesDiffer(uint16_t a, uint16_t b)
{
    NOTESHAPES_LIST first;
    NOTESHAPES_LIST second;
    first.Load(kStyleNoteShapeTag, a);
    second.Load(kStyleNoteShapeTag, b);
    return !first.Equals(second);
}

bool NamePositionsDiffer(int16_t kind, uint16_t a, uint16_t b)
{
    NAMEPOS first;
    NAMEPOS second;
    first.Load(kind, int16_t(a));
    second.Load(kind, int16_t(b));
    return !first.IsEqual(second);
}

// True when x and y disagree inside bits; disagreement elsewhere is ignored. 0x0013 and 0x0011
// differ under 0x0002 but not under 0x0010.
bool BitsDiffer(uint16_t x, uint16_t y, uint16_t bits)
{
    return (x & bits) != (y & bits);
}

bool FontsDiffer(const StaffRecord& x, const StaffRecord& y)
{
    return x.fontId != y.fontId || x.fontSizeEffects != y.fontSizeEffects;
}

// Compares everything the staff lines override carries. ApplyTo copies the same set of values, so
// a field added to one of them belongs in the other too.
bool LinesDiffer(const StaffSpec& x, const StaffSpec& y)
{
    const StaffRecord& p = x.record;
    const StaffRecord& q = y.record;
    if (p.topBarlineOffset != q.topBarlineOffset || p.bottomBarlineOffset != q.bottomBarlineOffset ||
        BitsDiffer(p.flagsA, q.flagsA, kStaffARepeatDotsHidden) || p.restStepsLong != q.restStepsLong ||
        p.restStepsShort != q.restStepsShort || p.repeatDotSteps != q.repeatDotSteps ||
        p.refLineStep != q.refLineStep || x.IsCustomLines() != y.IsCustomLines())
        return true;
    // Both sides are of the same kind by now, so asking x alone is enough: custom lines are
    // compared by their mask, ordinary ones by their count.
    if (x.IsCustomLines() ? x.GetCustomLineMask() != y.GetCustomLineMask()
                          : x.CountStaffLines() != y.CountStaffLines())
        return true;
    return x.GetLineSpacing() != y.GetLineSpacing();
}

bool NotationStylesDiffer(const StaffSpec& x, const StaffSpec& y, uint16_t a, uint16_t b)
{
    const int16_t style = x.GetNotationStyle();
    // Past this test both specs share one notation style, so a single switch can choose the extra
    // data to compare.
    if (style != y.GetNotationStyle())
        return true;
    const StaffRecord& p = x.record;
    const StaffRecord& q = y.record;
    switch (style) {
    case kPercussionStyle:
        return PercussionSettingsDiffer(a, b);
    case 3:
        return NoteShapesDiffer(a, b);
    case kTablatureStyle:
        // Tablature settings lie in the staff record itself, so nothing is loaded by style id
        // here. The font counts as part of them even when the style doesn't set kStyleAMusicFont.
        return p.fretInstId != q.fretInstId || p.tabOffset != q.tabOffset || FontsDiffer(p, q) ||
               p.tabBytes != q.tabBytes || BitsDiffer(p.flagsC, q.flagsC, kStaffCTablatureBits);
    // The remaining notation styles have no further data to compare here, so an equal style number
    // settles it.
    default:
        return false;
    }
}

bool NotationInfoGroupDiffers(const StaffRecord& p, const StaffRecord& q)
{
    // The three pieces cover the whole word: 0x1234 is compared as 4, 3 and 0x1200. The low three
    // bits of flagsD belong to the group as well.
    return (p.notationWord & 0x000Fu) != (q.notationWord & 0x000Fu) ||
           ((p.notationWord >> 4) & 0x000Fu) != ((q.notationWord >> 4) & 0x000Fu) ||
           (p.notationWord & 0xFF00u) != (q.notationWord & 0xFF00u) || BitsDiffer(p.flagsD, q.flagsD, 0x0007);
}

// The group comparisons of the masks given, in their order; true at the
// first group that differs.
bool StyleGroupsDiffer(const StaffStyleRecord& x, const StaffStyleRecord& y, uint16_t a, uint16_t b, uint16_t maskA,
                       uint16_t maskB, uint16_t maskC)
{
    // The specs give access to the decoding getters of StaffSpec. Data stored outside the record,
    // such as note shapes and name positions, is found through the style ids a and b instead.
    const StaffSpec sx = x.AsSpec();
    const StaffSpec sy = y.AsSpec();
    const StaffRecord& p = x.record;
    const StaffRecord& q = y.record;
    // A group counts only if its mask bit is given, so values left in the record for a group that
    // isn't set can't make two styles differ.
    if (maskA != 0) {
        // clefWord is shared by two groups: the low byte goes with the clef, the high byte with
        // the transposition. 0x0203 and 0x0503 agree on the clef but differ in transposition.
        if (((maskA & kStyleAFlatBeams) && BitsDiffer(p.flagsA, q.flagsA, kStaffAFlatBeams)) ||
            ((maskA & kStyleAMeasureNumbers) && BitsDiffer(p.flagsA, q.flagsA, kStaffANoMeasureNumbers)) ||
            ((maskA & kStyleAMeasureRests) && BitsDiffer(p.flagsA, q.flagsA, kStaffANoMeasureRests)) ||
            ((maskA & kStyleAMusicFont) && (BitsDiffer(p.flagsA, q.flagsA, kStaffAOwnMusicFont) || FontsDiffer(p, q))) ||
            ((maskA & kStyleANotationStyle) && NotationStylesDiffer(sx, sy, a, b)) ||
            ((maskA & kStyleANeverHide) && BitsDiffer(p.flagsA, q.flagsA, kStaffANeverHide)) ||
            ((maskA & kStyleAClef) && (p.clefWord & 0x00FFu) != (q.clefWord & 0x00FFu)) ||
            ((maskA & kStyleAStaffLines) && LinesDiffer(sx, sy)) ||
            ((maskA & kStyleATransposition) && (p.transposition != q.transposition || (p.clefWord >> 8) != (q.clefWord >> 8))))
            return true;
        // Each row of this table names flagsB, which is why the word is read directly; a row for
        // another word would need StyleWordValue. kStyleAOlderBit11 takes no part in the
        // comparison.
        for (const StyleBitCopy& one : kStyleMaskAHighBits)
            if (one.maskBit != kStyleAOlderBit11 && (maskA & one.maskBit) && BitsDiffer(p.flagsB, q.flagsB, one.bit))
                return true;
    }
    if (maskB != 0) {
        // The names are compared by their text, so different block ids alone are no difference.
        if (((maskB & kStyleBFullName) && TextBlocksDiffer(p.fullNameId, q.fullNameId)) ||
            ((maskB & kStyleBAbbreviatedName) && TextBlocksDiffer(p.abbrevNameId, q.abbrevNameId)))
            return true;
        for (const StyleBitCopy& one : kStyleMaskBLowBits)
            if ((maskB & one.maskBit) && BitsDiffer(p.flagsB, q.flagsB, one.bit))
                return true;
        if (((maskB & kStyleBHideMode) && sx.GetHideMode() != sy.GetHideMode()) ||
            ((maskB & kStyleBIgnoreKey) && BitsDiffer(p.flagsB, q.flagsB, kStaffBIgnoreKey)) ||
            ((maskB & kStyleBFullNamePosition) && NamePositionsDiffer(kStyleKindNamePosFull, a, b)) ||
            ((maskB & kStyleBAbbrNamePosition) && NamePositionsDiffer(kStyleKindNamePosAbbr, a, b)) ||
            ((maskB & kStyleBNotationInfo) && NotationInfoGroupDiffers(p, q)))
            return true;
        // These rows all name flagsC, so the same direct reading applies to them.
        for (const StyleBitCopy& one : kStyleMaskBHighBits)
            if ((maskB & one.maskBit) && BitsDiffer(p.flagsC, q.flagsC, one.bit))
                return true;
    }
    if (maskC & kStyleCTabMetrics) {
        if (BitsDiffer(p.flagsC, q.flagsC, kStaffCTabMetrics))
            return true;
        // The bits are known to be equal here, so the flag is set on both sides or on neither.
        // With it clear the metrics are not compared, just as ApplyTo doesn't copy them then.
        if ((p.flagsC & kStaffCTabMetrics) && (q.flagsC & kStaffCTabMetrics) &&
            (sx.GetStemMode() != sy.GetStemMode() || BitsDiffer(p.flagsC, q.flagsC, kStaffCTabMetricBits) ||
             std::memcmp(p.tabMetrics, q.tabMetrics, sizeof p.tabMetrics) != 0))
            return true;
        if (BitsDiffer(p.flagsB, q.flagsB, kStaffBNotationS10Off) ||
            BitsDiffer(p.flagsA, q.flagsA, kStaffANotationS11Off) || BitsDiffer(p.flagsA, q.flagsA, kStaffAStyledBit4))
            return true;
    }
    return (maskC & kStyleCNameInParts) && BitsDiffer(p.flagsA, q.flagsA, kStaffANameInParts);
}

}  // namespace

// The result of Load is dropped, so an object built from an unused id looks like an empty style.
// Code that must tell the two apart should call Load itself or ask StaffStyleExists.
StaffStyleRecord::StaffStyleRecord(uint16_t styleId)
{
    Load(styleId);
}

bool StaffStyleRecord::Load(uint16_t styleId)
{
    // The record layer clears the buffer: a missing style reads as zeros.
    const int32_t read = LoadOtherArrayData(kStaffStyleRecordTag, styleId, 0, this, int32_t(sizeof *this), nullptr);
    // Anything but a full-sized read counts as failure, and the flags are then left as read.
    if (read != int32_t(sizeof *this))
        return false;
    // A record without kStyleFlagsCurrent gets its notation info flag rebuilt from mask B: set if
    // kStyleBNotationInfo is set there, cleared otherwise. This happens in memory only, until Save
    // is called. DiffersFrom compares styleFlags, so it relies on both styles having come through
    // here.
    if ((styleFlags & kStyleFlagsCurrent) == 0) {
        styleFlags = uint16_t((styleFlags & ~kStyleFlagsNotationInfo) |
                              ((maskB & kStyleBNotationInfo) ? kStyleFlagsNotationInfo : 0) | kStyleFlagsCurrent | kStyleFlagsLoaded);
    }
    return true;
}

bool StaffStyleRecord::Save(uint16_t styleId) const
{
    SaveOtherArrayData(kStaffStyleRecordTag, styleId, 0, this, int32_t(sizeof *this), true);
    return true;
}

void StaffStyleRecord::Reset()
{
    *this = StaffStyleRecord();
}

void StaffStyleRecord::GetStyleName(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    // At most size - 1 characters, so the copy always fits.
    size_t length = 0;
    // Stops at the end of the field, at the room left in the buffer or at a zero, whichever comes
    // first. The field bound matters because a name that fills the field has no terminator; with
    // size 5, "Sharps" gives "Shar".
    while (length < size_t(kStaffStyleNameBytes) && length + 1 < size && name[length] != 0)
        ++length;
    CopyStringBounded(buffer, size, name, length);
}

// Fills the fixed name field from a C string. A null text leaves the field empty, a longer one is
// cut at kStaffStyleNameBytes, and a text of that length or more is stored without a terminator.
void StoreStaffStyleName(char* field, const char* text)
{
    // Clearing the whole field first leaves no tail of a longer old name behind the new one. It
    // also means that text must not point into field, as it would be wiped before being read.
    std::memset(field, 0, size_t(kStaffStyleNameBytes));
    if (!text)
        return;
    const size_t length = std::strlen(text);
    std::memcpy(field, text, length < size_t(kStaffStyleNameBytes) ? length : size_t(kStaffStyleNameBytes));
}

void StaffStyleRecord::SetStyleName(const char* text)
{
    StoreStaffStyleName(name, text);
}

// Wraps a copy of the record in a fresh spec so that the StaffSpec getters can decode it. Only the
// record is filled in; the keys for percussion, note shapes and name positions are not pointed at
// this style, and changes to the result don't reach the style.
StaffSpec StaffStyleRecord::AsSpec() const
{
    StaffSpec spec;
    spec.record = record;
    return spec;
}

// Lays the style over spec one group at a time: a group whose mask bit is set replaces the staff's
// values, and the others stay as they were. When several styles are applied in turn, the last one
// to set a group therefore wins. styleId is needed because data stored outside the record is
// referred to by key and not copied.
void StaffStyleRecord::ApplyTo(uint16_t styleId, StaffSpec& spec, uint32_t version) const
{
    StaffRecord& t = spec.record;
    const StaffRecord& s = record;
    const StaffSpec style = AsSpec();
    if (maskA != 0) {
        if (maskA & kStyleAFlatBeams)
            CopyStyleBits(t.flagsA, s.flagsA, kStaffAFlatBeams);
        if (maskA & kStyleAMeasureNumbers)
            CopyStyleBits(t.flagsA, s.flagsA, kStaffANoMeasureNumbers);
        if (maskA & kStyleAMeasureRests)
            CopyStyleBits(t.flagsA, s.flagsA, kStaffANoMeasureRests);
        // The flag and the font fields go together; copying the flag alone would leave the staff's
        // old font in force under the style's setting.
        if (maskA & kStyleAMusicFont) {
            CopyStyleBits(t.flagsA, s.flagsA, kStaffAOwnMusicFont);
            t.fontId = s.fontId;
            t.fontSizeEffects = s.fontSizeEffects;
        }
        if (maskA & kStyleANotationStyle) {
            const int16_t notation = style.GetNotationStyle();
            spec.SetNotationStyleFlags(notation);
            if (notation == kPercussionStyle) {
                // The key is pointed at the style's own percussion record, so later lookups
                // through the spec no longer use the staff's. Note shapes work the same way below.
                spec.percussionKey = {kStylePercussionTag, styleId};
            } else if (notation == 3) {
                spec.noteShapeKey = {kStyleNoteShapeTag, styleId};
            } else if (notation == kTablatureStyle) {
                // Tablature has no separate record to point at, so its values are copied. The font
                // comes along whether or not kStyleAMusicFont is set.
                t.fretInstId = s.fretInstId;
                t.tabOffset = s.tabOffset;
                t.fontId = s.fontId;
                t.fontSizeEffects = s.fontSizeEffects;
                t.tabBytes = s.tabBytes;
                CopyStyleBits(t.flagsC, s.flagsC, kStaffCTablatureBits);
            }
        }
        if (maskA & kStyleANeverHide)
            CopyStyleBits(t.flagsA, s.flagsA, kStaffANeverHide);
        // Only the low byte is replaced. With 0x0203 on the staff and 0x0507 in the style the word
        // becomes 0x0207; the high byte stays for the transposition group, which would give 0x0503
        // on its own.
        if (maskA & kStyleAClef)
            t.clefWord = uint16_t((t.clefWord & 0xFF00u) | (s.clefWord & 0x00FFu));
        if (maskA & kStyleAStaffLines) {
            t.topBarlineOffset = s.topBarlineOffset;
            t.bottomBarlineOffset = s.bottomBarlineOffset;
            CopyStyleBits(t.flagsA, s.flagsA, kStaffARepeatDotsHidden);
            t.restStepsLong = s.restStepsLong;
            t.restStepsShort = s.restStepsShort;
            t.repeatDotSteps = s.repeatDotSteps;
            t.refLineStep = s.refLineStep;
            // Custom lines are carried as a mask and ordinary ones as a count, so the spec has to
            // be set through the matching setter.
            if (style.IsCustomLines())
                spec.SetCustomLineMask(style.GetCustomLineMask());
            else
                spec.SetLineCount(int16_t(style.CountStaffLines()));
            t.lineSpacing = style.GetLineSpacing64();
        }
        if (maskA & kStyleATransposition) {
            t.transposition = s.transposition;
            t.clefWord = uint16_t((t.clefWord & 0x00FFu) | (s.clefWord & 0xFF00u));
        }
        for (const StyleBitCopy& one : kStyleMaskAHighBits) {
            if ((maskA & one.maskBit) == 0)
                continue;
            // This bit is laid over only for versions below kStaffVersionOldA0800; from that
            // version on the staff keeps its own value even if the style sets the bit.
            if (one.maskBit == kStyleAOlderBit11 && version >= kStaffVersionOldA0800)
                continue;
            CopyStyleBits(StyleWordRef(t, one.word), StyleWordValue(s, one.word), one.bit);
        }
    }
    if (maskB != 0) {
        // Only the id is copied, so the spec then refers to the text block that the style owns,
        // and DeleteStaffStyle removes that block along with the style.
        if (maskB & kStyleBFullName)
            t.fullNameId = s.fullNameId;
        if (maskB & kStyleBAbbreviatedName)
            t.abbrevNameId = s.abbrevNameId;
        for (const StyleBitCopy& one : kStyleMaskBLowBits)
            if (maskB & one.maskBit)
                CopyStyleBits(StyleWordRef(t, one.word), StyleWordValue(s, one.word), one.bit);
        if (maskB & kStyleBHideMode)
            spec.SetHideMode(style.GetHideMode());
        if (maskB & kStyleBIgnoreKey)
            CopyStyleBits(t.flagsB, s.flagsB, kStaffBIgnoreKey);
        // The position stays in the style's own record; the spec just learns to look there instead
        // of under the staff.
        if (maskB & kStyleBFullNamePosition)
            spec.fullNamePosKey = {kStyleFullNamePosTag, styleId};
        if (maskB & kStyleBAbbrNamePosition)
            spec.abbrevNamePosKey = {kStyleAbbrevNamePosTag, styleId};
        if (maskB & kStyleBNotationInfo)
            spec.SetNotationInfo(style.GetNotationInfo());
        for (const StyleBitCopy& one : kStyleMaskBHighBits)
            if (maskB & one.maskBit)
                CopyStyleBits(StyleWordRef(t, one.word), StyleWordValue(s, one.word), one.bit);
    }
    if (maskC != 0) {
        if (maskC & kStyleCTabMetrics) {
            CopyStyleBits(t.flagsC, s.flagsC, kStaffCTabMetrics);
            // If the style turns the metrics off, only the flag is cleared, and the staff's stem
            // mode and metric values stay in the spec untouched.
            if (s.flagsC & kStaffCTabMetrics) {
                spec.SetStemMode(style.GetStemMode());
                CopyStyleBits(t.flagsC, s.flagsC, kStaffCTabMetricBits);
                std::memcpy(t.tabMetrics, s.tabMetrics, sizeof t.tabMetrics);
            }
        }
        for (const StyleBitCopy& one : kStyleMaskCBits)
            if (maskC & one.maskBit)
                CopyStyleBits(StyleWordRef(t, one.word), StyleWordValue(s, one.word), one.bit);
    }
}

// Answers from the masks first and looks at a stored value only where the answer depends on it:
// the notation style and the notation info count only for certain values, while key, time,
// transposition and clef count as soon as they are set.
bool StaffStyleRecord::AffectsNotePositions() const
{
    if ((maskB & (kStyleBIndependentKey | kStyleBIndependentTime)) != 0 || (maskA & kStyleATransposition) != 0)
        return true;
    // The mask is tested as well because the record may hold a notation style that this style
    // doesn't impose.
    if ((maskA & kStyleANotationStyle) && AsSpec().GetNotationStyle() == kPercussionStyle)
        return true;
    if (maskB & kStyleBNotationInfo) {
        // The kind is the low four bits: 0x0123 gives 3 and returns true here, while 0x0132 gives
        // 2 and falls through to the clef test.
        const int32_t kind = record.notationWord & 0x000F;
        if (kind == 3 || kind == 4)
            return true;
    }
    return (maskA & kStyleAClef) != 0;
}

// Two styles conflict when they set the same group to different values. The masks are intersected
// for that: 0x0003 and 0x0006 leave 0x0002, so one group is compared. Styles without a common
// group never conflict. a is the id of this style and b that of other.
bool StaffStyleRecord::ConflictsWith(uint16_t a, uint16_t b, const StaffStyleRecord& other) const
{
    return StyleGroupsDiffer(*this, other, a, b, uint16_t(maskA & other.maskA), uint16_t(maskB & other.maskB),
                             uint16_t(maskC & other.maskC));
}

bool StaffStyleRecord::DiffersFrom(uint16_t a, uint16_t b, const StaffStyleRecord& other) const
{
    // Bounded by the field size, since a full-length name has no terminator.
    if (maskA != other.maskA || maskB != other.maskB || maskC != other.maskC || styleFlags != other.styleFlags ||
        std::strncmp(name, other.name, sizeof name) != 0)
        return true;
    // The masks are equal at this point, so this style's masks stand for both. Values in groups
    // that neither style sets are ignored.
    return StyleGroupsDiffer(*this, other, a, b, maskA, maskB, maskC);
}

// Gives 1 or 0 for an override that is set, and kStyleOverrideNotSet both when the style leaves it
// alone and when the pair isn't in the table.
int32_t StaffStyleRecord::GetOverride(char mask, uint16_t bit) const
{
    const StyleOverrideBit* one = FindStyleOverride(mask, bit);
    if (!one)
        return kStyleOverrideNotSet;
    const uint16_t maskWord = mask == 'A' ? maskA : mask == 'B' ? maskB : maskC;
    if ((maskWord & bit) == 0)
        return kStyleOverrideNotSet;
    const bool set = (StyleWordValue(record, one->word) & one->bit) != 0;
    // The comparison undoes the inversion. For kStyleAMeasureNumbers a set kStaffANoMeasureNumbers
    // bit gives true != true, hence 0: the numbers are off.
    return set != one->inverted ? 1 : 0;
}

// Counterpart of GetOverride: value is 0, 1 or kStyleOverrideNotSet. False means that nothing was
// changed.
bool StaffStyleRecord::SetOverride(char mask, uint16_t bit, int32_t value)
{
    const StyleOverrideBit* one = FindStyleOverride(mask, bit);
    if (!one || value < 0 || value > kStyleOverrideNotSet)
        return false;
    // Mask C 0x0020 keeps no value: its setter only names whether the style
    // sets it.
    const bool maskOnly = mask == 'C' && bit == kStyleCOlderBit2;
    // Stops bits that can be read but not set, such as kStyleAOlderBit11, and does so for
    // kStyleOverrideNotSet too.
    if (!one->settable && !maskOnly)
        return false;
    uint16_t& maskWord = mask == 'A' ? maskA : mask == 'B' ? maskB : maskC;
    // Only the mask bit goes; the value stays in the record, where GetOverride and ApplyTo ignore
    // it as long as the mask bit is clear.
    if (value == kStyleOverrideNotSet) {
        maskWord = uint16_t(maskWord & ~bit);
        return true;
    }
    if (!maskOnly) {
        uint16_t& word = StyleWordRef(record, one->word);
        // Same inversion as in GetOverride, the other way round: turning measure numbers on gives
        // true != true, so the kStaffANoMeasureNumbers bit is cleared.
        const bool on = (value != 0) != one->inverted;
        word = on ? uint16_t(word | one->bit) : uint16_t(word & ~one->bit);
    }
    // Also reached in the mask-only case, where 0 and 1 have the same effect: both mark the bit as
    // set by the style.
    maskWord = uint16_t(maskWord | bit);
    return true;
}

// Either pointer may be null if the caller wants just the other answer. The info comes from the
// record even when it is not overridden, so it means something for a staff only together with
// overridden.
void StaffStyleRecord::GetNotationInfoEx(StaffAttrMask* info, bool* overridden) const
{
    if (overridden)
        *overridden = (maskB & kStyleBNotationInfo) != 0;
    if (info)
        *info = AsSpec().GetNotationInfo();
}

void StaffStyleRecord::SetNotationInfoEx(bool overridden, const StaffAttrMask& info)
{
    maskB = overridden ? uint16_t(maskB | kStyleBNotationInfo) : uint16_t(maskB & ~kStyleBNotationInfo);
    // SetNotationInfo belongs to StaffSpec, so the change is made on a copy and the record is
    // taken back from it; without that last step the edit would be lost. The info is written even
    // when overridden is false.
    StaffSpec spec = AsSpec();
    spec.SetNotationInfo(info);
    record = spec.record;
    if (overridden) {
        // These two options have mask C bits of their own, which ApplyTo handles apart from the
        // notation info. Going through SetOverride sets those mask bits and applies the inversion:
        // option12 true clears kStaffBNotationS10Off.
        SetOverride('C', kStyleCNotationS10Off, info.option12);
        SetOverride('C', kStyleCNotationS11Off, info.option13);
    }
}
