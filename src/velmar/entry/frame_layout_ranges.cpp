// Copying the staff-dependent values that entry layout needs into the
// entries of a loaded frame, range by range of elapsed positions.
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/records/layer_frame.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/layers.h"

namespace {

// Entry layout states.
constexpr int32_t kLayoutPrepared = 1;
constexpr int32_t kLayoutRelayout = 4;
constexpr int32_t kLayoutInvalid = 5;
// Layout bits that cached layout sets and a hidden range clears.
constexpr uint16_t kCachedLayoutBits = 0x001D;
// An entry flag: the entry keeps automatic settings of its own.
constexpr uint32_t kEntryAutoFlags = 0x00008000;
// Note-word bits that layout preparation starts clear.
constexpr uint32_t kNoteLayoutMarks = 0x0C000000;
constexpr uint32_t kNoteKeepsAutoFlags = 0x20000000;
// Frame options: other record 145 keyed by the frame id.
constexpr uint16_t kFrameOptionsTag = 145;
// The staff's own music font (flag word A).
constexpr uint16_t kStaffFlagOwnFont = 0x0020;

// Layer option flags read by the layer settings.
enum : uint16_t {
    kLayerMarkEntries = 0x0080,
    kLayerOnlyWithOtherLayers = 0x0100,
    kLayerFloatingRests = 0x0200,
    kLayerFrozenStemUp = 0x0400,
    kLayerFreezeStems = 0x0800,
    kLayerSkipUnlessAsked = 0x4000,
    kLayerStemSettings = 0x0E00,
};
// Entry flags the layer settings set.
enum : uint32_t {
    kEntryStemFrozen = 0x00000100,
    kEntryStemUp = 0x00000001,
    kEntryMarkedByLayer = 0x00002000,
};

// Calls f on every entry in [from, to] up to the first entry that is not valid.
template <typename F>
void ForEachInRange(LTGRAF& frame, int32_t from, int32_t to, F f)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* entry = frame.GetEntry(i);
        if (!entry || (entry->flags & kEntryValid) == 0)
            break;
        if (entry->elapsed >= from && entry->elapsed <= to)
            f(*entry);
    }
}

void SetBit(uint32_t* word, uint32_t bit, bool on)
{
    *word = on ? (*word | bit) : (*word & ~bit);
}

// The staff's music font: its own when it has one, else the document's.
FONTSPEC MusicFontOf(const StaffSpec& spec)
{
    FONTSPEC font{};
    if (spec.record.flagsA & kStaffFlagOwnFont) {
        font.fontId = spec.record.fontId;
        font.size = int16_t(spec.record.fontSizeEffects >> 8);
        font.effects = uint16_t(spec.record.fontSizeEffects & 0xFF);
    } else {
        font.SetFromDefault(kEntryDefaultFontEntry);
    }
    return font;
}

// The staffFlags bits that follow the staff's flag words directly.
void ApplyStaffFlags(TENTRY& entry, const StaffSpec& spec)
{
    const uint16_t w44 = spec.record.flagsC;
    const uint16_t w10 = spec.record.flagsA;
    if ((entry.staffFlags & 0x0800) == 0)
        SetBit(&entry.staffFlags, 0x0001, (w44 & 0x0010) != 0);
    SetBit(&entry.staffFlags, 0x0002, (w44 & 0x0400) != 0);
    SetBit(&entry.staffFlags, 0x0008, (w44 & 0x0008) != 0);
    SetBit(&entry.staffFlags, 0x0010, (w44 & 0x2000) != 0);
    SetBit(&entry.staffFlags, 0x1000, (w10 & 0x0010) == 0);
    SetBit(&entry.staffFlags, 0x4000, (w10 & 0x0004) != 0);
}

// The line spacing in whole VVPU, made even and at least 2, in 1/64 VVPU.
int32_t StaffSpaceOf(const StaffSpec& spec)
{
    int32_t e = RoundHalfAwayToInt32(double(spec.record.lineSpacing) / 64.0);
    e = ((e + 1) / 2) * 2;
    if (e < 2)
        e = 2;
    return e * 64;
}

}  // namespace

void LTGRAF::ResetAutoFlagsInRange(int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [](TENTRY& e) {
        if (e.flags & kEntryAutoFlags)
            e.ResetAutoFlags();
    });
}

void LTGRAF::SetFontInRange(const FONTSPEC& font, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [&font](TENTRY& e) { e.font = font; });
}

void LTGRAF::ApplyStaffFontInRange(const StaffSpec& spec, int32_t from, int32_t to)
{
    SetFontInRange(MusicFontOf(spec), from, to);
}

void LTGRAF::MarkEntriesForRelayout(int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [](TENTRY& e) { e.layoutState = kLayoutRelayout; });
}

void LTGRAF::InvalidateEntriesInRange(int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [](TENTRY& e) { e.layoutState = kLayoutInvalid; });
}

void LTGRAF::SetLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [mask](TENTRY& e) { e.layoutFlags = uint16_t(e.layoutFlags | mask); });
}

TENTRY* LTGRAF::ClearLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to)
{
    if (mask == 0)
        return nullptr;
    TENTRY* last = nullptr;
    ForEachInRange(*this, from, to, [mask, &last](TENTRY& e) {
        e.layoutFlags = uint16_t(e.layoutFlags & ~mask);
        last = &e;
    });
    return last;
}

void LTGRAF::ClearCachedLayoutInRange(int32_t from, int32_t to)
{
    ClearLayoutBitsInRange(kCachedLayoutBits, from, to);
}

void LTGRAF::SetClefInRange(int16_t clef, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [clef](TENTRY& e) { e.clef = clef; });
}

void LTGRAF::ApplyClef(const StaffSpec& /*spec*/, const GFHOLD& holder, int32_t from, int32_t to)
{
    // A mid-measure clef list (holder flag 0x400) names its list in the clef
    // field; its changes are applied by the clef-list pass, which reads the
    // clef-list records. The transposition clef is taken only when the
    // staff's transposed display asks for it, which this layout does not
    // read yet: the holder's clef holds.
    if ((holder.flag & kFrameHolderHasClefList) == 0)
        SetClefInRange(holder.clef, from, to);
}

void LTGRAF::PrepareEntriesForLayout(const StaffSpec& spec, const KeySpec* /*keySpec*/, int16_t /*measure*/,
                                     int32_t from, int32_t to)
{
    FONTSPEC font{};
    font.fontId = spec.record.fontId;
    font.size = int16_t(spec.record.fontSizeEffects >> 8);
    font.effects = uint16_t(spec.record.fontSizeEffects & 0xFF);
    ForEachInRange(*this, from, to, [&](TENTRY& e) {
        e.EnsureTabNotes();
        e.layoutState = kLayoutPrepared;
        e.font = font;
        e.staffValue = spec.record.tabOffset;
        e.staffFlagA = (spec.record.flagsC & 0x0200) ? 1 : 0;
        e.staffFlagB = (spec.record.flagsC & 0x0800) ? 1 : 0;
        for (int16_t n = 0; n < e.noteCount && n < kMaxEntryNotes; ++n)
            e.notes[n].noteWord &= ~kNoteLayoutMarks;
    });
}

void LTGRAF::ApplyStaffSpecToEntries(int16_t /*measure*/, const StaffSpec& spec, int32_t referencePos, int32_t from,
                                     int32_t to)
{
    // Staff styles are not applied inside a measure yet: the spec holds for
    // every entry.
    const int32_t offset = spec.OffsetByRefLine(referencePos);
    ForEachInRange(*this, from, to, [offset](TENTRY& e) { e.SetRefLineOffset(offset); });
}

bool LTGRAF::ApplyLayerSettings(int16_t /*staff*/, int16_t /*measure*/, int16_t layer, int32_t from, int32_t to,
                                const StaffSpec& /*spec*/, const GFHOLD& holder, const LayerPrefs prefs[4],
                                const KeySpec* /*keySpec*/, bool includeHidden)
{
    if (GetEntryCount() == 0 || layer < 0 || layer >= kLayerCount)
        return false;
    uint16_t w = prefs[layer].flag;
    if ((w & kLayerOnlyWithOtherLayers) && (w & (kLayerFloatingRests | kLayerFreezeStems))) {
        int16_t shown = 0;
        for (int16_t l = 0; l < kLayerCount; ++l)
            if (holder.frames[l] != 0 && (l == layer || (prefs[l].flag & kLayerHiddenWhenNotCurrent) == 0))
                ++shown;
        if (((w & kLayerSkipUnlessAsked) && !includeHidden) || shown <= 1)
            w = uint16_t(w & ~kLayerStemSettings);
    }
    if ((w & (kLayerFloatingRests | kLayerFreezeStems)) == 0)
        return false;
    // Floating rests at the layer's rest offset come with rest placement.
    if (w & kLayerFreezeStems) {
        ForEachInRange(*this, from, to, [w](TENTRY& e) {
            if ((e.flags & kEntryStemFrozen) == 0) {
                e.flags |= kEntryStemFrozen;
                SetBit(&e.flags, kEntryStemUp, (w & kLayerFrozenStemUp) != 0);
            }
            if (w & kLayerMarkEntries)
                e.flags |= kEntryMarkedByLayer;
        });
    }
    return true;
}

void LTGRAF::ApplyFrameOptions(uint16_t frameId, int16_t /*staff*/, int16_t /*measure*/, const TIMESIG& /*timeSig*/,
                               const KeySpec* keySpec, bool transposeOnly)
{
    OTHERBLOCK options{};
    if (frameId == 0 || !LoadOtherRecord(kFrameOptionsTag, frameId, 0, &options, nullptr))
        return;
    // Rebuilding notes from the frame's note options and the option flags'
    // entry changes come with the frame-option records of entry drawing; the
    // accidentals are recomputed for what the entries hold.
    if (!transposeOnly)
        CalcAccidentals(keySpec);
}

void LTGRAF::CalcEntryLayouts(int16_t /*position1*/, int16_t /*position2*/, int16_t /*staff*/, int16_t /*measure*/,
                              const StaffSpec& spec, const KeySpec* /*keySpec*/, int32_t referencePos, int32_t from,
                              int32_t to)
{
    const uint16_t w44 = spec.record.flagsC;
    const int32_t space = StaffSpaceOf(spec);
    const int16_t stemMode = spec.GetStemMode();
    ForEachInRange(*this, from, to, [&](TENTRY& e) {
        e.staffRefY = referencePos;
        e.staffSpace = space;
        if ((e.flags & kEntryIsNote) == 0)
            e.ResetAutoFlagsForRest((w44 & 0x0002) != 0);
        SetBit(&e.staffFlags, 0x0004, (w44 & 0x0004) != 0);
        if ((w44 & 0x0004) == 0 && (e.flags & kEntryIsNote) && e.noteCount > 0) {
            bool all = true;
            for (int16_t n = 0; n < e.noteCount && n < kMaxEntryNotes; ++n)
                all = all && (e.notes[n].noteWord & kNoteKeepsAutoFlags) != 0;
            if (all)
                e.ResetAutoFlags();
        }
        ApplyStaffFlags(e, spec);
        if (stemMode == 2)
            e.SetStemMode2Flag(true);
        else if (stemMode == 3)
            e.SetStemMode3Flag(true);
        for (int32_t k = 0; k < kEntryStaffMetricCount; ++k)
            e.staffMetrics[k] = spec.record.tabMetrics[k];
        SetBit(&e.staffFlags, 0x0400, (w44 & 0x1000) != 0);
        SetBit(&e.staffFlags, 0x0080, (w44 & 0x0080) != 0);
        SetBit(&e.staffFlags, 0x0100, (w44 & 0x0100) != 0);
        SetBit(&e.staffFlags, 0x0200, (w44 & 0x0100) != 0 || (spec.record.flagsA & 0x4000) != 0);
    });
}
