/*
 * Changes the entries of one layer across a region's measures and staves as the options ask, on
 * ordinary and percussion staves alike. TransposePercussionNotes walks the measures and their
 * staves, loads each frame that does not mirror another, has TransposeFrame edit it in memory and
 * then saves it. When a remap yields new note types on a percussion staff,
 * ApplyPercussionRemapToLayout adds them to the staff's map before that save. The percussion staff
 * mode is shared state, so the functions that set it here put the earlier value back.
 */
#include "velmar/entry/region_transpose.h"

#include <climits>

#include "velmar/entry/measure_staff_info.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/entry/key_table.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/transposed_display.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/transpose_options.h"

namespace {

// Tie options and placeholder mode of the saves of a region transposition.
constexpr uint16_t kTransposeTieOptions = 3;
constexpr int32_t kTransposePlaceholderMode = 1;
// The staff transposition bit under which the notes are respelled in the
// transposed key.
constexpr uint16_t kStaffTranspositionChromatic = 0x2000;
// A note-shape entry's staff level counts steps from two spaces below the
// top line's step 0 (2 = the bottom line of five).
constexpr int16_t kNoteShapeLevelOffset = 10;

TIMESIG StaffTimeSig(int16_t staff, int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return TIMESIG(staff, measure, spec);
}

// The three settings run in order, so a reset combined with a set ends as a frozen stem, and
// stemSetWithoutBit0 wins over stemSetWithBit0 when both are on. Only the reset clears
// kEntryStemPlacement.
void ApplyStemSettings(TENTRY& entry, const TransposeOptions& options)
{
    if (options.stemReset)
        entry.flags &= ~(kEntryFrozenStem | kEntryStemPlacement);
    if (options.stemSetWithBit0)
        entry.flags |= kEntryFrozenStem | kEntryStemUp;
    if (options.stemSetWithoutBit0)
        entry.flags = (entry.flags | kEntryFrozenStem) & ~kEntryStemUp;
}

// Respelling in the key, through the staff's written pitch when the view
// shows the staff transposed and its transposition is chromatic.
void RespellInKey(TGRAF& frame, int16_t staff, int16_t measure, const KeySpec& key, bool option)
{
    const StaffSpec spec(staff, measure, 0);
    MeasureStaffInfo info;
    // Decided once, so that the shift to written pitch and the shift back at the end happen either
    // both or not at all. Doing one without the other would leave the notes at the wrong pitch.
    const bool transposed = TransposedDisplay && (uint16_t(spec.record.transposition) & kStaffTranspositionChromatic);
    if (transposed) {
        info.Load(staff, measure);
        frame.Transpose(info.transposition, info.isTransposed != 0, &key, &key, false, option);
    }
    frame.RespellNotesInKey(&key);
    SpellNotesAsKeyPrefers(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    frame.RespellNotesForKey(&key);
    if (transposed)
        frame.Transpose(info.transposition, info.isTransposed != 0, &key, &key, true, option);
}

// Pitch changes come before the respelling and the final accidentals, and the percussion sort
// comes last, once the notes no longer change. Stems, diatonic steps, rebeaming, chromatic shift
// and remap keep to the region's span; respelling, accidentals and the sort take the whole frame.
void TransposeFrame(TGRAF& frame, const EREGION& region, int16_t staff, int16_t measure, int16_t layer,
                    const TransposeOptions& options, bool percussion, const KeySpec& key)
{
    int32_t from = 0;
    int32_t to = 0;
    RegionSpanInMeasure(region, measure, INT_MAX, &from, &to);
    const bool option = options.transposeOption != 0;
    bool noteChanged = false;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        // Both ends of the span count as inside: in a first measure starting at 1024, an entry at
        // 1023 is passed over and one at 1024 is changed. Before the region's last measure `to` is
        // INT_MAX and sets no limit.
        if (entry.elapsed < from || entry.elapsed > to)
            continue;
        ApplyStemSettings(entry, options);
        if (options.diatonicSteps != 0 && !percussion &&
            entry.TransposeNotes(options.diatonicSteps, &key, &key, false, false, option))
            noteChanged = true;
    }
    if (noteChanged)
        frame.CalcAccidentals(&key);
    if (options.rebeam) {
        TIMESIG timeSig = StaffTimeSig(staff, measure);
        if (options.rebeamTimeSig[0] != 0) {
            timeSig.beats = options.rebeamTimeSig[0];
            timeSig.beatDuration = options.rebeamTimeSig[1];
            timeSig.flags = uint16_t(options.rebeamTimeSig[2]);
        }
        frame.RebeamToTimeSig(timeSig, from, to, true, true);
    }
    if (options.chromatic != 0 && !percussion) {
        // The option packs two signed bytes, low byte first: 0x0102 passes 2 and then 1, and
        // 0xFF02 passes 2 and then -1.
        frame.TransposeChromatic(from, to, int8_t(options.chromatic & 0xFF), int8_t((options.chromatic >> 8) & 0xFF),
                                 false, &key, &key, false, option);
        frame.CalcAccidentals(&key);
    }
    if (const PercussionTransposeInfo* info = options.GetPercussionInfo()) {
        PercussionTransposeResults results;
        frame.RemapPercussionNotes(from, to, *info, results, options.transposeOption, &key);
        // The remap itself runs on ordinary staves too. The map has to be extended while the
        // edited frame is still unsaved: FindSourceLevel loads the layer afresh and looks for the
        // source notes, which the saved result may no longer contain.
        if (percussion)
            ApplyPercussionRemapToLayout(staff, measure, layer, region.GetIUList(), results);
    }
    if (options.respell)
        RespellInKey(frame, staff, measure, key, option);
    if (options.accidentals)
        frame.CalcAccidentals(&key);
    if (percussion)
        ResortPercussionFrame(staff, measure, staff, measure, frame);
}

// The level at which the layer's music shows the source of a remap: the
// first matching note's step from the top line, plus the offset; 0 when no
// note matches.
int16_t FindSourceLevel(int16_t staff, int16_t measure, int16_t layer, const PercussionNoteKey& source)
{
    const KeySpec key(uint16_t(GetKeyAtStaffMeas(staff, measure)));
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    GFHOLD holder;
    TGRAF frame;
    const uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, &holder,
                                                  percussion, false, &key);
    if (frameId == 0)
        return 0;
    const TIMESIG timeSig = StaffTimeSig(staff, measure);
    frame.ApplyFrameOptions(frameId, uint16_t(staff), uint16_t(measure), &timeSig, &key, false);
    const StaffSpec spec(staff, measure, 0);
    if (percussion)
        frame.InvalidateEntriesInRange(0, INT_MAX);
    frame.CalcEntryStaffLayout(0, 0, staff, measure, &key, spec, 0, 0, INT_MAX);
    frame.ApplyClef(spec, holder, 0, INT_MAX);
    constexpr int32_t kLayoutRecalculate = 5;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote) || entry.layoutState != kLayoutRecalculate)
            continue;
        const PitchContext context(&key, entry);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            const ENOTE& note = entry.notes[n];
            // A source without a note type is compared by MIDI key; one with a type is compared by
            // the type alone, and its key is ignored.
            const bool match = source.noteType == 0
                                   ? NoteToMidiKey(&key, note, context) == source.key
                                   : PercNoteCode(entry.entryNumber, uint16_t(GetNoteId(note))).noteType ==
                                         source.noteType;
            if (!match)
                continue;
            // Entry layout does not compute note steps yet: the step is the
            // note's staff position under the entry's clef.
            const int16_t step =
                int16_t(ConvertNoteWithPitchContext(note, context, nullptr) + GetClefBasePosition(entry.clef));
            // A note on the top line has step 0 and gives level 10; one on the bottom line of five
            // has step -8 and gives 2. The first match decides, even if the source appears again
            // later at another position.
            return int16_t(step + kNoteShapeLevelOffset);
        }
    }
    return 0;
}

}  // namespace

// Both halves must agree for a pair to count as held, so the same source with another destination
// is added as a pair of its own.
bool PercussionTransposeResults::Add(const PercussionNoteKey& source, const PercussionNoteKey& destination)
{
    const PercussionTransposeResult pair{source, destination};
    for (const PercussionTransposeResult& held : pairs) {
        if (held == pair)
            return false;
    }
    pairs.push_back(pair);
    return true;
}

uint8_t TransposePercussionNotes(const EREGION& region, const TransposeOptions& options, int16_t layer)
{
    if (layer < 0 || layer >= kFrameHolderLayers)
        return 0;
    bool skippedMirror = false;
    KeySpec key;
    for (int16_t measure = region.GetStartMeas(); measure >= 1 && measure <= region.GetEndMeas(); ++measure) {
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            GFHOLD holder;
            // Answering true moves the walk on to the next staff, so a staff measure without a
            // holder, with a mirrored frame or with an empty layer does not stop the rest of the
            // region.
            if (!holder.Load(uint16_t(staff), uint16_t(measure)))
                return true;
            if (holder.flag & kFrameHolderMirrors) {
                skippedMirror = true;
                return true;
            }
            key.SetKey(uint16_t(GetKeyAtStaffMeas(staff, measure)), false);
            const bool percussion = GetStaffNotationKind(staff, measure, 0);
            TGRAF frame;
            if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, percussion, false,
                                     &key) == 0 ||
                frame.GetEntryCount() == 0)
                return true;
            TransposeFrame(frame, region, staff, measure, layer, options, percussion, key);
            SaveTGF(&frame, staff, measure, layer, nullptr, kTransposeTieOptions, false, false,
                    kTransposePlaceholderMode);
            return true;
        });
        // The slot range belongs to the region, not to the measure, so one failure holds for the
        // later measures too. The INT16_MAX test leaves before ++measure would pass the top of
        // int16_t.
        if (!hasSlots || measure == INT16_MAX)
            break;
    }
    return skippedMirror ? 1 : 0;
}

void ApplyPercussionRemapToLayout(int16_t staff, int16_t measure, int16_t layer, uint16_t /*iuList*/,
                                  const PercussionTransposeResults& results)
{
    const bool savedMode = IsPercussionStaffMode();
    PreparePercussionMapForStaff(staff, measure, 0);
    const uint16_t mapId = GetLoadedPercussionMapId();
    // New records are filed under mapId, so they are written only when the loaded map was loaded
    // for this staff; otherwise they could land in another staff's map.
    if (mapId != 0 && GetLoadedPercussionStaff() == staff) {
        for (int32_t i = 0; i < results.GetCount(); ++i) {
            const PercussionTransposeResult& pair = results.GetAt(i);
            if (pair.destination.noteType == 0 || FindPercussionNoteIndex(pair.destination.noteType) >= 0)
                continue;
            PercussionNoteInfo entry;
            const int32_t sourceIndex =
                pair.source.noteType != 0 ? FindPercussionNoteIndex(pair.source.noteType) : -1;
            if (sourceIndex < 0 || !GetPercussionNoteAt(sourceIndex, &entry)) {
                entry = PercussionNoteInfo();
                entry.closedNoteHead = kDefaultPercussionNoteheads[0];
                entry.halfNoteHead = kDefaultPercussionNoteheads[1];
                entry.wholeNoteHead = kDefaultPercussionNoteheads[2];
                entry.dWholeNoteHead = kDefaultPercussionNoteheads[3];
                entry.hLev = FindSourceLevel(staff, measure, layer, pair.source);
            }
            entry.percNoteType = pair.destination.noteType;
            CreateOtherRecord(kPercussionMapNotesTag, mapId, &entry);
            // The next pair is checked against the loaded map, so the cache is dropped and the map
            // prepared again after each new record. If source types 5 and 6 both go to 7, the
            // first pair creates the entry for 7 and the second finds it there and is skipped.
            ResetPercussionMapCache();
            PreparePercussionMapForStaff(staff, measure, 0);
        }
    }
    SetPercussionStaffMode(savedMode);
}

void ResortPercussionFrame(int16_t sourceStaff, int16_t sourceMeasure, int16_t destStaff, int16_t destMeasure,
                           LTGRAF& frame)
{
    const bool destPercussion = GetStaffNotationKind(destStaff, destMeasure, 0);
    if (!destPercussion && !GetStaffNotationKind(sourceStaff, sourceMeasure, 0))
        return;
    const bool savedMode = IsPercussionStaffMode();
    if (destPercussion)
        PreparePercussionMapForStaff(destStaff, destMeasure, 0);
    // The mode follows the destination, so notes brought from a percussion staff to an ordinary
    // one are sorted in ordinary order. It is set explicitly because no map is prepared in that
    // case.
    SetPercussionStaffMode(destPercussion);
    const KeySpec key(uint16_t(GetKeyAtStaffMeas(destStaff, destMeasure)));
    if (!IsPercussionStaffMode())
        frame.CalcAccidentals(&key);
    frame.SortAllNotesForKey(&key);
    SetPercussionStaffMode(savedMode);
}
