// The interpretation plug-in's walk over one entry frame as the host hands
// it over: entries of any flags, note counts and durations. Byte 0: the
// layer (bits 0-1) and the key's sharps (bits 2-5); then one 146-byte
// entry record after another (at most 64). Every note the walk appends
// lies in its chord, a chord never has more notes than an entry's slots,
// the notes are numbered by their place and the frame never grows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kinetica/model/score_loader.h"
#include "win32/low_heap.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t kMaxEntries = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto layer = int16_t(data[0] & 0x3);
    const auto key = int16_t((data[0] >> 2) & 0xF);
    size_t count = (size - 1) / sizeof(stvabi::EXENTRY);
    if (count > kMaxEntries)
        count = kMaxEntries;
    auto* frame = static_cast<stvabi::TGF*>(LowHeapAlloc(sizeof(stvabi::TGF)));
    auto* entries = static_cast<stvabi::EXENTRY*>(LowHeapAlloc(sizeof(stvabi::EXENTRY) * (count + 1)));
    if (!frame || !entries) {
        LowHeapFree(frame);
        LowHeapFree(entries);
        return 0;
    }
    std::memcpy(static_cast<void*>(entries), data + 1, count * sizeof(stvabi::EXENTRY));
    frame->staffSlot = 1;
    frame->meas = 1;
    frame->layer = layer;
    frame->pent = LowHeapAddress(entries);
    frame->numEntries = int16_t(count);

    kinetica::InterpretationModel model;
    model.workRegion.start = stvabi::MusicPoint{0, 1, 1, 0};
    model.workRegion.end = stvabi::MusicPoint{0, 1, 1, 0};
    model.AllocateCells(1, 1, 1);
    model.ResetNotes(16);
    kinetica::LoadFrameEntries(model, frame, key, 1, layer, 1);

    Require(model.notes.count >= 1 && model.notes.count <= model.notes.Capacity());
    for (int32_t i = 1; i < model.notes.count; ++i) {
        const kinetica::ModelNote& note = model.notes.items[size_t(i)];
        Require(note.index == i);
        Require(note.chordSize >= 1 && note.chordSize <= stvabi::kNoteSlots);
        Require(note.chordIndex >= 0 && note.chordIndex < note.chordSize);
        Require(note.layer == layer && note.measure == 1 && note.staffSlot == 1);
    }
    // Deletions only ever shorten the frame.
    Require(frame->numEntries >= 0 && size_t(frame->numEntries) <= count);
    LowHeapFree(reinterpret_cast<void*>(uintptr_t(frame->pent)));
    if (frame->pent != LowHeapAddress(entries))
        LowHeapFree(entries);
    LowHeapFree(frame);
    return 0;
}
