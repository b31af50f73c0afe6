#include "velmar/docfile/record_sections.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "velmar/services/progress_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/dcl_explode.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"
#include "resources/resource_ids.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_SECTIONS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_SECTIONS_ASAN)
#define STV_SECTIONS_ASAN 1
#endif
#ifdef STV_SECTIONS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kReadingProgressTextId = IDS_READING_PROGRESS;

// Plain blocks are read in pieces of whole items.
constexpr int32_t kPre2007PieceSize = 32 * kPre2007ItemSize;
constexpr int32_t kEntryPieceSize = 13 * kEntryItemSize;
// Plain run blocks show progress after this many runs.
constexpr int32_t kRunsPerProgressStep = 32;
// A DCL stream is fed this much per request.
constexpr int32_t kDclInputPiece = 1024;

// Where the entry-attached form of a pre-2007 detail tag keeps its parts.
constexpr uint16_t kEntryAttachedFlag = 0x8000;
constexpr uint16_t kEntryAttachedValueMask = 0x0FFF;
constexpr uint16_t kEntryAttachedTags[4] = {1016, 1014, 1015, 0};
constexpr int kEntryAttachedValueWord = 2;

int32_t Read32(const uint8_t* bytes, bool swap)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    if (swap)
        SwapWords32(&value);
    return int32_t(value);
}

uint16_t Swapped16(uint16_t value)
{
    SwapBytes16(&value);
    return value;
}

// Keeps the part that was current when a run block started and puts it back
// when the block ends, whatever stored the runs in between.
class CurrentPartKeeper {
public:
    CurrentPartKeeper() : saved(CurrentPartID) {}
    ~CurrentPartKeeper()
    {
        if (CurrentPartID != saved)
            SetCurrentPartID(int16_t(saved), false);
    }
    CurrentPartKeeper(const CurrentPartKeeper&) = delete;
    CurrentPartKeeper& operator=(const CurrentPartKeeper&) = delete;

private:
    uint16_t saved;
};

// A run's incidents must all be storable: below the incident that means
// "after the last".
bool RunIncidentsFit(uint16_t firstIncident, int32_t count)
{
    return firstIncident < uint16_t(kIncidentAfterLast) && int32_t(firstIncident) + count <= kIncidentAfterLast;
}

// One inflate or deflate call into the whole output buffer of `capacity`
// bytes; what it produced goes to the output callback. Answers zlib's result.
int RunStreamStep(z_stream& stream, int (*step)(z_streamp, int), int flush, uint8_t* out, int32_t capacity,
                  SectionOutputProc output, void* state)
{
    stream.next_out = out;
    stream.avail_out = uInt(capacity);
    const int result = step(&stream, flush);
    const int32_t produced = capacity - int32_t(stream.avail_out);
    if (produced > 0)
        output(state, out, produced);
    return result;
}

// The stream buffers are written before they are read: left unfilled, so
// that a small section does not pay for clearing bytes it never reaches.
std::unique_ptr<uint8_t[]> StreamBuffer(int32_t size)
{
    return std::make_unique_for_overwrite<uint8_t[]>(size_t(size));
}

}  // namespace

// ---- CRC and the stream loops ------------------------------------------------------

uint32_t UpdateSectionCrc(uint32_t crc, const void* bytes, int32_t count)
{
    if (!bytes || count <= 0)
        return crc;
    return uint32_t(crc32(uLong(crc), static_cast<const Bytef*>(bytes), uInt(count)));
}

int32_t InflateSection(SectionInputProc input, SectionOutputProc output, void* state)
{
    SectionInflater inflater;
    return inflater.Inflate(input, output, state);
}

struct SectionInflater::Stream {
    ~Stream()
    {
        if (started)
            inflateEnd(&z);
    }

    z_stream z{};
    bool started = false;
    std::unique_ptr<uint8_t[]> in;
    std::unique_ptr<uint8_t[]> out;
};

namespace {

// One inflater's stream and buffers, kept from one document read to the next
// (a plain static taken and given by atomic exchange, so any thread may read;
// what it holds stays reachable for the leak checker). Every read after the
// first then starts from a reset of the stream the read before it used, as
// each further section of one read does, instead of setting up zlib's state,
// its window and both buffers afresh. The buffers hold no pointer: they are
// marked unaddressable for the address sanitizer while they are kept.
constinit std::atomic<void*> g_keptInflateStream{nullptr};

void MarkKeptBuffers(uint8_t* in, uint8_t* out, bool kept)
{
#ifdef STV_SECTIONS_ASAN
    if (kept) {
        ASAN_POISON_MEMORY_REGION(in, size_t(kSectionInflateInputSize));
        ASAN_POISON_MEMORY_REGION(out, size_t(kSectionInflateOutputSize));
    } else {
        ASAN_UNPOISON_MEMORY_REGION(in, size_t(kSectionInflateInputSize));
        ASAN_UNPOISON_MEMORY_REGION(out, size_t(kSectionInflateOutputSize));
    }
#else
    (void)in;
    (void)out;
    (void)kept;
#endif
}

}  // namespace

SectionInflater::SectionInflater() = default;

SectionInflater::~SectionInflater()
{
    // Only a stream that was started and has both buffers is worth keeping.
    if (!stream || !stream->started || !stream->in || !stream->out)
        return;
    MarkKeptBuffers(stream->in.get(), stream->out.get(), true);
    void* empty = nullptr;
    if (g_keptInflateStream.compare_exchange_strong(empty, stream.get(), std::memory_order_release)) {
        stream.release();
        return;
    }
    MarkKeptBuffers(stream->in.get(), stream->out.get(), false);
}

int32_t SectionInflater::Inflate(SectionInputProc input, SectionOutputProc output, void* state)
{
    if (!input || !output)
        return Z_STREAM_ERROR;
    if (!stream) {
        if (void* kept = g_keptInflateStream.exchange(nullptr, std::memory_order_acquire)) {
            stream.reset(static_cast<Stream*>(kept));
            MarkKeptBuffers(stream->in.get(), stream->out.get(), false);
        } else {
            stream = std::make_unique<Stream>();
        }
    }
    z_stream& z = stream->z;
    int result = Z_OK;
    if (stream->started) {
        result = inflateReset(&z);
    } else {
        result = inflateInit(&z);
        stream->started = result == Z_OK;
    }
    if (result != Z_OK)
        return result;
    if (!stream->in) {
        stream->in = StreamBuffer(kSectionInflateInputSize);
        stream->out = StreamBuffer(kSectionInflateOutputSize);
    }
    uint8_t* const in = stream->in.get();
    uint8_t* const out = stream->out.get();
    bool ended = false;
    int32_t failure = 0;
    while (!ended && failure == 0) {
        const int32_t given = input(state, in, kSectionInflateInputSize);
        if (given <= 0)
            break;
        z.next_in = in;
        z.avail_in = uInt(std::min(given, kSectionInflateInputSize));
        do {
            result = RunStreamStep(z, inflate, Z_NO_FLUSH, out, kSectionInflateOutputSize, output, state);
            if (result == Z_NEED_DICT) {
                failure = Z_DATA_ERROR;
            } else if (result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
                failure = result;
            } else if (result == Z_STREAM_END) {
                ended = true;
            }
        } while (!ended && failure == 0 && z.avail_out == 0);
    }
    // The input left in the stream belongs to this section alone.
    z.next_in = nullptr;
    z.avail_in = 0;
    if (failure != 0)
        return failure;
    return ended ? 0 : Z_DATA_ERROR;
}

int32_t DeflateSection(SectionInputProc producer, SectionOutputProc writer, SectionFinishedProc finished,
                       void* state, int32_t level)
{
    if (producer == nullptr || writer == nullptr || finished == nullptr)
        return Z_STREAM_ERROR;
    z_stream stream{};
    const int initialised = deflateInit(&stream, level);
    if (initialised != Z_OK)
        return initialised;
    const std::unique_ptr<uint8_t[]> input = StreamBuffer(kSectionIoChunkSize);
    const std::unique_ptr<uint8_t[]> output = StreamBuffer(kSectionIoChunkSize);
    int32_t failure = 0;
    for (bool first = true;; first = false) {
        const int32_t given = std::clamp(producer(state, input.get(), kSectionIoChunkSize), 0, kSectionIoChunkSize);
        if (first && given == 0)
            break;  // nothing at all: no stream is written
        // A producer that runs dry without saying so would otherwise be asked
        // for ever: the stream is finished then too.
        const int flush = finished(state) || given == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input.get();
        stream.avail_in = uInt(given);
        int result = Z_OK;
        do {
            result = RunStreamStep(stream, deflate, flush, output.get(), kSectionIoChunkSize, writer, state);
        } while (stream.avail_out == 0 && result == Z_OK);
        // A full output buffer may leave deflate nothing to do on the next
        // call: that answer (no progress) is not a failure.
        if (result == Z_BUF_ERROR)
            result = Z_OK;
        if (result != Z_OK && result != Z_STREAM_END) {
            failure = result;
            break;
        }
        if (flush == Z_FINISH) {
            // A finished round that did not close the stream wrote a stream
            // no reader can take whole.
            if (result != Z_STREAM_END)
                failure = Z_STREAM_ERROR;
            break;
        }
    }
    deflateEnd(&stream);
    return failure;
}

// ---- The shared context --------------------------------------------------------------

SectionReadContext::SectionReadContext(VELMARFILE& file, const DocumentFileHeader& header)
    : file(file),
      swapBytes(file.swapBytes != 0),
      fileVersion(int32_t(header.stamps[1].fileVersion)),
      applicationVersion(int32_t(header.stamps[1].applicationVersion))
{
}

void SectionReadContext::NoteDamaged()
{
    if (damagedNoticeShown)
        return;
    damagedNoticeShown = true;
    ReportVelmarError(kSectionErrorDamaged, &file);
}

void SectionReadContext::UpdateProgress()
{
    const int32_t position = file.Tell();
    if (position < 0)
        return;
    SetStatusProgressPos(position);
    const int32_t percent =
        fileSize > 0 ? int32_t(std::min<int64_t>(int64_t(position) * 100 / fileSize, 100)) : 100;
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    SetStatusText(kReadingProgressTextId, file.GetPath(), percent);
}

// ---- Storing decoded items ----------------------------------------------------------

int32_t StorePre2007OtherItem(SectionReadContext& context, uint8_t* item)
{
    OtherRecPre2007 record;
    std::memcpy(&record, item, sizeof(record));
    if (record.tag == 0) {
        context.NoteDamaged();
        return 0;
    }
    if (context.swapBytes)
        SwapOtherRecordBytes(&record, context.fileVersion, context.applicationVersion, -1);
    else
        record.tag = OldOtherTagToNew(int16_t(record.tag));
    // Unknown codes are dropped silently, as are records that never live in files.
    if (!IsOtherTag(record.tag) || IsWorkingOtherTag(record.tag))
        return 0;
    return AddPre2007OtherRecord(&record, context.fileVersion) < 0 ? kSectionErrorNotStored : 0;
}

int32_t StorePre2007DetailItem(SectionReadContext& context, uint8_t* item)
{
    DetailRecPre2007 record;
    std::memcpy(&record, item, sizeof(record));
    if (record.tag == 0) {
        context.NoteDamaged();
        return 0;
    }
    if (context.swapBytes)
        DetailRecPre2007::ConvertToCurrent(&record, context.fileVersion, context.applicationVersion);
    if ((record.tag & kEntryAttachedFlag) != 0) {
        // An entry-attached detail: bits 12-13 choose the tag, bits 0-11 are
        // a value of the record.
        const uint16_t word = record.tag;
        record.tag = kEntryAttachedTags[(word >> 12) & 3];
        record.payload.words[kEntryAttachedValueWord] = int16_t(word & kEntryAttachedValueMask);
    } else if (!context.swapBytes) {
        record.tag = OldDetailTagToNew(int16_t(record.tag));
    }
    if (!IsDetailTag(record.tag) || IsWorkingDetailTag(record.tag))
        return 0;
    return AddPre2007DetailRecord(&record, context.fileVersion) < 0 ? kSectionErrorNotStored : 0;
}

int32_t StoreEntryItem(SectionReadContext& context, uint8_t* item)
{
    NEWENTRY entry;
    std::memcpy(&entry, item, sizeof(entry));
    if (context.swapBytes)
        SwapNewEntryBytes(&entry);
    SaveEntryBlock(&entry);
    return 0;
}

bool IsValidOtherRunLength(int32_t dataLength, int32_t maskLength)
{
    if (dataLength < 0 || dataLength > kMaxOtherRunData || dataLength % kOtherRecordSize != 0)
        return false;
    return maskLength == 0 || maskLength == dataLength;
}

bool IsValidDetailRunLength(int32_t dataLength, int32_t maskLength)
{
    if (dataLength < 0 || dataLength > kMaxDetailRunData || dataLength % kDetailRecordSize != 0)
        return false;
    return maskLength == 0 || maskLength == dataLength;
}

void StoreOtherRun(SectionReadContext& context, uint16_t tag, uint16_t cmper, uint16_t incident, uint8_t* data,
                   int32_t dataLength, uint8_t* mask, bool plainBlock, int16_t runPart)
{
    const bool swap = context.swapBytes;
    const uint16_t numericTag = swap ? Swapped16(tag) : tag;
    if (numericTag == 0 || (plainBlock && int16_t(numericTag) < 0)) {
        context.NoteDamaged();
        return;
    }
    if (!IsOtherTag(numericTag) || IsWorkingOtherTag(numericTag) || dataLength <= 0 || !data)
        return;
    const uint16_t firstIncident = swap ? Swapped16(incident) : incident;
    if (!RunIncidentsFit(firstIncident, dataLength / kOtherRecordSize))
        return;
    const int16_t part = runPart < 0 ? GetCurrentRecordPartID() : runPart;
    OtherCmperImage& image = context.otherRun;
    image.key = OtherRecKey(numericTag, swap ? Swapped16(cmper) : cmper, part, int16_t(firstIncident));
    if (image.SetContents(data, mask, dataLength) != dataLength)
        return;
    if (swap) {
        // The image's reversal starts from the key words as the file holds
        // them and finds the tag's manager through them.
        image.key.tag = tag;
        image.key.cmp1 = cmper;
        image.key.partId = int16_t(Swapped16(uint16_t(part)));
        image.SwapBytes(context.fileVersion, context.applicationVersion, -1);
        image.key.incident = int16_t(firstIncident);
    }
    image.StoreLoaded(context.fileVersion);
}

void StoreDetailRun(SectionReadContext& context, uint16_t tag, uint16_t cmp1, uint16_t cmp2, uint16_t incident,
                    uint8_t* data, int32_t dataLength, uint8_t* mask, bool plainBlock, int16_t runPart)
{
    const bool swap = context.swapBytes;
    const uint16_t numericTag = swap ? Swapped16(tag) : tag;
    if (numericTag == 0 || (plainBlock && int16_t(numericTag) < 0)) {
        context.NoteDamaged();
        return;
    }
    if (!IsDetailTag(numericTag) || IsWorkingDetailTag(numericTag) || dataLength <= 0 || !data)
        return;
    const uint16_t firstIncident = swap ? Swapped16(incident) : incident;
    if (!RunIncidentsFit(firstIncident, dataLength / kDetailRecordSize))
        return;
    const int16_t part = runPart < 0 ? GetCurrentRecordPartID() : runPart;
    DetailIncidentBlock& block = context.detailRun;
    block.key = DetailRecKey(numericTag, swap ? Swapped16(cmp1) : cmp1, swap ? Swapped16(cmp2) : cmp2, part,
                             int16_t(firstIncident));
    if (block.SetContents(data, mask, dataLength) != dataLength)
        return;
    if (swap) {
        block.key.tag = tag;
        block.key.cmp1 = cmp1;
        block.key.cmp2 = cmp2;
        block.key.partId = int16_t(Swapped16(uint16_t(part)));
        block.SwapBytes(context.fileVersion, context.applicationVersion);
    }
    block.StoreLoaded(context.fileVersion);
}

// ---- Plain blocks --------------------------------------------------------------------

namespace {

typedef int32_t (*ItemStore)(SectionReadContext& context, uint8_t* item);

// Reads the block in pieces of whole items and stores each whole item; the
// bytes of a piece that make no whole item are passed over.
int32_t ReadPlainItems(SectionReadContext& context, int32_t dataLength, int32_t itemSize, int32_t pieceSize,
                       ItemStore store)
{
    std::vector<uint8_t> piece(static_cast<size_t>(pieceSize));
    int32_t remaining = dataLength;
    while (remaining > 0) {
        const int32_t count = std::min(remaining, pieceSize);
        int32_t status = context.file.Read(piece.data(), count);
        if (status != 0)
            return status;
        remaining -= count;
        for (int32_t at = 0; at + itemSize <= count; at += itemSize) {
            status = store(context, piece.data() + at);
            if (status != 0)
                return status;
        }
        context.UpdateProgress();
    }
    return 0;
}

// Reads `count` bytes of a run into `bytes`, taking them from what is left of
// the block; -23 when the block holds fewer.
int32_t ReadRunPart(SectionReadContext& context, int32_t* remaining, std::vector<uint8_t>& bytes, int32_t count)
{
    if (count < 0 || count > *remaining)
        return kSectionErrorDamaged;
    bytes.resize(size_t(count));
    if (count > 0) {
        const int32_t status = context.file.Read(bytes.data(), count);
        if (status != 0)
            return status;
    }
    *remaining -= count;
    return 0;
}

int32_t ReadPlainRuns(SectionReadContext& context, int32_t dataLength, bool details)
{
    CurrentPartKeeper part;
    const bool swap = context.swapBytes;
    const int32_t headerSize = details ? kDetailRunHeaderSize : kOtherRunHeaderSize;
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    std::vector<uint8_t> maskLength;
    std::vector<uint8_t> mask;
    int32_t remaining = dataLength;
    int32_t stored = 0;
    while (remaining > 0) {
        int32_t status = ReadRunPart(context, &remaining, header, headerSize);
        if (status != 0)
            return status;
        const int32_t length = Read32(header.data() + headerSize - 4, swap);
        const bool lengthFits = details ? IsValidDetailRunLength(length, 0) : IsValidOtherRunLength(length, 0);
        if (!lengthFits)
            return kSectionErrorDamaged;
        status = ReadRunPart(context, &remaining, data, length);
        if (status == 0)
            status = ReadRunPart(context, &remaining, maskLength, kRunMaskLengthSize);
        if (status != 0)
            return status;
        const int32_t masked = Read32(maskLength.data(), swap);
        if (masked != 0 && masked != length)
            return kSectionErrorDamaged;
        status = ReadRunPart(context, &remaining, mask, masked);
        if (status != 0)
            return status;
        uint16_t words[4];
        std::memcpy(words, header.data(), sizeof(words));
        uint8_t* maskBytes = masked > 0 ? mask.data() : nullptr;
        if (details)
            StoreDetailRun(context, words[0], words[1], words[2], words[3], data.data(), length, maskBytes, true);
        else
            StoreOtherRun(context, words[0], words[1], words[2], data.data(), length, maskBytes, true);
        if (++stored % kRunsPerProgressStep == 0)
            context.UpdateProgress();
    }
    return 0;
}

}  // namespace

int32_t ReadPlainOtherBlock(SectionReadContext& context, int32_t dataLength)
{
    return ReadPlainItems(context, dataLength, kPre2007ItemSize, kPre2007PieceSize, &StorePre2007OtherItem);
}

int32_t ReadPlainDetailBlock(SectionReadContext& context, int32_t dataLength)
{
    return ReadPlainItems(context, dataLength, kPre2007ItemSize, kPre2007PieceSize, &StorePre2007DetailItem);
}

int32_t ReadPlainEntryBlock(SectionReadContext& context, int32_t dataLength)
{
    return ReadPlainItems(context, dataLength, kEntryItemSize, kEntryPieceSize, &StoreEntryItem);
}

int32_t ReadPlainTextBlock(SectionReadContext& context, int32_t dataLength)
{
    if (dataLength < 0 || dataLength > kMaxSectionTextSize)
        return kSectionErrorDamaged;
    std::vector<char> text(size_t(dataLength) + 1, '\0');
    if (dataLength > 0) {
        const int32_t status = context.file.Read(text.data(), dataLength);
        if (status != 0)
            return status;
    }
    SaveTextsFromTaggedBlock(text.data());
    return 0;
}

int32_t ReadPlainOtherRunBlock(SectionReadContext& context, int32_t dataLength)
{
    return ReadPlainRuns(context, dataLength, false);
}

int32_t ReadPlainDetailRunBlock(SectionReadContext& context, int32_t dataLength)
{
    return ReadPlainRuns(context, dataLength, true);
}

// ---- Compressed sections ----------------------------------------------------------

SectionReader::SectionReader(int32_t compressionKind, SectionReadContext& context, int32_t dataLength)
    : kind(compressionKind), context(context), remaining(dataLength)
{
}

int32_t SectionReader::ReadOtherSection()
{
    return Read(Family::Others);
}

int32_t SectionReader::ReadOtherRunSection()
{
    return Read(Family::OtherRuns);
}

int32_t SectionReader::ReadDetailSection()
{
    return Read(Family::Details);
}

int32_t SectionReader::ReadDetailRunSection()
{
    return Read(Family::DetailRuns);
}

int32_t SectionReader::ReadPartOtherRunSection()
{
    return Read(Family::PartOtherRuns);
}

int32_t SectionReader::ReadPartDetailRunSection()
{
    return Read(Family::PartDetailRuns);
}

int32_t SectionReader::ReadEntrySection()
{
    return Read(Family::Entries);
}

int32_t SectionReader::ReadTextSection()
{
    return Read(Family::Text);
}

int32_t SectionReader::Read(Family which)
{
    family = which;
    status = 0;
    items.clear();
    runningCrc = 0;
    if (remaining == 0)
        return 0;
    if (remaining <= 4 || (kind != kSectionDcl && kind != kSectionZlib && kind != kSectionZlibRuns))
        return kSectionErrorDamaged;
    uint8_t crcBytes[4];
    status = context.file.Read(crcBytes, 4);
    if (status != 0)
        return status;
    storedCrc = uint32_t(Read32(crcBytes, context.swapBytes));
    remaining -= 4;

    // The notice of a damaged record is shown once per section here; the
    // body read's own one-time notice is left as it was.
    const bool bodyNoticeShown = context.damagedNoticeShown;
    context.damagedNoticeShown = sectionNoticeShown;
    {
        CurrentPartKeeper part;
        int32_t decoded = 0;
        if (kind == kSectionDcl) {
            input.resize(size_t(kDclInputPiece));
            decoded = DclExplode(&DclInputThunk, this, &DclOutputThunk, this);
        } else {
            decoded = context.inflater.Inflate(&InputThunk, &OutputThunk, this);
        }
        // A stream that stopped short of its end (bad codes, input that ran
        // out) is damaged; a DCL stream has no CRC to say so afterwards. The
        // records decoded before the fault stay stored. A failed read or
        // store has its own status already.
        if (decoded != 0 && status == 0)
            status = kSectionErrorDamaged;
    }
    sectionNoticeShown = context.damagedNoticeShown;
    context.damagedNoticeShown = bodyNoticeShown;

    if (status == 0 && kind != kSectionDcl && runningCrc != storedCrc)
        status = kSectionErrorDamaged;
    if (status == 0 && family == Family::Text) {
        items.push_back(0);
        SaveTextsFromTaggedBlock(reinterpret_cast<const char*>(items.data()));
    }
    items.clear();
    items.shrink_to_fit();
    return status;
}

int32_t SectionReader::GiveInput(uint8_t* buffer, int32_t capacity)
{
    if (status != 0 || remaining <= 0 || capacity <= 0)
        return 0;
    const int32_t count = std::min({capacity, kSectionInputBufferSize, remaining});
    const int32_t result = context.file.Read(buffer, count);
    if (result != 0) {
        status = result;
        return 0;
    }
    remaining -= count;
    return count;
}

int32_t SectionReader::GiveDclInput(const unsigned char** bytes)
{
    const int32_t count = GiveInput(input.data(), int32_t(input.size()));
    *bytes = input.data();
    return count;
}

void SectionReader::TakeOutput(const uint8_t* bytes, int32_t count)
{
    if (status != 0 || count <= 0)
        return;
    if (kind != kSectionDcl)
        runningCrc = UpdateSectionCrc(runningCrc, bytes, count);
    if (family == Family::Text) {
        if (int64_t(items.size()) + count > kMaxSectionTextSize) {
            status = kSectionErrorDamaged;
            return;
        }
        items.insert(items.end(), bytes, bytes + count);
        return;
    }
    items.insert(items.end(), bytes, bytes + count);
    if (family == Family::OtherRuns || family == Family::DetailRuns || family == Family::PartOtherRuns ||
        family == Family::PartDetailRuns)
        DecodeRuns();
    else
        DecodeItems();
    context.UpdateProgress();
}

void SectionReader::DecodeItems()
{
    const int32_t itemSize = family == Family::Entries ? kEntryItemSize : kPre2007ItemSize;
    const int32_t whole = int32_t(items.size()) / itemSize * itemSize;
    for (int32_t at = 0; at < whole && status == 0; at += itemSize) {
        uint8_t* item = items.data() + at;
        switch (family) {
        case Family::Others: status = StorePre2007OtherItem(context, item); break;
        case Family::Details: status = StorePre2007DetailItem(context, item); break;
        default: status = StoreEntryItem(context, item); break;
        }
    }
    items.erase(items.begin(), items.begin() + whole);
}

void SectionReader::DecodeRuns()
{
    // Every whole run is decoded where it lies; the undecoded rest then moves
    // to the buffer's start once.
    int32_t consumed = 0;
    int32_t used = 0;
    while (status == 0 && DecodeOneRun(consumed, &used))
        consumed += used;
    if (consumed > 0)
        items.erase(items.begin(), items.begin() + consumed);
}

bool SectionReader::DecodeOneRun(int32_t offset, int32_t* used)
{
    const bool details = family == Family::DetailRuns || family == Family::PartDetailRuns;
    const bool ofPart = family == Family::PartOtherRuns || family == Family::PartDetailRuns;
    const bool swap = context.swapBytes;
    const int32_t partSize = ofPart ? kRunPartIdSize : 0;
    const int32_t headerSize = details ? kDetailRunHeaderSize : kOtherRunHeaderSize;
    const int32_t held = int32_t(items.size()) - offset - partSize;
    if (held < headerSize)
        return false;
    int16_t part = -1;
    if (ofPart) {
        uint16_t word;
        std::memcpy(&word, items.data() + offset, sizeof(word));
        part = int16_t(swap ? Swapped16(word) : word);
    }
    uint8_t* bytes = items.data() + offset + partSize;
    const int32_t length = Read32(bytes + headerSize - 4, swap);
    // Lengths are checked as soon as they arrive, so the buffer never grows
    // past one run of the largest size the store accepts.
    const bool lengthFits = details ? IsValidDetailRunLength(length, 0) : IsValidOtherRunLength(length, 0);
    if (!lengthFits) {
        status = kSectionErrorDamaged;
        return false;
    }
    if (held < headerSize + length + kRunMaskLengthSize)
        return false;
    const int32_t masked = Read32(bytes + headerSize + length, swap);
    if (masked != 0 && masked != length) {
        status = kSectionErrorDamaged;
        return false;
    }
    const int32_t total = headerSize + length + kRunMaskLengthSize + masked;
    if (held < total)
        return false;
    uint16_t words[4];
    std::memcpy(words, bytes, sizeof(words));
    uint8_t* data = bytes + headerSize;
    uint8_t* mask = masked > 0 ? data + length + kRunMaskLengthSize : nullptr;
    // A part's own records are kept only for a part the document defines:
    // an id the file made up would make every record list grow to it.
    if (!ofPart || (part > 0 && PartDefinitionExists(part))) {
        if (details)
            StoreDetailRun(context, words[0], words[1], words[2], words[3], data, length, mask, false, part);
        else
            StoreOtherRun(context, words[0], words[1], words[2], data, length, mask, false, part);
    }
    *used = partSize + total;
    return true;
}

int32_t SectionReader::InputThunk(void* self, uint8_t* buffer, int32_t capacity)
{
    return static_cast<SectionReader*>(self)->GiveInput(buffer, capacity);
}

void SectionReader::OutputThunk(void* self, const uint8_t* bytes, int32_t count)
{
    static_cast<SectionReader*>(self)->TakeOutput(bytes, count);
}

unsigned SectionReader::DclInputThunk(void* self, const unsigned char** bytes)
{
    return unsigned(static_cast<SectionReader*>(self)->GiveDclInput(bytes));
}

int SectionReader::DclOutputThunk(void* self, const unsigned char* bytes, unsigned count)
{
    auto* reader = static_cast<SectionReader*>(self);
    reader->TakeOutput(bytes, int32_t(count));
    // A failed store or a damaged run stops the decoding.
    return reader->status == 0 ? 0 : 1;
}
