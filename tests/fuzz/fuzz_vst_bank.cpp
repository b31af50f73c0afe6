// The VST bank reader on any bytes. An accepted image is read through every
// program the bank answers (name and parameters) or through its whole chunk,
// copied, given a new id, checked, turned into its file image and loaded
// again from that image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "velmar/vihost/fx_bank.h"

namespace {

// Reads everything the bank hands out, so that a record past the data shows.
uint32_t ReadAll(CFxBank& bank)
{
    uint32_t sum = 0;
    if (bank.IsChunk()) {
        const uint8_t* chunk = bank.GetChunk();
        for (int32_t i = 0; i < bank.GetChunkSize(); ++i)
            sum += chunk[i];
        return sum;
    }
    for (int32_t i = 0; i < bank.GetNumPrograms(); ++i) {
        fxProgram* program = bank.GetProgram(i);
        if (!program)
            break;
        // Every loaded name is terminated inside its field.
        if (std::memchr(program->prgName, 0, sizeof program->prgName) == nullptr)
            __builtin_trap();
        sum += uint32_t(std::strlen(program->prgName));
        for (int32_t j = 0; j < bank.GetNumParams(); ++j) {
            uint32_t bits;
            std::memcpy(&bits, &program->Params()[j], 4);
            sum += bits;
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;
    CFxBank bank;
    if (!bank.LoadFromMemory(data, int32_t(size)))
        return 0;
    if (bank.GetSize() != int32_t(size))
        __builtin_trap();
    volatile uint32_t sink = ReadAll(bank);
    CFxBank copy(bank);
    copy.SetFxID(0x53747631);
    copy.SetFxVersion(2);
    copy.CheckFileImage();
    uint8_t* image = nullptr;
    int32_t imageSize = 0;
    if (!copy.TakeFileImage(&image, &imageSize) || imageSize != int32_t(size))
        __builtin_trap();
    CFxBank again;
    if (again.LoadFromMemory(image, imageSize))
        sink = sink + ReadAll(again);
    (void)sink;
    return 0;
}
