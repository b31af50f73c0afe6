// CFxBank: one VST bank image in memory, a regular bank (programs with their
// parameter values) or a chunk bank (one opaque state block of the
// plug-in). The plug-in slot fills one to save the plug-in's state and hands
// one back to restore it; the image bytes are stored with documents. Only
// bank images are read and written: single-program files are refused.
//
// In the image every 32-bit field and every parameter value is big-endian.
// After loading or creating, the bank keeps header words and parameters in
// the machine's order; `TakeFileImage` turns it into file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst2/abi.h"

// The image's magics.
constexpr int32_t kFxChunkMagic = VstFourCC('C', 'c', 'n', 'K');
constexpr int32_t kFxBankMagic = VstFourCC('F', 'x', 'B', 'k');
constexpr int32_t kFxChunkBankMagic = VstFourCC('F', 'B', 'C', 'h');
constexpr int32_t kFxProgramMagic = VstFourCC('F', 'x', 'C', 'k');
// The newest image version understood.
constexpr int32_t kFxVersion = 1;

// The head of a bank image (156 bytes); programs, or the chunk size and the
// chunk, follow it.
struct fxBank {
    int32_t chunkMagic;   // kFxChunkMagic
    int32_t byteSize;     // never filled in, never checked
    int32_t fxMagic;      // kFxBankMagic or kFxChunkBankMagic
    int32_t version;      // at most kFxVersion
    int32_t fxID;         // the plug-in's unique id
    int32_t fxVersion;    // the plug-in's version
    int32_t numPrograms;  // 1 for a chunk bank
    char future[128];
};
static_assert(sizeof(fxBank) == 156);

// The head of one program record (56 bytes); numParams single-precision
// values follow it.
struct fxProgram {
    int32_t chunkMagic;  // kFxChunkMagic
    int32_t byteSize;    // 0
    int32_t fxMagic;     // kFxProgramMagic
    int32_t version;     // 1
    int32_t fxID;
    int32_t fxVersion;
    int32_t numParams;
    char prgName[28];  // at most 27 characters, terminated

    float* Params() { return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(this) + sizeof(fxProgram)); }
    const float* Params() const
    {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(this) + sizeof(fxProgram));
    }
};
static_assert(sizeof(fxProgram) == 56);

// Layout of the image.
constexpr int32_t kFxBankHeadBytes = 156;       // programs, or the chunk size, start here
constexpr int32_t kFxProgramHeadBytes = 56;     // parameters of a program start here
constexpr int32_t kFxChunkBankHeadBytes = 160;  // the chunk starts here
constexpr int32_t kFxHeaderWords = 7;           // 32-bit words of a bank or program head

class CFxBank {
public:
    // An empty bank; with a path, loaded from that file.
    explicit CFxBank(const char* path = nullptr);
    // A regular bank of `programs` programs of `parameters` parameters.
    CFxBank(int32_t programs, int32_t parameters);
    // A chunk bank with room for `chunkSize` bytes.
    explicit CFxBank(int32_t chunkSize);
    CFxBank(const CFxBank& other);
    CFxBank& operator=(const CFxBank&) = delete;
    virtual ~CFxBank();

    // Frees the data; the name, size and chunk flag are emptied.
    void Clear();
    // Replaces the bank by a zeroed regular bank with its headers written;
    // false (the bank unchanged) for negative counts, an image past 2 GB or
    // no memory.
    bool CreateRegularBank(int32_t programs, int32_t parameters);
    // Replaces the bank by a zeroed chunk bank of `chunkSize` chunk bytes;
    // false (unchanged) for a negative size, one past 2 GB or no memory.
    bool CreateChunkBank(int32_t chunkSize);
    // Reads the whole file and loads it; false when it cannot be read or is
    // refused (the bank then stays as it was).
    bool LoadFromFile(const char* path);
    // Validates a bank image and adopts a converted copy; a refused image
    // leaves the bank as it was. Every program must hold as many parameters
    // as program 0, by whose size programs are found.
    bool LoadFromMemory(const void* bytes, int32_t size);
    // Turns the bank into file byte order and hands its data out (the bank
    // keeps owning it); false when empty. A bank already in file order is
    // handed out as it is.
    bool TakeFileImage(uint8_t** bytes, int32_t* size);
    // Makes the file image of a copy and discards it; false when empty.
    bool CheckFileImage() const;
    // The program record at `index`: null for a chunk bank, an empty bank,
    // an index outside 0 … numPrograms − 1 or a record past the data. Every
    // program is taken to have the size of program 0.
    fxProgram* GetProgram(int32_t index);
    // Sets fxID / fxVersion in the head and, for a regular bank, in every
    // program.
    void SetFxID(int32_t id);
    void SetFxVersion(int32_t version);

    bool IsEmpty() const { return data == nullptr; }
    bool IsChunk() const { return chunk != 0; }
    const uint8_t* GetData() const { return data; }
    int32_t GetSize() const { return size; }
    const char* GetFileName() const { return fileName; }
    // Head fields in the machine's order (0 for an empty bank).
    int32_t GetFxID() const;
    int32_t GetFxVersion() const;
    int32_t GetNumPrograms() const;
    // Program 0's parameter count (0 for an empty or chunk bank).
    int32_t GetNumParams() const;
    // The chunk of a chunk bank and its size; null and 0 otherwise.
    int32_t GetChunkSize() const;
    const uint8_t* GetChunk() const;
    uint8_t* GetChunk();

private:
    // The data of a program record: its byte offset, or −1 when it does not
    // lie inside the data.
    int64_t ProgramOffset(int32_t index) const;
    // Adopts a new block (in the machine's order) as the data.
    void Adopt(uint8_t* block, int32_t blockSize, bool isChunk);
    // A 32-bit field of the data in the machine's order, whichever order the
    // data is in; and the same for a store.
    int32_t Field(int64_t offset) const;
    void SetField(int64_t offset, int32_t value);

    char fileName[256] = {};
    uint8_t* data = nullptr;
    int32_t size = 0;
    uint8_t chunk = 0;
    // 1 once the file image is made: the data is then in file order, and a
    // further file image hands it out as it is.
    uint8_t fileOrder = 0;
};
