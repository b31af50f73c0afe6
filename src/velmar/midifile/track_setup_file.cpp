/*
 * Moves the staff setups of a MidiFile to and from disk. Writing puts a container header and one
 * block of index and stored part pairs into a new file. Reading first tells the container from the
 * bare older form, settles byte order, row padding and name encoding for that form, and then hands
 * both to ReadRecords. The old setups are cleared only after the form has passed its checks, but
 * before the records are read, so a failure among the records leaves a partial set. The dialog
 * functions add file choice and error reports.
 */
#include "velmar/midifile/track_setup_file.h"

#include <cstring>
#include <string>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"

namespace {

// The two auto-setup tables: 2 x 4 x 8 rows of 5 bytes after the sources.
constexpr int32_t kSourceBytes = 8;
// 64 rows of 5 bytes make 320 bytes, so of the 1188 stored bytes 860 remain for kStoredTail.
constexpr int32_t kTableRows = 2 * kMidiMaxSourceTracks * 8;
constexpr int32_t kTableRowSize = 5;
constexpr int32_t kStoredTail = kMidiImportTrackStoredSize - kSourceBytes - kTableRows * kTableRowSize;
constexpr int16_t kPaddedRowsPlatform = 1;
constexpr uint32_t kWindowsCodePage = 1252;

// Tells ConvertNames whether and which way to convert, and counts what it met over the whole file.
struct NameConversion {
    bool active = false;
    bool toWindows = true;  // names written on the other platform come to this one
    int32_t tooLong = 0;
    int32_t notEmpty = 0;
    int32_t changed = 0;
};

// One stored part, as long as the file's platform writes it.
int32_t ReadStoredPart(VELMARFILE& file, MidiImportTrack* track, bool paddedRows, int32_t* consumed)
{
    // The file's bytes go straight over the start of the track, so the stored part must come first
    // in MidiImportTrack and keep its layout.
    auto* bytes = reinterpret_cast<uint8_t*>(track);
    int32_t status = file.Read(bytes, kSourceBytes);
    int32_t used = kSourceBytes;
    for (int32_t row = 0; status == 0 && row < kTableRows; ++row) {
        status = file.Read(bytes + kSourceBytes + row * kTableRowSize, kTableRowSize);
        used += kTableRowSize;
        // The pad byte is read and dropped, so the rows lie close together in memory, but it
        // counts in `used` because the caller subtracts that from the block length.
        if (status == 0 && paddedRows) {
            uint8_t pad = 0;
            status = file.Read(&pad, 1);
            ++used;
        }
    }
    if (status == 0) {
        status = file.Read(bytes + kSourceBytes + kTableRows * kTableRowSize, kStoredTail);
        used += kStoredTail;
    }
    *consumed = used;
    return status;
}

// Converts the staff names in place. A name that cannot be converted keeps its old bytes, and the
// others still get their turn.
void ConvertNames(MidiImportTrack* track, NameConversion& conversion)
{
    if (!conversion.active || !CanConvertTextEncoding(conversion.toWindows ? 1 : 0))
        return;
    const uint32_t mac = GetMacRomanCodePage();
    for (MidiImportStaff& staff : track->staves) {
        char name[kMidiTrackNameChars];
        std::memcpy(name, staff.name, sizeof name);
        // A stored name may fill its field without a closing zero; the copy is cut so that it can
        // be read as a string.
        name[kMidiTrackNameChars - 1] = 0;
        if (!name[0])
            continue;
        ++conversion.notEmpty;
        std::string converted;
        try {
            ConvertTextEncoding(conversion.toWindows ? mac : kWindowsCodePage,
                                conversion.toWindows ? kWindowsCodePage : mac, name, &converted);
        } catch (const CharEncodeException&) {
            continue;
        }
        // A conversion may lengthen the text, so it is cut to leave room for the closing zero.
        if (converted.size() >= size_t(kMidiTrackNameChars)) {
            ++conversion.tooLong;
            converted.resize(size_t(kMidiTrackNameChars - 1));
        }
        if (converted != name) {
            ++conversion.changed;
            // Clears the whole field first, so that no tail of a longer old name stays behind a
            // shorter new one.
            std::memset(staff.name, 0, sizeof staff.name);
            std::memcpy(staff.name, converted.data(), converted.size());
        }
    }
}

// Reads records until `length` bytes are used; records outside 0-127 are
// read and dropped.
int32_t ReadRecords(MidiFile& midi, VELMARFILE& file, int64_t length, bool countGiven, uint32_t count,
                    bool paddedRows, bool swap, NameConversion& conversion)
{
    // 1190 bytes plain, or 1254 with one pad byte for each of the 64 rows.
    const int32_t recordSize = kTrackSetupRecordSize + (paddedRows ? kTableRows : 0);
    uint32_t read = 0;
    // The older form ends by its record count, the container block by its length; the caller's
    // countGiven decides which one rules.
    while (countGiven ? read < count : length > 0) {
        if (!countGiven && length < recordSize)
            return kFileErrorBadBlock;
        int16_t index = 0;
        int32_t status = file.Read(&index, 2);
        if (status != 0)
            return status;
        // Must come before the range test: index 1 in the other byte order reads as 256.
        if (swap)
            SwapBytes16(&index);
        MidiImportTrack stored;
        int32_t consumed = 0;
        status = ReadStoredPart(file, &stored, paddedRows, &consumed);
        if (status != 0)
            return status;
        if (swap)
            stored.SwapBytes();
        ConvertNames(&stored, conversion);
        // The record has been read whole by now, so dropping it leaves the file at the start of
        // the next one. A track that cannot be created is dropped too.
        if (index >= 0 && index < kMidiMaxImportTracks) {
            MidiImportTrack* track = midi.GetOrCreateImportTrack(index);
            if (track)
                track->AssignStored(stored);
        }
        length -= 2 + consumed;
        ++read;
    }
    return 0;
}

int32_t ReadOpenTrackSetupFile(MidiFile& midi, VELMARFILE& file)
{
    int32_t kind = 0;
    DetectDocumentFileType(file, &kind);
    NameConversion conversion;
    if (kind == kFileKindContainer12) {
        DocumentFileHeader header;
        int32_t status = header.Read(file);
        if (status != 0)
            return status;
        // A recorded encoding flag of 1 marks names in the other platform's
        // encoding.
        conversion.active = header.GetOptionFlag() == 1;
        conversion.toWindows = true;
        const bool swap = file.swapBytes != 0;
        const bool padded = file.platformCode == kPaddedRowsPlatform;
        int32_t length = 0;
        // Looked up before the setups are cleared, so a container without this block leaves them
        // as they were.
        status = FindDocumentBlock(file, kTrackSetupBlock, &length);
        if (status != 0)
            return status;
        for (int32_t i = 0; i < kMidiMaxImportTracks; ++i)
            midi.ClearImportTrack(i);
        return ReadRecords(midi, file, length, false, 0, padded, swap, conversion);
    }
    if (kind == kFileKindUnknown) {
        int32_t status = file.Seek(0);
        uint32_t count = 0;
        if (status == 0)
            status = file.Read(&count, 4);
        if (status != 0)
            return status;
        // A count of 3 in the other byte order reads as 0x03000000, far above the limit. This form
        // has no encoding flag, so swapped bytes also mark names of the other platform.
        const bool swap = count > kTrackSetupMaxPlainCount;
        if (swap) {
            SwapWords32(&count);
            conversion.active = true;
            conversion.toWindows = true;
        }
        // The count cannot promise more records than the file holds.
        int32_t size = 0;
        status = file.GetSize(&size);
        if (status != 0)
            return status;
        // Two records need 2 * 1190 + 4 = 2384 bytes. The 64-bit product keeps a huge count from
        // wrapping past the test, which comes before the clearing.
        if (int64_t(count) * kTrackSetupRecordSize > int64_t(size) - 4)
            return kFileErrorEndOfFile;
        for (int32_t i = 0; i < kMidiMaxImportTracks; ++i)
            midi.ClearImportTrack(i);
        return ReadRecords(midi, file, 0, true, count, false, swap, conversion);
    }
    return kDocumentErrorUnknownKind;
}

}  // namespace

int32_t WriteTrackSetupFile(const MidiFile& midi, VELMARFILE& file)
{
    int32_t status = file.Open(kFileOpenWrite);
    if (status != 0)
        return status;
    DocumentFileHeader header;
    status = header.WriteNew(file, kCurrentFileVersion);
    int32_t blockOffset = 0;
    if (status == 0)
        status = file.GetPosition(&blockOffset);
    // The length is not known until the records are out, so the header goes in with 0 and is
    // written again at the same offset below.
    if (status == 0)
        status = WriteDocumentBlockHeader(file, blockOffset, kTrackSetupBlock, 0, false);
    for (int16_t index = 0; status == 0 && index < kMidiMaxImportTracks; ++index) {
        const MidiImportTrack* track = midi.GetImportTrack(index);
        if (!track)
            continue;
        status = file.Write(&index, 2);
        if (status == 0)
            status = file.Write(track, kMidiImportTrackStoredSize);
    }
    int32_t end = 0;
    if (status == 0)
        status = file.GetPosition(&end);
    if (status == 0)
        status = WriteDocumentBlockHeader(file, blockOffset, kTrackSetupBlock,
                                          end - blockOffset - kDocumentBlockHeaderSize, false);
    // Closed even after a failure, and before the deletion. An earlier error takes precedence over
    // that of the close.
    const int32_t closed = file.Close();
    if (status == 0)
        status = closed;
    if (status != 0)
        file.Delete();
    return status;
}

int32_t ReadTrackSetupFile(MidiFile& midi, VELMARFILE& file)
{
    int32_t status = file.Open(kFileOpenRead);
    if (status != 0)
        return status;
    status = ReadOpenTrackSetupFile(midi, file);
    file.Close();
    return status;
}

bool SaveTrackSetupFile(HWND parent, const MidiFile& midi)
{
    VELMARFILE file;
    if (!DoSaveFileDialog(parent, &file, kTrackSetupSaveFileKind, 0))
        return false;
    const int32_t status = WriteTrackSetupFile(midi, file);
    if (status != 0) {
        ReportVelmarError(status, file);
        return false;
    }
    return true;
}

// False after a cancelled dialog, without a report, or after a failed read. In the second case the
// setups may already be cleared or partly replaced.
bool LoadTrackSetupFile(HWND parent, MidiFile& midi)
{
    VELMARFILE file;
    if (!DoOpenFileDialog(parent, &file, kTrackSetupOpenFileKind, 0))
        return false;
    const int32_t status = ReadTrackSetupFile(midi, file);
    if (status != 0) {
        ReportVelmarError(status, file);
        return false;
    }
    return true;
}
