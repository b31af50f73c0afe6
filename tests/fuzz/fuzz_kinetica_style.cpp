// The interpretation plug-in's playback style record as a document holds it
// (36 bytes after a byte whose bit 0 is the selection mode; shorter records
// are padded with zeros): settled by the selection rules, the record in
// effect is the one loaded or a built-in style, never one of a number past
// the table; its list position lies in the list, and a preset it matches
// has its settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "kinetica/settings/playback_styles.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameBytes(const kinetica::PlaybackStyleRecord& a, const kinetica::PlaybackStyleRecord& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

bool IsPreset(const kinetica::PlaybackStyleRecord& record)
{
    for (int16_t style = 1; style <= kinetica::kLastPresetStyle; ++style) {
        if (SameBytes(record, kinetica::StylePreset(style)))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t mode = data[0] & 1;
    kinetica::PlaybackStyleRecord loaded;
    const size_t n = size - 1 < sizeof loaded.bytes ? size - 1 : sizeof loaded.bytes;
    std::memcpy(loaded.bytes, data + 1, n);

    kinetica::PlaybackStyleRecord settled;
    const bool fromPreset = kinetica::SettleStyleRecord(loaded, mode, settled);
    if (fromPreset && !(mode == 0 && loaded.Style() == kinetica::kStyleCustom)) {
        Require(IsPreset(settled));
    } else {
        Require(SameBytes(settled, loaded));
    }
    Require(!fromPreset || mode == 0 || loaded.Word(0) == 0);

    for (int16_t style : {loaded.Style(), settled.Style(), int16_t(-1)}) {
        const int16_t position = kinetica::StyleListPosition(style);
        Require(position >= 1 && position <= kinetica::kStyleListLength);
    }
    const kinetica::PlaybackStyleRecord preset = kinetica::StylePreset(loaded.Style());
    Require(preset.Style() >= 0 && preset.Style() <= kinetica::kLastPresetStyle);
    const int16_t match = kinetica::MatchingPresetStyle(loaded);
    Require(match == 0 || loaded.SameSettings(kinetica::StylePreset(match)));
    Require(loaded.SameSettings(loaded));
    return 0;
}
