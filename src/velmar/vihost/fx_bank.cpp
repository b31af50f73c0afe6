/*
 * Keeps a plug-in bank as one malloc block: a head followed by program records of equal size, or a
 * head, a size word and an opaque chunk. Blocks are built or loaded in the machine's order;
 * TakeFileImage converts the block to file order and sets fileOrder, after which Field and
 * SetField swap each word they touch. The Create methods and LoadFromMemory finish a new block
 * before Adopt installs it, so a failure leaves the former bank in place. Programs are reached
 * through ProgramOffset, which checks that the record lies inside the block.
 */
#include "velmar/vihost/fx_bank.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "velmar/vihost/big_endian.h"
#include "win32/path_map.h"

namespace {

// Sizes are kept in an int32_t, so no image may be larger than its maximum.
constexpr int64_t kFxImageLimit = std::numeric_limits<int32_t>::max();

// memcpy rather than a cast, so that the address needs no alignment.
int32_t ReadBankWord(const uint8_t* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

void WriteBankWord(uint8_t* at, int32_t v)
{
    std::memcpy(at, &v, 4);
}

void SwapBankWords(uint8_t* at, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        SwapBigEndian32(at + 4 * i);
}

// Bytes of one program record of n parameters, in 64 bits so that no count
// wraps.
int64_t FxProgramBytes(int64_t parameters)
{
    return kFxProgramHeadBytes + 4 * parameters;
}

// Leaves the ID and version of the plug-in alone; they are 0 in the zeroed blocks the Create
// methods pass.
void WriteFxHead(uint8_t* at, int32_t fxMagic, int32_t count)
{
    WriteBankWord(at + offsetof(fxBank, chunkMagic), kFxChunkMagic);
    WriteBankWord(at + offsetof(fxBank, byteSize), 0);
    WriteBankWord(at + offsetof(fxBank, fxMagic), fxMagic);
    WriteBankWord(at + offsetof(fxBank, version), kFxVersion);
    WriteBankWord(at + offsetof(fxBank, numPrograms), count);  // numParams of a program lies at the same place
}

// Turns a machine-order image into file order in place: the head, then each
// program record stepping by program 0's size while a whole record lies
// inside, or the chunk size.
void ConvertFxToFileOrder(uint8_t* image, int32_t size, bool isChunk)
{
    if (size < kFxBankHeadBytes)
        return;
    SwapBankWords(image, kFxHeaderWords);
    if (isChunk) {
        // Only the size word is swapped; the chunk's bytes are the plug-in's own and stay as they
        // are.
        if (size >= kFxChunkBankHeadBytes)
            SwapBigEndian32(image + kFxBankHeadBytes);
        return;
    }
    if (int64_t(size) < kFxBankHeadBytes + kFxProgramHeadBytes)
        return;
    // Read while program 0 is still in machine order; the loop below swaps this very field.
    const int32_t parameters = ReadBankWord(image + kFxBankHeadBytes + offsetof(fxProgram, numParams));
    if (parameters < 0)
        return;
    const int64_t step = FxProgramBytes(parameters);
    // Header words and parameter values are swapped separately, which leaves the bytes between
    // them untouched. Bytes after the last whole record stay as they are too.
    for (int64_t at = kFxBankHeadBytes; at + step <= size; at += step) {
        SwapBankWords(image + at, kFxHeaderWords);
        SwapBankWords(image + at + kFxProgramHeadBytes, parameters);
    }
}

}  // namespace

CFxBank::CFxBank(const char* path)
{
    if (path)
        LoadFromFile(path);
}

CFxBank::CFxBank(int32_t programs, int32_t parameters)
{
    CreateRegularBank(programs, parameters);
}

CFxBank::CFxBank(int32_t chunkSize)
{
    CreateChunkBank(chunkSize);
}

CFxBank::CFxBank(const CFxBank& other)
{
    if (other.data && other.size > 0) {
        // The size and flags are copied only when this succeeds; otherwise the new object is an
        // empty bank.
        data = static_cast<uint8_t*>(std::malloc(size_t(other.size)));
        if (data) {
            std::memcpy(data, other.data, size_t(other.size));
            size = other.size;
            chunk = other.chunk;
            fileOrder = other.fileOrder;
        }
    }
    // The name only when it fits with its terminator.
    const size_t length = strnlen(other.fileName, sizeof other.fileName);
    if (length < sizeof fileName)
        std::memcpy(fileName, other.fileName, length + 1);
}

CFxBank::~CFxBank()
{
    Clear();
}

void CFxBank::Clear()
{
    std::free(data);
    data = nullptr;
    size = 0;
    chunk = 0;
    fileOrder = 0;
    fileName[0] = '\0';
}

// Takes ownership of a malloc or calloc block in machine order and frees the former one. The file
// name is left as it was.
void CFxBank::Adopt(uint8_t* block, int32_t blockSize, bool isChunk)
{
    std::free(data);
    data = block;
    size = blockSize;
    chunk = isChunk ? 1 : 0;
    fileOrder = 0;
}

int32_t CFxBank::Field(int64_t offset) const
{
    // The offset is 64 bits wide, so adding 4 to it cannot wrap. An empty bank or a word that is
    // not wholly inside reads as 0.
    if (!data || offset < 0 || offset + 4 > size)
        return 0;
    uint8_t bytes[4];
    std::memcpy(bytes, data + offset, 4);
    // The swap works on the local copy, so reading never alters the stored image.
    return fileOrder ? SwapBigEndian32(bytes) : ReadBankWord(bytes);
}

void CFxBank::SetField(int64_t offset, int32_t value)
{
    if (!data || offset < 0 || offset + 4 > size)
        return;
    // Stored in machine order first, then reversed in place if the image is already in file order.
    WriteBankWord(data + offset, value);
    if (fileOrder)
        SwapBigEndian32(data + offset);
}

bool CFxBank::CreateRegularBank(int32_t programs, int32_t parameters)
{
    if (programs < 0 || parameters < 0)
        return false;
    const int64_t step = FxProgramBytes(parameters);
    // For 2 programs of 3 parameters, step is kFxProgramHeadBytes + 12 and total is
    // kFxBankHeadBytes plus twice that.
    const int64_t total = kFxBankHeadBytes + int64_t(programs) * step;
    if (step > kFxImageLimit || total > kFxImageLimit)
        return false;
    // calloc makes the parameter values and names start as zeros; only the heads need writing.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(size_t(total), 1));
    if (!block)
        return false;
    WriteFxHead(block, kFxBankMagic, programs);
    for (int64_t i = 0; i < programs; ++i)
        WriteFxHead(block + kFxBankHeadBytes + i * step, kFxProgramMagic, parameters);
    Adopt(block, int32_t(total), false);
    return true;
}

bool CFxBank::CreateChunkBank(int32_t chunkSize)
{
    if (chunkSize < 0 || int64_t(chunkSize) + kFxChunkBankHeadBytes > kFxImageLimit)
        return false;
    const int32_t total = chunkSize + kFxChunkBankHeadBytes;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(size_t(total), 1));
    if (!block)
        return false;
    WriteFxHead(block, kFxChunkBankMagic, 1);
    // The chunk's size word sits directly after the bank head, and the chunk follows it.
    WriteBankWord(block + kFxBankHeadBytes, chunkSize);
    Adopt(block, total, true);
    return true;
}

bool CFxBank::LoadFromFile(const char* path)
{
    if (!path)
        return false;
    const std::string posix = StvPosixPath(path);
    std::FILE* file = posix.empty() ? nullptr : std::fopen(posix.c_str(), "rb");
    if (!file)
        return false;
    bool loaded = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && length <= kFxImageLimit && std::fseek(file, 0, SEEK_SET) == 0) {
            // At least one byte is requested, so null can only mean that memory ran out. An empty
            // file is then refused by LoadFromMemory for lacking a head.
            void* block = std::malloc(length > 0 ? size_t(length) : 1);
            if (block) {
                if (std::fread(block, 1, size_t(length), file) == size_t(length))
                    loaded = LoadFromMemory(block, int32_t(length));
                // LoadFromMemory keeps its own copy, so this block is freed whether or not the
                // load succeeded.
                std::free(block);
            }
        }
    }
    std::fclose(file);
    return loaded;
}

bool CFxBank::LoadFromMemory(const void* bytes, int32_t imageSize)
{
    // The head must be there before any of it is read.
    if (!bytes || imageSize < kFxBankHeadBytes)
        return false;
    // Swapping and checking happen in a copy: the caller's bytes stay unchanged, and the current
    // bank survives a refused image.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size_t(imageSize)));
    if (!copy)
        return false;
    std::memcpy(copy, bytes, size_t(imageSize));
    SwapBankWords(copy, kFxHeaderWords);
    const int32_t fxMagic = ReadBankWord(copy + offsetof(fxBank, fxMagic));
    const int32_t version = ReadBankWord(copy + offsetof(fxBank, version));
    // Versions up to kFxVersion pass; a later one is refused.
    bool good = ReadBankWord(copy + offsetof(fxBank, chunkMagic)) == kFxChunkMagic && version <= kFxVersion &&
                (fxMagic == kFxBankMagic || fxMagic == kFxChunkBankMagic);
    if (good && fxMagic == kFxBankMagic) {
        const int32_t programs = ReadBankWord(copy + offsetof(fxBank, numPrograms));
        good = programs >= 0;
        int64_t at = kFxBankHeadBytes;
        int32_t firstParameters = 0;
        // At the top of each round, `at` is the start of record i and the records before it have
        // been checked and swapped. A bank of 0 programs skips the loop and is accepted with its
        // head alone.
        for (int32_t i = 0; good && i < programs; ++i) {
            // The record's head must lie inside the image before its words are swapped and read.
            if (at + kFxProgramHeadBytes > imageSize) {
                good = false;
                break;
            }
            uint8_t* record = copy + at;
            SwapBankWords(record, kFxHeaderWords);
            const int32_t parameters = ReadBankWord(record + offsetof(fxProgram, numParams));
            if (ReadBankWord(record + offsetof(fxProgram, chunkMagic)) != kFxChunkMagic ||
                ReadBankWord(record + offsetof(fxProgram, fxMagic)) != kFxProgramMagic || parameters < 0 ||
                at + FxProgramBytes(parameters) > imageSize || (i > 0 && parameters != firstParameters)) {
                // Programs are found by program 0's size, so a bank whose
                // programs differ in size cannot be read as one.
                good = false;
                break;
            }
            if (i == 0)
                firstParameters = parameters;
            // Runs only after the test above has shown that all the parameter values lie inside
            // the image.
            SwapBankWords(record + kFxProgramHeadBytes, parameters);
            // A name that fills its field gets its terminator here, so that no
            // reader runs past it.
            record[offsetof(fxProgram, prgName) + sizeof(fxProgram::prgName) - 1] = '\0';
            at += FxProgramBytes(parameters);
        }
    } else if (good) {
        if (imageSize < kFxChunkBankHeadBytes) {
            good = false;
        } else {
            const int32_t chunkSize = SwapBigEndian32(copy + kFxBankHeadBytes);
            // Extra bytes after the chunk are tolerated: a size word of 100 needs an image of at
            // least kFxChunkBankHeadBytes + 100 bytes.
            good = chunkSize >= 0 && int64_t(imageSize) >= int64_t(chunkSize) + kFxChunkBankHeadBytes;
        }
    }
    if (!good) {
        std::free(copy);
        return false;
    }
    Adopt(copy, imageSize, fxMagic == kFxChunkBankMagic);
    return true;
}

// Lends the image in file order. The bank still owns the bytes, so the caller must not free them,
// and the pointer ends with the block, for example at Clear or the next load.
bool CFxBank::TakeFileImage(uint8_t** bytes, int32_t* outSize)
{
    if (!data)
        return false;
    // Converts only once, since a second swap would bring back machine order. Working on a copy
    // keeps the old image intact when memory runs out.
    if (!fileOrder) {
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
        if (!copy)
            return false;
        std::memcpy(copy, data, size_t(size));
        ConvertFxToFileOrder(copy, size, chunk != 0);
        std::free(data);
        data = copy;
        fileOrder = 1;
    }
    if (bytes)
        *bytes = data;
    if (outSize)
        *outSize = size;
    return true;
}

// Goes through the conversion of TakeFileImage on a throwaway copy, so the stored image keeps its
// order. The answer is false for an empty bank or when the copy cannot be allocated.
bool CFxBank::CheckFileImage() const
{
    if (!data)
        return false;
    if (fileOrder)
        return true;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!copy)
        return false;
    std::memcpy(copy, data, size_t(size));
    ConvertFxToFileOrder(copy, size, chunk != 0);
    std::free(copy);
    return true;
}

// The byte offset of a program record, or -1 for a chunk bank, a bad index or a record that would
// not fit.
int64_t CFxBank::ProgramOffset(int32_t index) const
{
    if (!data || chunk || size < kFxBankHeadBytes + kFxProgramHeadBytes)
        return -1;
    if (index < 0 || index >= Field(offsetof(fxBank, numPrograms)))
        return -1;
    const int32_t parameters = Field(kFxBankHeadBytes + offsetof(fxProgram, numParams));
    if (parameters < 0)
        return -1;
    // Program 0's parameter count gives the step for all: with 3 parameters, program 2 starts at
    // kFxBankHeadBytes + 2 * (kFxProgramHeadBytes + 12).
    const int64_t at = kFxBankHeadBytes + int64_t(index) * FxProgramBytes(parameters);
    if (at + FxProgramBytes(parameters) > size)
        return -1;
    return at;
}

fxProgram* CFxBank::GetProgram(int32_t index)
{
    const int64_t at = ProgramOffset(index);
    // The pointer goes straight into the block: its fields are in file order once TakeFileImage
    // has run, and it dangles when the block is replaced.
    return at < 0 ? nullptr : reinterpret_cast<fxProgram*>(data + at);
}

void CFxBank::SetFxID(int32_t id)
{
    SetField(offsetof(fxBank, fxID), id);
    // The loop ends at the first index ProgramOffset refuses. In a chunk bank that is 0, so only
    // the bank head gets the ID.
    for (int32_t i = 0; ProgramOffset(i) >= 0; ++i)
        SetField(ProgramOffset(i) + offsetof(fxProgram, fxID), id);
}

void CFxBank::SetFxVersion(int32_t version)
{
    SetField(offsetof(fxBank, fxVersion), version);
    for (int32_t i = 0; ProgramOffset(i) >= 0; ++i)
        SetField(ProgramOffset(i) + offsetof(fxProgram, fxVersion), version);
}

int32_t CFxBank::GetFxID() const
{
    return Field(offsetof(fxBank, fxID));
}

int32_t CFxBank::GetFxVersion() const
{
    return Field(offsetof(fxBank, fxVersion));
}

int32_t CFxBank::GetNumPrograms() const
{
    return Field(offsetof(fxBank, numPrograms));
}

int32_t CFxBank::GetNumParams() const
{
    // A bank without a readable program 0, such as a chunk bank, has 0 parameters.
    return ProgramOffset(0) < 0 ? 0 : Field(kFxBankHeadBytes + offsetof(fxProgram, numParams));
}

int32_t CFxBank::GetChunkSize() const
{
    return chunk ? Field(kFxBankHeadBytes) : 0;
}

const uint8_t* CFxBank::GetChunk() const
{
    // The chunk starts after the size word; GetChunkSize gives its length, which can be 0 although
    // this pointer is not null.
    return data && chunk ? data + kFxChunkBankHeadBytes : nullptr;
}

uint8_t* CFxBank::GetChunk()
{
    return data && chunk ? data + kFxChunkBankHeadBytes : nullptr;
}
