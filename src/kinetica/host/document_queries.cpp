/*
 * Answers questions about the current document by loading records from the host and picking 16-bit
 * words out of them at fixed byte offsets; a few functions also save or create records. A typical
 * query builds a key, clears a buffer, loads the record and falls back to a neutral value such as
 * 0, -1 or empty text when there is none. Staves are named in two ways that must not be mixed: a
 * slot is a position in the staff list, which SlotToInst translates, and a staff is the number the
 * records are keyed by. The frame holder loads share one block of memory, so two of them must not
 * overlap.
 */
#include "kinetica/host/document_queries.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <vector>

#include "kinetica/host/host_binding.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/text_utils.h"
#include "win32/low_heap.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagStaffSpec = Tag4('S', 'O', 'I', 'S');
// Where the program's staff record keeps the words the passes read: flag
// word A, the clef word (its low byte the clef), the transposition word and
// the name block numbers after the barline, font, line and rest words.
constexpr int32_t kStaffFlagsAt = 10;
constexpr int32_t kStaffClefAt = 12;
constexpr int32_t kStaffTranspositionAt = 20;
constexpr int32_t kStaffFullNameAt = 30;
constexpr int32_t kStaffAbbreviatedNameAt = 32;
constexpr uint32_t kTagTextBlock = Tag4('S', 'O', 'T', 'X');
constexpr uint32_t kTagTextBlockText = Tag4('t', 'x', 'b', 'l');
constexpr uint32_t kTagFrameHolder = Tag4('S', 'D', 'G', 'F');
constexpr uint32_t kTagStaffPlayback = Tag4('O', 4, 'P', 'L');
constexpr uint32_t kTagChannel = Tag4('o', 't', 'O', 'C');
constexpr uint32_t kTagChannelPan = Tag4('o', 't', 'C', 'P');
constexpr uint32_t kTagMeasureSpec = Tag4('S', 'O', 'M', 'S');
constexpr uint32_t kTagScoreExpression = Tag4('S', 'O', 'D', 'Y');
constexpr uint32_t kTagMeasureExpression = Tag4('o', 't', 'D', 'Y');
constexpr uint32_t kTagShapeDefinition = Tag4('S', 'O', 'S', 'D');
// The measure spec's flag word and its bit for measures holding expressions.
constexpr int32_t kMeasureFlagWord = 10;
constexpr uint16_t kMeasureHasExpressions = 0x4000;
constexpr uint32_t kTagEntryDetailWords = Tag4('e', 'd', 'n', 'C');
constexpr uint32_t kTagMidiExpression = Tag4('d', 't', 'M', 'E');
constexpr uint32_t kTagFileInfo = Tag4('o', 't', 'F', 'I');
constexpr uint32_t kTagStaffGroup = Tag4('S', 'D', 'N', 'G');
constexpr uint32_t kTagWordChain = Tag4('o', 't', 'D', 'C');
constexpr int16_t kLastStaffGroup = 255;
constexpr int16_t kLastWordChainItem = 170;
constexpr int16_t kBracketKindWhenNone = 3;

// The frame holder's layer array crosses as a 32-bit address: a block of
// the shared low heap, which the host checks before it writes there, kept
// for the library's life (0 when none).
int16_t* LowLayerArray()
{
    // Runs on the first call only. A failed allocation is remembered too, so every later holder
    // load then returns false instead of trying again.
    static int16_t* block = static_cast<int16_t*>(LowHeapAlloc(128 * sizeof(int16_t)));
    return block;
}

// Loads the frame holder with its layer array; false when missing.
bool LoadHolderRecord(int16_t measure, int16_t staff, FrameHolder* holder, int16_t layers)
{
    int16_t* frames = LowLayerArray();
    if (!frames)
        return false;
    // A count outside 0-64 is treated as 4, which keeps it well inside the 128 words of the block.
    if (layers < 0 || layers > 64)
        layers = 4;
    // The block still holds the frames of the previous load; without clearing it, a layer the host
    // does not write would show another measure's frame.
    std::memset(frames, 0, 128 * sizeof(int16_t));
    // The host keys a staff measure's holder by staff, then measure.
    OtherKey key{staff, measure, {}};
    uint8_t record[10] = {};
    // Cutting the pointer to 32 bits loses nothing only because the block comes from the low heap;
    // memory from the ordinary heap would not do here. The address takes the last four of the
    // record's ten bytes, at offset 6.
    const uint32_t address = uint32_t(uintptr_t(frames));
    std::memcpy(record + 6, &address, sizeof address);
    uint32_t size = sizeof record;
    if (!LoadRecord(kTagFrameHolder, &key, record, &size, 0x09000000))
        return false;
    std::memcpy(holder->words, record, sizeof holder->words);
    // Copies four frames at most, and fewer when fewer layers were asked for; the remaining
    // entries of the holder are left as they were.
    for (int32_t i = 0; i < 4 && i < layers; ++i)
        holder->frames[i] = frames[i];
    return true;
}

void SetWord(uint8_t* bytes, int32_t offset, int16_t w)
{
    std::memcpy(bytes + offset, &w, sizeof w);
}

// The size the host leaves in n is dropped, so the caller learns whether the load worked but not
// how many bytes arrived. Clear the buffer beforehand if words beyond a short record may be read.
bool LoadFixed(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    uint32_t n = size;
    return LoadRecord(tag, key, buffer, &n, version) != 0;
}

// The staff's playback record and its channel record number.
bool LoadChannelKey(int16_t slot, uint8_t playback[48], OtherKey* channelKey)
{
    // The way to the channel has two steps: the slot gives the staff, and the word at byte 16 of
    // that staff's playback record, plus one, gives the number that keys both the channel and the
    // pan record. A stored 3 leads to record 4.
    const int16_t staff = SlotToInst(slot, 0);
    if (staff == 0)
        return false;
    OtherKey key{staff, 0, {}};
    std::memset(playback, 0, 48);
    if (!LoadFixed(kTagStaffPlayback, &key, playback, 48, 0x0B000000))
        return false;
    *channelKey = OtherKey{int16_t(RecordWord(playback, 16) + 1), 0, {}};
    return true;
}

}  // namespace

// The offset counts bytes, not words, and is not checked: offset + 2 must lie within the buffer.
// Copying the bytes avoids a misaligned read, and the word is taken in the machine's own byte
// order.
int16_t RecordWord(const uint8_t* bytes, int32_t offset)
{
    int16_t w;
    std::memcpy(&w, bytes + offset, sizeof w);
    return w;
}

// Counts from slot 1 up to the first slot that has no staff: with staves in slots 1 to 3, slot 4
// gives 0 and the result is 3. The limit keeps slots + 1 within int16_t.
int16_t StaffCount()
{
    int16_t slots = 0;
    while (slots < INT16_MAX && SlotToInst(int16_t(slots + 1), 0) != 0)
        ++slots;
    return slots;
}

namespace {

// One staff group as the passes see it: its slots in the staff list, its
// bracket kind and the number of its name's text block.
struct StaffGroup {
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    int16_t kind = 0;
    int16_t nameBlock = 0;
};

bool LoadStaffGroup(int16_t list, int16_t number, StaffGroup* group)
{
    OtherKey key{list, number, {}};
    uint8_t record[32] = {};
    if (!LoadFixed(kTagStaffGroup, &key, record, sizeof record, kApiVersion))
        return false;
    // The group names its first and last staff; their slots in the list
    // bound it, in either order.
    int16_t first = InstToSlot(RecordWord(record, 0), list);
    int16_t last = InstToSlot(RecordWord(record, 2), list);
    if (first > last)
        std::swap(first, last);
    group->firstSlot = first;
    group->lastSlot = last;
    group->kind = RecordWord(record, 4);
    group->nameBlock = RecordWord(record, 6);
    // After the swap the smaller slot is in first, so this one test covers both ends: slots 5 and
    // 0 become 0 and 5, and the group is refused. The group has been filled in by then, so its
    // contents count only when this is true.
    return first > 0;
}

// Block 0 means the group has no name. The text comes back as stored, with any caret commands
// still in it, unlike the result of StaffNameText.
KnString GroupName(const StaffGroup& group)
{
    KnString name;
    if (group.nameBlock != 0)
        TextBlockText(group.nameBlock, &name, kTagTextBlockText);
    return name;
}

}  // namespace

// Finds the name of the narrowest named group around the slot, looking only at groups of up to
// four slots. Group numbers may have gaps, so all 255 are tried and a missing one is passed over.
// Among groups of equal width the lowest number wins.
KnString GroupNameForStaff(int16_t slot, const stvabi::STVREGION& region)
{
    KnString best;
    int32_t bestWidth = 0;
    for (int16_t number = 1; number <= kLastStaffGroup; ++number) {
        StaffGroup group;
        if (!LoadStaffGroup(int16_t(region.start.iuList), number, &group))
            continue;
        const int32_t width = group.lastSlot - group.firstSlot + 1;
        if (slot < group.firstSlot || slot > group.lastSlot || width > 4)
            continue;
        if (bestWidth != 0 && width >= bestWidth)
            continue;
        KnString name = GroupName(group);
        // An unnamed group is dropped before bestWidth is set, so it cannot hide a wider one: for
        // slot 2, an unnamed group over 2-3 leaves the name to a named group over 1-4.
        if (name.IsEmpty())
            continue;
        best = name;
        bestWidth = width;
    }
    return best;
}

// Looks for the narrowest or the widest group around the slot, as smallest says, with no limit on
// the width. The output pointers may be null; when no group fits, the result is 0 and they are
// left untouched, so the caller has to set its own defaults.
int16_t GroupForStaff(int16_t slot, int16_t* firstSlot, int16_t* lastSlot, KnString* name,
                      const stvabi::STVREGION& region, bool smallest)
{
    int16_t kind = 0;
    int32_t bestWidth = 0;
    for (int16_t number = 1; number <= kLastStaffGroup; ++number) {
        StaffGroup group;
        if (!LoadStaffGroup(int16_t(region.start.iuList), number, &group))
            continue;
        if (slot < group.firstSlot || slot > group.lastSlot)
            continue;
        const int32_t width = group.lastSlot - group.firstSlot + 1;
        if (bestWidth != 0 && (smallest ? width >= bestWidth : width <= bestWidth))
            continue;
        KnString groupName = GroupName(group);
        // A group without a bracket or a name groups nothing a listener hears.
        if (group.kind == 0 && groupName.IsEmpty())
            continue;
        // A named group without a bracket reports 3, which leaves 0 to mean that no group was
        // found.
        kind = group.kind == 0 ? kBracketKindWhenNone : group.kind;
        bestWidth = width;
        if (firstSlot)
            *firstSlot = group.firstSlot;
        if (lastSlot)
            *lastSlot = group.lastSlot;
        if (name)
            *name = groupName;
    }
    return kind;
}

// Reads items until one is missing or begins with a zero word, so a gap ends the chain. With items
// null it only counts, but capacity still limits the count, and a capacity of 0 gives 0. No more
// than 171 items are read, incidents 0 to 170.
int32_t ReadWordChain(int16_t number, WordChainItem* items, int32_t capacity)
{
    int32_t count = 0;
    for (int16_t incident = 0; incident <= kLastWordChainItem && count < capacity; ++incident) {
        OtherKey key{number, incident, {}};
        WordChainItem item;
        if (!LoadFixed(kTagWordChain, &key, item.words, sizeof item.words, kApiVersion) || item.words[0] == 0)
            break;
        if (items)
            items[count] = item;
        ++count;
    }
    return count;
}

// Returns -1 when the holder cannot be loaded. A holder that loads gives its first word even if
// all its frames are 0, a case in which LoadFrameHolder returns false.
int16_t FrameHolderWord(int16_t measure, int16_t staff)
{
    FrameHolder holder;
    if (!LoadHolderRecord(measure, staff, &holder, 4))
        return -1;
    return holder.words[0];
}

bool LoadFrameHolder(int16_t measure, int16_t staff, FrameHolder* out)
{
    FrameHolder holder;
    // The result is not tested: what counts is whether a frame is non-zero, which relies on a new
    // FrameHolder starting with zero frames. The caller's copy is written in either case.
    LoadHolderRecord(measure, staff, &holder, GetMaxLayers());
    if (out)
        *out = holder;
    for (int16_t frame : holder.frames) {
        if (frame != 0)
            return true;
    }
    return false;
}

// Returns the first word of the staff's channel record, or -1 when the staff, its playback record
// or the channel record is missing. On -1 none of the outputs has been written.
int16_t StaffChannel(int16_t slot, int16_t* word2, int16_t* word3, bool* noEntryInUse)
{
    uint8_t playback[48];
    OtherKey channelKey;
    if (!LoadChannelKey(slot, playback, &channelKey))
        return -1;
    uint8_t channel[12] = {};
    if (!LoadFixed(kTagChannel, &channelKey, channel, sizeof channel, 0x0B000000))
        return -1;
    if (word2)
        *word2 = RecordWord(channel, 2);
    if (word3)
        *word3 = RecordWord(channel, 4);
    if (noEntryInUse) {
        bool inUse = false;
        // Each pair gives the byte offsets of a value and of its flag word in the playback record.
        // An entry is in use when either of the two low flag bits is set and the value is not -1:
        // flags 2 with value 5 counts, flags 2 with value -1 does not.
        static const int32_t kEntries[4][2] = {{16, 22}, {24, 30}, {32, 38}, {40, 46}};
        for (const auto& entry : kEntries) {
            const int16_t value = RecordWord(playback, entry[0]);
            const int16_t flags = RecordWord(playback, entry[1]);
            inUse = inUse || ((flags & 0x3) != 0 && value != -1);
        }
        *noEntryInUse = !inUse;
    }
    return RecordWord(channel, 0);
}

bool SetStaffChannelValue(int16_t slot, int16_t value)
{
    uint8_t playback[48];
    OtherKey channelKey;
    if (!LoadChannelKey(slot, playback, &channelKey))
        return false;
    uint8_t pan[12] = {};
    // Loading first keeps the words this function does not set. A failed load is no error here:
    // the record is then built from zeros.
    LoadFixed(kTagChannelPan, &channelKey, pan, sizeof pan, kApiVersion);
    SetWord(pan, 0, int16_t(RecordWord(pan, 0) | 1));
    SetWord(pan, 2, value);
    return SaveRecord(kTagChannelPan, &channelKey, pan, sizeof pan) != 0;
}

bool TextOfRecord(int32_t number, KnString* out, uint32_t textTag)
{
    if (out)
        out->Clear();
    OtherKey key{int16_t(number), 0, {}};
    uint32_t size = 0;
    // The first call passes no buffer and only asks for the size, so the string can be made large
    // enough for the second. An empty record, or one above 0x100000 bytes (1 MiB), counts as no
    // text.
    if (!LoadRecord(textTag, &key, nullptr, &size) || size == 0 || size > 0x100000)
        return false;
    KnString text;
    text.SetLength(int32_t(size));
    uint32_t n = size;
    if (!LoadRecord(textTag, &key, text.CStr(), &n))
        return false;
    text.SyncLength();
    if (out)
        *out = text;
    // A record that loads but holds empty text also gives false, so true means there is something
    // to show. The output was cleared at the top and is therefore empty after every failure.
    return !text.IsEmpty();
}

// A block does not hold the text itself: the first word of its record is the number of the text
// record, which is then looked up under textTag. A block number must therefore not be passed to
// TextOfRecord directly.
bool TextBlockText(int32_t block, KnString* out, uint32_t textTag)
{
    OtherKey key{int16_t(block), 0, {}};
    uint8_t record[26] = {};
    if (!LoadFixed(kTagTextBlock, &key, record, sizeof record, kApiVersion)) {
        if (out)
            out->Clear();
        return false;
    }
    return TextOfRecord(RecordWord(record, 0), out, textTag);
}

bool LoadStaffRecordWords(int16_t staff, StaffRecordWords* out)
{
    *out = StaffRecordWords{};
    OtherKey key{staff, 0, {}};
    uint8_t spec[102] = {};
    // Staff 0 is what SlotToInst gives for a slot without a staff, so it is refused before the
    // host is asked. The output has already been reset by then and holds defaults after a failure.
    if (staff == 0 || !LoadFixed(kTagStaffSpec, &key, spec, sizeof spec, 0x08000000))
        return false;
    // Only the low byte is the clef: a word of 0x0105 gives 5.
    out->notationStyle = int16_t(RecordWord(spec, kStaffClefAt) & 0xFF);
    out->flags = uint16_t(RecordWord(spec, kStaffFlagsAt));
    out->transposition = uint16_t(RecordWord(spec, kStaffTranspositionAt));
    out->fullNameBlock = RecordWord(spec, kStaffFullNameAt);
    out->abbreviatedNameBlock = RecordWord(spec, kStaffAbbreviatedNameAt);
    return true;
}

// Takes a slot, not a staff number. A missing staff record, a missing block and an empty text all
// give an empty string, so the caller cannot tell them apart.
KnString StaffNameText(int16_t slot, bool full)
{
    StaffRecordWords spec;
    if (!LoadStaffRecordWords(SlotToInst(slot, 0), &spec))
        return KnString();
    const int16_t block = full ? spec.fullNameBlock : spec.abbreviatedNameBlock;
    KnString text;
    if (!TextBlockText(block, &text, kTagTextBlockText))
        return KnString();
    return StripCaretCommands(text);
}

// Clears all 26 bytes itself, so callers may pass an uninitialised array, but it must be of that
// full size.
bool LoadMeasureSpec(int16_t measure, uint8_t out[26])
{
    OtherKey key{measure, 0, {}};
    std::memset(out, 0, 26);
    return LoadFixed(kTagMeasureSpec, &key, out, 26, 0x0A010000);
}

int16_t InsertExpression(int16_t definition, int16_t measure, int32_t position, int16_t staff, int16_t offset,
                         uint16_t flags, bool noteAttached)
{
    if (definition == 0)
        return 0;
    uint8_t spec[26];
    if (LoadMeasureSpec(measure, spec)) {
        const auto word = uint16_t(RecordWord(spec, kMeasureFlagWord));
        // The measure is saved only when the bit is not yet set, and its other flags are kept. If
        // the measure spec cannot be loaded, this step is skipped and the expression is still
        // created.
        if (!(word & kMeasureHasExpressions)) {
            const auto marked = uint16_t(word | kMeasureHasExpressions);
            std::memcpy(spec + kMeasureFlagWord, &marked, 2);
            OtherKey specKey{measure, 0, {}};
            SaveRecord(kTagMeasureSpec, &specKey, spec, sizeof spec, 0x0A010000);
        }
    }
    OtherKey key{measure, -1, {}};
    auto put = [](uint8_t* record, int32_t at, int16_t word) { std::memcpy(record + at, &word, 2); };
    if (noteAttached) {
        uint8_t record[24] = {};
        put(record, 0, definition);
        // The sign picks the field: a position of -36 goes to byte 4 and one of 36 to byte 2, and
        // the other field stays 0.
        put(record, position < 0 ? 4 : 2, int16_t(position));
        put(record, 6, offset);
        put(record, 8, staff);
        put(record, 10, int16_t(flags));
        return CreateRecord(kTagScoreExpression, &key, record, sizeof record, 0x0E000000);
    }
    uint8_t record[12] = {};
    put(record, 0, definition);
    put(record, 2, int16_t(position));
    put(record, 4, offset);
    put(record, 8, staff);
    // The constant is added, not merged by bits: flags 0x0003 become 0x1403, but 0x0400 would
    // become 0x1800. Callers must leave bits 0x0400 and 0x1000 clear.
    put(record, 10, int16_t(flags + 0x1400));
    return CreateRecord(kTagMeasureExpression, &key, record, sizeof record, 0x0C010000);
}

// Reduces a shape's bytes to one number, so that equal records give equal signatures; different
// shapes can still share one. A shape of 45 bytes or less, one above 65536 bytes and one that does
// not load all give 0.
int32_t ShapeSignature(int16_t shape)
{
    constexpr uint32_t kShortestShape = 45;
    constexpr uint32_t kLongestShape = 0x10000;
    OtherKey key{shape, 0, {}};
    uint32_t size = 0;
    if (!LoadRecord(kTagShapeDefinition, &key, nullptr, &size) || size <= kShortestShape || size > kLongestShape)
        return 0;
    std::vector<uint8_t> bytes(size, 0);
    uint32_t loaded = size;
    if (!LoadRecord(kTagShapeDefinition, &key, bytes.data(), &loaded))
        return 0;
    // The sum covers the size asked for first, not the loaded one; bytes the second load does not
    // fill count as the zeros the vector began with.
    return int32_t(WeightedByteSum(bytes.data(), int32_t(size)));
}

// Reports a single kind, the first that matches: 1 for a backward repeat, -1 for a forward one and
// -2 for a text repeat. A measure with both bits 0x4 and 0x8 gives 1, so use
// MeasureHasForwardRepeat to learn about the forward one.
int16_t MeasureRepeatKind(int16_t measure)
{
    uint8_t spec[26];
    if (!LoadMeasureSpec(measure, spec))
        return 0;
    const uint8_t flags = spec[10];
    if (flags & 0x4)
        return 1;
    if (flags & 0x8)
        return -1;
    if (flags & 0x1)
        return -2;
    return 0;
}

// Gives the measure that playback jumps to, or 0 for no jump. The backward repeat is tried first,
// then the text repeat, then the ending; a kind whose record is missing passes the question on to
// the next, as does a text repeat whose target is not above 0.
int16_t RepeatTargetMeasure(int16_t measure, bool ignoreBackward)
{
    constexpr uint32_t kTagBackwardRepeat = Tag4('O', 2, 'B', 'R');
    constexpr uint32_t kTagTextRepeat = Tag4('S', 'O', 'R', 'U');
    constexpr uint32_t kTagEnding = Tag4('S', 'O', 'E', 'S');
    constexpr uint8_t kTextRepeats = 0x1;
    constexpr uint8_t kEnding = 0x2;
    constexpr uint8_t kBackwardRepeat = 0x4;
    constexpr uint8_t kForwardRepeat = 0x8;
    // Offsets of the plug-in layouts: the backward repeat's target and flag
    // word, the text repeat's target, the ending's next ending.
    constexpr int32_t kBackTarget = 2;
    constexpr int32_t kBackFlag = 8;
    constexpr uint16_t kBackNamesTarget = 0x1000;
    constexpr int32_t kTextRepeatTarget = 4;
    constexpr int32_t kEndingNextEnd = 2;
    uint8_t spec[26];
    if (!LoadMeasureSpec(measure, spec))
        return 0;
    const uint8_t flags = spec[10];
    if ((flags & kBackwardRepeat) && !ignoreBackward) {
        OtherKey key{measure, 0, {}};
        uint8_t record[16] = {};
        uint32_t size = sizeof record;
        if (LoadRecord(kTagBackwardRepeat, &key, record, &size)) {
            if (uint16_t(RecordWord(record, kBackFlag)) & kBackNamesTarget)
                return RecordWord(record, kBackTarget);
            // Without a named target the jump goes to the nearest forward repeat, with the search
            // beginning at this measure itself. With forward repeats in 3 and 5, a backward repeat
            // in 8 leads to 5; with none at all it leads to measure 1.
            for (int16_t m = measure; m >= 1; --m) {
                uint8_t earlier[26];
                if (LoadMeasureSpec(m, earlier) && (earlier[10] & kForwardRepeat))
                    return m;
            }
            return 1;
        }
    }
    if (flags & kTextRepeats) {
        OtherKey key{measure, 0, {}};
        uint8_t record[14] = {};
        uint32_t size = sizeof record;
        if (LoadRecord(kTagTextRepeat, &key, record, &size) && RecordWord(record, kTextRepeatTarget) > 0)
            return RecordWord(record, kTextRepeatTarget);
    }
    if (flags & kEnding) {
        OtherKey key{measure, 0, {}};
        uint8_t record[24] = {};
        uint32_t size = sizeof record;
        if (LoadRecord(kTagEnding, &key, record, &size) && RecordWord(record, kEndingNextEnd) > 0)
            return RecordWord(record, kEndingNextEnd);
    }
    return 0;
}

int16_t KeyWordForEntry(const uint8_t* definition)
{
    constexpr uint32_t kTagBaselineAbove = Tag4('d', 't', 'X', 'A');
    constexpr uint32_t kTagBaselineBelow = Tag4('d', 't', 'X', 'B');
    constexpr int32_t kAlignment = 24;  // word 12
    constexpr int32_t kOffset = 26;     // word 13
    if (!definition)
        return 0;
    // The sum is kept in 32 bits and clamped at the end: 30000 plus a baseline of 5000 gives 32767
    // instead of wrapping to a negative value. The definition must hold at least 28 bytes, as word
    // 13 ends there.
    int32_t offset = RecordWord(definition, kOffset);
    const int16_t align = RecordWord(definition, kAlignment);
    // Alignments 0 and 1 are measured from a document baseline, above or below, whose first word
    // is added; other alignments use the offset alone. A baseline that does not load adds nothing.
    if (align == 0 || align == 1) {
        DetailKey key{kDocumentOptionCmper, 0, 0, 0};
        uint8_t baseline[4] = {};
        uint32_t size = sizeof baseline;
        if (LoadRecord(align == 0 ? kTagBaselineAbove : kTagBaselineBelow, &key, baseline, &size))
            offset += RecordWord(baseline, 0);
    }
    return int16_t(std::clamp(offset, int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

bool MeasureHasForwardRepeat(int16_t measure)
{
    uint8_t spec[26];
    return LoadMeasureSpec(measure, spec) && (spec[10] & 0x8) != 0;
}

// Returns 0 both for a missing record and for a stored 0.
int16_t EntryDetailWord(int32_t entry, int16_t incident)
{
    EntryDetailKey key{entry, incident, 0};
    uint8_t record[10] = {};
    if (!LoadFixed(kTagEntryDetailWords, &key, record, sizeof record, 0x0F000000))
        return 0;
    return RecordWord(record, 0);
}

bool SetEntryDetailWords(int32_t entry, int16_t incident, const int16_t words[4])
{
    EntryDetailKey key{entry, incident, 0};
    uint8_t record[10] = {};
    // Nothing is loaded first, so all four words have to be given, and the last two bytes of the
    // record are written as 0.
    std::memcpy(record, words, 4 * sizeof(int16_t));
    return SaveRecord(kTagEntryDetailWords, &key, record, sizeof record, 0x0F000000) != 0;
}

bool CreateMidiExpressionRecord(const DetailKey& key, const uint8_t data[10])
{
    // The host gets copies, so anything it writes into the key or the record does not reach the
    // caller's data.
    DetailKey k = key;
    uint8_t record[10];
    std::memcpy(record, data, sizeof record);
    return CreateRecord(kTagMidiExpression, &k, record, sizeof record) != 0;
}

// The two characters complete a tag that starts with 'o', 't'. The word is an index from 0 to 5
// into the 12 bytes: word 2 is read at byte 4. A bad index gives 0, just as a missing record does.
int16_t DocumentOptionRecordWord(char digit1, char digit2, int32_t word)
{
    OtherKey key{kDocumentOptionCmper, 0, {}};
    uint8_t record[12] = {};
    if (word < 0 || word > 5 || !LoadFixed(Tag4('o', 't', digit1, digit2), &key, record, sizeof record, kApiVersion))
        return 0;
    return RecordWord(record, word * 2);
}

int16_t DocumentSwing()
{
    return DocumentOptionRecordWord('3', '6', 0);
}

bool SetDocumentSwing(int16_t value)
{
    OtherKey key{kDocumentOptionCmper, 0, {}};
    uint8_t record[12] = {};
    // The record holds five more words besides the swing; loading it first keeps them. If there is
    // none, they are saved as zeros.
    LoadFixed(Tag4('o', 't', '3', '6'), &key, record, sizeof record, kApiVersion);
    SetWord(record, 0, value);
    return SaveRecord(Tag4('o', 't', '3', '6'), &key, record, sizeof record) != 0;
}

int16_t DocumentOptionWord()
{
    OtherKey key{10, 0, {}};
    uint8_t record[12] = {};
    if (!LoadFixed(kTagFileInfo, &key, record, sizeof record, kApiVersion))
        return 0;
    return RecordWord(record, 0);
}

int16_t PlaybackEndMeasure()
{
    OtherKey key{kDocumentOptionCmper, 0, {}};
    uint8_t record[12] = {};
    // The fallback is the largest int16_t, so no measure number lies beyond the end.
    // DocumentOptionRecordWord would give 0 here, which is why the record is read directly.
    if (!LoadFixed(Tag4('o', 't', '3', '7'), &key, record, sizeof record, kApiVersion))
        return 0x7FFF;
    return RecordWord(record, 4);
}

KnString DocumentPathName()
{
    char path[260] = {};
    GetDocumentPath(GetCurrentVelmarDocument(), path);
    // Ends the string within the buffer even if the path fills it, leaving 259 characters at most.
    // If nothing is written to the buffer, the name is empty.
    path[sizeof path - 1] = 0;
    return KnString(path);
}

}  // namespace kinetica
