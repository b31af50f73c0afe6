#include "velmar/db/unlink_masks.h"

namespace {

HighestPartIdQuery g_highestPartIdQuery = nullptr;

}  // namespace

void ComposePartView(void* view, const void* partRecord, const void* mask, const void* scoreRecord, int32_t size)
{
    if (!view || !partRecord || !mask || !scoreRecord)
        return;
    unsigned char* out = static_cast<unsigned char*>(view);
    const unsigned char* p = static_cast<const unsigned char*>(partRecord);
    const unsigned char* m = static_cast<const unsigned char*>(mask);
    const unsigned char* s = static_cast<const unsigned char*>(scoreRecord);
    // Byte by byte, each input byte read before its output byte is written,
    // so the view may overwrite any input.
    for (int32_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>((p[i] & m[i]) | (s[i] & ~m[i]));
}

void MergePartIntoScore(void* out, const void* scoreRecord, const void* partRecord, const void* mask, int32_t size)
{
    if (!out || !scoreRecord || !partRecord || !mask)
        return;
    unsigned char* o = static_cast<unsigned char*>(out);
    const unsigned char* s = static_cast<const unsigned char*>(scoreRecord);
    const unsigned char* p = static_cast<const unsigned char*>(partRecord);
    const unsigned char* m = static_cast<const unsigned char*>(mask);
    for (int32_t i = 0; i < size; ++i)
        o[i] = static_cast<unsigned char>((p[i] & ~m[i]) | (s[i] & m[i]));
}

int32_t FoldAllAgree(int32_t state)
{
    switch (state) {
    case kMasksNothingCompared:
    case kMasksAllAgree:
        return kMasksAllAgree;
    case kMasksAllDiffer:
        return kMasksMixed;
    default:
        return kMasksMixed;
    }
}

namespace {

int32_t FoldAllDiffer(int32_t state)
{
    switch (state) {
    case kMasksNothingCompared:
    case kMasksAllDiffer:
        return kMasksAllDiffer;
    default:
        return kMasksMixed;
    }
}

}  // namespace

int32_t FoldMaskComparison(int32_t state, const void* mask, const void* pattern, const void* ignore, int32_t size)
{
    if (state == kMasksMixed || !mask || size <= 0)
        return state;
    const unsigned char* m = static_cast<const unsigned char*>(mask);
    const unsigned char* p = static_cast<const unsigned char*>(pattern);
    const unsigned char* q = static_cast<const unsigned char*>(ignore);
    // Taken word by word, a run of words that all agree (or all differ) moves
    // the state as one such word does, and a mixture of agreeing and
    // differing bits ends at "mixed" whatever the order; so whether any
    // compared bit agrees and whether any differs decides the step.
    bool anyAgree = false;
    bool anyDiffer = false;
    for (int32_t i = 0; i < size; ++i) {
        const unsigned char compared = static_cast<unsigned char>(q ? ~q[i] : 0xFF);
        const unsigned char differ = static_cast<unsigned char>((m[i] ^ (p ? p[i] : 0)) & compared);
        if (differ)
            anyDiffer = true;
        if (differ != compared)
            anyAgree = true;
    }
    if (anyAgree && anyDiffer)
        return kMasksMixed;
    if (anyAgree)
        return FoldAllAgree(state);
    if (anyDiffer)
        return FoldAllDiffer(state);
    return state;
}

int32_t FoldIncidentComparison(int32_t running, int32_t answer)
{
    switch (answer) {
    case kMasksAllDiffer:
        return running == kMasksAllAgree || running == kMasksMixed ? kMasksMixed : kMasksAllDiffer;
    case kMasksMixed:
        return kMasksMixed;
    case kMasksAllAgree:
        return running == kMasksAllDiffer || running == kMasksMixed ? kMasksMixed : kMasksAllAgree;
    default:
        return running;
    }
}

void SetHighestPartIdQuery(HighestPartIdQuery query)
{
    g_highestPartIdQuery = query;
}

int16_t HighestPartIdInUse()
{
    return g_highestPartIdQuery ? g_highestPartIdQuery() : 0;
}
