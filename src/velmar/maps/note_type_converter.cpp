/*
 * Moves a percussion map from one library MIDI map to another by translating each note type
 * through the key it plays on. Convert first rewrites the map's own note entries, which also fills
 * the old-to-new type mapping, and then applies that mapping to the notes of the score and its
 * parts. Instruments and the map's link follow last, once the user can no longer decline. The
 * steps share the map id and the two library indices as members, which Convert sets before
 * anything else. The free functions find the percussion segments and run the transposition on
 * them.
 */
#include "velmar/maps/note_type_converter.h"

#include <algorithm>

#include <unicode/unistr.h>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/util/platform_services_wide.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/maps/transpose_options.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/unicode_char_string.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kConvertAnywayMessage = IDS_CONVERT_ANYWAY_MESSAGE;
constexpr size_t kListedNoteTypes = 5;
constexpr uint16_t kInstrumentCompanionList = 65400;

}  // namespace

void AddPercussionTransposeMapping(PercussionTransposeInfo& mapping, uint8_t sourceKey, uint16_t sourceType,
                                   uint8_t targetKey, uint16_t targetType)
{
    PercussionNoteKey source;
    source.key = sourceKey;
    source.noteType = sourceType;
    PercussionNoteKey target;
    target.key = targetKey;
    target.noteType = targetType;
    mapping.Add(source, target);
}

bool ApplyPercussionTranspose(const EREGION& region, PercussionTransposeInfo& mapping)
{
    TransposeOptions options;
    if (!options.SetPercussionInfo(&mapping))
        return false;
    bool skipped = false;
    // The call stands left of the || so that each layer is processed even after an earlier one
    // reported a skip.
    for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer)
        skipped = TransposePercussionNotes(region, options, layer) != 0 || skipped;
    // Only lent: the options would free it with themselves.
    options.ReleasePercussionInfo();
    return skipped;
}

bool InstMeasRange::Contains(int16_t otherStaff, const MeasPos& point) const
{
    // Both ends are inclusive: a range from 3:0 to 5:1024 contains 3:0 and 5:1024 but not 5:1025.
    return otherStaff == staff && CompareMeasPos(&range.start, &point) <= 0 && CompareMeasPos(&point, &range.end) <= 0;
}

std::string UntranslatedNoteTypeList(const std::vector<uint16_t>& types)
{
    std::string text;
    for (size_t i = 0; i < types.size(); ++i) {
        std::string name;
        GetPercussionNoteTypeName(name, types[i], -1, 0, nullptr, nullptr);
        if (i > 0)
            text += ", ";
        text += name;
        // Ends the list at the fifth name, so seven types give five names followed by "...", which
        // keeps the question short.
        if (i + 1 == kListedNoteTypes) {
            text += "...";
            break;
        }
    }
    return text;
}

std::vector<int16_t> StavesWithSlots(uint16_t listId)
{
    const IULIST list(listId);
    std::vector<int16_t> staves;
    // Slots count from 1. A staff can fill several slots, so duplicates are removed after sorting;
    // otherwise callers would handle its notes or instruments more than once.
    for (int16_t slot = 1; slot <= list.CountSlots(); ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff > 0)
            staves.push_back(staff);
    }
    std::sort(staves.begin(), staves.end());
    staves.erase(std::unique(staves.begin(), staves.end()), staves.end());
    return staves;
}

void ForEachPercussionSegment(const std::function<void(int16_t, const MeasRange&, uint16_t)>& visit)
{
    for (int16_t staff : StavesWithSlots(kScoreIUList)) {
        const StaffStyleAssignList assignments(staff);
        MeasRangeList segments;
        assignments.CollectSegments(&segments);
        for (int32_t i = 0; i < segments.GetCount(); ++i) {
            // The style and the map are read at the segment's start and taken to hold for the
            // whole segment.
            const MeasRange segment = segments.GetItems()[i];
            const StaffSpec spec(staff, segment.start.measure, segment.start.position);
            if (!spec.IsPercussionStyle())
                continue;
            visit(staff, segment, DrumStaffRec(spec).whichDrumLib);
        }
    }
}

EREGION SegmentRegion(int16_t staff, const MeasRange& segment)
{
    return EREGION(kScoreIUList, staff, segment.start.measure, 0, staff, segment.end.measure, segment.end.position);
}

bool SCNoteTypeConverter::Convert(uint16_t id, int32_t from, int32_t to, bool ask)
{
    mapId = id;
    oldIndex = from;
    // Testing `to < 0` first matters, since the cast would turn a negative index into a huge
    // unsigned one.
    newIndex = to;
    // A link to no map of the library would fall back to the default map.
    if (to < 0 || size_t(to) >= PercussionMIDIMapLibrary().size())
        return false;
    PercussionTransposeInfo mapping;
    // A declined question ends here, before the score, instruments or link have been touched.
    if (!ConvertMapNotes(mapping, ask))
        return false;
    TransposeScoreNotes(mapping);
    UpdateInstruments();
    RelinkMap();
    return true;
}

void SCNoteTypeConverter::ConvertNoteEntry(uint16_t& noteType, PercussionTransposeInfo& mapping,
                                           std::vector<uint16_t>& untranslated)
{
    const uint16_t oldType = noteType;
    const uint8_t key = LibraryKeyForType(oldIndex, oldType);
    // The key links the two maps: if the old map plays type 20 on key 38 and the new one plays
    // type 31 there, 20 becomes 31. The lookup in the new map is made only with a real key.
    const uint16_t newType = key == kPercussionNoMidiKey ? uint16_t(0) : LibraryTypeForKey(newIndex, key);
    if (key == kPercussionNoMidiKey || newType == 0) {
        // A type without a key in the old map, or whose key has no type in the new one, keeps its
        // value and gets no mapping, so it also stays unchanged in the score.
        untranslated.push_back(oldType);
        return;
    }
    // Both sides carry the no-key value, so the mapping is expressed by note type alone.
    AddPercussionTransposeMapping(mapping, kPercussionNoKey, oldType, kPercussionNoKey, newType);
    noteType = newType;
}

bool SCNoteTypeConverter::ConvertMapNotes(PercussionTransposeInfo& mapping, bool ask)
{
    PercussionMap map(mapId);
    std::vector<uint16_t> untranslated;
    // This edits only the local copy of the map; nothing is stored until Save, so answering No
    // discards the changes.
    for (int32_t i = 0; i < map.notes.GetCount(); ++i)
        ConvertNoteEntry(map.notes.GetItems()[i].percNoteType, mapping, untranslated);
    // The question appears only if asking is allowed and some type failed to translate; otherwise
    // the conversion goes ahead.
    const bool go = ask && !untranslated.empty() ? AskConvertAnyway(untranslated) : true;
    if (!go)
        return false;
    // Two old types that share a key both become the same new type, so the entries are made
    // distinct after all of them are converted and before the map is saved.
    map.MakeNoteTypesUnique();
    map.Save(mapId);
    return true;
}

bool SCNoteTypeConverter::AskConvertAnyway(const std::vector<uint16_t>& untranslated)
{
    icu::UnicodeString mapName;
    GetPercussionMIDIMapDisplayName(newIndex, mapName);
    icu::UnicodeString names;
    CharStringToUnicode(names, Tutorix::CharString(UntranslatedNoteTypeList(untranslated).c_str()), false);
    // Any answer but Yes counts as a refusal. The two strings are locals because the message box
    // reads their buffers during the call.
    const int answer = StvMessageBoxW(nullptr, MB_YESNO | MB_ICONINFORMATION, kConvertAnywayMessage,
                                      mapName.getTerminatedBuffer(), names.getTerminatedBuffer());
    return answer == IDYES;
}

void SCNoteTypeConverter::TransposeScoreNotes(PercussionTransposeInfo& mapping)
{
    // The walk switches the current part, so the caller's part is kept here and restored after the
    // loop.
    const int16_t kept = int16_t(CurrentPartID);
    std::vector<InstMeasRange> done;
    int16_t part = 0;
    // Part 0, the score, has to come first: its finished ranges in `done` tell the later parts
    // what to leave alone. Converting shared notes twice could chain the mapping, with 20 becoming
    // 31 and then whatever 31 maps to.
    do {
        SetCurrentPartID(part, false);
        ForEachPercussionSegment([&](int16_t staff, const MeasRange& segment, uint16_t segmentMap) {
            if (segmentMap != mapId)
                return;
            // A part shows the score's own notes where the score's walk
            // already converted them.
            if (part != 0) {
                const MeasPos start(segment.start.measure, 0);
                for (const InstMeasRange& range : done)
                    if (range.Contains(staff, start))
                        return;
            }
            // The cache is emptied first so that the map prepared next is the one in effect at
            // this segment.
            ResetPercussionMapCache();
            StaffSpec(staff, segment.start.measure, segment.start.position).PreparePercussionMap();
            MeasRange covered = segment;
            // SegmentRegion starts at position 0 of the first measure, and the recorded range has
            // to say the same. A segment from 5:512 is recorded from 5:0, so a part's test point
            // 5:0 falls inside it.
            covered.start.position = 0;
            ApplyPercussionTranspose(SegmentRegion(staff, segment), mapping);
            done.emplace_back(staff, covered);
        });
    } while (GetNextPartID(part));
    SetCurrentPartID(kept, false);
    // The cache still belongs to the last segment visited, so it is emptied again before other
    // code uses it.
    ResetPercussionMapCache();
}

void SCNoteTypeConverter::UpdateInstruments()
{
    for (int16_t staff : StavesWithSlots(kInstrumentCompanionList)) {
        // Only staves whose drum setting names the converted map are considered.
        if (GetDrumStaffMap(false, uint16_t(staff)) != mapId)
            continue;
        SC_StaffPlaySpec spec;
        if (!spec.Load(staff))
            continue;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
            const int16_t route = spec.GetRouteId(int16_t(kStaffSelectorLayer1 + layer));
            OUTPUTCHANNEL record;
            // Route ids count from 0 and the play records from 1, so route 0 loads record 1; a
            // negative route has no record.
            if (route < 0 || !LoadInstPlayRecord(&record, int32_t(route) + 1))
                continue;
            // An instrument that plays some other MIDI map was assigned separately and keeps it.
            if (GetPercMapRefLibraryIndex(record.percussionMap) != oldIndex)
                continue;
            record.percussionMap = AssignPercussionMap(record.percussionMap, newIndex);
            SaveInstPlayRecord(&record, int32_t(route) + 1);
        }
    }
}

void SCNoteTypeConverter::RelinkMap()
{
    OTHERBLOCK link{};
    // The whole record is loaded and only its first word replaced, so its other words go back as
    // they were read.
    LoadOtherRecord(kPercussionMapMidiRefTag, mapId, 0, &link, nullptr);
    link.words[0] = int16_t(AssignPercussionMap(uint16_t(link.words[0]), newIndex));
    SaveOtherRecord(kPercussionMapMidiRefTag, mapId, 0, &link);
}
