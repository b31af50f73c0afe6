#include "velmar/playback/packet_file_play.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/play_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/playback_options.h"
#include "velmar/playback/run_state.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

// Table blocks are read this much at a time.
constexpr int32_t kPacketFileTablePortion = 256;
constexpr int32_t kOlderPacketFileRoutes = 64;
constexpr uint8_t kOlderPacketFileChannelLimit = 64;
constexpr uint8_t kOlderPacketFileProgramLimit = 128;
// The playback option bit that plays a file with its own tables.
constexpr uint32_t kPacketFileUseTablesFlag = 0x0008;

struct PacketFileTables {
    int16_t channels[kPacketFileRoutes] = {};
    PatchSpec patches[kPacketFileRoutes];
    int32_t timeBase = kPacketFileTimeBase;
};

PacketFileTables& Tables()
{
    static PacketFileTables tables;
    return tables;
}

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
        if (length < kDocumentBlockHeaderSize || offset + length > size)
            return kBadPacketFileError;
        const int32_t data = length - kDocumentBlockHeaderSize;
        if (type == kPlayFileChannelBlock) {
            ++found;
            status = ReadPacketFileTable(file, data, kPlayFileChannelRecordSize, [&](const uint8_t* record) {
                const int16_t route = PacketFileWord(record, swap);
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
        file.fileKind = kind;
        PacketSource::SetFileTimeBase(Tables().timeBase);
        result = PreparePacketFilePlay(file, useTables, tempoScaling) ? 0 : kPacketFileOutputError;
    }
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
    return PlaceFromPacketSource(file, false, toTime, 0, fromTime, GetPlayState());
}

bool ClosePacketFilePlay(VELMARFILE& file)
{
    const bool closed = ClosePlayOutput(kPlayOutputPacketSource, false, nullptr);
    return file.Close() == 0 && closed;
}

void StopPacketFileNotes()
{
    GetPlacementState().placingActive = false;
    ReleaseRouteNotes(kReleaseAllRoutes);
}
