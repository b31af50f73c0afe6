// An entry frame as performed notes: one record per note with its times,
// key, tie bits and identity, for transcription to merge new notes into.
#include <climits>

#include "velmar/entrydraw/cptr_record.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/string_channels.h"
#include "velmar/records/tablature_alter.h"

namespace {

// The base velocity comes from the first word of the record under tag 141, cmper 10; the two
// numbers only mean something together, as the key of that one load.
constexpr uint16_t kEventsPlaybackOptionsTag = 141;
constexpr uint16_t kEventsPlaybackOptionsCmper = 10;
constexpr uint8_t kEventsDefaultVelocity = 64;
constexpr uint16_t kEventsPerformanceDataTag = 1060;
constexpr uint32_t kEventsTieBits = 0x60000000;

// Only the low byte of the first word is used. When the record can't be loaded the default of 64
// stands in, so a performed pass has a base velocity either way.
uint8_t EventsBaseVelocity()
{
    int16_t words[64] = {};
    if (!LoadOtherRecord(kEventsPlaybackOptionsTag, kEventsPlaybackOptionsCmper, 0, words, nullptr))
        return kEventsDefaultVelocity;
    return uint8_t(words[0]);
}

// The terminator's index, or the count when the list holds none.
int32_t EventsTerminatorIndex(const CptrList& list)
{
    return list.CountRecords();
}

}  // namespace

// Returns the terminator's index, or -1 when there is no slot left for it. Writing starts at
// `first` (0 when negative); when that is the old terminator's index, the first new record
// overwrites the terminator and a new one is written behind the last note.
int32_t TGRAF::FrameToEvents(CptrList& list, int32_t first, bool performance, int32_t timeBase,
                             const KeySpec* keySpec)
{
    // Must run before the loop: the records take their note ids from the notes, and the detail
    // lookups below search by those ids.
    AssignNoteIds(false, keySpec);
    int32_t r = first < 0 ? 0 : first;
    const uint8_t baseVelocity = performance ? EventsBaseVelocity() : 0;
    for (int32_t i = 0; i < GetEntryCount() && (GetEntry(i)->flags & kEntryValid); ++i) {
        TENTRY& entry = *GetEntry(i);
        // In a list of 10 with r at 5, three notes fit (8 < 9) and four do not (9 < 9). The loop
        // goes on after an entry left out, so a later, smaller one can still be added.
        const int16_t n = entry.noteCount < kMaxEntryNotes ? entry.noteCount : kMaxEntryNotes;
        // An entry whose notes do not all fit, with room for the terminator
        // behind them, is left out whole.
        if ((entry.flags & kEntryIsNote) && n > 0 && r + n < list.GetCount() - 1) {
            const PitchContext context(keySpec, entry);
            for (int16_t k = 0; k < n; ++k) {
                // Notes are taken from the last to the first: with three notes, k = 0 reads
                // notes[2].
                const ENOTE& note = entry.notes[n - 1 - k];
                CPTRRECORD& record = *list.At(r + k);
                record.Clear();
                record.start = record.playedStart = timeBase + entry.elapsed;
                record.end = record.playedEnd = record.start + entry.actualDuration;
                // Respelling works on a copy, so the key comes from the respelled note while
                // noteWord below keeps the entry's own spelling.
                ENOTE respelled = note;
                respelled.RespellInKey(keySpec, context);
                const uint16_t pitch = GetNotePitchWord(respelled, PitchContext());
                record.key = int16_t(pitch);
                record.playedKey = uint8_t(pitch & 0xFF);
                record.noteWord = note.noteWord;
                record.entryIndex = int16_t(i);
                record.noteId = GetNoteId(note);
                record.sourceNoteId = record.noteId;
                record.sourceEntry = entry.entryNumber;
                if (!performance)
                    continue;
                record.velocity = baseVelocity;
                int16_t data[5] = {};
                if (entry.entryNumber != 0 &&
                    FindNoteDetail(kEventsPerformanceDataTag, entry.entryNumber, record.noteId, data, nullptr) >= 0) {
                    // Only start and end move; playedStart and playedEnd keep the times from the
                    // entry's position and duration. data[4] is a difference from the base: 64
                    // with -10 gives 54.
                    record.start += data[1];
                    record.end += data[2];
                    record.velocity = uint8_t(record.velocity + data[4]);
                }
                TabAlterPayload tab;
                if (IsPerStringValueEnabled() && entry.entryNumber != 0 &&
                    FindNoteDetail(kTabAlterTag, entry.entryNumber, record.noteId, &tab, nullptr) >= 0) {
                    // A negative value means no channel for the string, and the record keeps the
                    // one it has.
                    const int32_t channel = GetPerStringValue(tab.string);
                    if (channel >= 0)
                        record.channel = uint8_t(channel);
                }
            }
            r += n;
        }
        // A performed pass changes stored data. The deletion has to follow the note loop, which
        // still reads these records.
        if (performance && entry.entryNumber != 0)
            DeleteAllTabAlters(entry.entryNumber);
    }
    // A list without room for the terminator is left as it is.
    if (r >= list.GetCount())
        return -1;
    CPTRRECORD& terminator = *list.At(r);
    // The largest start keeps the terminator last through the sort, which begins at index 0 and so
    // merges appended records with those already there.
    terminator.start = terminator.playedStart = INT_MAX;
    list.SortByStart(0);
    return r;
}

// Times count from the frame's own start (base 0). The result of FrameToEvents is dropped, so a
// full list is not reported to the caller.
void TGRAF::EntriesToEvents(CptrList& list, bool append, const KeySpec* keySpec)
{
    FrameToEvents(list, append ? EventsTerminatorIndex(list) : 0, false, 0, keySpec);
}

void TGRAF::EntriesToPerformedEvents(CptrList& list, bool append, int32_t timeBase, const KeySpec* keySpec)
{
    FrameToEvents(list, append ? EventsTerminatorIndex(list) : 0, true, timeBase, keySpec);
}

void TENTRY::GetStepRange(int16_t* highest, int16_t* lowest, const PitchContext& context) const
{
    // The start values lie the wrong way round, so an entry without notes yields highest -2047 and
    // lowest 2047; highest < lowest tells the caller there was nothing to measure.
    int16_t high = -2047;
    int16_t low = 2047;
    for (int16_t n = 0; n < noteCount && n < kMaxEntryNotes; ++n) {
        int16_t alteration = 0;
        const int16_t step = ConvertNoteWithPitchContext(notes[n], context, &alteration);
        high = step > high ? step : high;
        low = step < low ? step : low;
    }
    if (highest)
        *highest = high;
    if (lowest)
        *lowest = low;
}
