// Preparing a loaded frame for layout (the staff-dependent values copied into
// each entry) and finding its entries by position, by voice and by pitch.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "velmar/records/entryrec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/alt_notation_draw.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/layers.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/entry_flags.h"

namespace {

// Bits of the staff's flag word C (word 44) and flag word A (word 10) that
// become staff flags of the entries.
struct StaffFlagRule {
    uint16_t staffBit;
    uint32_t entryBit;
};
// Each rule copies one bit of word 44 to one entry bit, setting or clearing it. Bits whose copy is
// conditional or inverted are handled separately in ApplyStaffFlags.
constexpr StaffFlagRule kWord44Rules[] = {
    {kStaffCStemsFromNotehead, 0x0002}, {kStaffCDisplayOption3, 0x0008}, {kStaffCTabOption13, 0x0010},
};
constexpr uint32_t kStaffFlagsRisingSlide = 0x0800;
constexpr uint32_t kStaffFlagsWord44Bit4 = 0x0001;
constexpr uint32_t kStaffFlagsNoWord10Bit4 = 0x1000;
constexpr uint32_t kStaffFlagsWord10Bit2 = 0x4000;


// Layout state values and layout flag bits.
constexpr int32_t kLayoutStateRelayout = 4;
constexpr int32_t kLayoutStateInvalid = 5;
// Bits 0, 2, 3 and 4. SetAutoLayoutBitsInRange sets them and ClearCachedLayoutInRange clears them,
// so both must keep using the same mask.
constexpr uint16_t kAutoLayoutBits = 0x001D;
constexpr uint16_t kOutsideWindow = 0x4000;
constexpr uint16_t kClearedOutsideWindow = 0x003D;  // bits 0, 2, 3, 4 and 5


// The end test of the walks that have no count in their loop: a null entry or one without the
// valid bit ends the frame for them, and whatever lies behind it is not seen.
bool IsValidEntry(const TENTRY* entry)
{
    return entry && (entry->flags & kEntryValid);
}

// Both ends belong to the range, so two ranges that share a boundary both take in an entry
// standing exactly on it.
bool InRange(const TENTRY& entry, int32_t from, int32_t to)
{
    return entry.elapsed >= from && entry.elapsed <= to;
}

// Calls `step` for each valid entry of the range, up to the first invalid one.
template <class Frame, class Step>
void ForEachInRange(Frame& frame, int32_t from, int32_t to, Step step)
{
    // The walk does not stop at the first entry beyond `to`, because entries need not be in order
    // of position; it tests each one up to the end of the valid entries.
    for (int32_t i = 0;; ++i) {
        auto* entry = frame.GetEntry(i);
        if (!IsValidEntry(entry))
            return;
        if (InRange(*entry, from, to))
            step(*entry);
    }
}

bool IsGraceEntry(const TENTRY& entry)
{
    return (entry.flags & kEntryGraceNote) != 0;
}

bool IsVoice2Entry(const TENTRY& entry)
{
    return (entry.flags & kEntryInVoice2) != 0;
}

// Among valid entries other than `index`, the one nearest beyond `elapsed`
// (above when `above`, else below); on equal positions a later entry whose
// voice-2 bit is `replacingVoice2` replaces the one found.
int16_t NearestBeyond(const LTGRAF& frame, int32_t index, int32_t elapsed, bool above, bool replacingVoice2)
{
    int16_t found = -1;
    for (int32_t i = 0;; ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!IsValidEntry(entry))
            return found;
        // Strict on both sides: an entry at `elapsed` itself is never a candidate. From 1024 going
        // above, entries at 1024, 2048 and 1536 give the one at 1536.
        if (i == index || (above ? entry->elapsed <= elapsed : entry->elapsed >= elapsed))
            continue;
        const TENTRY* best = found >= 0 ? frame.GetEntry(found) : nullptr;
        const bool closer = !best || (above ? entry->elapsed < best->elapsed : entry->elapsed > best->elapsed);
        // Applies only at the position of the best so far, so the voice settles ties but never
        // outweighs a nearer position. Without it the first entry in frame order would win each
        // tie.
        const bool replaces = best && entry->elapsed == best->elapsed && IsVoice2Entry(*entry) == replacingVoice2;
        if (closer || replaces)
            found = int16_t(i);
    }
}

// The first valid entry other than `index` at `elapsed` whose voice-2 bit is
// `voice2`; -1 when none.
int16_t PartnerAtSamePosition(const LTGRAF& frame, int32_t index, int32_t elapsed, bool voice2)
{
    for (int32_t i = 0;; ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!IsValidEntry(entry))
            return -1;
        if (i != index && entry->elapsed == elapsed && IsVoice2Entry(*entry) == voice2)
            return int16_t(i);
    }
}

// The first entry of the other voice (`voice2`) at the same position, else
// the nearest entry after (voice 2) or before (voice 1) it, the partner's
// own voice replacing on equal positions; -1 outside the frame.
int16_t FindVoicePartner(const LTGRAF& frame, int32_t index, bool voice2)
{
    const TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return -1;
    const int16_t same = PartnerAtSamePosition(frame, index, entry->elapsed, voice2);
    // One flag sets three things: the voice wanted at the same position, the direction of the
    // fallback and, inverted, the voice that wins its ties. The fallback doesn't filter by voice,
    // so the entry returned may belong to either one; a caller that needs the voice must check it.
    return same >= 0 ? same : NearestBeyond(frame, index, entry->elapsed, voice2, !voice2);
}

// Whether an entry of the frame, valid or not, up to the first invalid one,
// has the stored entry number.
bool HitTestFrameHasEntryNumber(const LTGRAF& frame, int32_t entryNumber)
{
    for (int32_t i = 0;; ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!IsValidEntry(entry))
            return false;
        if (entry->entryNumber == entryNumber)
            return true;
    }
}

// The entry number of the drawn entry report of the frame's staff measure
// nearest to the device point, among the reports of this frame's entries
// whose device rectangle lies within `reach` of it on both axes (a point
// inside a rectangle is at distance 0; on equal distances the earlier report
// wins); 0 when none, when no tracker list is current, or when the frame
// does not know its staff measure.
int32_t HitTestNearestReportedEntry(const LTGRAF& frame, int32_t x, int32_t y, int32_t reach)
{
    // Staff and measure are read through TGRAF, so a frame that is only an LTGRAF has no reports
    // to search and gives 0.
    const auto* own = dynamic_cast<const TGRAF*>(&frame);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!own || !list)
        return 0;
    int64_t bestDistance = -1;
    int32_t bestEntry = 0;
    for (const ENTREPORT* report : list->GetEntryReports(int16_t(own->staff), int16_t(own->measure),
                                                         kEveryReportLayer)) {
        // Entry number 0 is skipped because 0 is this function's answer for "none". Reports of
        // entries from other frames of the same staff measure drop out here too.
        if (!report || report->entryNumber == 0 || !HitTestFrameHasEntryNumber(frame, report->entryNumber))
            continue;
        const ERECT page = report->GetRectCopy();
        if (page.IsEmpty())
            continue;
        ERECT device;
        page.ToDevice(device);
        // The corners are put in order after the conversion, since the mapping to device units may
        // turn an axis round; the distance tests below need left <= right and top <= bottom.
        const int64_t left = std::min(device.left, device.right);
        const int64_t right = std::max(device.left, device.right);
        const int64_t top = std::min(device.top, device.bottom);
        const int64_t bottom = std::max(device.top, device.bottom);
        // With a rectangle from 100 to 120, x = 95 gives 5, x = 110 gives 0 and x = 126 gives 6.
        // The 64-bit type keeps the differences and the sum of squares from overflowing.
        const int64_t dx = x < left ? left - x : (x > right ? x - right : 0);
        const int64_t dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
        // Each axis is checked on its own, so the reach is a box around the rectangle; the squared
        // distance only ranks the reports that lie within it.
        if (dx > reach || dy > reach)
            continue;
        const int64_t distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            bestEntry = report->entryNumber;
        }
    }
    return bestEntry;
}

}  // namespace

// Rounds to the nearest whole number of 64ths, then up to an even number, with 2 as the least.
// 1536 is 24 and stays 1536; 1600 is 25, becomes 26 and gives 1664; zero and negative spacings end
// at 128.
int32_t StaffSpaceForLineSpacing(int32_t lineSpacing)
{
    int32_t whole = lineSpacing >= 0 ? (lineSpacing + 32) / 64 : (lineSpacing - 32) / 64;
    whole = ((whole + 1) / 2) * 2;
    if (whole < 2)
        whole = 2;
    return whole * 64;
}

// ---- Staff flags -----------------------------------------------------------

void TENTRY::ApplyStaffFlags(const StaffSpec& staffSpec)
{
    const uint16_t word44 = staffSpec.record.flagsC;
    const uint16_t word10 = staffSpec.record.flagsA;
    // Writes the bit both ways, so applying another staff's settings also removes what the former
    // staff had set.
    auto setBit = [this](uint32_t bit, bool on) { staffFlags = on ? (staffFlags | bit) : (staffFlags & ~bit); };
    // An entry carrying the 0x0800 bit keeps its 0x0001 bit as it is; the other staff flags are
    // refreshed regardless.
    if (!(staffFlags & kStaffFlagsRisingSlide))
        setBit(kStaffFlagsWord44Bit4, (word44 & kStaffCTabMetrics) != 0);
    for (const StaffFlagRule& rule : kWord44Rules)
        setBit(rule.entryBit, (word44 & rule.staffBit) != 0);
    // Inverted: the entry bit is set when the staff's bit is clear.
    setBit(kStaffFlagsNoWord10Bit4, !(word10 & kStaffAStyledBit4));
    setBit(kStaffFlagsWord10Bit2, (word10 & kStaffAOlderBit2) != 0);
}

// ---- Clefs and fonts -------------------------------------------------------

void LTGRAF::ApplyClef(const StaffSpec& staffSpec, const GFHOLD& holder, int32_t from, int32_t to)
{
    // The order is the precedence: a transposition clef, held in the high byte of clefWord,
    // overrides whatever the frame holder says. Otherwise the holder's flag decides how
    // holder.clef is read, as the id of a clef list or as the clef itself, so the flag must be
    // tested before the value is used.
    if (staffSpec.UsesTranspositionClef()) {
        SetClefInRange(int16_t(staffSpec.record.clefWord >> 8), from, to);
        return;
    }
    if (holder.flag & kFrameHolderHasClefList) {
        ApplyClefList(uint16_t(holder.clef), from, to);
        return;
    }
    SetClefInRange(holder.clef, from, to);
}

void LTGRAF::SetClefInRange(int16_t clef, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [clef](TENTRY& entry) { entry.clef = clef; });
}

void LTGRAF::ApplyClefList(uint16_t clefListId, int32_t from, int32_t to)
{
    const CLEFLIST list(clefListId);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const CLEFENUM& change = list.GetItems()[i];
        // Each change is written to every entry in the range from its position on, and later
        // changes overwrite earlier ones. This relies on the list being in order of position: with
        // changes at 0 and 2048, an entry at 3072 gets the first clef and then the second. An
        // entry before the first change keeps the clef it had.
        ForEachInRange(*this, from, to, [&change](TENTRY& entry) {
            if (entry.elapsed >= change.clefVdu)
                entry.clef = change.clef;
        });
    }
}

void LTGRAF::SetFontInRange(const FONTSPEC& font, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [&font](TENTRY& entry) { entry.font = font; });
}

void LTGRAF::ApplyStaffFontInRange(const StaffSpec& staffSpec, int32_t from, int32_t to)
{
    FONTSPEC font{};
    staffSpec.GetMusicFont(&font);
    SetFontInRange(font, from, to);
}

// ---- Layer settings --------------------------------------------------------

bool LTGRAF::ApplyLayerSettings(uint16_t staff, uint16_t measure, int16_t layer, int32_t from, int32_t to,
                                const StaffSpec& staffSpec, const GFHOLD& holder, const LayerPrefs layerPrefs[4],
                                const KeySpec* keySpec, bool includeHidden)
{
    // False means that no setting was in force. True means that freezing or rest placement was
    // carried out for the range, even if no entry in it needed changing.
    if (GetEntryCount() == 0 || layer < 0 || layer >= kLayerCount || !layerPrefs)
        return false;
    uint16_t options = layerPrefs[layer].flag;
    // Settings marked as valid only beside other layers are dropped when this layer is skipped or
    // when at most one visible layer frame is counted. They are removed from the local copy of the
    // options; the preferences stay as they are.
    if ((options & kLayerOnlyWithOtherLayers) && (options & (kLayerFloatingRests | kLayerFreezeStems))) {
        const bool skipped = (options & kLayerSkipUnlessAsked) && !includeHidden;
        if (skipped || CountVisibleLayerFrames(layer, holder, layerPrefs) <= 1)
            options = uint16_t(options & ~kLayerSettingsBits);
    }
    if (!(options & (kLayerFloatingRests | kLayerFreezeStems)))
        return false;
    if (options & kLayerFreezeStems) {
        ForEachInRange(*this, from, to, [options](TENTRY& entry) {
            // An entry whose stem is already frozen keeps its own direction, and its ties aren't
            // fixed here either. This also makes a second call harmless for stems frozen by the
            // first.
            if (!(entry.flags & kEntryFrozenStem)) {
                entry.flags |= kEntryFrozenStem;
                entry.flags = (options & kLayerFrozenStemUp) ? (entry.flags | kEntryStemUp)
                                                             : (entry.flags & ~kEntryStemUp);
                if (options & kLayerFreezeTies)
                    entry.flags |= kEntryFixedTies;
            }
        });
    }
    if (options & kLayerFloatingRests) {
        ForEachInRange(*this, from, to, [&](TENTRY& entry) {
            // Only rests still waiting for the layer's position are placed.
            // PlaceRestAtDefaultPosition clears that bit, so a rest is placed once and later calls
            // pass over it until the bit is set again.
            if ((entry.flags & kEntryIsNote) || !(entry.flags & kEntryRestAtLayerPosition))
                return;
            int16_t mode = 0;
            int16_t percent = 0;
            // The clef is looked up at each rest's own position, since it can change within the
            // measure and the rest's step depends on it.
            const int16_t clef = GetShownClefAt(staff, measure, entry.elapsed, 0, &staffSpec, &mode, &percent,
                                                nullptr, &holder);
            entry.PlaceRestAtDefaultPosition(clef, staff, measure, keySpec, &staffSpec, layerPrefs[layer].restOffset, false);
        });
    }
    return true;
}

// Turns the entry into a rest with one stored note that carries its vertical position. `base` is
// added to the staff's rest step for the entry's notated duration; `keep` leaves out the flag
// saying that the rest was placed.
void TENTRY::PlaceRestAtDefaultPosition(int16_t restClef, uint16_t staff, uint16_t measure, const KeySpec* keySpec,
                                        const StaffSpec* staffSpec, int16_t base, bool keep)
{
    if (flags & kEntryIsNote)
        return;
    // Declared at function level because staffSpec may point to it until the end; moving it into
    // the block below would leave that pointer dangling.
    StaffSpec loaded;
    if (!staffSpec) {
        loaded.LoadAt(int16_t(staff), int16_t(measure), elapsed, kStaffVersionWord);
        staffSpec = &loaded;
    }
    flags &= ~kEntryRestAtLayerPosition;
    if (!keep)
        flags2 = uint16_t(flags2 | kEntryFlags2RestPlaced);
    clef = restClef;
    // The staff's rest step counts from the top line; the note's position
    // counts from the key's tonic, so the clef's and the key's offsets come
    // off as they do for any step drawn on the staff.
    const int16_t position = GetSlashNoteStep(restClef, int16_t(staffSpec->GetRestPosition(notatedDuration) + base),
                                              keySpec, staffSpec->IsPercussionStyle());
    // The count is set before notes[0] is filled, so that the entry owns the one note that holds
    // the position.
    SetNoteCount(1);
    SetPitchWordFromMidiKey(&notes[0], position, 0, false, nullptr);
    // Replaces the id part of the word, from bit 16 up, with the id reserved for rests and keeps
    // the other bits, among them the pitch just written.
    notes[0].noteWord = (notes[0].noteWord & ~kNoteIdMask) | (uint32_t(kRestNoteId) << 16);
}

// ---- Layout fields over a range ------------------------------------------

void LTGRAF::MarkEntriesForRelayout(int32_t from, int32_t to)
{
    // Sets state 4, where InvalidateEntriesInRange sets 5. Both overwrite the state, so when
    // ranges overlap the later call decides.
    ForEachInRange(*this, from, to, [](TENTRY& entry) { entry.layoutState = kLayoutStateRelayout; });
}

void LTGRAF::InvalidateEntriesInRange(int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [](TENTRY& entry) { entry.layoutState = kLayoutStateInvalid; });
}

void LTGRAF::SetLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [mask](TENTRY& entry) { entry.layoutFlags |= mask; });
}

void LTGRAF::SetAutoLayoutBitsInRange(int32_t from, int32_t to)
{
    SetLayoutBitsInRange(kAutoLayoutBits, from, to);
}

// Returns the last entry walked in the range, whether or not it had any of the bits. Null means an
// empty mask or no valid entry in the range, so the caller must test it.
TENTRY* LTGRAF::ClearLayoutBitsInRange(uint16_t mask, int32_t from, int32_t to)
{
    if (mask == 0)
        return nullptr;
    TENTRY* last = nullptr;
    ForEachInRange(*this, from, to, [mask, &last](TENTRY& entry) {
        entry.layoutFlags = uint16_t(entry.layoutFlags & ~mask);
        last = &entry;
    });
    return last;
}

void LTGRAF::ClearCachedLayoutInRange(int32_t from, int32_t to)
{
    ClearLayoutBitsInRange(kAutoLayoutBits, from, to);
}

void LTGRAF::ResetAutoFlagsInRange(int32_t from, int32_t to)
{
    ForEachInRange(*this, from, to, [](TENTRY& entry) {
        // Only entries with the marked bit are reset; AnyUnflaggedEntryInRange looks for the ones
        // this leaves alone.
        if (entry.flags & kEntryMarked)
            entry.ResetAutoFlags();
    });
}

bool LTGRAF::AnyUnflaggedEntryInRange(int32_t from, int32_t to) const
{
    // Goes by the entry count and not by the valid bit, so unlike the ForEachInRange walks it also
    // tests entries behind an invalid one.
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const TENTRY& entry = *GetEntry(i);
        if (InRange(entry, from, to) && !(entry.flags & kEntryMarked))
            return true;
    }
    return false;
}

void LTGRAF::MarkEntriesOutsideWindow(int32_t xFrom, int32_t xTo, bool openEnded)
{
    for (int32_t i = 0;; ++i) {
        TENTRY* entry = GetEntry(i);
        if (!IsValidEntry(entry))
            return;
        // The window includes xFrom and excludes xTo: from 100 to 200, an entry at 100 is inside
        // and one at 200 outside. With `openEnded` xTo is ignored. Entries inside are not touched,
        // so an outside bit set earlier stays on them.
        if (entry->xPos < xFrom || (!openEnded && entry->xPos >= xTo)) {
            entry->layoutFlags |= kOutsideWindow;
            // The mask doesn't contain the outside bit, so the bit set just above survives: flags
            // of 0x001D become 0x4000.
            entry->layoutFlags = uint16_t(entry->layoutFlags & ~kClearedOutsideWindow);
        }
    }
}

// ---- Lookups ---------------------------------------------------------------

bool LTGRAF::FindTupletContaining(int32_t index, int16_t* firstOut) const
{
    for (int32_t i = 0; i < tuplets.GetCount(); ++i) {
        const TupletRec& tuplet = tuplets.GetItems()[i];
        // Both ends count as inside, and the first match in list order wins; for nested tuplets
        // the order of the list decides which one is reported. Without a match firstOut is left
        // unwritten.
        if (tuplet.firstEntry <= index && index <= tuplet.lastEntry) {
            if (firstOut)
                *firstOut = tuplet.firstEntry;
            return true;
        }
    }
    return false;
}

// An exact match returns at once; otherwise the nearest entry counts only if it is at most 1 away,
// which absorbs rounding of positions. For 1024, entries at 1023 and 1025 give the one at 1023,
// since an equal distance does not replace the first; an entry at 1022 alone gives -1.
int16_t LTGRAF::FindEntryNearVdu(int32_t vdu, bool includeGrace) const
{
    int16_t best = -1;
    int64_t bestDistance = 0;
    for (int32_t i = 0;; ++i) {
        const TENTRY* entry = GetEntry(i);
        if (!IsValidEntry(entry))
            break;
        if (IsGraceEntry(*entry) && !includeGrace)
            continue;
        // Widened before the subtraction, so that distant positions of opposite sign can't
        // overflow.
        const int64_t distance = std::llabs(int64_t(entry->elapsed) - vdu);
        if (distance == 0)
            return int16_t(i);
        if (best < 0 || distance < bestDistance) {
            best = int16_t(i);
            bestDistance = distance;
        }
    }
    return best >= 0 && bestDistance <= 1 ? best : int16_t(-1);
}

// One step of a running count, with the state held by the caller. An entry that matches the
// current position, grace and voice raises the count; any difference starts a new run at 0. Three
// grace notes in a row at one position and voice get 0, 1 and 2, and a main note after them gets 0
// again.
void TENTRY::CountIfSamePosition(int32_t* position, bool* grace, bool* voice2, int16_t* count) const
{
    const bool isGrace = (flags & kEntryGraceNote) != 0;
    const bool isVoice2 = (flags & kEntryInVoice2) != 0;
    if (elapsed == *position && isGrace == *grace && isVoice2 == *voice2) {
        ++*count;
        return;
    }
    *position = elapsed;
    *grace = isGrace;
    *voice2 = isVoice2;
    *count = 0;
}

// `occurrence` counts from 0 within a run of consecutive entries that share position, grace and
// voice. An entry of another kind between two such entries starts a new run, so the second is
// again occurrence 0.
TENTRY* LTGRAF::FindEntryAt(int32_t vdu, bool voice2, bool grace, int16_t occurrence)
{
    // Running values that no entry matches before the first: the first entry
    // starts the first run at 0 whatever it holds.
    int32_t position = INT32_MIN;
    bool runGrace = false;
    bool runVoice2 = false;
    int16_t count = 0;
    for (int32_t i = 0;; ++i) {
        TENTRY* entry = GetEntry(i);
        if (!IsValidEntry(entry))
            return nullptr;
        // Must be called for each entry, before the test and whether or not it is near `vdu`;
        // skipping one would give the entries after it a wrong count.
        entry->CountIfSamePosition(&position, &runGrace, &runVoice2, &count);
        if (count == occurrence && position >= vdu - 1 && position <= vdu + 1 && runGrace == grace &&
            runVoice2 == voice2)
            return entry;
    }
}

int16_t LTGRAF::FindVoice2Partner(int32_t index) const
{
    // Without a voice 2 entry at the same position this looks later in time, while
    // FindVoice1Partner looks earlier.
    return FindVoicePartner(*this, index, true);
}

int16_t LTGRAF::FindVoice1Partner(int32_t index) const
{
    return FindVoicePartner(*this, index, false);
}

int16_t LTGRAF::FindLastEntryByPosition() const
{
    int16_t found = -1;
    for (int32_t i = 0;; ++i) {
        const TENTRY* entry = GetEntry(i);
        if (!IsValidEntry(entry))
            return found;
        const TENTRY* best = found >= 0 ? GetEntry(found) : nullptr;
        // Compares positions instead of taking the last index, since the order in the frame need
        // not follow them. At the same position a voice 2 entry replaces the one found, a voice 1
        // entry does not.
        if (!best || entry->elapsed > best->elapsed || (entry->elapsed == best->elapsed && IsVoice2Entry(*entry)))
            found = int16_t(i);
    }
}

// Returns the alteration of the nearest earlier note with this pitch. 0 stands both for an
// unaltered note and for none found, so the result cannot tell the caller which it was.
int16_t LTGRAF::FindPrecedingNoteValue(int32_t position, int16_t pitch, const KeySpec* keySpec)
{
    if (position == 0)
        return 0;
    // The entry at `position` is itself left out; a negative position searches the whole frame.
    // The start is also held to the last entry: in a frame of three, position 5 begins at index 2.
    // An empty frame begins at -1 and skips the loop.
    const int32_t start = position < 0 ? GetEntryCount() - 1 : position - 1;
    for (int32_t i = start < GetEntryCount() ? start : GetEntryCount() - 1; i >= 0; --i) {
        TENTRY& entry = *GetEntry(i);
        int16_t index = -1;
        const ENOTE* note = entry.FindNoteWithPitch(pitch, keySpec, &index);
        if (!note || index < 0)
            continue;
        int16_t alteration = 0;
        // The step returned here is not needed, only the alteration, which is worked out in the
        // context of the key and the entry the note was found in.
        ConvertNoteWithPitchContext(*note, PitchContext(keySpec, entry), &alteration);
        return alteration;
    }
    return 0;
}

// ---- Hit testing -----------------------------------------------------------

int16_t LTGRAF::HitTestEntries(int32_t x, int32_t y, bool* missed, bool useReports)
{
    // The drawn entry reports of the staff measure name the entry first when
    // the caller asks for them; otherwise, and when none lies at the point,
    // the entries' own positions decide.
    bool missedHere = true;
    int16_t result = -1;
    const GState& state = GlobalGState;
    // Without a current context the symbol width is 0, so an entry is then hit only when x falls
    // exactly on its edge.
    const float symbol = state.GetCurrentContext() ? state.GetCurrentContext()->GetCachedSymbolWidth() : 0.0f;
    const double width = double(state.VvpuToDevXf(symbol));
    // Adds or subtracts one half before the cast, which cuts towards zero: 7.6 becomes 8 and -7.6
    // becomes -8.
    const int32_t w = int32_t(width < 0.0 ? width - 0.5 : width + 0.5);
    int16_t hitVoice1 = -1;
    int16_t hitVoice2 = -1;
    int16_t nearestRight = -1;
    int32_t nearestRightX = 0;
    // The symbol width is also the reach for the drawn reports. 0 means none was found, which is
    // why the loop tests for 0 before comparing entry numbers.
    const int32_t reported = useReports && GetEntryCount() > 0 ? HitTestNearestReportedEntry(*this, x, y, w) : 0;
    for (int32_t i = 0; GetEntryCount() > 0; ++i) {
        const TENTRY* entry = GetEntry(i);
        if (!IsValidEntry(entry))
            break;
        if (reported != 0 && entry->entryNumber == reported) {
            if (missed)
                *missed = false;
            return int16_t(i);
        }
        // xPos counts from the measure's origin, so the origin is added before the page point is
        // converted to device units, in which x is given.
        POINT edge{entry->xPos + state.measureOrigin, 0};
        state.PagePointToDev(edge, edge);
        // The hit area runs from the entry's left edge to one symbol width beyond it, both ends
        // included. With w = 10 and voice 1 edges at 100 and 140, x = 105 hits the first; x = 120
        // hits neither and leaves the entry at 140 as the nearest to the right.
        const bool hit = x >= edge.x && x <= edge.x + w;
        const bool voice2 = IsVoice2Entry(*entry);
        // The first hit of each voice is kept. Only voice 1 entries that are not hit can become
        // the nearest to the right.
        if (hit && voice2 && hitVoice2 < 0)
            hitVoice2 = int16_t(i);
        else if (hit && !voice2 && hitVoice1 < 0)
            hitVoice1 = int16_t(i);
        else if (!hit && !voice2 && edge.x > x && (nearestRight < 0 || edge.x < nearestRightX)) {
            nearestRight = int16_t(i);
            nearestRightX = edge.x;
        }
        if (hitVoice1 >= 0 && hitVoice2 >= 0)
            break;
    }
    if (hitVoice1 >= 0 && hitVoice2 >= 0) {
        POINT page{x, y};
        state.DevPointToPage(page, page);
        // When both voices are hit, height decides: a page y less than the voice 1 entry's
        // refLineOffset takes voice 2. The point has to go back to page units first, as
        // refLineOffset is compared in those.
        result = page.y < GetEntry(hitVoice1)->refLineOffset ? hitVoice2 : hitVoice1;
        missedHere = false;
    } else if (hitVoice1 >= 0 || hitVoice2 >= 0) {
        result = hitVoice1 >= 0 ? hitVoice1 : hitVoice2;
        missedHere = false;
    } else {
        // A miss can still return an index, the next voice 1 entry to the right, with `missed`
        // left true. Callers that need a real hit must check `missed`, not just whether the result
        // is -1.
        result = nearestRight;
    }
    if (missed)
        *missed = missedHere;
    return result;
}

int16_t LTGRAF::HitTestEntriesAtPoint(const tagPOINT& point, bool* missed, bool useReports)
{
    return HitTestEntries(point.x, point.y, missed, useReports);
}
