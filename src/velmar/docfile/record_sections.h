// The record sections of a binary document container: the blocks that carry
// other records, detail records, entry items and tagged texts, plain or
// compressed (DCL implode streams in older files, zlib streams guarded by a
// CRC-32 in current ones), and the rules by which each decoded item is
// stored in, or dropped from, the current document.
//
// Two generations of items exist: fixed 16-byte items with two-character
// tags (files before 2007) and variable-length runs with numeric tags. Every
// length taken from a file is checked against what is left of its block
// (plain blocks) or against the largest run the record store accepts
// (compressed sections) before anything is allocated: a damaged or hostile
// file gives -23.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/other_rec_mgr.h"

class DocumentFileHeader;
class VELMARFILE;

// Block types of a document container.
enum : uint16_t {
    kBlockPlainOthers = 1,
    kBlockPlainDetails = 2,
    kBlockPlainEntries = 3,
    kBlockPlainTexts = 4,
    kBlockDclOthers = 15,
    kBlockDclDetails = 16,
    kBlockDclEntries = 17,
    kBlockDclTexts = 18,
    kBlockGraphicFiles = 19,
    kBlockZlibOthers = 20,
    kBlockZlibDetails = 21,
    kBlockZlibEntries = 22,
    kBlockZlibTexts = 23,
    kBlockPlainOtherRuns = 24,
    kBlockPlainDetailRuns = 25,
    kBlockZlibOtherRuns = 26,
    kBlockZlibDetailRuns = 27,
    kBlockWorksheet = 28,
    kBlockPresetFiles = 29,
    // The linked parts' own records: runs as in the two blocks above, each
    // led by the 16-bit id of the part that keeps it. Readers that do not
    // know these blocks pass them by and keep the score as it was.
    kBlockZlibPartOtherRuns = 30,
    kBlockZlibPartDetailRuns = 31,
};

// Compression kinds of a section.
enum : int32_t {
    kSectionDcl = 1,         // PKWare DCL implode; its CRC word is not checked
    kSectionZlib = 2,        // zlib stream of items or text, CRC checked
    kSectionZlibRuns = 4,    // zlib stream of record runs, CRC checked
};

// Status codes of the record sections.
enum : int32_t {
    kSectionErrorDamaged = -23,      // a damaged section: bad length, bad CRC
    kSectionErrorNotStored = -13,    // the record store refused an item
    kSectionErrorStream = -3,        // a damaged or truncated zlib stream
};

// Item sizes.
constexpr int32_t kPre2007ItemSize = 16;
constexpr int32_t kEntryItemSize = 38;
// Run headers up to the data length (included) and the mask length field.
constexpr int32_t kOtherRunHeaderSize = 10;
constexpr int32_t kDetailRunHeaderSize = 12;
constexpr int32_t kRunMaskLengthSize = 4;
// The part id before each run of the part blocks.
constexpr int32_t kRunPartIdSize = 2;
// The most data one run may carry: 32,767 incidents.
constexpr int32_t kMaxOtherRunData = 393204;
constexpr int32_t kMaxDetailRunData = 327670;
// Buffers of the compressed sections.
constexpr int32_t kSectionInputBufferSize = 12596;
constexpr int32_t kSectionIoChunkSize = 131072;
// The inflate loop's buffers: its input never comes in pieces larger than
// the input buffer above, and what it produces is handed on piece by piece.
constexpr int32_t kSectionInflateInputSize = 16384;
constexpr int32_t kSectionInflateOutputSize = 65536;
// The most text one tagged-text section may collect before it is imported;
// more is taken for a damaged (or hostile) stream.
constexpr int32_t kMaxSectionTextSize = 64 * 1024 * 1024;

// The standard CRC-32 (as zlib computes it) of `count` more bytes, continuing
// from `crc` (0 to start).
uint32_t UpdateSectionCrc(uint32_t crc, const void* bytes, int32_t count);

// Callbacks of the inflate loop. The input callback fills up to `capacity`
// bytes and answers how many it gave, 0 at the end; the output callback
// receives `count` bytes.
typedef int32_t (*SectionInputProc)(void* state, uint8_t* buffer, int32_t capacity);
typedef void (*SectionOutputProc)(void* state, const uint8_t* bytes, int32_t count);

// Inflates one zlib stream (zlib format, deflate method), pulling input in
// pieces of up to 16 KB and handing out what each inflate call produced (up
// to 64 KB at a time). 0
// when the stream end was reached, -3 for a damaged or truncated stream (or a
// dictionary request), zlib's error code for a failed start or lack of memory.
int32_t InflateSection(SectionInputProc input, SectionOutputProc output, void* state);

// The inflate loop of InflateSection with a stream and buffers kept from one
// stream to the next: a read of many sections makes them once and starts
// each further stream from a reset, which decodes as a new stream does.
class SectionInflater {
public:
    SectionInflater();
    ~SectionInflater();
    SectionInflater(const SectionInflater&) = delete;
    SectionInflater& operator=(const SectionInflater&) = delete;

    // As InflateSection.
    int32_t Inflate(SectionInputProc input, SectionOutputProc output, void* state);

private:
    struct Stream;
    std::unique_ptr<Stream> stream;
};

// The test that ends a compression: whether the producer has handed out its
// last byte.
typedef bool (*SectionFinishedProc)(void* state);

// Compresses what the producer hands out (up to `capacity` bytes a request)
// into one zlib stream at the level (-1: zlib's default), handing each
// compressed chunk to the writer, and finishes the stream in the round where
// the finished test answers true. A first request that yields nothing ends
// at once without a stream: nothing is written. 0, or zlib's error code for
// a failed start or a failed deflate call (Z_STREAM_ERROR when the finishing
// round did not close the stream); failures of the writer travel in the
// caller's state.
int32_t DeflateSection(SectionInputProc producer, SectionOutputProc writer, SectionFinishedProc finished,
                       void* state, int32_t level);

// What every block reader of one body read shares: the header (byte order
// and the versions of the byte-order layouts), the file's size and path for
// the progress shown, the last shown percentage and the one-time notice of a
// damaged file.
struct SectionReadContext {
    SectionReadContext(VELMARFILE& file, const DocumentFileHeader& header);

    bool BigEndian() const { return swapBytes; }
    // Shows the damaged-file notice (-23 through the engine's error
    // reporter) unless it was shown already.
    void NoteDamaged();
    // Sets the progress position to the file's position and shows the
    // reading text when the percentage changed.
    void UpdateProgress();

    VELMARFILE& file;
    bool swapBytes = false;
    int32_t fileVersion = 0;
    int32_t applicationVersion = 0;
    int32_t fileSize = 0;
    int32_t lastPercent = -1;
    bool damagedNoticeShown = false;
    // The zlib sections of the read share one inflate stream.
    SectionInflater inflater;
    // The run being stored, kept from run to run: a file of many small runs
    // makes their buffers once rather than once per run.
    DetailIncidentBlock detailRun;
    OtherCmperImage otherRun;
};

// ---- Storing one decoded item ------------------------------------------------
// Each answers 0 or -13 (the store refused the item); dropped items answer 0.
// The item is read in the file's byte order and reversed in place for a
// big-endian file; the notice goes through the context.

int32_t StorePre2007OtherItem(SectionReadContext& context, uint8_t* item);
int32_t StorePre2007DetailItem(SectionReadContext& context, uint8_t* item);
int32_t StoreEntryItem(SectionReadContext& context, uint8_t* item);

// One record run: the key fields as read (file byte order), the data and the
// mask (null or of the data's length). `plainBlock` makes a negative tag a
// damaged record as well as a zero one. Runs whose tag is outside the family
// or never kept in files are dropped before any manager is asked for. The
// run goes to the part given, or to the current part for a negative one.
void StoreOtherRun(SectionReadContext& context, uint16_t tag, uint16_t cmper, uint16_t incident, uint8_t* data,
                   int32_t dataLength, uint8_t* mask, bool plainBlock, int16_t part = -1);
void StoreDetailRun(SectionReadContext& context, uint16_t tag, uint16_t cmp1, uint16_t cmp2, uint16_t incident,
                    uint8_t* data, int32_t dataLength, uint8_t* mask, bool plainBlock, int16_t part = -1);

// The run-length rules: a data length within 0..max and a multiple of the
// record size (a measure record travels padded to whole 12-byte incidents),
// a mask length of 0 or the data length. False for a damaged run.
bool IsValidOtherRunLength(int32_t dataLength, int32_t maskLength);
bool IsValidDetailRunLength(int32_t dataLength, int32_t maskLength);

// ---- Plain blocks --------------------------------------------------------------
// The file is at the block's data; `dataLength` is the block's length less
// its 6-byte header. Each answers the status: 0, -13, -23 or a read failure.

int32_t ReadPlainOtherBlock(SectionReadContext& context, int32_t dataLength);
int32_t ReadPlainDetailBlock(SectionReadContext& context, int32_t dataLength);
int32_t ReadPlainEntryBlock(SectionReadContext& context, int32_t dataLength);
int32_t ReadPlainTextBlock(SectionReadContext& context, int32_t dataLength);
int32_t ReadPlainOtherRunBlock(SectionReadContext& context, int32_t dataLength);
int32_t ReadPlainDetailRunBlock(SectionReadContext& context, int32_t dataLength);

// ---- Compressed sections -------------------------------------------------------

// One compressed section being read, from the file positioned at the
// block's data. The section keeps its own one-time damaged notice. A stream
// the decompressor could not take to its end (DCL or zlib) makes the section
// damaged (-23); what it decoded before stays stored.
class SectionReader {
public:
    SectionReader(int32_t compressionKind, SectionReadContext& context, int32_t dataLength);
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    int32_t ReadOtherSection();
    int32_t ReadOtherRunSection();
    int32_t ReadDetailSection();
    int32_t ReadDetailRunSection();
    // The part blocks: a run for a part the document does not define is
    // passed by.
    int32_t ReadPartOtherRunSection();
    int32_t ReadPartDetailRunSection();
    int32_t ReadEntrySection();
    int32_t ReadTextSection();

private:
    enum class Family { Others, Details, Entries, OtherRuns, DetailRuns, PartOtherRuns, PartDetailRuns, Text };

    int32_t Read(Family family);
    // Whole items or runs from the front of the item buffer are decoded; the
    // undecoded rest stays.
    void DecodeItems();
    void DecodeRuns();
    // False when the buffer does not yet hold the whole run at `offset`;
    // `used` is the run's size when it does.
    bool DecodeOneRun(int32_t offset, int32_t* used);
    void TakeOutput(const uint8_t* bytes, int32_t count);
    int32_t GiveInput(uint8_t* buffer, int32_t capacity);
    int32_t GiveDclInput(const unsigned char** bytes);

    static int32_t InputThunk(void* self, uint8_t* buffer, int32_t capacity);
    static void OutputThunk(void* self, const uint8_t* bytes, int32_t count);
    static unsigned DclInputThunk(void* self, const unsigned char** bytes);
    static int DclOutputThunk(void* self, const unsigned char* bytes, unsigned count);

    int32_t kind;
    SectionReadContext& context;
    // The section keeps its notice for itself; the context's is put back.
    bool sectionNoticeShown = false;
    int32_t status = 0;
    int32_t remaining;
    Family family = Family::Others;
    std::vector<uint8_t> items;
    std::vector<uint8_t> input;
    uint32_t storedCrc = 0;
    uint32_t runningCrc = 0;
};
