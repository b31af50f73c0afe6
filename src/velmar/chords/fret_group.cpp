/*
 * Keeps one fret group in memory and moves it to and from the document's records. Slot fetches a
 * diagram when it is first asked for, from the place named by diagramGroup and groupNumber, and
 * marks it in slotLoaded. Because those two fields decide where a missing diagram comes from,
 * SaveAs and copying first call LoadAllSlots. Load reads the header and drops the cached slots;
 * edits reach the records through Save, which writes header and diagrams together.
 */
#include "velmar/chords/fret_group.h"

#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int32_t kFretGroupIncidenceBytes = 12;
constexpr int16_t kFretGroupOctaveSteps = 12;
constexpr int16_t kFretGroupSlotOfC = 3;

}  // namespace

FretGroup::FretGroup()
{
    SetDefaults();
}

FretGroup::FretGroup(const FretGroup& other)
{
    CopyFrom(other);
    std::memset(rec.reserved, 0, sizeof rec.reserved);
    // The copy belongs to no stored group: with number -1 a later Save takes the first free
    // number.
    diagramGroup = 0;
    groupNumber = -1;
}

FretGroup& FretGroup::operator=(const FretGroup& other)
{
    if (&other != this) {
        uint8_t keep[sizeof rec.reserved];
        std::memcpy(keep, rec.reserved, sizeof keep);
        // diagramGroup and groupNumber stay, so a later Save writes to this group's own place, not
        // the source's.
        CopyFrom(other);
        std::memcpy(rec.reserved, keep, sizeof keep);
    }
    return *this;
}

void FretGroup::CopyFrom(const FretGroup& other)
{
    // A copy is saved elsewhere, so it takes every stored diagram of the
    // source along, not defaults in place of the slots not yet loaded.
    other.LoadAllSlots();
    rec = other.rec;
    currentSlot = other.currentSlot;
    for (int32_t s = 0; s < kFretGroupSlots; ++s) {
        diagrams[s] = other.diagrams[s];
        slotLoaded[s] = other.slotLoaded[s];
    }
    instrument = other.instrument;
    styleId = other.styleId;
    style = other.style;
}

bool FretGroup::operator==(const FretGroup& other) const
{
    for (int32_t s = 0; s < kFretGroupSlots; ++s)
        if (Slot(s) != other.Slot(s))
            return false;
    if (rec.fretInstID != other.rec.fretInstID)
        return false;
    return std::strncmp(rec.name, other.rec.name, sizeof rec.name) == 0;
}

void FretGroup::SetDefaults()
{
    rec.fretInstID = GetDefaultFretInstrumentID();
    instrument.Load(rec.fretInstID);
    styleId = GetDefaultFretStyleID();
    style.Load(styleId);
    char text[256] = {};
    LoadResString(kDefaultFretGroupNameId, text, int(sizeof text));
    CopyStringBounded(rec.name, sizeof rec.name, text, std::strlen(text));
    for (uint8_t& loaded : slotLoaded)
        loaded = 0;
}

Fretboard& FretGroup::Slot(int32_t slot)
{
    return const_cast<Fretboard&>(static_cast<const FretGroup&>(*this).Slot(slot));
}

const Fretboard& FretGroup::Slot(int32_t slot) const
{
    if (!slotLoaded[slot]) {
        // The last number gives 2047 * 16 + 11 = 32763, which still fits int16_t; 2048 * 16 =
        // 32768 would not. A group without a valid place gets default diagrams.
        if (diagramGroup != -1 && groupNumber >= 0 && groupNumber <= kLastFretGroupNumber)
            diagrams[slot].Load(diagramGroup, FretGroupSlotKey(slot, groupNumber));
        else
            diagrams[slot] = Fretboard();
        slotLoaded[slot] = 1;
    }
    return diagrams[slot];
}

void FretGroup::LoadAllSlots() const
{
    for (int32_t s = 0; s < kFretGroupSlots; ++s)
        Slot(s);
}

bool FretGroup::Load(int16_t group, int16_t number, bool loadDiagrams)
{
    bool complete = number >= 0 && number <= kLastFretGroupNumber;
    // The incidences go into a local record, so a group that breaks off halfway leaves no mixed
    // header behind. Each fills 12 of the 60 bytes: group 3 reads incidences 15 to 19, and 17
    // lands at byte 24.
    FretGroupRec read;
    auto* block = reinterpret_cast<uint8_t*>(&read);
    for (int16_t d = 0; complete && d < kFretGroupIncidences; ++d)
        complete = LoadOtherRecord(kFretGroupTag, uint16_t(group), int16_t(number * kFretGroupIncidences + d),
                                   block + d * kFretGroupIncidenceBytes, nullptr);
    diagramGroup = group;
    groupNumber = number;
    if (complete)
        rec = read;
    else
        SetDefaults();
    for (int32_t s = 0; s < kFretGroupSlots; ++s) {
        slotLoaded[s] = 0;
        if (loadDiagrams)
            Slot(s);
    }
    instrument.Load(rec.fretInstID);
    return complete;
}

bool FretGroup::Save()
{
    if (diagramGroup == -1)
        return false;
    // Whatever the group holds stored must survive the save.
    LoadAllSlots();
    // The slots were filled while the number was still -1; taking the number first would make Slot
    // look under the new place. With all numbers used, free ends at 2048 and the range test below
    // refuses it.
    if (groupNumber == -1) {
        int16_t free = 0;
        while (free <= kLastFretGroupNumber && FretGroupExists(diagramGroup, free))
            ++free;
        groupNumber = free;
    }
    if (groupNumber < 0 || groupNumber > kLastFretGroupNumber)
        return false;
    if (!SaveOtherRecords(kFretGroupTag, uint16_t(diagramGroup), int16_t(groupNumber * kFretGroupIncidences),
                          kFretGroupIncidences, &rec))
        return false;
    bool stored = true;
    // SaveAs stands before && so that one failed diagram does not keep the later ones from being
    // written.
    for (int32_t s = 0; s < kFretGroupSlots; ++s)
        stored = diagrams[s].SaveAs(diagramGroup, FretGroupSlotKey(s, groupNumber)) && stored;
    return stored;
}

bool FretGroup::SaveAs(int16_t group, int16_t number)
{
    // The slots still to be fetched come from where the group was loaded.
    LoadAllSlots();
    diagramGroup = group;
    groupNumber = number;
    return Save();
}

int16_t FretGroup::SlotOfChord(const ChordAssign& chord, const KeySpec& keySpec)
{
    int32_t p = keySpec.StepToChromaticIndex(ChordWordDegree(chord.showPlay));
    if (p < 0)
        p = 0;
    // A capo lowers the root: index 2 without alteration and a capo at fret 3 give -1, which wraps
    // to 11 and ends in slot (11 + 3) % 12 = 2.
    p += ChordWordAlteration(chord.showPlay);
    if (chord.capoData & kChordCapoOn)
        p -= chord.capoData & kChordCapoFretMask;
    // A step count of 0 would keep the loop from ending and make the remainder divide by zero, so
    // 12 stands in.
    const int32_t steps = keySpec.chromaticSteps > 0 ? keySpec.chromaticSteps : kFretGroupOctaveSteps;
    while (p < 0)
        p += steps;
    p %= steps;
    return int16_t((p + kFretGroupSlotOfC) % kFretGroupOctaveSteps);
}

bool FretGroup::LoadForChord(const ChordAssign& chord, bool loadDiagrams, const KeySpec& keySpec)
{
    if (keySpec.chromaticSteps != kFretGroupOctaveSteps)
        return false;
    styleId = chord.fbStyleID;
    style.Load(styleId);
    currentSlot = SlotOfChord(chord, keySpec);
    return Load(chord.GetDiagramGroup(), int16_t(chord.fbData & kChordDiagramMask), loadDiagrams);
}

void FretGroup::SetInstrument(uint16_t instrumentId, bool trim)
{
    if (trim) {
        // Trimming needs the new instrument's limits before the member is replaced. Slot loads
        // each diagram, so all twelve are trimmed; the records change only at the next Save.
        const FretInstrument target(instrumentId);
        for (int32_t s = 0; s < kFretGroupSlots; ++s)
            Slot(s).TrimToInstrument(target.rec.noOfStrings, target.rec.noOfFrets);
    }
    rec.fretInstID = instrumentId;
    instrument.Load(instrumentId);
}

void FretGroup::GetDisplayName(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    buffer[0] = '\0';
    // The local copies stay terminated even when a name fills its whole field.
    char name[kFretGroupNameSize] = {};
    std::memcpy(name, rec.name, sizeof name - 1);
    AppendTextBounded(buffer, size, name);
    AppendTextBounded(buffer, size, ": ");
    char instrumentName[kFretInstrumentNameSize] = {};
    std::memcpy(instrumentName, instrument.rec.name, sizeof instrumentName - 1);
    AppendTextBounded(buffer, size, instrumentName);
}
