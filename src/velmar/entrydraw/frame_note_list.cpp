// The note list and rebeaming of a frame's options: a frame whose options
// keep only some notes (a mirror of other music, or a staff style that
// shows part of a chord) is rebuilt each time it is prepared for layout.
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"

namespace {

constexpr uint16_t kBeamBreakOptions = kFrameOptionRebeam | kFrameOptionBeamBreaks;
// Layout bits a hidden rest gives up: shown, and two automatic-layout bits.
constexpr uint16_t kHiddenRestDropsLayoutBits = 0x0001 | 0x0008 | 0x0010;

// The stored breaks of the frame in (staff, measure), in incidence order.
class BeamBreaks {
public:
    // Frame id 0: no breaks are read.
    BeamBreaks(uint16_t staff, uint16_t measure, uint16_t frameId) : frame(int16_t(frameId))
    {
        if (frameId != 0)
            LoadAllDetailRecords(kFrameBeamBreakTag, staff, measure, records);
        Advance();
    }
    // True with the position of the pending break.
    bool Pending(int32_t* position) const
    {
        if (next >= records.GetCount())
            return false;
        std::memcpy(position, &records.GetItems()[next].words[1], sizeof(int32_t));
        return true;
    }
    void Take()
    {
        ++next;
        Advance();
    }

private:
    // On to the first record from `next` on that belongs to the frame.
    void Advance()
    {
        while (next < records.GetCount() && records.GetItems()[next].words[0] != frame)
            ++next;
    }

    int16_t frame;
    STVLIST<DETAILBLOCK> records;
    int32_t next = 0;
};

// Whether the note list holds the entry's note.
bool NoteListed(const STVLIST<DETAILBLOCK>& list, int32_t entryNumber, int16_t noteId)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const DETAILBLOCK& item = list.GetItems()[i];
        int32_t number = 0;
        std::memcpy(&number, &item.words[0], sizeof(number));
        if (number == entryNumber && item.words[2] == noteId)
            return true;
    }
    return false;
}

}  // namespace

void LTGRAF::ApplyFrameNoteList(uint16_t staff, uint16_t measure, uint16_t frameId, const FrameOptionsRecord& options,
                                const TIMESIG& timeSig)
{
    const uint16_t flags = options.optionFlags;
    const bool breaksListed = (flags & kBeamBreakOptions) == kBeamBreakOptions;
    BeamBreaks breaks(staff, measure, breaksListed ? frameId : 0);
    STVLIST<DETAILBLOCK> noteList;
    if (options.noteListId != 0)
        LoadAllDetailRecords(kFrameNoteListTag, frameId, uint16_t(options.noteListId), noteList);
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (options.noteListId != 0 && (entry.flags & kEntryIsNote)) {
            for (int16_t n = int16_t(entry.noteCount - 1); n >= 0; --n) {
                if (!NoteListed(noteList, entry.entryNumber, GetNoteId(entry.notes[n])))
                    entry.DeleteNote(n, true, false);
            }
            if (entry.noteCount == 0) {
                const bool hidden = (flags & kFrameOptionLostHidden) ||
                                    ((flags & kFrameOptionLostVoice2Hidden) && (entry.flags & kEntryInVoice2));
                entry.MakeRest();
                if (hidden) {
                    entry.layoutFlags = uint16_t(entry.layoutFlags & ~kHiddenRestDropsLayoutBits);
                } else if (flags & kFrameOptionLostNotesPitch) {
                    // One slot on the chosen pitch, with the id a rest's slot has.
                    int16_t alteration = 0;
                    const int16_t displacement = MidiKeyToDisplacement(options.restMidiKey, &alteration);
                    entry.SetNoteCount(1);
                    entry.notes[0] = {0, kNoteInUse | (uint32_t(kRestNoteId) << 16)};
                    SetPitchWordFromMidiKey(&entry.notes[0], displacement, alteration, false, nullptr);
                    entry.flags &= ~kEntryRestAtLayerPosition;
                } else {
                    entry.flags |= kEntryRestAtLayerPosition;
                }
            }
        }
        if (breaksListed && !(entry.flags & kEntryGraceNote)) {
            entry.flags &= ~kEntryBeamBreak;
            entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2BeamBreakLocked);
            int32_t position = 0;
            if (breaks.Pending(&position) && entry.elapsed >= position) {
                entry.flags |= kEntryBeamBreak;
                breaks.Take();
            }
        }
    }
    if ((flags & kBeamBreakOptions) == kFrameOptionRebeam)
        RebeamToTimeSig(timeSig, 0, 0x7FFFFFFF, false, false);
}
