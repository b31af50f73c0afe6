/*
 * Stores, loads and edits one chord symbol as a 30-byte record cut into three consecutive
 * incidences. Load and Save turn a chord index into its first incidence; before overwriting, Save
 * may compare the stored copy with the new one, to decide which fields a linked part stops sharing
 * or which moves UpdatePartMasks gets. SetPartValues and SetPartMask fill objects of the same
 * layout with bit patterns, so a ChordAssign here can be a mask rather than a chord. The field
 * setters and learned-chord conversions change memory only; nothing reaches the document until
 * Save or Create runs.
 */
#include "velmar/chords/chord_assign.h"

#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/chords/learned_chord.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/key_spec.h"

namespace {

// Three of these make the 30 bytes of ChordAssign, so the record can be copied whole to and from
// its incidences.
constexpr int32_t kChordIncidentBytes = 10;
// Chord n starts at incidence 3n; the index must leave room for all three.
constexpr int16_t kChordAssignIndexLimit = kLastChordIndex / kChordAssignIncidents;

// The limit is 32767 / 3 = 10922, so the highest index accepted is 10921; its last incidence, 3 *
// 10921 + 2 = 32765, still fits in int16_t.
bool ChordAssignIndexValid(int16_t index)
{
    return index >= 0 && index < kChordAssignIndexLimit;
}

// The shift works on a promoted int, and the cast drops what spills over: 0x1234 gives 0x0012 |
// 0x123400, cut to 0x3412.
uint16_t ChordAssignSwap16(uint16_t v)
{
    return uint16_t((v >> 8) | (v << 8));
}

// Null when the manager is of another type, which callers take to mean that there are no part
// masks to maintain.
DetailCmperMapPartialSharedMgr* ChordAssignPartialMgr()
{
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kChordAssignTag));
}

}  // namespace

ChordAssign::ChordAssign() : fbStyleID(GetDefaultFretStyleID()) {}

// A byte comparison is enough because 2-byte packing leaves no padding: ten words, one 32-bit
// value and three words fill all 30 bytes.
bool ChordAssign::operator==(const ChordAssign& other) const
{
    return std::memcmp(this, &other, sizeof(ChordAssign)) == 0;
}

int16_t ChordWordDegree(uint16_t word)
{
    return int16_t(word & kChordDegreeMask);
}

// Sign-extends the nibble: 0 to 7 stay as they are, 8 to 15 become -8 to -1. The word 0x0F02 is
// degree 2 with alteration 15 - 16 = -1.
int16_t ChordWordAlteration(uint16_t word)
{
    const int16_t nibble = int16_t((word & kChordAlterationMask) >> kChordAlterationShift);
    return nibble >= 8 ? int16_t(nibble - 16) : nibble;
}

bool ChordAssign::Load(int16_t staff, int16_t measure, int16_t index, int16_t* count)
{
    // Filled in before the index is checked, so a caller can get the count even with an index that
    // fails. The division ignores an incomplete group: 7 incidences count as 2 chords.
    if (count)
        *count = int16_t(CountDetailIncidents(kChordAssignTag, uint16_t(staff), uint16_t(measure)) /
                         kChordAssignIncidents);
    if (!ChordAssignIndexValid(index))
        return false;
    // The incidences are gathered here first, so a failure on the second or third leaves the
    // object as it was.
    char bytes[kChordAssignIncidents * kChordIncidentBytes] = {};
    for (int16_t k = 0; k < kChordAssignIncidents; ++k) {
        if (!LoadDetailRecord(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                              int16_t(index * kChordAssignIncidents + k), bytes + k * kChordIncidentBytes, nullptr))
            return false;
    }
    std::memcpy(static_cast<void*>(this), bytes, sizeof bytes);
    return true;
}

bool ChordAssign::Save(int16_t staff, int16_t measure, int16_t index, bool scoreUpdate, int32_t maskKind) const
{
    if (!ChordAssignIndexValid(index))
        return false;
    DetailRecMgr* mgr = GetDetailRecMgr(kChordAssignTag);
    if (!mgr)
        return false;
    const int16_t part = GetCurrentRecordPartID();
    const int16_t first = int16_t(index * kChordAssignIncidents);
    const DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), part, first);
    DetailCmperMapPartialSharedMgr* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr);
    // Part 0 is the score. Both branches must run before the final store, since they load the old
    // record to find what changed; afterwards the two copies would compare equal.
    if (partial && part != 0 && !scoreUpdate) {
        ChordAssign before;
        // With no stored chord to compare, the new one stands in for it, so no difference is found
        // and no further bit is unlinked.
        if (!before.Load(staff, measure, index))
            before = *this;
        ChordAssign mask;
        // Value kind 1 zeroes every field. This is needed because a new ChordAssign holds chord
        // defaults such as 0x60E0, which would otherwise count as unlinked bits.
        if (partial->LoadUnlinkMasks(uint16_t(staff), uint16_t(measure), part, first, kChordAssignIncidents,
                                     reinterpret_cast<DETAILBLOCK*>(&mask), nullptr) < kChordAssignIncidents)
            mask.SetPartValues(1, 0, false, false);
        // The three position fields unlink as a group: moving the symbol only vertically also sets
        // every bit of horzDav, -1 being all ones.
        if (before.horzDav != horzDav || before.posadd != posadd || before.lineadd != lineadd) {
            mask.horzDav = -1;
            mask.posadd = -1;
            mask.lineadd = -1;
        }
        if (before.fbPosadd != fbPosadd || before.fbLineadd != fbLineadd) {
            mask.fbPosadd = -1;
            mask.fbLineadd = -1;
        }
        // Flags unlink bit by bit. XOR leaves the bits that changed, and OR keeps those unlinked
        // earlier, even if the value has since returned to the score's.
        if ((before.capoData ^ capoData) & kChordHidden)
            mask.capoData |= kChordHidden;
        mask.showPlay |= uint16_t((before.showPlay ^ showPlay) & (kChordShowRoot | kChordShowSuffix | kChordShowFretboard));
        mask.altBass |= uint16_t((before.altBass ^ altBass) & kChordShowRoot);
        partial->SaveUnlinkMasks(key, kChordAssignIncidents, reinterpret_cast<const DETAILBLOCK*>(&mask),
                                 partial->GetUndoList());
    } else if (partial && part == 0 && scoreUpdate) {
        ChordAssign before;
        if (before.Load(staff, measure, index)) {
            const bool symbolMoved =
                before.horzDav != horzDav || before.posadd != posadd || before.lineadd != lineadd;
            const bool fretboardMoved = before.fbPosadd != fbPosadd || before.fbLineadd != fbLineadd;
            UpdatePartMasks(0, staff, measure, index, maskKind, symbolMoved, fretboardMoved);
        }
    }
    return SaveDetailRecords(kChordAssignTag, uint16_t(staff), uint16_t(measure), first, kChordAssignIncidents,
                             this);
}

int16_t ChordAssign::Create(int16_t staff, int16_t measure) const
{
    // The manager answers with an incidence, which is turned back into a chord index: first
    // incidence 6 is chord 2.
    const int16_t first = CreateDetailRecords(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                                              kChordAssignIncidents, this);
    return first < 0 ? int16_t(-1) : int16_t(first / kChordAssignIncidents);
}

int16_t ChordAssign::CreateInMeasure(int16_t staff, int16_t measure) const
{
    const int16_t index = Create(staff, measure);
    if (index >= 0)
        SetChordDisplayFlag(measure, true);
    return index;
}

// Tests only the first of the three incidences, so Load can still fail on a chord reported here.
bool ChordAssign::Exists(int16_t staff, int16_t measure, int16_t index)
{
    return ChordAssignIndexValid(index) &&
           DetailRecordExists(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                              int16_t(index * kChordAssignIncidents));
}

// ---- Parts --------------------------------------------------------------------

void ChordAssign::SetPartValues(int32_t valueKind, int32_t maskKind, bool symbol, bool fretboard)
{
    const bool marks = valueKind != 1 && maskKind != 2;
    const bool offsets = valueKind != 1 && maskKind != 1;
    showPlay = 0;
    if (marks) {
        if (symbol)
            showPlay |= kChordShowRoot | kChordShowSuffix;
        if (fretboard)
            showPlay |= kChordShowFretboard;
    }
    altBass = 0;
    suffix = 0;
    const int16_t symbolValue = symbol && offsets ? int16_t(-1) : int16_t(0);
    posadd = lineadd = chPercent = symbolValue;
    horzDav = symbolValue;
    const int16_t fretValue = fretboard && offsets ? int16_t(-1) : int16_t(0);
    fbPosadd = fbLineadd = fretValue;
    fbPercent = uint16_t(fretValue);
    fbStyleID = 0;
    fbData = 0;
    reserved = 0;
    capoData = marks ? uint16_t(kChordHidden) : uint16_t(0);
}

// Selected fields get 0 bits and all others 1 bits, the reverse of SetPartValues. For mask kind 0
// and symbol alone, showPlay is 0xFFFF without 0x2040, that is 0xDFBF. The bass word, suffix and
// fretboard word are never selected.
void ChordAssign::SetPartMask(int32_t maskKind, bool symbol, bool fretboard)
{
    showPlay = 0xFFFF;
    if (maskKind != 2) {
        if (symbol)
            showPlay &= uint16_t(~(kChordShowRoot | kChordShowSuffix));
        if (fretboard)
            showPlay &= uint16_t(~kChordShowFretboard);
    }
    altBass = 0xFFFF;
    suffix = -1;
    const int16_t symbolMask = symbol && maskKind != 1 ? int16_t(0) : int16_t(-1);
    posadd = lineadd = chPercent = symbolMask;
    horzDav = symbolMask;
    const int16_t fretMask = fretboard && maskKind != 1 ? int16_t(0) : int16_t(-1);
    fbPosadd = fbLineadd = fretMask;
    fbPercent = uint16_t(fretMask);
    fbStyleID = 0xFFFF;
    fbData = 0xFFFF;
    reserved = 0xFFFF;
    // 0xFF7F clears just the hidden bit, which belongs to the symbol, so a fretboard-only mask
    // leaves it set.
    capoData = maskKind != 2 && symbol ? uint16_t(0xFF7F) : uint16_t(0xFFFF);
}

void ChordAssign::UpdatePartMasks(int32_t valueKind, int16_t staff, int16_t measure, int16_t index, int32_t maskKind,
                                  bool symbol, bool fretboard)
{
    DetailCmperMapPartialSharedMgr* partial = ChordAssignPartialMgr();
    if (!partial || !ChordAssignIndexValid(index))
        return;
    ChordAssign values;
    values.SetPartValues(valueKind, maskKind, symbol, fretboard);
    ChordAssign mask;
    mask.SetPartMask(maskKind, symbol, fretboard);
    const DetailRecKey key(kChordAssignTag, uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(),
                           int16_t(index * kChordAssignIncidents));
    partial->SaveMaskedMultiple(key, kChordAssignIncidents, reinterpret_cast<const DETAILBLOCK*>(&values),
                                reinterpret_cast<const DETAILBLOCK*>(&mask), partial->GetUndoList());
}

int32_t ChordAssign::CompareWithParts(int16_t staff, int16_t measure, int16_t index, bool symbol, bool fretboard)
{
    DetailCmperMapPartialSharedMgr* partial = ChordAssignPartialMgr();
    if (!partial || !Exists(staff, measure, index))
        return kMasksNothingCompared;
    // The values are all zero here, because value kind 1 overrides the two true flags; symbol and
    // fretboard act through the mask alone.
    ChordAssign values;
    values.SetPartValues(1, 0, true, true);
    ChordAssign mask;
    mask.SetPartMask(0, symbol, fretboard);
    const int32_t answer = partial->CompareWithPartsMultiple(
        uint16_t(staff), uint16_t(measure), GetCurrentRecordPartID(), int16_t(index * kChordAssignIncidents),
        kChordAssignIncidents, reinterpret_cast<const DETAILBLOCK*>(&values),
        reinterpret_cast<const DETAILBLOCK*>(&mask));
    // Every compared bit unlinked differs as much as some of them.
    return answer == kMasksAllDiffer ? int32_t(kMasksMixed) : answer;
}

// ---- Fields -------------------------------------------------------------------

bool ChordAssign::IsCapoApplied() const
{
    return (capoData & kChordCapoOn) && GetCapoFret() != 0 && GetUseCapo();
}

int16_t ChordAssign::GetDiagramGroup() const
{
    if (suffix != 0)
        return suffix;
    return (showPlay & kChordLowerCase) ? kChordGroupLowerNoSuffix : kChordGroupUpperNoSuffix;
}

// Play, show and position bits are masked out first: root word 0x60E2 and bass word 0x0042 both
// reduce to 0x0002, so they count as the same note.
bool ChordAssign::BassDiffersFromRoot() const
{
    const uint16_t fields = kChordDegreeMask | kChordAlterationMask;
    return (altBass & fields) != (showPlay & fields);
}

int16_t ChordAssign::GetBassPosition() const
{
    switch (altBass & kChordBassPositionBits) {
    case 0x0080:
        return 2;
    case 0x4000:
        return 3;
    case 0x4080:
        return 4;
    default:
        return 1;
    }
}

// Clears both bits first so that an earlier position cannot mix with the new one. Codes other than
// 2, 3 and 4 leave them clear, which GetBassPosition reads as 1. In the root word these same bits
// mean play tones and show fretboard.
void ChordAssign::SetBassPosition(int16_t code)
{
    altBass &= uint16_t(~kChordBassPositionBits);
    if (code == 2)
        altBass |= 0x0080;
    else if (code == 3)
        altBass |= 0x4000;
    else if (code == 4)
        altBass |= kChordBassPositionBits;
}

void ChordAssign::SetPlayChord(bool on)
{
    showPlay = on ? uint16_t(showPlay | kChordPlayTones) : uint16_t(showPlay & ~kChordPlayTones);
}

void ChordAssign::SetCapoOn(bool on)
{
    capoData = on ? uint16_t(capoData | kChordCapoOn) : uint16_t(capoData & ~kChordCapoOn);
}

void ChordAssign::SetCapoFret(int32_t fret)
{
    // Rejected rather than masked, because 64 is the capo-on bit and would switch the capo on.
    if (fret < 0 || fret > kChordCapoFretMask)
        return;
    capoData = uint16_t((capoData & ~kChordCapoFretMask) | uint16_t(fret));
}

void ChordAssign::SetGlyphFretboard(bool on)
{
    fbData = on ? uint16_t(fbData | kChordGlyphFretboard) : uint16_t(fbData & ~kChordGlyphFretboard);
}

void ChordAssign::SetDiagramNumber(int32_t number)
{
    if (number < 0 || number > kChordDiagramMask)
        return;
    fbData = uint16_t((fbData & kChordGlyphFretboard) | uint16_t(number));
}

// Swapping twice restores the original. The word order must match the field order of the struct,
// so a field added or moved there has to be reflected here.
void ChordAssign::SwapBytes()
{
    uint16_t words[15];
    std::memcpy(words, this, sizeof words);
    for (int32_t i = 0; i < 10; ++i)
        words[i] = ChordAssignSwap16(words[i]);
    // The 32-bit position: bytes reversed across both words.
    const uint16_t low = words[10];
    // Exchanging the halves as well as their bytes reverses all four: bytes 01 02 03 04 become 04
    // 03 02 01.
    words[10] = ChordAssignSwap16(words[11]);
    words[11] = ChordAssignSwap16(low);
    for (int32_t i = 12; i < 15; ++i)
        words[i] = ChordAssignSwap16(words[i]);
    std::memcpy(static_cast<void*>(this), words, sizeof words);
}

// ---- Learned chords -------------------------------------------------------------

void ChordAssign::FromLearnedChord(const LEARNEDCHORD& learned)
{
    showPlay = learned.words[0];
    altBass = learned.words[1];
    suffix = int16_t(learned.words[2]);
    posadd = 12;
    lineadd = 0;
    fbPosadd = 0;
    fbLineadd = 0;
    fbStyleID = learned.words[4];
    fbData = learned.words[5];
    capoData = learned.words[6];
    horzDav = 0;
    chPercent = 0;
    fbPercent = 0;
    reserved = 0;
}

void ChordAssign::ToLearnedChord(LEARNEDCHORD& learned) const
{
    learned.words[0] = showPlay;
    learned.words[1] = altBass;
    learned.words[2] = uint16_t(suffix);
    learned.words[4] = fbStyleID;
    learned.words[5] = fbData;
    learned.words[6] = capoData;
}

// Word 4, the fretboard style, is left out on purpose of keeping the chord's own; use
// FromLearnedChord to take it too.
void ChordAssign::TakeLearnedChordSymbol(const LEARNEDCHORD& learned)
{
    showPlay = learned.words[0];
    altBass = learned.words[1];
    suffix = int16_t(learned.words[2]);
    fbData = learned.words[5];
    capoData = learned.words[6];
}

// Copies the fretboard word as well, so calling this after TakeLearnedChordSymbol replaces the
// diagram that call brought in.
void ChordAssign::KeepPlacementFrom(const ChordAssign& other)
{
    posadd = other.posadd;
    lineadd = other.lineadd;
    fbPosadd = other.fbPosadd;
    fbLineadd = other.fbLineadd;
    fbStyleID = other.fbStyleID;
    fbData = other.fbData;
    horzDav = other.horzDav;
    chPercent = other.chPercent;
    fbPercent = other.fbPercent;
    reserved = other.reserved;
}

int16_t ChordAssign::GetRootKey(const KeySpec& keySpec) const
{
    return ScaleDegreeToKey(keySpec, ChordWordDegree(showPlay), ChordWordAlteration(showPlay));
}

int16_t ChordAssign::GetBassKey(const KeySpec& keySpec) const
{
    return ScaleDegreeToKey(keySpec, ChordWordDegree(altBass), ChordWordAlteration(altBass));
}

// The alteration is added after the step has become a MIDI key, so it counts semitones, not scale
// steps: a step that converts to 64 with alteration -1 gives 63.
int16_t ChordAssign::ScaleDegreeToKey(const KeySpec& keySpec, int16_t degree, int16_t alteration)
{
    return int16_t(keySpec.DisplacementToMidiKey(int32_t(degree) + keySpec.tonicStep + keySpec.keyAttrs.stepOffset) +
                   alteration);
}
