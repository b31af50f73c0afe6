/*
 * Turns a frame's entries into note-on and note-off packets and queues them, with an optional
 * second set for the selected staff. Each note's key, velocity and times come from its entry, the
 * playback deltas and the performance data, and only what falls inside the frame's window is
 * queued. When the queue refuses a packet, the place is recorded in PlayBuildResumeState and the
 * build returns false; a further call with the same frame and state continues from that packet.
 * Notes must be handled in order, because a tied note takes back the note-off queued by the one
 * before it.
 */
#include "velmar/playback/note_packets.h"

#include <cmath>

#include "stvmidi/midi_packet.h"
#include "velmar/playback/play_list.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/note_keys.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/entry/performance_data.h"
#include "velmar/playback/play_queue.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"

namespace {

// A note slot that does not play.
constexpr uint32_t kNotePacketsMutedNote = 0x00400000;
// The note flags of a selected-staff copy, and its note-on velocity words.
constexpr uint16_t kNotePacketsCopyFlags = kPlayPacketNote | kPlayPacketSelectedStaffCopy;
constexpr int16_t kNotePacketsGraceCopyVelocity = 1;
constexpr int16_t kNotePacketsCopyVelocity = 64;
constexpr uint16_t kNotePacketsSilentEntry = kEntryFlags2Silent;
constexpr int16_t kNotePacketsMaxRoute = 127;
constexpr int32_t kNotePacketsCaptureSyncMode = 4;

// Names the selected-staff copy at which a build stopped, as kept in copyPending.
enum : int16_t {
    kNotePacketsNoCopy = 0,
    kNotePacketsNoteOnCopy = 1,
    kNotePacketsNoteOffCopy = 2,
};

// Fills in what a note's packets have in common; the caller adds count and data, and replaces the
// flags for a copy.
PLAYPACKET NotePacketsMake(const NotePacketFrame& frame, int16_t route, int32_t time, uint8_t kind)
{
    PLAYPACKET packet;
    packet.time = time;
    packet.staffIndex = frame.staffIndex;
    packet.staff = frame.staff;
    packet.layer = frame.layer;
    packet.route = route;
    packet.kind = kind;
    packet.flags = kPlayPacketNote;
    return packet;
}

// The note-off that a tie's previous note left pending, taken back; true
// when one was found.
bool NotePacketsWithdrawTiedNoteOff(const NotePacketFrame& frame, int16_t route, int32_t time, int16_t key)
{
    // The split at output kind 0 mirrors the flag that QueueBuiltPlayPacket passes on, so the two
    // have to change together.
    if (frame.outputKind == 0)
        return RemoveMatchingPlayPacket(time, MIDI_KEYOFF, 0, uint8_t(route), 0, key, 0, 0, 0) >= 0;
    PLAYPACKET pattern;
    pattern.time = time;
    pattern.kind = MIDI_KEYOFF;
    pattern.route = route;
    pattern.data[0] = key;
    pattern.flags = kPlayPacketNote;
    return RemoveFromPlayList(pattern);
}

void NotePacketsRecordPlace(PlayBuildResumeState& resume, int32_t entry, int16_t note, int16_t noteOnPending,
                            int32_t start, int16_t copyPending)
{
    resume.resuming = 1;
    resume.entryIndex = int16_t(entry);
    resume.noteIndex = note;
    resume.noteOnPending = noteOnPending;
    resume.noteStart = start;
    resume.copyPending = copyPending;
}

}  // namespace

bool PlayRunWindow::Contains(int32_t offset) const
{
    // The window includes its start and excludes its end. From measure 3 offset 1024 to measure 5
    // offset 512, measure 3 admits 1024, measure 4 any offset, and measure 5 nothing from 512 on.
    // With a start offset of 0 startMeasure is not consulted, and with an open end neither is
    // endMeasure.
    const int16_t fromMeasure = startOffset == 0 ? 0 : startMeasure;
    const int16_t toMeasure = endOffset == kPlayWindowOpenEnd ? 0x7FFF : endMeasure;
    if (currentMeasure < fromMeasure || (currentMeasure == fromMeasure && offset < startOffset))
        return false;
    if (currentMeasure > toMeasure || (currentMeasure == toMeasure && offset >= endOffset))
        return false;
    return true;
}

bool QueueBuiltPlayPacket(const PLAYPACKET& packet, int32_t outputKind)
{
    return QueuePlayPacket(&packet, outputKind != 0);
}

int32_t ScalePlayValue(int32_t value, int32_t numerator, int32_t denominator)
{
    // Equal terms need no rounding, and a zero denominator means no scaling. Otherwise halves
    // round away from zero: 1025 scaled by 1/2 gives 513.
    if (numerator == denominator || denominator == 0)
        return value;
    return int32_t(std::lround(double(value) * double(numerator) / double(denominator)));
}

// Queues up to four packets a note in a fixed order: note-on, its copy, note-off, its copy. The
// resume state names the first packet still owed, so it depends on this order.
bool BuildNotePlayPackets(const NotePacketFrame& frame, PlayBuildResumeState& resume)
{
    int16_t route = frame.route;
    // A negative route plays nothing, except in the capture sync mode for a frame without a staff,
    // where it goes into the packets as it is.
    if (route < 0 && !(GetPlacementState().syncMode == kNotePacketsCaptureSyncMode &&
                       frame.staff == kPlayPacketNoStaff))
        return true;
    if (route > kNotePacketsMaxRoute)
        route = kNotePacketsMaxRoute;
    if (frame.entries == nullptr)
        return true;

    const bool percussion = IsPercussionStaffMode();
    const int32_t firstEntry = resume.resuming ? resume.entryIndex : 0;
    for (int32_t i = firstEntry < 0 ? 0 : firstEntry; i < frame.entryCount; ++i) {
        const TENTRY& entry = frame.entries[i];
        // An entry that is not valid ends the walk, while a silent one or one that is not a note
        // is merely skipped.
        if ((entry.flags & kEntryValid) == 0)
            break;
        // The deltas lie in rows of kPlayDeltasPerEntry, one row an entry, indexed by note. The
        // first delta of a row also supplies the percussion map for the whole entry.
        const PLAYDELTA* entryDeltas = frame.deltas ? frame.deltas + size_t(i) * kPlayDeltasPerEntry : nullptr;
        const int32_t percussionMap = percussion && entryDeltas ? entryDeltas[0].percussionMap : -1;
        if ((entry.flags & kEntryIsNote) == 0 || (entry.flags2 & kNotePacketsSilentEntry) != 0)
            continue;
        const int32_t entryStart = ScalePlayValue(entry.elapsed, frame.scaleNumerator, frame.scaleDenominator);
        const int32_t entryLength =
            ScalePlayValue(entry.actualDuration, frame.scaleNumerator, frame.scaleDenominator);
        const PitchContext context(frame.key, entry);
        const bool resumingEntry = resume.resuming && i == resume.entryIndex;
        const int16_t noteCount = entry.noteCount < kMaxEntryNotes ? entry.noteCount : kMaxEntryNotes;
        // A resumed entry starts at the note where the build stopped; starting at 0 would queue
        // its earlier notes twice.
        for (int16_t n = resumingEntry && resume.noteIndex > 0 ? resume.noteIndex : 0; n < noteCount; ++n) {
            const bool resumingNote = resume.resuming && resumingEntry && n == resume.noteIndex;
            const ENOTE& note = entry.notes[n];
            if (note.noteWord & kNotePacketsMutedNote)
                continue;
            const int16_t key = NoteToMidiKey(frame.key, note, context, percussionMap, entry.entryNumber);
            PLAYDELTA delta;
            if (entryDeltas)
                delta = entryDeltas[n];

            PerformanceData performance;
            bool hasPerformance = false;
            if (frame.performanceFlags != 0 && (entry.flags & kEntryHasPerformanceData) != 0)
                hasPerformance = FindNotePerformanceData(&performance, entry.entryNumber, GetNoteId(note)) >= 0;
            const int32_t performanceStart =
                hasPerformance && (frame.performanceFlags & kPerformanceTiming) ? performance.startOffset : 0;
            const int16_t velocity = int16_t(
                delta.velocityOffset +
                (hasPerformance && (frame.performanceFlags & kPerformanceVelocity) ? performance.velocityOffset
                                                                                    : 0));
            // The performance data's key offset replaces the delta's instead of adding to it, and
            // any non-zero performanceFlags lets it in, unlike timing and velocity, which have
            // their own flags.
            const int16_t keyOffset = hasPerformance && performance.keyOffset != 0 ? performance.keyOffset
                                                                                     : delta.keyOffset;

            bool sendNoteOn = true;
            bool sendNoteOnCopy = frame.selectedStaffCopies;
            bool sendNoteOff = true;
            // For example, measure start 4096, entry start 1024, delta 10 and performance -6 give
            // 5124.
            int32_t start = frame.measureStart + entryStart + delta.startOffset + performanceStart;
            // Tested before the tie, since the stopped call has already dealt with the tied
            // note-off. A refused note-on leaves all four packets to send, a refused note-on copy
            // the last three, a refused note-off the last two, and a refused note-off copy only
            // itself.
            if (resumingNote) {
                sendNoteOn = resume.noteOnPending == 1 && resume.copyPending == kNotePacketsNoCopy;
                sendNoteOnCopy = frame.selectedStaffCopies &&
                                 (resume.noteOnPending == 1 || resume.copyPending == kNotePacketsNoteOnCopy);
                sendNoteOff = resume.copyPending != kNotePacketsNoteOffCopy;
                if (resume.noteOnPending == 0 && resume.copyPending != kNotePacketsNoteOnCopy)
                    start = resume.noteStart;
            } else if (note.noteWord & kNoteTieEnd) {
                // The previous note's note-off was queued at its plain entry end, so the search
                // uses this entry's plain start, without delta or performance offsets: an entry at
                // 0 lasting 1024 meets one starting at 1024.
                const int32_t pendingTime = frame.measureStart + entryStart - frame.window.startOffset;
                // When a note-off is found the key simply goes on sounding. When none is, as after
                // a muted note, this note gets a note-on of its own.
                if (NotePacketsWithdrawTiedNoteOff(frame, route, pendingTime, key)) {
                    sendNoteOn = false;
                    sendNoteOnCopy = false;
                }
            }
            // The note-on is inside when its place in the measure is.
            const bool startInside = frame.window.Contains(start - frame.measureStart);

            if (sendNoteOn && startInside) {
                // Queued times leave out the window's start offset: a start of 5124 with offset
                // 512 is queued at 4612.
                PLAYPACKET on = NotePacketsMake(frame, route, start - frame.window.startOffset, MIDI_KEYON);
                on.count = 4;
                on.data[0] = key;
                on.data[1] = velocity;
                on.data[2] = keyOffset;
                on.data[3] = int16_t(kNoteVelocityPercentBase + delta.velocityPercent);
                if (!QueueBuiltPlayPacket(on, frame.outputKind)) {
                    NotePacketsRecordPlace(resume, i, n, 1, start, kNotePacketsNoCopy);
                    return false;
                }
            }
            if (sendNoteOnCopy && startInside) {
                // The copy drops the performance timing but keeps the delta's offset; whether it
                // is sent still depends on where the real note-on lies.
                PLAYPACKET copy = NotePacketsMake(frame, route,
                                                  start - performanceStart - frame.window.startOffset, MIDI_KEYON);
                copy.flags = kNotePacketsCopyFlags;
                copy.count = 4;
                copy.data[0] = key;
                copy.data[1] = (entry.flags & kEntryGraceNote) ? kNotePacketsGraceCopyVelocity
                                                               : kNotePacketsCopyVelocity;
                copy.data[2] = keyOffset;
                copy.data[3] = 0;
                if (!QueueBuiltPlayPacket(copy, frame.outputKind)) {
                    // The note-on itself went out: only its copy is left.
                    NotePacketsRecordPlace(resume, i, n, 0, start, kNotePacketsNoteOnCopy);
                    return false;
                }
            }

            int32_t end = 0;
            int32_t performanceEnd = 0;
            // A note tied onward ends exactly with its entry, with no offset, shortening or
            // minimum length, so that the next note can find this note-off by its time.
            if (note.noteWord & kNoteTieStart) {
                end = frame.measureStart + entryStart + entryLength;
            } else {
                if (hasPerformance && (frame.performanceFlags & kPerformanceTiming))
                    performanceEnd = performance.endOffset;
                const int32_t durationOffset = delta.durationOffset + performanceEnd;
                end = frame.measureStart + entryStart + entryLength + durationOffset;
                // Without a net offset the note ends one unit early: an entry at 1024 lasting 1024
                // is released at 2047, ahead of a note starting at 2048.
                if (frame.outputKind != kNoteOutputFullLength && durationOffset == 0)
                    end -= 1;
                // Offsets can move the end close to the start or even before it; the note-off is
                // then placed the shortest length after the start.
                if (end < start + kShortestNoteLength)
                    end = start + kShortestNoteLength;
            }
            // Both ends are tested separately: a note that began before the window still sends its
            // note-off, and one that ends beyond it sends only its note-on.
            const bool endInside = frame.window.Contains(end - frame.measureStart);
            if (sendNoteOff && endInside) {
                PLAYPACKET off = NotePacketsMake(frame, route, end - frame.window.startOffset, MIDI_KEYOFF);
                off.count = 1;
                off.data[0] = key;
                if (!QueueBuiltPlayPacket(off, frame.outputKind)) {
                    NotePacketsRecordPlace(resume, i, n, 0, start, kNotePacketsNoCopy);
                    return false;
                }
            }
            // Needs no send flag, because as the note's last packet it is still owed wherever a
            // build stopped.
            if (frame.selectedStaffCopies && endInside) {
                PLAYPACKET copy = NotePacketsMake(frame, route,
                                                  end - performanceEnd - frame.window.startOffset, MIDI_KEYOFF);
                copy.flags = kNotePacketsCopyFlags;
                copy.count = 1;
                copy.data[0] = key;
                if (!QueueBuiltPlayPacket(copy, frame.outputKind)) {
                    NotePacketsRecordPlace(resume, i, n, 0, start, kNotePacketsNoteOffCopy);
                    return false;
                }
            }
            // From here on the following notes take the normal path, with nothing counted as
            // already sent.
            resume.resuming = 0;
            resume.copyPending = kNotePacketsNoCopy;
        }
        resume.resuming = 0;
    }
    // A flag left set would make the next build start at the old entryIndex and pass over the
    // entries before it.
    resume.resuming = 0;
    return true;
}
