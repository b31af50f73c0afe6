#include "velmar/docfile/binary_document_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "velmar/services/progress_services.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/docfile/replacing_write.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "resources/resource_ids.h"

namespace {

// Status text: the label and the percentage written so far.
constexpr int kSavingProgressText = IDS_OFFLINE_STATUS;

// Placed graphics and the word naming the kept file they show: byte 34 of
// the graphic, which lies in the last incident of each graphic.
constexpr uint16_t kPageGraphicTag = 188;
constexpr uint16_t kShapeGraphicTag = 216;
constexpr int32_t kGraphicFileWordOffset = 34;
constexpr int32_t kOtherGraphicIncidents = 3;    // 36 bytes in 12-byte incidents

// The text kinds in the order they are written.
constexpr uint16_t kTextWriteOrder[] = {kTextTagBlock,      kTextTagVerse,      kTextTagChorus,  kTextTagSection,
                                        kTextTagSmartShape, kTextTagExpression, kTextTagFileInfo};

// A few items are produced per refill; the buffer grows past this only for
// a run that is larger on its own.
constexpr size_t kProducerBufferSize = 16384;
constexpr int32_t kEntryItemsPerRefill = 13;
// Bytes of a kept file copied per read.
constexpr int32_t kFileCopyChunk = 65536;

constexpr int32_t kMinTextTagBuffer = 20;

// zlib's own choice of level.
constexpr int32_t kDefaultCompressionLevel = -1;

constexpr int32_t kSectionCrcSize = 4;

void Append16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void AppendBytes(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), from, from + count);
}

int32_t Write16(VELMARFILE& file, uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return file.Write(bytes, 2);
}

int32_t Write32(VELMARFILE& file, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return file.Write(bytes, 4);
}

// ---- Producers of the record sections ----------------------------------------

// Serialises the next items onto the end of the buffer; false (nothing
// added) once its records are exhausted.
class SectionProducer {
public:
    virtual ~SectionProducer() = default;
    virtual bool Refill(std::vector<uint8_t>& buffer, DocumentWriteProgress& progress) = 0;
};

// Whose records a run producer writes: the score's, or the linked parts'
// own copies, each run then led by its part's id.
enum class RunOwner { Score, Parts };

bool IsOwnersRun(RunOwner owner, int16_t partId)
{
    return owner == RunOwner::Score ? partId == 0 : partId > 0;
}

// Other records, tag by tag, one run per cmper as the score (or a part)
// holds it, by the database's walk across all tags.
class OtherRunProducer : public SectionProducer {
public:
    explicit OtherRunProducer(RunOwner owner = RunOwner::Score) : owner(owner) { image.key = OtherRecKey(0, 0, 0, 0); }

    bool Refill(std::vector<uint8_t>& buffer, DocumentWriteProgress& progress) override
    {
        bool added = false;
        while (buffer.size() < kProducerBufferSize && NextImage()) {
            progress.Count(std::max(1, image.CountRecords()));
            AppendRun(buffer);
            added = true;
        }
        return added;
    }

private:
    bool NextImage()
    {
        while (!exhausted) {
            if (!NextOtherAcrossTags(image)) {
                exhausted = true;
                return false;
            }
            // Working tags never live in files.
            if (IsWorkingOtherTag(image.key.tag) || !IsOwnersRun(owner, image.key.partId) || image.byteCount <= 0)
                continue;
            return true;
        }
        return false;
    }

    // The measure-spec store hands out its 26-byte record: it goes out padded
    // to whole 12-byte incidents, like every other run.
    void AppendRun(std::vector<uint8_t>& buffer) const
    {
        const int32_t held = std::min<int32_t>(image.byteCount, int32_t(image.records.size()));
        const int32_t length = (held + kOtherRecordSize - 1) / kOtherRecordSize * kOtherRecordSize;
        if (owner == RunOwner::Parts)
            Append16(buffer, uint16_t(image.key.partId));
        Append16(buffer, image.key.tag);
        Append16(buffer, image.key.cmp1);
        Append16(buffer, 0);  // the image holds the cmper from its first incident
        Append32(buffer, uint32_t(length));
        AppendBytes(buffer, image.records.data(), size_t(held));
        buffer.insert(buffer.end(), size_t(length - held), 0);
        const bool withMasks = image.HasMasks() && image.masks.size() >= size_t(held);
        Append32(buffer, withMasks ? uint32_t(length) : 0);
        if (withMasks) {
            AppendBytes(buffer, image.masks.data(), size_t(held));
            buffer.insert(buffer.end(), size_t(length - held), 0);
        }
    }

    RunOwner owner;
    OtherCmperImage image;
    bool exhausted = false;
};

// Detail records, one run per cmper pair as the score (or a part) holds it.
class DetailRunProducer : public SectionProducer {
public:
    explicit DetailRunProducer(RunOwner owner = RunOwner::Score) : owner(owner)
    {
        block.key.tag = 0;
        block.key.cmp1 = 0;
        block.key.cmp2 = 0;
        block.key.incident = 0;
        block.key.partId = -1;
    }

    bool Refill(std::vector<uint8_t>& buffer, DocumentWriteProgress& progress) override
    {
        bool added = false;
        while (buffer.size() < kProducerBufferSize && NextBlock()) {
            progress.Count(std::max(1, block.CountIncidents()));
            AppendRun(buffer);
            added = true;
        }
        return added;
    }

private:
    bool NextBlock()
    {
        while (!exhausted) {
            if (!NextDetailAcrossTags(block)) {
                exhausted = true;
                return false;
            }
            if (IsWorkingDetailTag(block.key.tag) || !IsOwnersRun(owner, block.key.partId) || block.byteCount <= 0 ||
                block.GetPayloads() == nullptr)
                continue;
            return true;
        }
        return false;
    }

    void AppendRun(std::vector<uint8_t>& buffer) const
    {
        const int32_t length = block.CountIncidents() * kDetailRecordSize;
        if (owner == RunOwner::Parts)
            Append16(buffer, uint16_t(block.key.partId));
        Append16(buffer, block.key.tag);
        Append16(buffer, block.key.cmp1);
        Append16(buffer, block.key.cmp2);
        Append16(buffer, 0);  // the block holds the pair from its first incident
        Append32(buffer, uint32_t(length));
        AppendBytes(buffer, block.GetPayloads(), size_t(length));
        Append32(buffer, block.HasMasks() ? uint32_t(length) : 0);
        if (block.HasMasks())
            AppendBytes(buffer, block.GetMasks(), size_t(length));
    }

    RunOwner owner;
    DetailIncidentBlock block;
    bool exhausted = false;
};

// Entries as their one to three 38-byte items.
class EntryItemProducer : public SectionProducer {
public:
    bool Refill(std::vector<uint8_t>& buffer, DocumentWriteProgress& progress) override
    {
        bool added = false;
        for (int32_t i = 0; i < kEntryItemsPerRefill && !exhausted; ++i) {
            if (!NextEntryBlock(&cursor)) {
                exhausted = true;
                break;
            }
            if (cursor.blockIndex == 0)
                progress.Count(1);
            Append32(buffer, uint32_t(cursor.entryNumber));
            Append16(buffer, uint16_t(cursor.blockIndex));
            AppendBytes(buffer, cursor.data, sizeof(cursor.data));
            added = true;
        }
        return added;
    }

private:
    NEWENTRY cursor{};
    bool exhausted = false;
};

// Texts: the kind's caret tag with the number, the text's bytes, "^end".
class TaggedTextProducer : public SectionProducer {
public:
    bool Refill(std::vector<uint8_t>& buffer, DocumentWriteProgress& progress) override
    {
        bool added = false;
        while (buffer.size() < kProducerBufferSize && kind < std::size(kTextWriteOrder)) {
            const uint16_t tag = kTextWriteOrder[kind];
            number = StepTextNumber(tag, number, true);
            if (number == 0) {
                ++kind;
                continue;
            }
            progress.Count(1);
            const char* text = GetTextData(tag, number);
            if (text == nullptr || *text == '\0')
                continue;
            char caret[kMinTextTagBuffer + 12];
            const int32_t opened = FormatTextTag(caret, int32_t(sizeof(caret)), tag, number);
            AppendBytes(buffer, caret, size_t(opened));
            AppendBytes(buffer, text, std::strlen(text));
            const int32_t closed = FormatTextTag(caret, int32_t(sizeof(caret)), kCaretCodeEnd, 0);
            AppendBytes(buffer, caret, size_t(closed));
            added = true;
        }
        return added;
    }

private:
    size_t kind = 0;
    uint16_t number = 0;
};

// ---- One compressed section ------------------------------------------------------

// The uncompressed bytes of one section as the stream asks for them: the
// producer's items handed out in pieces of the stream's capacity, with the
// CRC-32 and the count of what was handed out.
class SectionFeed {
public:
    SectionFeed(SectionProducer& producer, DocumentWriteProgress& progress) : producer(producer), progress(progress) {}

    // Up to `capacity` bytes into `out`; fewer only once the producer is
    // exhausted, which makes the feed done.
    int32_t Produce(uint8_t* out, int32_t capacity);
    // Nothing more is handed out.
    void Stop() { done = true; }
    bool Done() const { return done; }
    uint32_t Crc() const { return crc; }
    int64_t HandedOut() const { return handedOut; }

private:
    SectionProducer& producer;
    DocumentWriteProgress& progress;
    uint32_t crc = 0;
    int64_t handedOut = 0;
    std::vector<uint8_t> items;
    size_t handOutAt = 0;
    bool exhausted = false;
    bool done = false;
};

int32_t SectionFeed::Produce(uint8_t* out, int32_t capacity)
{
    progress.Show();
    if (done || out == nullptr || capacity <= 0)
        return 0;
    int32_t given = 0;
    while (given < capacity) {
        if (handOutAt >= items.size()) {
            items.clear();
            handOutAt = 0;
            if (exhausted || !producer.Refill(items, progress)) {
                exhausted = true;
                break;
            }
            continue;
        }
        const int32_t take = int32_t(std::min<size_t>(size_t(capacity - given), items.size() - handOutAt));
        std::memcpy(out + given, items.data() + handOutAt, size_t(take));
        handOutAt += size_t(take);
        given += take;
    }
    if (exhausted && handOutAt >= items.size())
        done = true;
    if (given > 0) {
        crc = UpdateSectionCrc(crc, out, given);
        handedOut += given;
    }
    return given;
}

// Writes one section block: the header, the CRC word and the stream, either
// compressed here from the feed or already compressed (into memory, by a
// SectionCompressor) from the same feed.
class SectionWriter {
public:
    // With omitWhenEmpty a section with nothing in it leaves no block at all
    // when it was being written at the file's end.
    SectionWriter(VELMARFILE& file, SectionFeed& feed, bool omitWhenEmpty = false)
        : file(file), feed(feed), omitWhenEmpty(omitWhenEmpty)
    {
    }

    // Compresses the feed into the block.
    int32_t Write(uint16_t type) { return WriteBlock(type, nullptr, 0); }
    // The stream compressed from the feed beforehand, with the answer of its
    // compression.
    int32_t WriteCompressed(uint16_t type, const std::vector<uint8_t>& stream, int32_t compressed)
    {
        return WriteBlock(type, &stream, compressed);
    }

private:
    int32_t WriteBlock(uint16_t type, const std::vector<uint8_t>* stream, int32_t compressed);

    static int32_t ProduceThunk(void* state, uint8_t* out, int32_t capacity)
    {
        SectionWriter* writer = static_cast<SectionWriter*>(state);
        if (writer->status != 0) {
            writer->feed.Stop();
            return 0;
        }
        return writer->feed.Produce(out, capacity);
    }
    static void WriteThunk(void* state, const uint8_t* bytes, int32_t count)
    {
        static_cast<SectionWriter*>(state)->WriteChunk(bytes, count);
    }
    static bool FinishedThunk(void* state)
    {
        const SectionWriter* writer = static_cast<const SectionWriter*>(state);
        return writer->feed.Done() || writer->status != 0;
    }

    void WriteChunk(const uint8_t* bytes, int32_t count);

    VELMARFILE& file;
    SectionFeed& feed;
    bool omitWhenEmpty;
    int32_t status = 0;
    int32_t blockStart = 0;
    int32_t blockLength = 0;
};

void SectionWriter::WriteChunk(const uint8_t* bytes, int32_t count)
{
    if (status != 0 || count <= 0)
        return;
    const int32_t result = file.Write(bytes, count);
    if (result != 0) {
        status = result;
        return;
    }
    if (int64_t(blockLength) + count > INT32_MAX) {
        status = kFileErrorWrite;  // a block length must fit its 32-bit field
        return;
    }
    blockLength += count;
}

int32_t SectionWriter::WriteBlock(uint16_t type, const std::vector<uint8_t>* stream, int32_t compressed)
{
    int32_t result = file.GetPosition(&blockStart);
    if (result != 0)
        return result;
    int32_t sizeAtStart = 0;
    result = file.GetSize(&sizeAtStart);
    if (result != 0)
        return result;
    result = WriteDocumentBlockHeader(file, blockStart, type, 0, false);
    if (result != 0)
        return result;
    result = Write32(file, 0);
    if (result != 0)
        return result;
    blockLength = kDocumentBlockHeaderSize + kSectionCrcSize;

    if (stream == nullptr) {
        result = DeflateSection(&ProduceThunk, &WriteThunk, &FinishedThunk, this, kDefaultCompressionLevel);
    } else {
        result = compressed;
        if (result == 0 && stream->size() > size_t(INT32_MAX))
            status = kFileErrorWrite;
        else if (result == 0)
            WriteChunk(stream->data(), int32_t(stream->size()));
    }
    if (result != 0)
        return result;
    if (status != 0)
        return status;

    if (feed.HandedOut() > 0) {
        int32_t end = 0;
        if ((result = file.GetPosition(&end)) != 0)
            return result;
        if ((result = WriteDocumentBlockHeader(file, blockStart, type, blockLength - kDocumentBlockHeaderSize,
                                               false)) != 0)
            return result;
        if ((result = Write32(file, feed.Crc())) != 0)
            return result;
        return file.Seek(end);
    }

    if (omitWhenEmpty && sizeAtStart <= blockStart) {
        if ((result = file.Seek(blockStart)) != 0)
            return result;
        return file.SetEndOfFile();
    }
    // Nothing to compress: a bare block header, and the CRC field goes again.
    blockLength = kDocumentBlockHeaderSize;
    if ((result = WriteDocumentBlockHeader(file, blockStart, type, 0, false)) != 0)
        return result;
    int32_t here = 0;
    int32_t size = 0;
    if ((result = file.GetPosition(&here)) != 0 || (result = file.GetSize(&size)) != 0)
        return result;
    if (size > sizeAtStart && here < size) {
        if ((result = file.SetEndOfFile()) != 0)
            return result;
    }
    return 0;
}

int32_t WriteSection(VELMARFILE& file, uint16_t type, SectionProducer& producer, DocumentWriteProgress& progress,
                     bool omitWhenEmpty = false)
{
    SectionFeed feed(producer, progress);
    SectionWriter writer(file, feed, omitWhenEmpty);
    return writer.Write(type);
}

// ---- The four sections side by side ------------------------------------------------

// Chunks a section may have waiting for its worker.
constexpr size_t kQueuedChunks = 4;

// One section compressed into memory on a worker thread of its own. The
// calling thread walks the database (which belongs to it alone) and queues
// the chunks its feed makes; the worker's stream takes them in the same
// pieces and rounds as a serial write's stream takes them from the feed, so
// the compressed bytes are the same.
class SectionCompressor {
public:
    SectionCompressor(SectionProducer& producer, DocumentWriteProgress& progress) : feed(producer, progress) {}
    SectionCompressor(const SectionCompressor&) = delete;
    SectionCompressor& operator=(const SectionCompressor&) = delete;
    ~SectionCompressor() { Finish(); }

    // False when no thread could be started.
    bool Start();
    // Makes the next chunk and queues it, waiting while the queue is full;
    // false once the last chunk is queued.
    bool FeedOne();
    // Whether the last chunk is queued, and whether another would wait.
    bool Fed() const { return lastQueued; }
    bool QueueFull();
    // Ends the stream (an empty last chunk unless the last was queued) and
    // waits for the worker.
    void Finish();

    SectionFeed feed;
    std::vector<uint8_t> stream;
    int32_t compressed = 0;

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        bool last = false;
    };

    void Queue(Chunk chunk);
    void Compress();
    static int32_t TakeThunk(void* state, uint8_t* out, int32_t capacity);
    static void KeepThunk(void* state, const uint8_t* bytes, int32_t count);
    static bool FinishedThunk(void* state)
    {
        return static_cast<const SectionCompressor*>(state)->lastTaken;
    }

    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Chunk> queue;
    bool lastQueued = false;
    bool lastTaken = false;  // the worker's own
    bool stopped = false;    // the worker takes no more chunks
};

bool SectionCompressor::Start()
{
    try {
        worker = std::thread(&SectionCompressor::Compress, this);
    } catch (...) {
        return false;
    }
    return true;
}

void SectionCompressor::Compress()
{
    const int32_t result = DeflateSection(&TakeThunk, &KeepThunk, &FinishedThunk, this, kDefaultCompressionLevel);
    std::lock_guard<std::mutex> guard(lock);
    compressed = result;
    stopped = true;
    changed.notify_all();
}

bool SectionCompressor::QueueFull()
{
    std::lock_guard<std::mutex> guard(lock);
    return queue.size() >= kQueuedChunks && !stopped;
}

void SectionCompressor::Queue(Chunk chunk)
{
    std::unique_lock<std::mutex> guard(lock);
    lastQueued = lastQueued || chunk.last;
    changed.wait(guard, [this] { return queue.size() < kQueuedChunks || stopped; });
    if (stopped)
        return;
    queue.push_back(std::move(chunk));
    changed.notify_all();
}

bool SectionCompressor::FeedOne()
{
    if (lastQueued)
        return false;
    Chunk chunk;
    chunk.bytes.resize(size_t(kSectionIoChunkSize));
    const int32_t given = feed.Produce(chunk.bytes.data(), kSectionIoChunkSize);
    chunk.bytes.resize(size_t(given));
    // The stream ends with the feed, or with a piece that brings nothing.
    chunk.last = feed.Done() || given == 0;
    Queue(std::move(chunk));
    return !lastQueued;
}

void SectionCompressor::Finish()
{
    if (!worker.joinable())
        return;
    if (!lastQueued) {
        Chunk end;
        end.last = true;
        Queue(std::move(end));
    }
    worker.join();
}

int32_t SectionCompressor::TakeThunk(void* state, uint8_t* out, int32_t capacity)
{
    SectionCompressor* self = static_cast<SectionCompressor*>(state);
    std::unique_lock<std::mutex> guard(self->lock);
    self->changed.wait(guard, [self] { return !self->queue.empty(); });
    Chunk chunk = std::move(self->queue.front());
    self->queue.pop_front();
    self->changed.notify_all();
    guard.unlock();
    const int32_t given = int32_t(std::min(chunk.bytes.size(), size_t(std::max(capacity, 0))));
    if (given > 0)
        std::memcpy(out, chunk.bytes.data(), size_t(given));
    self->lastTaken = chunk.last;
    return given;
}

void SectionCompressor::KeepThunk(void* state, const uint8_t* bytes, int32_t count)
{
    SectionCompressor* self = static_cast<SectionCompressor*>(state);
    self->stream.insert(self->stream.end(), bytes, bytes + count);
}

}  // namespace

int32_t WriteRecordSections(VELMARFILE& file, DocumentWriteProgress& progress)
{
    OtherRunProducer others;
    DetailRunProducer details;
    EntryItemProducer entries;
    TaggedTextProducer texts;
    OtherRunProducer partOthers(RunOwner::Parts);
    DetailRunProducer partDetails(RunOwner::Parts);
    SectionCompressor compressors[] = {{others, progress},  {details, progress},    {entries, progress},
                                       {texts, progress},   {partOthers, progress}, {partDetails, progress}};
    constexpr uint16_t kTypes[] = {kBlockZlibOtherRuns, kBlockZlibDetailRuns,    kBlockZlibEntries,
                                   kBlockZlibTexts,     kBlockZlibPartOtherRuns, kBlockZlibPartDetailRuns};
    // The parts' blocks are left out of a document whose parts keep nothing
    // of their own.
    constexpr size_t kFirstPartSection = 4;

    bool started = true;
    for (SectionCompressor& compressor : compressors)
        started = started && compressor.Start();
    if (!started) {
        // Without threads the sections are written one after the other.
        for (SectionCompressor& compressor : compressors)
            compressor.Finish();
        int32_t status = WriteOtherRunSection(file, progress);
        if (status == 0)
            status = WriteDetailRunSection(file, progress);
        if (status == 0)
            status = WriteEntrySection(file, progress);
        if (status == 0)
            status = WriteTextSection(file, progress);
        if (status == 0)
            status = WritePartRunSections(file, progress);
        return status;
    }

    // A chunk for each section in turn whose worker has room, so that the
    // workers are kept busy; only when every queue is full does the walk wait.
    for (bool feeding = true; feeding;) {
        feeding = false;
        SectionCompressor* waiting = nullptr;
        bool fedAny = false;
        for (SectionCompressor& compressor : compressors) {
            if (compressor.Fed())
                continue;
            feeding = true;
            if (compressor.QueueFull()) {
                waiting = waiting != nullptr ? waiting : &compressor;
                continue;
            }
            compressor.FeedOne();
            fedAny = true;
        }
        if (!fedAny && waiting != nullptr)
            waiting->FeedOne();
    }
    for (SectionCompressor& compressor : compressors)
        compressor.Finish();

    int32_t status = 0;
    for (size_t i = 0; i < std::size(compressors) && status == 0; ++i) {
        if (i >= kFirstPartSection && compressors[i].feed.HandedOut() == 0)
            continue;
        SectionWriter writer(file, compressors[i].feed);
        status = writer.WriteCompressed(kTypes[i], compressors[i].stream, compressors[i].compressed);
    }
    return status;
}

namespace {

// ---- Worksheet and kept files ---------------------------------------------------

// Writes the length word and the bytes of a kept file at the current
// position: a copy of it is made in a temporary file first and read from
// there, so the kept file itself is never opened. `length` receives the
// bytes written. A file that cannot be copied or read is left out (the
// answer is 0 with `skipped` set); a failing write of the target answers
// its status.
int32_t WriteKeptFile(VELMARFILE& file, const VELMARFILE& kept, int32_t* length, bool* skipped)
{
    *length = 0;
    *skipped = true;
    // A kept file that names no file is an empty record.
    if (kept.GetPathLength() == 0) {
        *skipped = false;
        const int32_t result = Write16(file, uint16_t(kept.fileKind));
        return result != 0 ? result : Write32(file, 0);
    }
    VELMARFILE source(kept);
    VELMARFILE copy(kept);
    copy.CreateTempFile();
    if (copy.GetPathLength() == 0)
        return 0;
    struct TempRemover {
        VELMARFILE& file;
        ~TempRemover() { file.Delete(); }
    } remover{copy};
    if (!CopyFileContents(&source, &copy, false))
        return 0;
    if (copy.Open(kFileOpenRead) != 0)
        return 0;
    struct Closer {
        VELMARFILE& file;
        ~Closer() { file.Close(); }
    } closer{copy};
    int32_t size = 0;
    if (copy.GetSize(&size) != 0 || size < 0)
        return 0;

    // The type word and the length go out only once the copy is readable.
    std::vector<uint8_t> chunk(size_t(std::min(size, kFileCopyChunk)));
    const int32_t first = std::min(size, kFileCopyChunk);
    if (first > 0 && copy.Read(chunk.data(), first) != 0)
        return 0;
    *skipped = false;
    int32_t result = Write16(file, uint16_t(kept.fileKind));
    if (result == 0)
        result = Write32(file, uint32_t(size));
    if (result == 0 && first > 0)
        result = file.Write(chunk.data(), first);
    for (int32_t done = first; result == 0 && done < size;) {
        const int32_t part = std::min(size - done, kFileCopyChunk);
        if ((result = copy.Read(chunk.data(), part)) != 0)
            break;
        result = file.Write(chunk.data(), part);
        done += part;
    }
    if (result == 0)
        *length = size;
    return result;
}

// Closes a plain block that began with a header of length 6 at `blockStart`:
// the header gets its final data length and the file returns to the end.
int32_t FinishPlainBlock(VELMARFILE& file, int32_t blockStart, uint16_t type, int64_t dataLength)
{
    if (dataLength > INT32_MAX - kDocumentBlockHeaderSize)
        return kFileErrorWrite;
    return WriteDocumentBlockHeader(file, blockStart, type, int32_t(dataLength), true);
}

// ---- Graphic files that placed graphics use ---------------------------------

// Visits the file word of every complete placed graphic of the current
// document; the visitor answers whether to go on.
template <typename Visit>
void ForEachGraphicFileWord(Visit visit)
{
    for (const uint16_t tag : {kPageGraphicTag, kShapeGraphicTag}) {
        OtherRecKey key;
        key.tag = 0;
        key.cmp1 = 0;
        while (key.Next(tag)) {
            if (key.incident % kOtherGraphicIncidents != kOtherGraphicIncidents - 1)
                continue;
            OTHERBLOCK record{};
            if (!LoadOtherRecord(tag, key.cmp1, key.incident, &record, nullptr))
                continue;
            constexpr int32_t at = kGraphicFileWordOffset - (kOtherGraphicIncidents - 1) * kOtherRecordSize;
            uint16_t word = 0;
            std::memcpy(&word, reinterpret_cast<const uint8_t*>(&record) + at, 2);
            if (!visit(tag, key.cmp1, uint16_t(0), key.incident, word))
                return;
        }
    }
    DetailRecKey key;
    key.tag = 0;
    key.cmp1 = 0;
    key.cmp2 = 0;
    while (key.Next(kMeasureGraphicTag)) {
        if (key.incident % kMeasureGraphicIncidents != kMeasureGraphicIncidents - 1)
            continue;
        DETAILBLOCK record{};
        if (!LoadDetailRecord(kMeasureGraphicTag, key.cmp1, key.cmp2, key.incident, &record, nullptr))
            continue;
        constexpr int32_t at = kGraphicFileWordOffset - (kMeasureGraphicIncidents - 1) * kDetailRecordSize;
        uint16_t word = 0;
        std::memcpy(&word, reinterpret_cast<const uint8_t*>(&record) + at, 2);
        if (!visit(kMeasureGraphicTag, key.cmp1, key.cmp2, key.incident, word))
            return;
    }
}

// Repoints every placed graphic that shows file `from` to file `to`; true
// when one was changed.
bool RepointGraphics(uint16_t from, uint16_t to)
{
    struct Found {
        uint16_t tag, cmp1, cmp2;
        int16_t incident;
    };
    std::vector<Found> found;
    ForEachGraphicFileWord([&](uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, uint16_t word) {
        if (word == from)
            found.push_back({tag, cmp1, cmp2, incident});
        return true;
    });
    for (const Found& graphic : found) {
        if (graphic.tag == kMeasureGraphicTag) {
            DETAILBLOCK record{};
            LoadDetailRecord(graphic.tag, graphic.cmp1, graphic.cmp2, graphic.incident, &record, nullptr);
            constexpr int32_t at = kGraphicFileWordOffset - (kMeasureGraphicIncidents - 1) * kDetailRecordSize;
            std::memcpy(reinterpret_cast<uint8_t*>(&record) + at, &to, 2);
            SaveDetailRecord(graphic.tag, graphic.cmp1, graphic.cmp2, graphic.incident, &record);
        } else {
            OTHERBLOCK record{};
            LoadOtherRecord(graphic.tag, graphic.cmp1, graphic.incident, &record, nullptr);
            constexpr int32_t at = kGraphicFileWordOffset - (kOtherGraphicIncidents - 1) * kOtherRecordSize;
            std::memcpy(reinterpret_cast<uint8_t*>(&record) + at, &to, 2);
            SaveOtherRecord(graphic.tag, graphic.cmp1, graphic.incident, &record);
        }
    }
    return !found.empty();
}

std::vector<uint16_t> CollectGraphicFileNumbers()
{
    std::vector<uint16_t> numbers;
    VELMARFILE file;
    uint16_t id = 0;
    while (NextGraphicFile(&file, &id))
        numbers.push_back(id);
    return numbers;
}

}  // namespace

// ---- Progress -----------------------------------------------------------------------

void DocumentWriteProgress::Show()
{
    SetStatusProgressPos(recordCounter);
    const int64_t percent = range > 0 ? std::min<int64_t>(100, int64_t(recordCounter) * 100 / range) : 100;
    if (percent == lastPercent)
        return;
    lastPercent = int32_t(percent);
    SetStatusText(kSavingProgressText, label != nullptr ? label : "", lastPercent);
}

// ---- Sections and blocks -------------------------------------------------------------

int32_t WriteOtherRunSection(VELMARFILE& file, DocumentWriteProgress& progress)
{
    OtherRunProducer producer;
    return WriteSection(file, kBlockZlibOtherRuns, producer, progress);
}

int32_t WriteDetailRunSection(VELMARFILE& file, DocumentWriteProgress& progress)
{
    DetailRunProducer producer;
    return WriteSection(file, kBlockZlibDetailRuns, producer, progress);
}

int32_t WritePartRunSections(VELMARFILE& file, DocumentWriteProgress& progress)
{
    OtherRunProducer others(RunOwner::Parts);
    int32_t status = WriteSection(file, kBlockZlibPartOtherRuns, others, progress, true);
    if (status == 0) {
        DetailRunProducer details(RunOwner::Parts);
        status = WriteSection(file, kBlockZlibPartDetailRuns, details, progress, true);
    }
    return status;
}

int32_t WriteEntrySection(VELMARFILE& file, DocumentWriteProgress& progress)
{
    EntryItemProducer producer;
    return WriteSection(file, kBlockZlibEntries, producer, progress);
}

int32_t WriteTextSection(VELMARFILE& file, DocumentWriteProgress& progress)
{
    TaggedTextProducer producer;
    return WriteSection(file, kBlockZlibTexts, producer, progress);
}

int32_t WriteWorksheetBlock(VELMARFILE& file)
{
    if (!DocumentHasWorksheetData())
        return 0;
    int32_t blockStart = 0;
    int32_t result = file.GetPosition(&blockStart);
    if (result != 0)
        return result;
    if ((result = WriteDocumentBlockHeader(file, blockStart, kBlockWorksheet, 0, false)) != 0)
        return result;
    const Tutorix::CharString text = LoadWorksheetText();
    const int32_t length = int32_t(std::strlen(text.GetText()));
    if ((result = file.Write(text.GetText(), length)) != 0)
        return result;
    return FinishPlainBlock(file, blockStart, kBlockWorksheet, length);
}

int32_t WriteGraphicFilesBlock(VELMARFILE& file)
{
    int32_t blockStart = 0;
    int32_t result = file.GetPosition(&blockStart);
    if (result != 0)
        return result;
    if ((result = WriteDocumentBlockHeader(file, blockStart, kBlockGraphicFiles, 0, false)) != 0)
        return result;
    int64_t dataLength = 0;
    VELMARFILE kept;
    uint16_t id = 0;
    while (NextGraphicFile(&kept, &id)) {
        if (!IsGraphicFileUsed(id))
            continue;
        int32_t length = 0;
        bool skipped = false;
        if ((result = WriteKeptFile(file, kept, &length, &skipped)) != 0)
            return result;
        if (skipped)
            continue;
        // The second record of the pair: one placeholder byte, skipped by readers.
        if ((result = Write32(file, 1)) != 0 || (result = file.WriteByte(0)) != 0)
            return result;
        dataLength += int64_t(length) + 11;
    }
    return FinishPlainBlock(file, blockStart, kBlockGraphicFiles, dataLength);
}

int32_t WritePresetFilesBlock(VELMARFILE& file)
{
    int32_t blockStart = 0;
    int32_t result = file.GetPosition(&blockStart);
    if (result != 0)
        return result;
    if ((result = WriteDocumentBlockHeader(file, blockStart, kBlockPresetFiles, 0, false)) != 0)
        return result;
    int64_t dataLength = 0;
    VELMARFILE kept;
    uint16_t number = 0;
    while (NextPresetFile(&kept, &number)) {
        int32_t length = 0;
        bool skipped = false;
        if ((result = WriteKeptFile(file, kept, &length, &skipped)) != 0)
            return result;
        if (!skipped)
            dataLength += int64_t(length) + 6;
    }
    return FinishPlainBlock(file, blockStart, kBlockPresetFiles, dataLength);
}

// ---- Graphic file usage ---------------------------------------------------------------

bool IsGraphicFileUsed(uint16_t fileNumber)
{
    bool used = false;
    ForEachGraphicFileWord([&](uint16_t, uint16_t, uint16_t, int16_t, uint16_t word) {
        used = word == fileNumber;
        return !used;
    });
    return used;
}

bool RenumberGraphicFiles(const uint16_t* unusedNumbers, int32_t count)
{
    if (unusedNumbers == nullptr || count <= 0)
        return false;
    // The held numbers in list order; the last one is the one that gives way.
    std::vector<uint16_t> held = CollectGraphicFileNumbers();
    bool repointed = false;
    for (int32_t i = count - 1; i >= 0 && !held.empty(); --i) {
        const uint16_t k = unusedNumbers[i];
        if (std::find(held.begin(), held.end(), k) == held.end())
            continue;
        const uint16_t m = held.back();
        held.pop_back();
        if (k != m) {
            VELMARFILE fileK;
            VELMARFILE fileM;
            if (!LoadGraphicFile(k, &fileK) || !LoadGraphicFile(m, &fileM))
                continue;
            SaveGraphicFile(k, fileM);
            SaveGraphicFile(m, fileK);
            // The graphics that showed the last file follow it to its new number.
            repointed = RepointGraphics(m, k) || repointed;
        }
        DeleteGraphicFile(m);
    }
    return repointed;
}

bool PurgeUnusedGraphicFiles()
{
    std::vector<uint16_t> unused;
    for (const uint16_t id : CollectGraphicFileNumbers()) {
        if (!IsGraphicFileUsed(id))
            unused.push_back(id);
    }
    if (unused.empty())
        return false;
    StartUndoEdit(kImplicitUndoId, 0, 0, nullptr, 0, nullptr);
    RenumberGraphicFiles(unused.data(), int32_t(unused.size()));
    EndUndoEdit(0, 0);
    return true;
}

// ---- Caret tags ------------------------------------------------------------------------

int32_t FormatTextTag(char* buffer, int32_t size, uint16_t kindOrEndCode, int32_t number)
{
    if (buffer == nullptr || size < kMinTextTagBuffer)
        return 0;
    const char* word = nullptr;
    bool numbered = true;
    switch (kindOrEndCode) {
    case kTextTagVerse: word = "verse"; break;
    case kTextTagChorus: word = "chorus"; break;
    case kTextTagSection: word = "section"; break;
    case kTextTagBlock: word = "block"; break;
    case kTextTagSmartShape: word = "smartshape"; break;
    case kTextTagExpression: word = "expression"; break;
    case kTextTagFileInfo: word = "fileInfo"; break;
    case kCaretCodeEnd: word = "end"; numbered = false; break;
    case kCaretCodeLyrics: word = "lyrics"; numbered = false; break;
    case kCaretCodeText: word = "text"; numbered = false; break;
    default: return 0;
    }
    const int written = numbered ? std::snprintf(buffer, size_t(size), "^%s(%d)", word, int(number))
                                 : std::snprintf(buffer, size_t(size), "^%s", word);
    return written < 0 ? 0 : std::min(written, size - 1);
}

// ---- The whole document ------------------------------------------------------------------

int32_t WriteBinaryDocument(VELMARFILE& file, const char* progressLabel)
{
    StatusProgressState savedProgress;
    savedProgress.Save();
    DocumentWriteProgress progress;
    progress.range = CountAllRecords();
    progress.label = progressLabel != nullptr ? progressLabel : file.GetPath();
    SetStatusProgressRange(progress.range);

    PurgeUnusedGraphicFiles();

    int32_t status = file.Seek(0);
    DocumentFileHeader header;
    if (status == 0) {
        header.LoadFromDocument();
        header.Stamp(false, file.fileKind);
        status = header.Write(file);
    }
    if (status == 0) {
        // The renewed header is the document's own again, whatever edit is open.
        const int32_t recording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        header.SaveToDocument();
        UndoRecordingState = recording;
    }
    if (status == 0)
        status = WriteWorksheetBlock(file);
    if (status == 0)
        status = WriteRecordSections(file, progress);
    if (status == 0)
        status = WriteGraphicFilesBlock(file);
    if (status == 0)
        status = WritePresetFilesBlock(file);

    savedProgress.Restore();
    return status;
}

int32_t WriteBinaryDocumentToPath(const char* path, const char* progressLabel)
{
    return WriteFileReplacing(path, "stvnew", 1, [path, progressLabel](VELMARFILE& file) {
        return WriteBinaryDocument(file, progressLabel != nullptr ? progressLabel : path);
    });
}
