// The DCL explode on any bytes. The first byte sets how many bytes each read
// hands out (1 to 256), so streams are also cut at every place a record
// section's input buffer may cut them; the rest is the compressed stream.
// Output is taken and counted.
#include <cstddef>
#include <cstdint>

#include "velmar/util/dcl_explode.h"

namespace {

struct Input {
    const uint8_t* next;
    size_t left;
    size_t piece;
};

unsigned ReadPiece(void* user, const unsigned char** bytes)
{
    Input& input = *static_cast<Input*>(user);
    const size_t count = input.left < input.piece ? input.left : input.piece;
    *bytes = input.next;
    input.next += count;
    input.left -= count;
    return unsigned(count);
}

int TakeOutput(void* user, const unsigned char* bytes, unsigned count)
{
    // Touches every byte handed out, so a read past the window shows.
    uint32_t& sum = *static_cast<uint32_t*>(user);
    for (unsigned i = 0; i < count; ++i)
        sum += bytes[i];
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Input input{data + 1, size - 1, size_t(data[0]) + 1};
    uint32_t sum = 0;
    DclExplode(&ReadPiece, &input, &TakeOutput, &sum);
    return 0;
}
