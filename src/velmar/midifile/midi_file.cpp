#include "velmar/midifile/midi_file.h"

#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/util/engine_errors.h"

#include "velmar/docfile/byte_order.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/midifile/drum_staff_import.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr uint8_t kReaderMetaEndOfTrack = 0x2F;
constexpr uint8_t kReaderMetaTrackName = 0x03;
constexpr uint8_t kReaderTrackNameMeta[] = {kReaderMetaTrackName, 0};
// What the measure-by-measure readers stop at.
constexpr uint8_t kReaderAdvanceMetaTypes[] = {0x01, 0x2F, 0x51, 0x54, 0x58, 0x59, 0x7F, 0x05, 0x06, 0x03, 0};
constexpr int32_t kReaderMaxVarLenBytes = 4;
constexpr UINT kReaderWarningBoxType = 48;

bool InMidiMetaList(const uint8_t* list, uint8_t type)
{
    for (; list && *list; ++list)
        if (*list == type)
            return true;
    return false;
}

// Copies text into a bounded buffer, always terminated.
void CopyMidiText(char* out, int32_t size, const char* text, int32_t length)
{
    const int32_t n = std::min(length, size - 1);
    std::memcpy(out, text, size_t(std::max(n, 0)));
    out[std::max(n, 0)] = 0;
}

}  // namespace

// ---- MidiImportTrack -----------------------------------------------------------------------

void MidiImportTrack::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    std::memset(sourceTracks, kImportEmptySource, sizeof sourceTracks);
    std::memset(channelFilters, kImportAllChannels, sizeof channelFilters);
    mode = kImportOneStaff;
    staffCount = 1;
    for (int16_t& channel : firstChannels)
        channel = -1;
}

void MidiImportTrack::Assign(const MidiImportTrack& other)
{
    std::memcpy(sourceTracks, other.sourceTracks, sizeof sourceTracks);
    std::memcpy(channelFilters, other.channelFilters, sizeof channelFilters);
    std::memcpy(static_cast<void*>(soundingNotes), other.soundingNotes, sizeof soundingNotes);
    std::memcpy(static_cast<void*>(earlyNotes), other.earlyNotes, sizeof earlyNotes);
    mode = other.mode;
    staffCount = other.staffCount;
    std::memcpy(ranges, other.ranges, sizeof ranges);
    std::memcpy(static_cast<void*>(staves), other.staves, sizeof staves);
}

void MidiImportTrack::AssignAll(const MidiImportTrack& other)
{
    Assign(other);
    std::memcpy(percussion, other.percussion, sizeof percussion);
    std::memcpy(percussionMaps, other.percussionMaps, sizeof percussionMaps);
    std::memcpy(firstChannels, other.firstChannels, sizeof firstChannels);
}

void MidiImportTrack::ResetRunTime()
{
    std::memset(percussion, 0, sizeof percussion);
    std::memset(percussionMaps, 0, sizeof percussionMaps);
    for (int16_t& channel : firstChannels)
        channel = -1;
}

void MidiImportTrack::AssignStored(const MidiImportTrack& other)
{
    std::memcpy(static_cast<void*>(this), &other, size_t(kMidiImportTrackStoredSize));
    ResetRunTime();
}

void MidiImportTrack::SwapBytes()
{
    // Packed fields are swapped through a copy: their address may be odd.
    const auto swapped = [](int16_t value) {
        SwapBytes16(&value);
        return value;
    };
    mode = swapped(mode);
    staffCount = swapped(staffCount);
    // The hands mode keeps two keys and a span as words at the start of the
    // parameters; the other modes hold single bytes there.
    for (int i = 0; i < 3; ++i)
        std::swap(ranges[2 * i], ranges[2 * i + 1]);
    for (MidiImportStaff& staff : staves) {
        staff.staffId = swapped(staff.staffId);
        staff.transposition = swapped(staff.transposition);
        staff.transpositionClef = swapped(staff.transpositionClef);
        staff.clef = swapped(staff.clef);
        staff.verticalPosition = swapped(staff.verticalPosition);
    }
}

// ---- MidiFile: construction and cursors ---------------------------------------------------

MidiFile::MidiFile() = default;

MidiFile::MidiFile(const VELMARFILE& spec) { CopyFrom(spec); }

MidiFile::MidiFile(const char* path) : VELMARFILE(path) {}

MidiFile::~MidiFile()
{
    for (int32_t i = 0; i < kMidiMaxImportTracks; ++i)
        ClearImportTrack(i);
    Close();
}

int32_t MidiFile::GetTrackPosition(int32_t track) const
{
    return track >= 0 && track < kMidiMaxTracks ? cursors[track].position : 0;
}

int32_t MidiFile::GetTrackTime(int32_t track) const
{
    return track >= 0 && track < kMidiMaxTracks ? cursors[track].time : 0;
}

uint8_t MidiFile::GetTrackRunningStatus(int32_t track) const
{
    return track >= 0 && track < kMidiMaxTracks ? cursors[track].runningStatus : 0;
}

MidiTrackCursor* MidiFile::GetTrackCursor(int32_t track)
{
    return track >= 0 && track < kMidiMaxTracks ? &cursors[track] : nullptr;
}

MidiImportTrack* MidiFile::GetImportTrack(int32_t index) const
{
    return index >= 0 && index < kMidiMaxImportTracks ? importTracks[index] : nullptr;
}

MidiImportTrack* MidiFile::GetOrCreateImportTrack(int32_t index)
{
    if (index < 0 || index >= kMidiMaxImportTracks)
        return nullptr;
    if (!importTracks[index])
        importTracks[index] = new (std::nothrow) MidiImportTrack();
    return importTracks[index];
}

void MidiFile::ClearImportTrack(int32_t index)
{
    if (index < 0 || index >= kMidiMaxImportTracks)
        return;
    delete importTracks[index];
    importTracks[index] = nullptr;
}

void MidiFile::ResetImportTrack(int32_t index)
{
    if (MidiImportTrack* track = GetImportTrack(index))
        track->Reset();
}

void MidiFile::ResetImportTracks()
{
    for (int32_t i = 0; i < kMidiMaxImportTracks; ++i)
        ResetImportTrack(i);
}

int32_t MidiFile::CountImportTracks() const
{
    int32_t n = 0;
    while (n < kMidiMaxImportTracks && importTracks[n])
        ++n;
    return n;
}

// ---- Low-level reading ---------------------------------------------------------------------

int32_t MidiFile::Seek(int32_t offset, int32_t whence)
{
    int32_t target = offset;
    if (whence == 1) {
        const int32_t here = VELMARFILE::Tell();
        if (here < 0 || (offset > 0 && here > INT32_MAX - offset))
            return -1;
        target = here + offset;
    } else if (whence != 0) {
        return -1;
    }
    if (target < 0 || VELMARFILE::Seek(target) != 0)
        return -1;
    return target;
}

uint32_t MidiFile::ReadBigEndian(int32_t n)
{
    n = std::clamp(n, 0, 4);
    uint8_t bytes[4] = {};
    if (n == 0 || Read(bytes, n) != 0)
        return 0;
    uint32_t value = 0;
    for (int32_t i = 0; i < n; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool MidiFile::ReadVarLen(uint32_t* value)
{
    uint32_t result = 0;
    for (int32_t i = 0; i < kReaderMaxVarLenBytes; ++i) {
        uint8_t byte = 0;
        if (ReadByte(&byte) != 0)
            return false;
        result = (result << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            *value = result;
            return true;
        }
    }
    // A fifth byte would overflow what a quantity can hold: the file is damaged.
    return false;
}

bool MidiFile::ReadDataBytes(uint8_t* out, int32_t count)
{
    if (readEnd >= 0) {
        const int32_t here = VELMARFILE::Tell();
        if (here < 0 || here > readEnd - count)
            return false;
    }
    return Read(out, count) == 0;
}

bool MidiFile::SkipBytes(uint32_t count)
{
    const int32_t here = VELMARFILE::Tell();
    int32_t size = readSize;
    if (here < 0 || (size < 0 && GetSize(&size) != 0))
        return false;
    const int32_t limit = readEnd >= 0 ? std::min(readEnd, size) : size;
    if (count > uint32_t(std::max(limit - here, 0)))
        return false;
    return VELMARFILE::Seek(here + int32_t(count)) == 0;
}

// ---- The header ----------------------------------------------------------------------------

namespace {

int32_t g_cutShortImports = 0;

// The user told where a file is cut short: a refusal when no note came
// before the cut, else a warning that what was read is what the user has.
void ShowMidiFileCut(const char* path, int32_t track, int32_t tracks, int64_t held, int64_t needed, bool refusal)
{
    if (needed > 0)
        StvMessageBox(nullptr, kReaderWarningBoxType, refusal ? kMidiCutInTrackRefusedMessage : kMidiCutInTrackWarning,
                      path, track + 1, tracks, static_cast<long long>(held), static_cast<long long>(needed));
    else
        StvMessageBox(nullptr, kReaderWarningBoxType,
                      refusal ? kMidiCutBeforeTrackRefusedMessage : kMidiCutBeforeTrackWarning, path, track + 1,
                      tracks);
}

}  // namespace

bool MidiFile::WeighForImport()
{
    refused = false;
    cut = Cut{};
    MidiFileBounds bounds;
    if (const int32_t refusal = CheckMidiFileBounds(*this, &bounds); refusal != 0) {
        ReportVelmarError(refusal, *this);
        refused = true;
        return false;
    }
    if (bounds.cutTrack < 0)
        return true;
    cut = Cut{bounds.cutTrack, bounds.tracks, bounds.cutBytesHeld, bounds.cutBytesNeeded};
    if (bounds.notes > 0)
        return true;
    // Nothing of the music came before the cut: an empty score would pass
    // for the file's.
    ShowMidiFileCut(GetPath(), cut.track, cut.tracks, cut.bytesHeld, cut.bytesNeeded, true);
    cut = Cut{};
    refused = true;
    return false;
}

int32_t CountCutShortImports()
{
    return g_cutShortImports;
}

void MidiFile::ReportCutShort()
{
    if (cut.track < 0)
        return;
    ++g_cutShortImports;
    ShowMidiFileCut(GetPath(), cut.track, cut.tracks, cut.bytesHeld, cut.bytesNeeded, false);
    // Told once.
    cut = Cut{};
}

int32_t ReportMidiFileCut(const char* path)
{
    VELMARFILE file(path);
    if (file.Open(kFileOpenRead) != 0)
        return 0;
    MidiFileBounds bounds;
    const int32_t weighed = CheckMidiFileBounds(file, &bounds);
    file.Close();
    // The limits are the import's; a file past them is no cut.
    if (weighed != 0 || bounds.cutTrack < 0)
        return 0;
    const bool refusal = bounds.notes == 0;
    ShowMidiFileCut(path, bounds.cutTrack, bounds.tracks, bounds.cutBytesHeld, bounds.cutBytesNeeded, refusal);
    return refusal ? -1 : 1;
}

bool MidiFile::ReadHeader()
{
    int32_t format = 0;
    int32_t count = 0;
    int32_t readDivision = 0;
    bool good = false;
    readEnd = -1;
    readSize = -1;
    // The tracks' places are read afresh: no scan from an earlier read holds.
    for (MoreEventsScan& scan : moreEventsScans)
        scan = MoreEventsScan{};

    char id[4] = {};
    if (Seek(0, 0) == 0 && Read(id, 4) == 0 && std::memcmp(id, "MThd", 4) == 0) {
        ReadBigEndian(4);  // the length: the track search skips the chunk by it
        uint8_t formatBytes[2] = {};
        if (Read(formatBytes, 2) == 0) {
            format = (formatBytes[0] << 8) | formatBytes[1];
            uint8_t rest[4] = {};
            if ((format == 0 || format == 1) && Read(rest, 4) == 0) {
                count = std::min((rest[0] << 8) | rest[1], int32_t(kMidiMaxTracks));
                readDivision = int16_t((rest[2] << 8) | rest[3]);
                // A division of 0 would divide every tick conversion by zero.
                good = readDivision > 0;
            }
        }
    }
    if (!good) {
        StvMessageBox(nullptr, kReaderWarningBoxType, kBadMidiHeaderMessage, format);
        refused = true;
        return false;
    }

    trackCount = int16_t(count);
    division = int16_t(readDivision);
    for (MidiTrackCursor& cursor : cursors)
        cursor = MidiTrackCursor{};
    int32_t size = 0;
    const bool sized = GetSize(&size) == 0;
    if (sized)
        readSize = size;
    int32_t next = 0;  // the start of the next chunk
    for (int32_t t = 0; t < count; ++t) {
        bool found = false;
        while (sized && next <= size - 8 && Seek(next, 0) == next) {
            char chunk[4] = {};
            if (Read(chunk, 4) != 0)
                break;
            const uint32_t length = ReadBigEndian(4);
            const int32_t data = next + 8;
            const int64_t end = int64_t(data) + length;
            next = end > size ? size : int32_t(end);
            if (std::memcmp(chunk, "MTrk", 4) == 0) {
                cursors[t].position = data;
                cursors[t].time = 0;
                cursors[t].chunkEnd = next;
                found = true;
                break;
            }
        }
        if (!found) {
            for (int32_t u = t; u < count; ++u) {
                cursors[u].position = -1;
                cursors[u].time = -1;
            }
            break;
        }
    }
    return true;
}

// ---- Events --------------------------------------------------------------------------------

bool MidiFile::SeekToTrack(int32_t track)
{
    MidiTrackCursor* cursor = GetTrackCursor(track);
    if (!cursor || cursor->time < 0 || cursor->position < 0)
        return false;
    readEnd = cursor->chunkEnd;
    return Seek(cursor->position, 0) == cursor->position;
}

bool MidiFile::ReadEvent(int32_t* time, uint8_t* event, uint8_t* runningStatus, bool stopAtNotes,
                         bool stopAtOtherChannel, bool stopAtSysEx, const uint8_t* metaTypes, bool* endOfTrack,
                         int32_t timeLimit)
{
    event[0] = 0;
    firstEventRead = false;
    bool first = true;
    enum class Step : uint8_t { kNext, kStop, kFail };
    // One pass of the loop: the data of the event read before (its status
    // in event[0]), then the next delta and status. Every read goes through
    // `bytes`; a read it refuses fails the pass.
    const auto pass = [&](auto& bytes) {
        if (timeLimit != 0 && *time >= timeLimit)
            return Step::kStop;
        const uint8_t status = event[0];
        if (status & 0x80) {
            const uint8_t kind = status < 0xF0 ? uint8_t(status & 0xF0) : status;
            switch (kind) {
            case 0x80:
            case 0x90:
                if (!bytes.Data(event + 1, 2))
                    return Step::kFail;
                *runningStatus = status;
                if (stopAtNotes)
                    return Step::kStop;
                break;
            case 0xA0:
            case 0xB0:
            case 0xE0:
                if (!bytes.Data(event + 1, 2))
                    return Step::kFail;
                *runningStatus = status;
                if (stopAtOtherChannel)
                    return Step::kStop;
                break;
            case 0xC0:
            case 0xD0:
                if (!bytes.Data(event + 1, 1))
                    return Step::kFail;
                *runningStatus = status;
                if (stopAtOtherChannel)
                    return Step::kStop;
                break;
            case 0xF0:
            case 0xF7: {
                uint32_t length = 0;
                if (!bytes.VarLen(&length) || !bytes.Skip(length))
                    return Step::kFail;
                if (stopAtSysEx)
                    return Step::kStop;
                break;
            }
            case 0xFF: {
                uint32_t length = 0;
                if (!bytes.Data(event + 1, 1) || !bytes.VarLen(&length))
                    return Step::kFail;
                const uint32_t kept = std::min(length, uint32_t(kMidiMetaDataKept));
                event[2] = uint8_t(kept);
                if (!bytes.Data(event + 3, int32_t(kept)) || !bytes.Skip(length - kept))
                    return Step::kFail;
                if (event[1] == kReaderMetaEndOfTrack) {
                    *endOfTrack = true;
                    return Step::kStop;
                }
                if (InMidiMetaList(metaTypes, event[1]))
                    return Step::kStop;
                break;
            }
            default:
                break;  // 0xF1 to 0xFE carry nothing
            }
        }

        // The chunk's end is the track's end, whether or not FF 2F 00 came.
        if (readEnd >= 0 && bytes.Here() >= readEnd) {
            event[0] = 0xFF;
            event[1] = kReaderMetaEndOfTrack;
            event[2] = 0;
            *endOfTrack = true;
            return Step::kStop;
        }
        uint32_t delta = 0;
        if (!bytes.VarLen(&delta) || *time > INT32_MAX - int32_t(delta))
            return Step::kFail;
        if (readEnd >= 0 && bytes.Here() > readEnd) {
            // A delta whose bytes run on past the chunk's end is damage: its
            // time is made of the next chunk's bytes, so the track ends where
            // its last whole event left it.
            event[0] = 0xFF;
            event[1] = kReaderMetaEndOfTrack;
            event[2] = 0;
            *endOfTrack = true;
            return Step::kStop;
        }
        *time += int32_t(delta);
        if (readEnd >= 0 && bytes.Here() >= readEnd) {
            // A delta with no event after it still ends the track at the chunk's end.
            event[0] = 0xFF;
            event[1] = kReaderMetaEndOfTrack;
            event[2] = 0;
            *endOfTrack = true;
            return Step::kStop;
        }
        if (!bytes.Byte(&event[0]))
            return Step::kFail;
        if ((event[0] & 0x80) == 0) {
            // Running status; without one the byte is read again as a delta.
            event[0] = *runningStatus;
            if (!bytes.Unread())
                return Step::kFail;
        }
        // An event of 0xF1 to 0xFE, or a data byte without a running status,
        // carries nothing: no read stops at it or hands it on, so it is not
        // the next event any read is noted to find. A damaged track (a chunk
        // running on over the bytes after it) may hold one early, its next
        // event far off, and was read again from its place every measure.
        const uint8_t read = event[0];
        if (first && read >= 0x80 && (read <= 0xF0 || read == 0xF7 || read == 0xFF)) {
            firstEventTime = *time;
            firstEventRead = true;
            first = false;
        }
        return Step::kNext;
    };

    // The bytes the file holds read ahead, read in place: a pass that would
    // need more than they hold, or meet a failure, is left to the file's own
    // reads below, from where it began, so that what those leave (the
    // position, a failure's status) is theirs. Everything a pass writes
    // before it gives up it writes again the same from the same bytes, but
    // for the time, which it adds to and is put back.
    struct HeldEventBytes {
        const uint8_t* bytes;
        int32_t count;
        int32_t position;
        int32_t end;
        int32_t size;
        int32_t at = 0;
        [[gnu::always_inline]] int32_t Here() const { return position + at; }
        [[gnu::always_inline]] bool Byte(uint8_t* out)
        {
            if (at >= count)
                return false;
            *out = bytes[at++];
            return true;
        }
        [[gnu::always_inline]] bool VarLen(uint32_t* value)
        {
            uint32_t result = 0;
            for (int32_t i = 0; i < kReaderMaxVarLenBytes; ++i) {
                uint8_t byte = 0;
                if (!Byte(&byte))
                    return false;
                result = (result << 7) | (byte & 0x7F);
                if ((byte & 0x80) == 0) {
                    *value = result;
                    return true;
                }
            }
            return false;
        }
        [[gnu::always_inline]] bool Data(uint8_t* out, int32_t n)
        {
            if ((end >= 0 && Here() > end - n) || n > count - at)
                return false;
            std::memcpy(out, bytes + at, size_t(n));
            at += n;
            return true;
        }
        [[gnu::always_inline]] bool Skip(uint32_t n)
        {
            if (size < 0)
                return false;
            const int32_t limit = end >= 0 ? std::min(end, size) : size;
            if (n > uint32_t(std::max(limit - Here(), 0)) || n > uint32_t(count - at))
                return false;
            at += int32_t(n);
            return true;
        }
        [[gnu::always_inline]] bool Unread()
        {
            --at;
            return true;
        }
    };
    int32_t heldCount = 0;
    if (const uint8_t* held = VELMARFILE::HeldBytes(&heldCount)) {
        const int32_t position = VELMARFILE::Tell();
        if (position >= 0) {
            HeldEventBytes bytes{held, heldCount, position, readEnd, readSize};
            for (;;) {
                const int32_t begun = bytes.at;
                const int32_t timeBefore = *time;
                const Step step = pass(bytes);
                if (step == Step::kNext)
                    continue;
                if (step == Step::kStop) {
                    TakeHeldBytes(bytes.at);
                    return true;
                }
                bytes.at = begun;
                *time = timeBefore;
                break;
            }
            TakeHeldBytes(bytes.at);
        }
    }

    struct FileBytes {
        MidiFile& file;
        int32_t Here() { return file.VELMARFILE::Tell(); }
        bool Byte(uint8_t* out) { return file.ReadByte(out) == 0; }
        bool VarLen(uint32_t* value) { return file.ReadVarLen(value); }
        bool Data(uint8_t* out, int32_t n) { return file.ReadDataBytes(out, n); }
        bool Skip(uint32_t n) { return file.SkipBytes(n); }
        bool Unread() { return file.Seek(-1, 1) >= 0; }
    };
    FileBytes bytes{*this};
    for (;;) {
        const Step step = pass(bytes);
        if (step == Step::kStop)
            return true;
        if (step == Step::kFail)
            return false;
    }
}

void MidiFile::NoteNextEvent(int32_t track, int32_t position, int32_t from)
{
    if (track < 0 || track >= kMidiMaxTracks || !firstEventRead)
        return;
    nextEvents[track] = NextEvent{position, from, firstEventTime};
}

bool MidiFile::NextEventKnownAtOrAfter(int32_t track, int32_t limit) const
{
    if (limit == 0 || track < 0 || track >= kMidiMaxTracks)
        return false;
    const MidiTrackCursor& cursor = cursors[track];
    const NextEvent& next = nextEvents[track];
    return cursor.time >= 0 && cursor.position >= 0 && next.position == cursor.position && next.from == cursor.time &&
           next.time >= limit;
}

int64_t MidiFile::QuietUntil() const
{
    // Track 0 is also the one the time signatures are read from.
    const int32_t tracks = std::max(std::min<int32_t>(trackCount, kMidiMaxTracks), 1);
    int64_t quiet = INT64_MAX;
    for (int32_t t = 0; t < tracks; ++t) {
        const MidiTrackCursor& cursor = cursors[t];
        if (cursor.time == -1)
            continue;
        const NextEvent& next = nextEvents[t];
        if (cursor.time < 0 || cursor.position < 0 || next.position != cursor.position || next.from != cursor.time)
            return -1;
        quiet = std::min<int64_t>(quiet, next.time);
    }
    return quiet;
}

// ---- Sweeping and advancing -----------------------------------------------------------------

bool MidiFile::SweepTrack(MidiTrackSweeper& sweeper, int32_t track)
{
    const MidiTrackCursor* cursor = GetTrackCursor(track);
    if (!cursor || cursor->time == -1)
        return true;
    const int32_t limit = sweeper.endTime == INT_MAX ? 0 : sweeper.endTime;
    // A sweep up to an end before the track's next event hands on nothing
    // (the key analysis sweeps every track at every barline).
    if (NextEventKnownAtOrAfter(track, limit))
        return true;
    if (!SeekToTrack(track))
        return false;
    int32_t time = cursor->time;
    uint8_t running = cursor->runningStatus;
    bool ended = false;
    uint8_t event[kMidiEventBufferBytes] = {};
    while (time < sweeper.endTime && !ended) {
        if (!ReadEvent(&time, event, &running, sweeper.stopAtNotes, sweeper.stopAtOtherChannel,
                       sweeper.stopAtSysEx, sweeper.metaTypes, &ended, limit))
            return false;
        if (!ended && time < sweeper.endTime && event[0] != 0)
            sweeper.OnEvent(event);
    }
    return true;
}

void MidiFile::AdvanceTracks(int32_t endTick)
{
    uint8_t event[kMidiEventBufferBytes] = {};
    for (int32_t t = 0; t < trackCount && t < kMidiMaxTracks; ++t) {
        MidiTrackCursor& cursor = cursors[t];
        if (cursor.time == -1 || cursor.time >= endTick || NextEventKnownAtOrAfter(t, endTick))
            continue;
        if (!SeekToTrack(t)) {
            cursor.time = -1;
            continue;
        }
        int32_t time = cursor.time;
        uint8_t running = cursor.runningStatus;
        for (;;) {
            bool ended = false;
            // Each read starts at the cursor: the event it finds first is
            // the one after the cursor's place.
            const int32_t from = cursor.position;
            const int32_t fromTime = cursor.time;
            if (!ReadEvent(&time, event, &running, true, true, false, kReaderAdvanceMetaTypes, &ended, endTick)) {
                cursor.time = -1;  // nothing more can be read of a damaged track
                break;
            }
            NoteNextEvent(t, from, fromTime);
            if (time >= endTick)
                break;
            cursor.position = VELMARFILE::Tell();
            cursor.runningStatus = running;
            cursor.time = ended ? -1 : time;
            if (ended)
                break;
        }
    }
}

// ---- Automatic set-up ----------------------------------------------------------------------

void DecideStaffLayout(MidiImportTrack* track, const uint8_t* octaves, bool pianoSplitAllowed)
{
    auto any = [octaves](int first, int last) {
        for (int k = first; k <= last; ++k)
            if (octaves[k])
                return true;
        return false;
    };
    auto count = [octaves](int first, int last) {
        int n = 0;
        for (int k = first; k <= last; ++k)
            n += octaves[k] ? 1 : 0;
        return n;
    };
    track->mode = kImportOneStaff;
    track->staffCount = 1;
    if (!any(0, 3)) {
        track->staves[0].clef = 0;
    } else if (!any(6, 10)) {
        track->staves[0].clef = 3;
    } else if (pianoSplitAllowed) {
        track->mode = kImportKeyRanges;
        track->staffCount = 2;
        std::strcpy(track->staves[1].name, track->staves[0].name);
        track->staves[0].clef = 0;
        track->staves[1].clef = 3;
        track->ranges[0] = 127;
        track->ranges[1] = kPianoSplitKey;
        track->ranges[2] = kPianoSplitKey - 1;
        track->ranges[3] = 0;
    } else {
        track->staves[0].clef = count(0, 4) > count(5, 10) ? 3 : 0;
    }
}

bool MidiFile::AutoSetupTracks(int32_t count, bool splitChannels, bool pianoSplitAllowed)
{
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    ResetImportTracks();
    int32_t n = 0;
    char unnamed[kMidiTrackNameChars] = {};
    LoadResString(kUnnamedTrackString, unnamed, sizeof unnamed);
    count = std::min(count, int32_t(kMidiMaxTracks));
    // The set-up reads the document without changing it.
    PercussionImportChannels percussionChannels;
    bool whole = true;
    for (int32_t t = 0; t < count && n < kMidiMaxImportTracks; ++t) {
        MidiTrackAutoSetupSweeper sweeper(splitChannels);
        // A damaged track (one cut short inside an event) is set up from
        // what could be read of it, as the import reads its notes up to the
        // damage: a failed sweep took every track with it, and a file cut
        // inside its second track opened as an empty score.
        if (!SweepTrack(sweeper, t))
            whole = false;
        char name[kMidiTrackNameChars] = {};
        if (sweeper.nameSeen)
            CopyMidiText(name, kMidiTrackNameChars, sweeper.name, int32_t(std::strlen(sweeper.name)));
        else
            std::snprintf(name, sizeof name, "%s %d", unnamed, int(t));

        if (splitChannels) {
            int32_t used = 0;
            for (uint8_t used1 : sweeper.channelUsed)
                used += used1 ? 1 : 0;
            for (int32_t c = 0; c < 16 && n < kMidiMaxImportTracks; ++c) {
                if (!sweeper.channelUsed[c])
                    continue;
                MidiImportTrack* track = GetOrCreateImportTrack(n);
                if (track) {
                    track->sourceTracks[0] = uint8_t(t);
                    track->channelFilters[0] = uint8_t(c);
                    track->firstChannels[0] = int16_t(c);
                    char named[kMidiTrackNameChars];
                    std::strcpy(named, name);
                    if (used >= 2) {
                        char suffix[8];
                        const int length = std::snprintf(suffix, sizeof suffix, "-%d", int(c + 1));
                        const size_t room = size_t(kMidiTrackNameChars - 1 - length);
                        if (std::strlen(named) > room)
                            named[room] = 0;
                        std::strcat(named, suffix);
                    }
                    std::strcpy(track->staves[0].name, named);
                    DecideStaffLayout(track, sweeper.channelOctaves[c], pianoSplitAllowed);
                    if (percussionChannels.Is(int16_t(c)))
                        SetUpPercussionImportTrack(track);
                }
                ++n;
            }
        } else if (sweeper.hasChannelEvents) {
            MidiImportTrack* track = GetOrCreateImportTrack(n);
            if (track) {
                track->sourceTracks[0] = uint8_t(t);
                track->channelFilters[0] = kImportAllChannels;
                std::strcpy(track->staves[0].name, name);
                int16_t first = -1;
                if (sweeper.FirstUsedChannel(&first))
                    track->firstChannels[0] = first;
                DecideStaffLayout(track, sweeper.octaves, pianoSplitAllowed);
                // A track that plays on a drum channel alone is a drum track.
                int32_t channelsUsed = 0;
                for (const uint8_t used1 : sweeper.channelUsed)
                    channelsUsed += used1 ? 1 : 0;
                if (first >= 0 && channelsUsed == 1 && percussionChannels.Is(first))
                    SetUpPercussionImportTrack(track);
            }
            ++n;
        }
    }
    ClearImportTrack(n);
    AssignStaffPositions();
    SetCursor(previousCursor);
    return whole;
}

void MidiFile::AssignStaffPositions()
{
    int32_t position = 0;
    for (int32_t i = 0; i < kMidiMaxImportTracks && importTracks[i]; ++i) {
        MidiImportTrack* track = importTracks[i];
        const int16_t staves = std::clamp(track->staffCount, int16_t(0), kMidiMaxStavesPerTrack);
        for (int16_t s = 0; s < staves; ++s) {
            // A drum staff's stems and cymbals reach high above it.
            if (track->percussion[s] && position < 0)
                position -= kMidiDrumStaffHeadroom;
            track->staves[s].verticalPosition = int16_t(std::max(position, int32_t(INT16_MIN)));
            position -= kMidiStaffSpacing;
        }
    }
}

// ---- Staves and instruments ---------------------------------------------------------------

int32_t FindInstPlayRecordForChannel(int16_t channel)
{
    for (int32_t number = 1; number <= 128; ++number) {
        OUTPUTCHANNEL record;
        if (InstPlayRecordExists(number) && LoadInstPlayRecord(&record, number) && record.channel == channel)
            return number - 1;
    }
    return -1;
}

void InstPlayChannelTable::Read(int32_t number)
{
    OUTPUTCHANNEL record;
    channels[number - 1] = InstPlayRecordExists(number) && LoadInstPlayRecord(&record, number)
                               ? int32_t(record.channel)
                               : kNotInUse;
}

int32_t InstPlayChannelTable::Find(int16_t channel)
{
    if (!read) {
        // The records in use are asked of their store, looked up once: a
        // look-up costs far more than the question.
        OtherRecClassicMgr* names = GetOtherClassicMgr(kInstPlayNameTag);
        for (int32_t number = 1; number <= kRecords; ++number) {
            OUTPUTCHANNEL record;
            if (!names)
                Read(number);
            else
                channels[number - 1] = names->Exists(uint16_t(number), int16_t(CurrentPartID), 0) &&
                                               LoadInstPlayRecord(&record, number)
                                           ? int32_t(record.channel)
                                           : kNotInUse;
        }
        read = true;
    }
    for (int32_t i = 0; i < kRecords; ++i)
        if (channels[i] == channel)
            return i;
    return -1;
}

void InstPlayChannelTable::Reread(int32_t number)
{
    if (read && number >= 1 && number <= kRecords)
        Read(number);
}

int16_t CreateImportStaff(MidiImportStaff& entry)
{
    const int16_t staff = int16_t(NewStaffId(0, 1));
    if (staff <= 0)
        return 0;
    entry.name[kMidiTrackNameChars - 1] = 0;
    if (!CreateStaffWithAttributes(staff, &entry.clef, &entry.transpositionClef, &entry.transposition, entry.name,
                                   nullptr))
        return 0;
    entry.staffId = staff;
    return staff;
}

int32_t CreateImportInstrument(int32_t number, int16_t channel, const MidiTrackCursor* source)
{
    if (number < 1 || number > 128)
        return -1;
    char prefix[kInstPlayNameBytes] = {};
    LoadResString(kImportInstrumentNameString, prefix, sizeof prefix);
    InstPlayRecordExt record;
    record.Clear();
    record.record.channel = channel;
    if (source && source->hasInitialPatch)
        record.SetPatch(source->initialPatch);
    char name[kInstPlayNameBytes] = {};
    if (!GetMidiImportOptions().nameInstrumentsByPatch)
        std::snprintf(name, sizeof name, "%s %d", prefix, int(number));
    else if (channel == 9)
        GetGMKitName(record.record.patch.GetProgram(), name, int16_t(sizeof name));
    else
        GetGMPatchName(record.record.patch.GetProgram(), name, int16_t(sizeof name));
    record.SetName(name);
    return record.Save(number) ? number - 1 : -1;
}

void AppendImportStavesToScore(const MidiNewStaff* made, int32_t count)
{
    // An import that made no staff leaves every system the staves it shows:
    // its own list, taken away, would only be made again by the next layout,
    // which would first measure the system as holding no staff at all.
    if (count <= 0)
        return;
    IULIST score(kScoreIUList);
    for (int32_t i = 0; i < count; ++i) {
        INSTUSED slot;
        slot.inst = made[i].staff;
        slot.separ = made[i].position;
        score.AppendSlot(slot);
    }
    // Every system shows the score's list from now on: a system's own list
    // becomes a copy of the list the system shows without one, the copy the
    // next layout would make when it saves the system. Made here, the
    // layout measures each system with the staves it shows from its first
    // pass on, not as a system holding no staff. The systems are listed
    // once: asking for each next one listed all the later ones, a cost
    // growing with the square of the systems of a long score.
    const uint16_t shown = SpecialStaffFlagToStaffId(GetScoreSpecialStaffFlag());
    STVLIST<uint16_t> systems;
    CollectOtherCmpers(kStaffSystemSpecTag, 1, uint16_t(INT16_MAX), systems);
    for (int32_t i = 0; i < systems.GetCount(); ++i) {
        StaffSystemSpec spec(int16_t(systems.GetItems()[i]));
        if (spec.HasOwnInstList())
            CopyInstList(shown, spec.GetInstListId());
    }
}

int32_t MidiFile::CreateStaves()
{
    MidiNewStaff made[kMidiMaxImportTracks];
    int32_t madeCount = 0;
    int32_t nextInstrument = 1;
    const MidiImportOptions& options = GetMidiImportOptions();
    // Instruments this import made or gave the file's patch.
    bool madeHere[kInstPlayRecordCount] = {};
    // Only this loop saves instrument records while it runs; it rereads each.
    InstPlayChannelTable channelInstruments;

    for (int32_t i = 0; i < kMidiMaxImportTracks && importTracks[i] && madeCount < kMidiMaxImportTracks; ++i) {
        MidiImportTrack* track = importTracks[i];
        const int16_t groupId = NewGroupId();
        GroupSpec group;
        group.SetAllMeasures();
        const int16_t staves = std::clamp(track->staffCount, int16_t(1), kMidiMaxStavesPerTrack);
        int16_t first = 0;
        int16_t last = 0;
        if (options.createInstruments)
            ReadInitialPatches(track);
        // The channel the track's instruments play on, the same for each of
        // its staves: found for the first.
        bool channelFound = false;
        int16_t channel = 0;
        for (int16_t s = 0; s < staves && madeCount < kMidiMaxImportTracks; ++s) {
            MidiImportStaff& entry = track->staves[s];
            const int16_t staff = CreateImportStaff(entry);
            if (staff == 0)
                break;
            SC_StaffPlaySpec playSpec;
            // A new staff plays on every layer; muted entries would silence it.
            playSpec.ResetPlay();
            int32_t staffInstrument = -1;

            if (options.createInstruments) {
                if (!channelFound) {
                    if (track->channelFilters[0] != kImportAllChannels) {
                        channel = track->channelFilters[0];
                    } else {
                        // The first channel the sources play on; 0 when none.
                        MidiTrackChannelSweeper channels;
                        for (int32_t k = 0;
                             k < kMidiMaxSourceTracks && track->sourceTracks[k] != kImportEmptySource; ++k)
                            SweepTrack(channels, track->sourceTracks[k]);
                        if (channels.CountUsedChannels(&channel) == 0)
                            channel = 0;
                    }
                    channelFound = true;
                }
                int32_t instrument = channelInstruments.Find(channel);
                // An instrument the start document brings for the channel
                // takes the patch the file opens the channel with.
                const MidiTrackCursor* source = GetTrackCursor(track->sourceTracks[0]);
                if (instrument >= 0 && !madeHere[instrument] && source && source->hasInitialPatch) {
                    InstPlayRecordExt existing;
                    if (existing.Load(instrument + 1)) {
                        existing.SetPatch(source->initialPatch);
                        existing.Save(instrument + 1);
                        channelInstruments.Reread(instrument + 1);
                    }
                }
                if (instrument < 0) {
                    while (nextInstrument <= 128 && InstPlayRecordExists(nextInstrument))
                        ++nextInstrument;
                    instrument = CreateImportInstrument(nextInstrument, channel, source);
                    channelInstruments.Reread(nextInstrument);
                    ++nextInstrument;
                }
                if (instrument >= 0 && instrument < kInstPlayRecordCount)
                    madeHere[instrument] = true;
                staffInstrument = instrument;
                if (instrument >= 0)
                    for (int16_t which = 0; which < kStaffSelectorCount; ++which)
                        playSpec.SetRouteId(which, int16_t(instrument));
            }
            playSpec.Save(staff);
            if (track->percussion[s])
                MakePercussionImportStaff(staff, entry.name, PercussionMapOfInstrument(staffInstrument));
            made[madeCount++] = {staff, entry.verticalPosition};
            if (s == 0)
                first = staff;
            last = staff;
        }
        if (staves >= 2 && first != 0) {
            group.startInst = first;
            group.endInst = last;
            group.SetFlagField10(1);
            group.Save(groupId, kScoreIUList);
        }
    }
    AppendImportStavesToScore(made, madeCount);
    return madeCount;
}

// ---- Sweepers ------------------------------------------------------------------------------

MidiTrackAutoSetupSweeper::MidiTrackAutoSetupSweeper(bool perChannel) : perChannel(perChannel)
{
    stopAtNotes = true;
    stopAtOtherChannel = true;
    metaTypes = kReaderTrackNameMeta;
}

void MidiTrackAutoSetupSweeper::OnEvent(const uint8_t* event)
{
    const uint8_t status = event[0];
    if (status == 0xFF) {
        if (event[1] == kReaderMetaTrackName) {
            CopyMidiText(name, kMidiTrackNameChars, reinterpret_cast<const char*>(event + 3), event[2]);
            nameSeen = true;
        }
        return;
    }
    if (status < 0x80 || status >= 0xF0)
        return;
    const uint8_t channel = status & 0x0F;
    channelUsed[channel] = 1;
    hasChannelEvents = true;
    const uint8_t kind = status & 0xF0;
    if (kind == 0x80 || kind == 0x90) {
        const uint8_t octave = uint8_t((event[1] & 0x7F) / 12);
        if (perChannel)
            channelOctaves[channel][octave] = 1;
        else
            octaves[octave] = 1;
    }
}

bool MidiTrackAutoSetupSweeper::FirstUsedChannel(int16_t* channel) const
{
    for (int16_t c = 0; c < 16; ++c) {
        if (channelUsed[c]) {
            *channel = c;
            return true;
        }
    }
    return false;
}

MidiTrackChannelSweeper::MidiTrackChannelSweeper()
{
    stopAtNotes = true;
    stopAtOtherChannel = true;
}

void MidiTrackChannelSweeper::OnEvent(const uint8_t* event)
{
    const uint8_t status = event[0];
    if (status < 0x80 || status >= 0xF0)
        return;
    static constexpr int kKinds[8] = {1, 0, 2, 3, 4, 5, 6, -1};  // 0x80 .. 0xF0
    const int kind = kKinds[(status >> 4) - 8];
    if (kind >= 0)
        counts[kind][status & 0x0F] += 1;
}

int32_t MidiTrackChannelSweeper::CountUsedChannels(int16_t* firstChannel) const
{
    int32_t used = 0;
    for (int16_t c = 15; c >= 0; --c) {
        // Counts only grow from 0: a channel is used when any is not 0.
        uint32_t any = 0;
        for (const auto& kind : counts)
            any |= uint32_t(kind[c]);
        if (any != 0) {
            ++used;
            if (firstChannel)
                *firstChannel = c;
        }
    }
    return used;
}

MidiTrackKeyStrikesSweeper::MidiTrackKeyStrikesSweeper(int32_t* counters, int32_t endTime) : counters(counters)
{
    stopAtNotes = true;
    this->endTime = endTime;
}

void MidiTrackKeyStrikesSweeper::OnEvent(const uint8_t* event)
{
    if ((event[0] & 0xF0) == 0x90 && event[2] > 0 && counters)
        counters[(event[1] & 0x7F) % 12] += 1;
}
