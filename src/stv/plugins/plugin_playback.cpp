/*
 * Answers plug-ins that want to play measures, hear a MIDI event, ask what the sample players
 * hold, or read a region's chords as a fixed table. The sampler queries call a program service
 * with local 32-bit variables, then narrow the results into whichever output pointers the plug-in
 * gave. The chord list does the most work, in three passes: collect the chords by measure and
 * staff, sort them by time, then write them into half-measure cells and fill the gaps. No cell is
 * written until every measure has passed the length check.
 */
#include "stv/plugins/plugin_playback.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "stv/dialogs/measure_range_play.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/plugins/plugin_region_edits.h"
#include "velmar/playback/play_run.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/play_specs.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/records/entry_flags.h"

namespace {

// The entry carries a chord symbol at its position.
// The length a measure of the chord list must have: 4/4.
constexpr int32_t kChordListMeasureDuration = 4096;
// Positions up to this one go to the second half of their measure.
constexpr int32_t kChordListHalf = 2048;
constexpr int32_t kChordTextSize = 64;

// A chord found in the region, for sorting.
struct MiBACChord {
    int16_t measureIndex = 0;
    int32_t position = 0;
    // The number of chords collected before this one. It settles ties, so of two chords at the
    // same time the one from the later staff slot or layer sorts last and is the one that stays in
    // the cell.
    int32_t sequence = 0;
    char text[kChordTextSize] = {};
};

// The chord of the staff measure at the position, as text in the key; false
// when there is none or its text cannot be made.
bool ChordTextAt(const STVLIST<ChordAssign>& chords, int32_t position, const KeySpec& key, char* text)
{
    for (int32_t i = 0; i < chords.GetCount(); ++i) {
        const ChordAssign& chord = chords.GetItems()[i];
        if (chord.horzDav != position)
            continue;
        // Made in a local buffer so that the caller's text stays untouched on failure. The first
        // chord found at the position decides: if its text fails or is empty, later chords at the
        // same position are not tried.
        char made[kChordTextSize] = {};
        if (!GetChordSymbolText(chord, made, kChordTextSize, true, key) || made[0] == 0)
            return false;
        std::memcpy(text, made, kChordTextSize);
        return true;
    }
    return false;
}

// Collects the chords attached to entries of one staff measure inside the
// region.
void CollectStaffMeasureChords(const EREGION& region, int16_t staff, int16_t measure, std::vector<MiBACChord>& out)
{
    STVLIST<ChordAssign> chords;
    if (!LoadStaffMeasureChords(staff, measure, chords))
        return;
    const KeySpec key(staff, measure);
    // Just the region's first and last measures are cut, both ends inclusive. For a region from
    // measure 3, position 1024, to measure 5, position 2048, measure 3 takes 1024 and up, measure
    // 4 takes everything, and measure 5 takes 0 to 2048.
    const int32_t from = measure == region.GetStartMeas() ? region.GetStartVDU() : 0;
    const int32_t to = measure == region.GetEndMeas() ? region.GetEndVDU() : 0x7FFFFFFF;
    const bool currentOnly = GetShowActiveLayerOnly();
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (currentOnly && layer != GetCurrentLayer())
            continue;
        TGRAF frame;
        if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
            continue;
        for (int32_t e = 0; e < frame.GetEntryCount(); ++e) {
            const TENTRY& entry = *frame.GetEntry(e);
            if (!(entry.flags & kEntryValid))
                break;
            // The loop goes by entries, not by chord records: a chord with no flagged entry at its
            // position is not collected.
            if (entry.elapsed < from || entry.elapsed > to || !(entry.flags & kEntryHasChord))
                continue;
            MiBACChord found;
            if (!ChordTextAt(chords, entry.elapsed, key, found.text))
                continue;
            found.measureIndex = int16_t(measure - region.GetStartMeas());
            found.position = entry.elapsed;
            found.sequence = int32_t(out.size());
            out.push_back(found);
        }
    }
}

// Copies a name whole or not at all. The terminator must fit too: a name of 5 characters needs a
// capacity of 6, and with 5 the overflow is reported and the buffer keeps what it held.
void CopyName(const char* name, char* buffer, int16_t capacity)
{
    if (!buffer || capacity <= 0)
        return;
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(capacity)) {
        ReportStringOverflow();
        return;
    }
    std::memcpy(buffer, name, length + 1);
}

// The sample player's answer, its names copied into the plug-in's buffers.
bool QueryLyra(int16_t slot, int16_t channel, int32_t* kind, int32_t numbers[4], char* const names[4],
               const int16_t capacities[4])
{
    // Zeroed first, so a name the query leaves alone reaches the plug-in as an empty string; the
    // copy runs even when the query answers false.
    char texts[4][512] = {};
    char* buffers[4] = {texts[0], texts[1], texts[2], texts[3]};
    const bool answered = QueryLyraSlot(slot, channel, kind, numbers, buffers);
    for (int i = 0; i < 4; ++i)
        CopyName(texts[i], names[i], capacities[i]);
    return answered;
}

void Put(int16_t* out, int32_t value)
{
    if (out)
        *out = int16_t(value);
}

}  // namespace

extern "C" {

STVHOST_API void SX_Playback(int16_t first, int16_t last, int16_t staff, uint16_t iuList, uint32_t)
{
    PlugInApiGuard guard(false);
    // Up to the start of the measure after the last, or to the end of the
    // piece when there is none (0, or a range ending with measure 32767).
    const MeasPos end = last != 0 ? PlayRunEndAfterMeasure(last) : PlayRunEndOfPiece();
    PlayMeasureRange(staff, first, IsPlayRunEndOfPiece(end) ? int16_t(0) : end.measure, iuList, true);
}

STVHOST_API int16_t SX_ListenToMidi(HWND owner, PlugInMidiEvent* event, uint32_t)
{
    PlugInApiGuard guard(false);
    ListenedMidiEvent heard;
    if (!DoListenToMidiDialog(owner, &heard))
        return 0;
    if (event) {
        event->channel = heard.channel;
        event->status = heard.status;
        event->data1 = heard.data1;
        event->data2 = heard.data2;
    }
    return 1;
}

STVHOST_API int32_t SX_CopyMidi(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

STVHOST_API int32_t SX_PasteMidi(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

STVHOST_API int32_t SXP_GetMiBACChordList(const STVREGION* region, ChordListRecord* out, uint32_t)
{
    if (!out)
        return kChordListEmptyRegion;
    // Cleared before the region is looked at, so the answers given after this point, failures
    // included, leave no old text in the record.
    std::memset(out, 0, sizeof *out);
    if (!region)
        return kChordListEmptyRegion;
    const EREGION work = PlugInRegion(*region);
    if (work.IsVelmarRegionEmpty())
        return kChordListEmptyRegion;
    const int32_t count = work.GetEndMeas() - work.GetStartMeas() + 1;
    // Stored before the length check, so a plug-in refused for 120 measures can still read 120
    // here.
    out->measureCount = int16_t(count);
    if (count > kChordListMeasures)
        return kChordListTooLong;

    std::vector<MiBACChord> chords;
    // Measures and slots counted in 32 bits: a 16-bit count wraps past 32767
    // and a region ending at the last measure would never end.
    for (int32_t at = work.GetStartMeas(); at <= work.GetEndMeas(); ++at) {
        const int16_t measure = int16_t(at);
        for (int32_t slot = work.GetStartSlot(); slot <= work.GetEndSlot(); ++slot) {
            INSTUSED item;
            const int16_t staff = GetInstFromSlot(work.GetIUList(), slot, kAnySlotKind, &item);
            if (staff == 0)
                break;
            if (item.IsNonStaffSlot())
                continue;
            TIMESIG signature;
            // One failing measure on any staff in the region ends the whole call; chords already
            // collected are dropped, leaving the count and empty cells.
            if (!signature.SetForStaffMeasure(staff, measure) ||
                signature.GetMeasureDuration() != kChordListMeasureDuration)
                return kChordListNotFourFour;
            CollectStaffMeasureChords(work, staff, measure, chords);
        }
    }
    // Time order matters because several chords can land in one cell and the last one written
    // stays.
    std::stable_sort(chords.begin(), chords.end(), [](const MiBACChord& a, const MiBACChord& b) {
        if (a.measureIndex != b.measureIndex)
            return a.measureIndex < b.measureIndex;
        if (a.position != b.position)
            return a.position < b.position;
        return a.sequence < b.sequence;
    });
    for (const MiBACChord& chord : chords) {
        int32_t measure = chord.measureIndex;
        int32_t half = 0;
        // A chord moves forward to the next half-measure boundary: position 0 stays in the first
        // half, 1024 and 2048 go to the second half, and 3072 goes to the first half of the next
        // measure.
        if (chord.position > kChordListHalf)
            ++measure;
        else if (chord.position > 0)
            half = 1;
        // A chord pushed out of the last possible measure, index 95, would land at index 96, past
        // the table.
        if (measure >= kChordListMeasures)
            continue;
        char* slot = out->halves[measure][half];
        // Clearing the cell and copying one byte less than its size keeps it terminated and leaves
        // no tail of a longer chord written earlier.
        std::memset(slot, 0, kChordListTextSize);
        std::memcpy(slot, chord.text, kChordListTextSize - 1);
    }
    // An empty half repeats the chord last seen before it.
    const char* last = nullptr;
    // Halves before the first chord stay empty. With one chord at the start of a 2-measure region,
    // the other 3 halves receive copies of it.
    for (int32_t m = 0; m < std::min(count, kChordListMeasures); ++m) {
        for (int half = 0; half < 2; ++half) {
            char* slot = out->halves[m][half];
            if (slot[0] != 0)
                last = slot;
            else if (last)
                std::memcpy(slot, last, kChordListTextSize);
        }
    }
    return kChordListDone;
}

STVHOST_API int16_t SX_QueryK2Slot(int16_t slot, int16_t channel, int16_t* value, int16_t* playedChannel, char* text,
                                   int16_t length, uint32_t)
{
    int32_t answer = 0;
    int32_t played = 0;
    const bool found = QueryK2Slot(slot, channel, &answer, &played, text, length);
    Put(value, answer);
    Put(playedChannel, played);
    return found ? 1 : 0;
}

STVHOST_API int16_t SX_QueryLyraSlot(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0, int16_t* number1,
                                     const void*, int16_t* number2, const void*, const void*, const void*,
                                     const void*, char* name0, int16_t capacity0, char* name1, int16_t capacity1,
                                     char* name2, int16_t capacity2, char* name3, int16_t capacity3, uint32_t)
{
    int32_t answerKind = 0;
    int32_t numbers[4] = {};
    char* const names[4] = {name0, name1, name2, name3};
    const int16_t capacities[4] = {capacity0, capacity1, capacity2, capacity3};
    const bool found = QueryLyra(slot, channel, &answerKind, numbers, names, capacities);
    Put(kind, answerKind);
    Put(number0, numbers[0]);
    Put(number1, numbers[1]);
    // The fourth number has no output in this form of the call; SX_QueryLyraSlot_2010 returns it.
    Put(number2, numbers[2]);
    return found ? 1 : 0;
}

STVHOST_API int16_t SX_QueryLyraSlot_2010(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0,
                                          int16_t* number1, int16_t* number2, int16_t* number3, char* name0,
                                          int16_t capacity0, char* name1, int16_t capacity1, char* name2,
                                          int16_t capacity2, char* name3, int16_t capacity3, uint32_t)
{
    int32_t answerKind = 0;
    int32_t numbers[4] = {};
    char* const names[4] = {name0, name1, name2, name3};
    const int16_t capacities[4] = {capacity0, capacity1, capacity2, capacity3};
    const bool found = QueryLyra(slot, channel, &answerKind, numbers, names, capacities);
    Put(kind, answerKind);
    Put(number0, numbers[0]);
    Put(number1, numbers[1]);
    Put(number2, numbers[2]);
    Put(number3, numbers[3]);
    return found ? 1 : 0;
}

STVHOST_API int32_t SX_GetPlaybackSystem(uint32_t)
{
    return kPlugInPlaybackSystem;
}

STVHOST_API void SX_GetTXPParts(int16_t* parts, uint32_t)
{
    // The call carries no size, so the plug-in's array must have room for the list at this fixed
    // capacity.
    FillTXPPartList(parts, kTXPPartListCapacity);
}

}  // extern "C"
