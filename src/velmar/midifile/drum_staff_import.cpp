#include "velmar/midifile/drum_staff_import.h"

#include <cstring>

#include "velmar/records/staff_spec.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/records/notehead_options.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"

namespace {

constexpr int16_t kGeneralMidiDrumChannel = 9;
constexpr int16_t kPercussionClef = 4;
// Noteheads of the music font besides the round ones.
constexpr uint16_t kXNotehead = 192;
constexpr uint16_t kCircleXNotehead = 193;
constexpr uint16_t kDiamondNotehead = 79;

struct DrumPlace {
    uint8_t key;
    int8_t level;  // staff steps, 2 = bottom line, 10 = top line
    DrumHead head;
};

// The drum kit as drummers read it: bass drums in the bottom spaces, the
// snare on the third space, toms from the floor up, hi-hats and cymbals
// with x heads above the staff, the hi-hat pedal below it. Hand and Latin
// percussion take the places the kit leaves, told apart by their heads.
constexpr DrumPlace kDrumKit[] = {
    {27, 14, DrumHead::kDiamond}, {28, 6, DrumHead::kCircleX},  {29, 1, DrumHead::kCircleX},
    {30, 2, DrumHead::kCircleX},  {31, 8, DrumHead::kCircleX},  {32, 3, DrumHead::kCircleX},
    {33, 14, DrumHead::kNormal},  {34, 13, DrumHead::kNormal},
    {35, 2, DrumHead::kNormal},   {36, 3, DrumHead::kNormal},   {37, 7, DrumHead::kX},
    {38, 7, DrumHead::kNormal},   {39, 6, DrumHead::kX},        {40, 6, DrumHead::kNormal},
    {41, 4, DrumHead::kNormal},   {42, 11, DrumHead::kX},       {43, 5, DrumHead::kNormal},
    {44, 1, DrumHead::kX},        {45, 8, DrumHead::kNormal},   {46, 11, DrumHead::kCircleX},
    {47, 9, DrumHead::kNormal},   {48, 9, DrumHead::kNormal},   {49, 12, DrumHead::kX},
    {50, 10, DrumHead::kNormal},  {51, 10, DrumHead::kX},       {52, 12, DrumHead::kCircleX},
    {53, 10, DrumHead::kDiamond}, {54, 9, DrumHead::kDiamond},  {55, 13, DrumHead::kCircleX},
    {56, 8, DrumHead::kDiamond},  {57, 13, DrumHead::kX},       {58, 6, DrumHead::kDiamond},
    {59, 9, DrumHead::kX},        {60, 8, DrumHead::kX},        {61, 7, DrumHead::kDiamond},
    {62, 5, DrumHead::kX},        {63, 5, DrumHead::kDiamond},  {64, 4, DrumHead::kX},
    {65, 9, DrumHead::kCircleX},  {66, 8, DrumHead::kCircleX},  {67, 11, DrumHead::kDiamond},
    {68, 10, DrumHead::kCircleX}, {69, 4, DrumHead::kDiamond},  {70, 3, DrumHead::kX},
    {71, 12, DrumHead::kDiamond}, {72, 13, DrumHead::kDiamond}, {73, 2, DrumHead::kX},
    {74, 2, DrumHead::kDiamond},  {75, 1, DrumHead::kDiamond},  {76, 7, DrumHead::kCircleX},
    {77, 6, DrumHead::kCircleX},  {78, 5, DrumHead::kCircleX},  {79, 4, DrumHead::kCircleX},
    {80, 14, DrumHead::kX},       {81, 14, DrumHead::kCircleX},
    {82, 3, DrumHead::kDiamond},  {83, 12, DrumHead::kNormal},  {84, 11, DrumHead::kNormal},
    {85, 5, DrumHead::kNormal},   {86, 1, DrumHead::kNormal},   {87, 2, DrumHead::kX},
};

PercussionNoteInfo LayoutOf(uint16_t noteType, int16_t level, DrumHead head)
{
    PercussionNoteInfo info;
    info.percNoteType = noteType;
    info.hLev = level;
    uint16_t character = 0;
    switch (head) {
    case DrumHead::kX: character = kXNotehead; break;
    case DrumHead::kCircleX: character = kCircleXNotehead; break;
    case DrumHead::kDiamond: character = kDiamondNotehead; break;
    case DrumHead::kNormal: break;
    }
    info.closedNoteHead = character ? character : symQuartHead;
    info.halfNoteHead = character ? character : symHalfHead;
    info.wholeNoteHead = character ? character : symWholeHead;
    info.dWholeNoteHead = character ? character : symDwholeHead;
    return info;
}

bool FindNoteInfo(const PercussionMap& map, uint16_t type)
{
    for (int32_t i = 0; i < map.notes.GetCount(); ++i)
        if (map.notes.GetItems()[i].percNoteType == type)
            return true;
    return false;
}

uint16_t FreePercussionMapId()
{
    PercussionMap probe;
    uint16_t id = 1;
    while (id < 0x7FFF && probe.Load(id))
        ++id;
    return id < 0x7FFF ? id : 0;
}

// An instrument record (its number; -1 for none) that plays through a
// percussion MIDI map of the library.
bool PlaysThroughPercussionMap(int32_t number)
{
    OUTPUTCHANNEL record;
    return number >= 0 && LoadInstPlayRecord(&record, number) && record.percussionMap != 0 &&
           HasPercMapRefLibraryIndex(record.percussionMap);
}

}  // namespace

bool DrumKitPlace(int32_t key, int16_t* level, DrumHead* head)
{
    for (const DrumPlace& place : kDrumKit) {
        if (place.key != key)
            continue;
        if (level)
            *level = place.level;
        if (head)
            *head = place.head;
        return true;
    }
    return false;
}

bool IsPercussionImportChannel(int16_t channel)
{
    if (channel == kGeneralMidiDrumChannel)
        return true;
    int16_t staff = 0;
    return PlaysThroughPercussionMap(FindInstrumentForChannel(channel, &staff));
}

bool PercussionImportChannels::Is(int16_t channel)
{
    if (channel == kGeneralMidiDrumChannel)
        return true;
    if (channel < 0 || channel >= kChannels)
        return IsPercussionImportChannel(channel);
    if (!walked) {
        // One walk finds what FindInstrumentForChannel finds for each channel.
        int16_t staves[kChannels] = {};
        FindInstrumentsForChannels(kChannels, instruments, staves);
        walked = true;
    }
    if (answers[channel] == 0)
        answers[channel] = PlaysThroughPercussionMap(instruments[channel]) ? 1 : 2;
    return answers[channel] == 1;
}

void SetUpPercussionImportTrack(MidiImportTrack* track)
{
    if (!track)
        return;
    track->mode = kImportOneStaff;
    track->staffCount = 1;
    track->staves[0].clef = kPercussionClef;
    track->staves[0].transposition = 0;
    track->staves[0].transpositionClef = 0;
    track->percussion[0] = 1;
}

int32_t PercussionMapOfInstrument(int32_t instrument)
{
    OUTPUTCHANNEL record;
    if (instrument < 0 || !LoadInstPlayRecord(&record, instrument + 1))
        return 0;
    const int32_t index = GetPercMapRefLibraryIndex(record.percussionMap);
    return index >= 0 ? index : 0;
}

bool MakePercussionImportStaff(int16_t staff, const char* name, int32_t mapIndex)
{
    StaffSpec spec;
    if (staff <= 0 || !spec.LoadStaff(staff))
        return false;
    spec.SetNotationStyleFlags(kPercussionStyle);
    // One voice of drums reads with its stems up.
    spec.SetStemMode(2);
    if (!spec.SaveStaff(staff))
        return false;

    // Every note type the instrument's MIDI map plays, so that notes
    // entered later find their places too. A drum takes the place of the
    // General MIDI key that the default map plays it on, whichever key the
    // instrument's map gives it; one the kit does not place sits on the
    // middle line.
    PercussionMap map;
    map.SetName(name && std::strlen(name) < size_t(kPercussionMapNameSize) ? name : "");
    for (int32_t key = 0; key < 128; ++key) {
        const uint16_t type = LibraryTypeForKey(mapIndex, key);
        if (type == 0 || FindNoteInfo(map, type))
            continue;
        int16_t level = 6;
        DrumHead head = DrumHead::kNormal;
        const uint8_t generalMidiKey = LibraryKeyForType(0, type);
        DrumKitPlace(generalMidiKey != kPercussionNoMidiKey ? generalMidiKey : key, &level, &head);
        const PercussionNoteInfo info = LayoutOf(type, level, head);
        map.notes.Add(info);
    }
    const uint16_t id = FreePercussionMapId();
    if (id == 0 || !map.Save(id))
        return false;
    DrumStaffRec record;
    record.whichDrumLib = id;
    if (!record.Save(false, uint16_t(staff)))
        return false;
    // The staff's next load reads the new map.
    ResetPercussionMapCache();
    return true;
}
