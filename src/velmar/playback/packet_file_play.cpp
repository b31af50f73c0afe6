/*
 * Opens a saved packet file, takes its channel and patch tables, and plays its packets through the
 * MIDI driver or places them without sending. Opening detects the form of the file, reads the
 * tables into one shared set, and prepares the run, which also puts the packet source at its first
 * packet. Playing then repeats one cycle: fill the timed queue from the source, answer the
 * external clock's transport messages, and check for the end or a user break. The packet-source
 * output has to be open before the run is prepared, and each successful open needs a matching
 * close of both output and file.
 */
#include "velmar/playback/packet_file_play.h"

#include <algorithm>
#include <cstring>

#include "velmar/playback/play_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/services/view_services.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/user_break.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

int32_t PlaybackRestartOffset = 0;

namespace {

// Table blocks are read this much at a time.
constexpr int32_t kPacketFileTablePortion = 256;
constexpr int32_t kOlderPacketFileRoutes = 64;
constexpr uint8_t kOlderPacketFileChannelLimit = 64;
constexpr uint8_t kOlderPacketFileProgramLimit = 128;
// The playback option bit that plays a file with its own tables.
constexpr uint32_t kPacketFileUseTablesFlag = 0x0008;
// Playback option bits of the external clock: follow its position, and
// take its transport messages.
constexpr uint16_t kPacketFileSyncPositionFlag = 0x2000;
constexpr uint16_t kPacketFileSyncTransportFlag = 0x1000;
constexpr int16_t kPacketFileTimedQueue = 2;
constexpr int16_t kPacketFileImmediateQueue = -1;
// The driver's input filter while a file plays.
constexpr int16_t kPacketFileFilterKinds = 128;
constexpr int16_t kPacketFileFilterSystem = 256;
// Queue 2 is kept at most three quarters full.
constexpr int32_t kPacketFileQueueLimit = (3 << 16) | 4;
// Tells PlaceFromPacketSource how to read its limit: 2 goes with a queue fraction and 3 with a
// measure number, while 0 is passed with a time.
constexpr int32_t kPacketFileLimitQueueFill = 2;
constexpr int32_t kPacketFileLimitMeasure = 3;
// The user-break context of a file play.
constexpr int kPacketFileBreakContext = 4;

// A message sent at once to every port.
void SendPacketFileSystemMessage(uint8_t status)
{
    MIDIPACKET packet{};
    packet.virtChannel = 0xFFFF;
    packet.status = status;
    StvMidiBinding::StvXmit(kPacketFileImmediateQueue, &packet);
}

bool PacketFileQueuesEmpty()
{
    // A queue that gives no report counts as empty, so it cannot keep the play loop from ending.
    for (const int16_t queue : {int16_t(0), kPacketFileTimedQueue}) {
        int16_t capacity = 0;
        int16_t count = 0;
        if (StvMidiBinding::StvReportMQ(queue, &capacity, &count) && count > 0)
            return false;
    }
    return true;
}

bool PacketFileExternalSync(int32_t syncMode)
{
    return syncMode == 2 || syncMode == 4;
}

// The transport messages of an external clock: Song Position Pointer and
// Start play again from where the clock stands, Stop silences.
void TakePacketFileTransport(VELMARFILE& file, int32_t syncMode, const PlaybackOptions& options, bool sendPrograms)
{
    MIDIPACKET input{};
    // Without an external clock the input is still read, and dropped, so that it does not pile up.
    while (StvMidiBinding::StvRcv(&input, false)) {
        if (!PacketFileExternalSync(syncMode))
            continue;
        if (input.status == 0xF2 || input.status == 0xFA) {
            // To relocate, whatever was queued for the old position is silenced and discarded
            // first, or it would sound at the new one. The run is then prepared from the file's
            // beginning, because the new position may lie before the current one.
            StvMidiBinding::StvKillMIDI(false);
            StvMidiBinding::StvXmitEmpty(true);
            PreparePacketFilePlay(file, (options.flags & kPacketFileUseTablesFlag) != 0,
                                  (options.flags & kPlaybackTempoScaling) != 0);
            SendInitialPrograms(sendPrograms);
            const int32_t now = StvMidiBinding::StvTimeMIDI(false);
            // Placing up to the clock's time without sending carries the run past the music before
            // that point; the next call, with sending on, fills the queue from there.
            PlaceFromPacketSource(file, false, now, 0, 0, GetPlayState());
            PlaceFromPacketSource(file, true, kPacketFileQueueLimit, kPacketFileLimitQueueFill, 0, GetPlayState());
            GetViewServices().restartPlaybackFollow(StvMidiBinding::StvEtimeMIDI(kPacketFileTimedQueue, nullptr, nullptr,
                                                                       nullptr, nullptr, nullptr));
        } else if (input.status == 0xFC) {
            StvMidiBinding::StvKillMIDI(false);
        }
    }
}

struct PacketFileTables {
    int16_t channels[kPacketFileRoutes] = {};
    PatchSpec patches[kPacketFileRoutes];
    int32_t timeBase = kPacketFileTimeBase;
};

// One set serves every open. The getters hand out pointers into it, so the pointers stay valid but
// their contents change when another file is opened.
PacketFileTables& Tables()
{
    static PacketFileTables tables;
    return tables;
}

// Builds the word from single bytes, so the record needs no alignment. Bytes 01 02 give 0x0201, or
// 0x0102 with `swap`.
int16_t PacketFileWord(const uint8_t* bytes, bool swap)
{
    const uint16_t low = swap ? bytes[1] : bytes[0];
    const uint16_t high = swap ? bytes[0] : bytes[1];
    return int16_t(low | uint16_t(high << 8));
}

// Reads a table block of records of `recordSize` bytes at the file's
// position, `length` bytes long, handing each record to `take`. 0 or the
// read status.
template <class Take>
int32_t ReadPacketFileTable(VELMARFILE& file, int32_t length, int32_t recordSize, Take take)
{
    uint8_t portion[kPacketFileTablePortion];
    // Both sizes are cut to whole records, so no record is split between two reads and a leftover
    // tail is ignored. With 8-byte records and a length of 300, `left` is 296, read as 256 and
    // then 40. The record size must lie between 1 and 256.
    const int32_t perPortion = kPacketFileTablePortion / recordSize * recordSize;
    int32_t left = length / recordSize * recordSize;
    while (left > 0) {
        const int32_t count = std::min(left, perPortion);
        const int32_t status = file.Read(portion, count);
        if (status != 0)
            return status;
        for (int32_t at = 0; at < count; at += recordSize)
            take(portion + at);
        left -= count;
    }
    return 0;
}

// Walks a container's blocks, filling the tables from blocks 6 and 7; -176
// unless it met exactly two table blocks. A block shorter than its own
// header or running past the file's end makes the file a bad packet file
// (the walk could not go on from it).
int32_t ReadContainerTables(VELMARFILE& file)
{
    PacketFileTables& tables = Tables();
    // An older file opened earlier may have left its own time base in the shared set.
    tables.timeBase = kPacketFileTimeBase;
    DocumentFileHeader header;
    int32_t status = header.Read(file);
    if (status != 0)
        return status;
    const bool swap = file.swapBytes != 0;
    int32_t size = 0;
    status = file.GetSize(&size);
    if (status != 0)
        return status;
    int32_t found = 0;
    int64_t offset = file.Tell();
    while (offset + kDocumentBlockHeaderSize <= size) {
        status = file.Seek(int32_t(offset));
        uint16_t type = 0;
        int32_t length = 0;
        if (status == 0)
            status = ReadDocumentBlockHeader(file, &type, &length);
        if (status != 0)
            return status;
        if (type == kDocumentEndBlock)
            break;
        // The length includes the header, so a smaller one would make `data` negative, and a
        // length of 0 would keep the walk on the same block forever. The 64-bit offset keeps the
        // sum from overflowing.
        if (length < kDocumentBlockHeaderSize || offset + length > size)
            return kBadPacketFileError;
        const int32_t data = length - kDocumentBlockHeaderSize;
        if (type == kPlayFileChannelBlock) {
            ++found;
            status = ReadPacketFileTable(file, data, kPlayFileChannelRecordSize, [&](const uint8_t* record) {
                const int16_t route = PacketFileWord(record, swap);
                // A route outside 0..127 is skipped without an error, which also keeps the write
                // inside the table.
                if (route >= 0 && route < kPacketFileRoutes)
                    tables.channels[route] = PacketFileWord(record + 2, swap);
            });
        } else if (type == kPlayFilePatchBlock) {
            ++found;
            status = ReadPacketFileTable(file, data, kPlayFilePatchRecordSize, [&](const uint8_t* record) {
                const int16_t route = PacketFileWord(record, swap);
                if (route < 0 || route >= kPacketFileRoutes)
                    return;
                tables.patches[route].kindProgram = PacketFileWord(record + 2, swap);
                tables.patches[route].bank = PacketFileWord(record + 4, swap);
            });
        }
        if (status != 0)
            return status;
        offset += length;
    }
    return found == 2 ? 0 : kPacketFileTablesError;
}

// The older header: channels, then programs, of routes 0..63.
int32_t ReadOlderTables(VELMARFILE& file)
{
    PacketFileTables& tables = Tables();
    tables.timeBase = StvMessageBox(nullptr, MB_YESNO, kPacketFileTimeBaseQuestion) == IDYES
                          ? kPacketFileTimeBase
                          : kOlderPacketFileTimeBase;
    // Byte r holds the channel of route r and byte 64 + r its program: route 2 uses bytes 2 and
    // 66. Routes 64..127 have no entry and keep channel 0 and patch {0, 0}.
    uint8_t header[2 * kOlderPacketFileRoutes];
    int32_t status = file.Seek(0);
    if (status == 0)
        status = file.Read(header, int32_t(sizeof header));
    if (status != 0)
        return status;
    std::fill(std::begin(tables.channels), std::end(tables.channels), int16_t(0));
    for (int32_t route = 0; route < kOlderPacketFileRoutes; ++route) {
        if (header[route] >= kOlderPacketFileChannelLimit)
            return kBadPacketFileError;
        tables.channels[route] = header[route];
    }
    std::fill(std::begin(tables.patches), std::end(tables.patches), PatchSpec{0, 0});
    for (int32_t route = 0; route < kOlderPacketFileRoutes; ++route) {
        const uint8_t program = header[kOlderPacketFileRoutes + route];
        if (program >= kOlderPacketFileProgramLimit)
            return kBadPacketFileError;
        tables.patches[route] = PatchSpec{int16_t(program), 0};
    }
    return 0;
}

}  // namespace

int32_t OpenPacketFile(VELMARFILE& file, bool useTables, bool tempoScaling, bool keepTempo)
{
    if (!OpenPlayOutput(kPlayOutputPacketSource, false))
        return kPacketFileOutputError;
    InitRunTempo(keepTempo, GetPlacementTempo().rate, kPlayOutputPacketSource);
    int32_t kind = 0;
    int32_t result = DetectDocumentFileType(file, &kind);
    // A container that holds packets is a packet file even when a table
    // block is missing (it is refused for its tables, not its kind).
    int32_t packets = 0;
    if (kind != kPacketFileContainer && FindDocumentBlock(file, kPlayFilePacketBlock, &packets) == 0 && packets > 0) {
        kind = kPacketFileContainer;
        result = 0;
    }
    // The checks above may have moved the file position, and ReadContainerTables reads the
    // document header from wherever the file stands.
    file.Seek(0);
    // Detection names the older form, which has no container, by kind 9
    // with its "not a document" answer: here that is the file's kind.
    if (kind == kPacketFileOlder)
        result = 0;
    if (result == 0) {
        if (kind == kPacketFileContainer)
            result = ReadContainerTables(file);
        else if (kind == kPacketFileOlder)
            result = ReadOlderTables(file);
        else
            result = kBadPacketFileError;
    }
    if (result == 0) {
        // Kind and time base are set before PreparePacketFilePlay asks the source for its first
        // packet. A file without one ends as kPacketFileOutputError.
        file.fileKind = kind;
        PacketSource::SetFileTimeBase(Tables().timeBase);
        result = PreparePacketFilePlay(file, useTables, tempoScaling) ? 0 : kPacketFileOutputError;
    }
    // Only the output is closed on failure; the file stays open and remains the caller's to close.
    if (result != 0)
        ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
    return result;
}

bool PreparePacketFilePlay(VELMARFILE& file, bool useTables, bool tempoScaling)
{
    PacketFileTables& tables = Tables();
    PreparePlaySpecs(GetPlayState(), useTables ? tables.channels : nullptr, useTables ? tables.patches : nullptr);
    GetRunState().startTime = 0;
    SetPlayStartTimeOffset(0);
    ResetPlacementTimes();
    GetPlacementState().tempoScaling = tempoScaling;
    return PacketSource::Next(file, kPacketSourceStart) != nullptr;
}

int32_t GetPacketFileTimeBase()
{
    return Tables().timeBase;
}

const int16_t* GetPacketFileChannelTable()
{
    return Tables().channels;
}

const PatchSpec* GetPacketFilePatchTable()
{
    return Tables().patches;
}

bool PlayPacketFileTo(VELMARFILE& file, int32_t fromTime, int32_t toTime, uint32_t flags)
{
    if (file.Open(kFileOpenRead) != 0)
        return false;
    if (OpenPacketFile(file, (flags & kPacketFileUseTablesFlag) != 0, (flags & kPlaybackTempoScaling) != 0, false) !=
        0) {
        file.Close();
        return false;
    }
    // The output and the file are still open after this, whatever the result; ClosePacketFilePlay
    // ends them. After a failed open above, the file is already closed.
    return PlaceFromPacketSource(file, false, toTime, 0, fromTime, GetPlayState());
}

bool ClosePacketFilePlay(VELMARFILE& file)
{
    const bool closed = ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
    // The file's close stands first in the && so that it happens even when the output did not
    // close properly.
    return file.Close() == 0 && closed;
}

void StopPacketFileNotes()
{
    GetPlacementState().placingActive = false;
    ReleaseRouteNotes(kReleaseAllRoutes);
}

bool PlayPacketFile(VELMARFILE& file, const MeasPos& start, const PlaybackOptions& options, bool deleteAfter,
                    bool sendPrograms, bool keepTempo, bool killFlag)
{
    if (!AllocPlayDriverQueues())
        return false;
    PlacementState& placement = GetPlacementState();
    const int32_t syncMode = options.GetSyncMode();
    // The placement state outlives this call, so its sync mode is put back at the end, on failure
    // as well.
    const int32_t savedSyncMode = placement.syncMode;
    placement.syncMode = syncMode;
    // The external clock's options; kept with the file play, no other part
    // of the run reads them.
    uint8_t syncOptions = 0;
    if (syncMode == 2) {
        if (options.flags & kPacketFileSyncPositionFlag)
            syncOptions |= 0x01;
        if (options.flags & kPacketFileSyncTransportFlag)
            syncOptions |= 0x0E;
    }
    (void)syncOptions;

    int32_t error = file.Open(kFileOpenRead);
    const bool opened = error == 0;
    bool started = false;
    if (opened)
        error = OpenPacketFile(file, (options.flags & kPacketFileUseTablesFlag) != 0,
                               (options.flags & kPlaybackTempoScaling) != 0, keepTempo);
    if (opened && error == 0) {
        if (syncMode == 2) {
            // Sync mode 2 moves to the start measure without sending anything, so the loop below
            // begins its output there.
            PlaceFromPacketSource(file, false, start.measure, kPacketFileLimitMeasure, 0, GetPlayState());
            PacketSource::Next(file, kPacketSourceBack);
        }
        GetViewServices().startPlaybackFollow(start, 0, GetPlayStartTimeOffset());
        StvMidiBinding::StvSyncMIDI(int16_t(syncMode));
        StvMidiBinding::StvFilterMIDI(kPacketFileFilterKinds, kPacketFileFilterSystem);
        StvMidiBinding::StvStartMIDI(true);
        SendInitialPrograms(sendPrograms);
        if (syncMode != 2 && syncMode != 3 && syncMode != 4) {
            // The tempo anchor: the file's positions run at this tempo.
            MIDIPACKET anchor{};
            anchor.status = 0xFF;
            anchor.dataBytes = 2;
            anchor.data[0] = 0x51;
            anchor.data[1] = 0x00;
            const uint32_t tempo = uint32_t(GetPlacementTempo().rate);
            for (int i = 0; i < 4; ++i)
                anchor.data[2 + i] = uint8_t(tempo >> (8 * i));
            StvMidiBinding::StvXmit(kPacketFileTimedQueue, &anchor);
        }
        if (syncMode == 1 || syncMode == 9)
            SendPacketFileSystemMessage(0xFA);
        started = true;

        // Taken after any move to the start measure, so that the driver's timer begins at the time
        // the placing has reached.
        PlaybackRestartOffset = GetPlacementTime();
        StvMidiBinding::StvSetMIDITimer(PlaybackRestartOffset);
        while (!PollUserBreak(kPacketFileBreakContext, true)) {
            // An external clock may still relocate backwards after the last packet, so in modes 2
            // and 4 only the user's break ends the loop. Otherwise an exhausted source is not
            // enough: both queues must run empty too, or the last notes would be cut off.
            if (!PacketFileExternalSync(syncMode)) {
                const PLAYPACKET* current = PacketSource::Next(file, kPacketSourceCurrent);
                if ((current == nullptr || current->time == kPacketFileEnd) && PacketFileQueuesEmpty())
                    break;
            }
            PlaceFromPacketSource(file, true, kPacketFileQueueLimit, kPacketFileLimitQueueFill, 0, GetPlayState());
            TakePacketFileTransport(file, syncMode, options, sendPrograms);
        }
    }
    // `started` is false when the open failed, and OpenPacketFile has then closed the output
    // itself. The file is closed separately below, since it can be open without the play having
    // started.
    if (started) {
        StvMidiBinding::StvKillMIDI(killFlag);
        // MIDI Stop goes out while the driver still runs, before StvStopMIDI.
        if (syncMode == 1 || syncMode == 9)
            SendPacketFileSystemMessage(0xFC);
        StvMidiBinding::StvXmitEmpty(true);
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::StvFilterMIDI(0, 0);
        ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
        GetViewServices().closePlaybackFollow();
    }
    if (opened)
        file.Close();
    placement.syncMode = savedSyncMode;
    // Comes after the close, and also applies when the file could not be opened or played.
    if (deleteAfter)
        file.Delete();
    if (error != 0)
        ReportVelmarError(error);
    FreePlayDriverQueues();
    // A user break leaves `error` at 0, so a play that was stopped early also counts as a success.
    return error == 0;
}
