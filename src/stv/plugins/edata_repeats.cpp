// Text repeats, backward repeats and repeat endings in the plug-in
// layouts. Plug-ins older than the two-field flag word see one flag word
// of their own; the converters translate between the two.
#include <algorithm>
#include <cstring>

#include "stv/plugins/record_converter_kinds.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"

namespace edata_repeats {

// Translates three kinds of repeat record between their stored form and the byte layouts that
// plug-ins of different versions exchange. Each kind has load, save, create, delete and step
// functions that work on a key of 16-bit words, the measure first and an index or 0 second, and
// converter tables at the end gather them. The plug-in's version picks the layout: from the newest
// version on, the record's words travel nearly as stored, while older layouts get a flag word
// rebuilt bit by bit. Loads with a null buffer only report the size needed and whether the record
// exists. Creates check the key and then go through the matching save.
constexpr uint32_t kRepeatNewestVersion = 0x0A000000;
constexpr uint16_t kPassListTag = 206;
// Counts 16-bit words. A load reads at most this many, the terminating 0 among them.
constexpr int32_t kMostPassWords = 256;

// Bits of the record's flag word.
constexpr uint16_t kBitIndividual = 0x0001;
constexpr uint16_t kBitTopStaff = 0x0004;
constexpr uint16_t kBitThree = 0x0008;
constexpr uint16_t kBitPlayback = 0x2000;
// The action is a three-bit number in bits 4-6, and the trigger below a two-bit number in bits
// 10-11. Both are read and written as numbers, not as single flags.
constexpr uint16_t kActionMask = 0x0070;
constexpr uint16_t kTriggerMask = 0x0C00;

// Bits of the older flag word.
constexpr uint16_t kOldTopStaff = 0x0040;
constexpr uint16_t kOldTrigger1 = 0x0400;
constexpr uint16_t kOldTrigger2 = 0x0800;
// Stop is both trigger bits at once, so a test for it must compare the masked value with the whole
// constant. A plain non-zero test would also match trigger 1 or 2 alone.
constexpr uint16_t kOldStop = 0x0C00;
constexpr uint16_t kOldRelative = 0x1000;
constexpr uint16_t kOldDefinitionTarget = 0x0200;

uint16_t Measure(const uint8_t* key)
{
    return LayoutWord(key, 0);
}

// Signed, because -1 in this place asks a create to choose the index.
int16_t Index(const uint8_t* key)
{
    return LayoutSignedWord(key, 2);
}

bool NewestLayout(uint32_t version)
{
    return version >= kRepeatNewestVersion;
}

// Shifts the field down to a plain number: a flag of 0x0030 gives action 3.
int32_t ActionOf(uint16_t flag)
{
    return (flag & kActionMask) >> 4;
}

int32_t TriggerOf(uint16_t flag)
{
    return (flag & kTriggerMask) >> 10;
}

// Clears each field before setting it and masks the new values, so a number that is too large
// cannot spill into neighbouring bits. WithFields(0x2004, 4, 1) gives 0x2444.
uint16_t WithFields(uint16_t flag, int32_t action, int32_t trigger)
{
    flag = uint16_t((flag & ~kActionMask) | ((uint32_t(action) & 7u) << 4));
    return uint16_t((flag & ~kTriggerMask) | ((uint32_t(trigger) & 3u) << 10));
}

uint16_t SetBit(uint16_t flag, uint16_t bit, bool on)
{
    return on ? uint16_t(flag | bit) : uint16_t(flag & ~bit);
}

// The bits every kind carries over alike.
uint16_t CommonOldFlags(uint16_t flag)
{
    // Starts from zero, so a bit of the record's word that has no older counterpart is dropped
    // unless the caller of this function adds it. These two bits keep the same position in both
    // words.
    uint16_t old = 0;
    if (flag & kBitPlayback)
        old |= 0x2000;
    if (flag & kBitIndividual)
        old |= 0x0001;
    return old;
}

// Copies an image whole to the caller, leaving alone the words the layout
// does not write (`skip` lists byte ranges); false, nothing written, for a
// shorter buffer.
bool PutLayoutSkipping(void* buffer, uint32_t* size, const uint8_t* image, uint32_t bytes,
                       std::initializer_list<std::pair<uint32_t, uint32_t>> skip)
{
    // The size needed goes back to the caller even on failure, so that the call can be repeated
    // with a larger buffer.
    if (*size < bytes) {
        *size = bytes;
        return false;
    }
    const uint32_t capacity = bytes;
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < capacity; ++i) {
        bool skipped = false;
        // Ranges are half open: {8, 10} leaves bytes 8 and 9 as the caller had them. The reported
        // size still counts skipped bytes.
        for (const auto& range : skip)
            skipped = skipped || (i >= range.first && i < range.second);
        if (!skipped)
            out[i] = image[i];
    }
    *size = bytes;
    return true;
}

// ---- Text repeats -------------------------------------------------------------------------

constexpr uint32_t kTextRepeatBytes = 14;
constexpr uint32_t kTextRepeatOlderBytes = 12;

uint32_t TextRepeatBytes(uint32_t version)
{
    return NewestLayout(version) ? kTextRepeatBytes : kTextRepeatOlderBytes;
}

// Turns the numbered action and trigger into single older bits. Values with no older bit, such as
// trigger 3, leave none set, since 0x0C00 would read as stop. For example 0x2024 (playback, action
// 2, top staff) becomes 0x3040.
uint16_t TextRepeatOldFlags(uint16_t flag)
{
    uint16_t old = CommonOldFlags(flag);
    const int32_t action = ActionOf(flag);
    if (action == 2)
        old |= kOldRelative;
    else if (action == 3)
        old |= kOldDefinitionTarget;
    const int32_t trigger = TriggerOf(flag);
    if (trigger == 1)
        old |= kOldTrigger1;
    else if (trigger == 2)
        old |= kOldTrigger2;
    if (flag & kBitTopStaff)
        old |= kOldTopStaff;
    if (flag & kBitThree)
        old |= 0x0008;
    return old;
}

bool LoadTextRepeat(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint32_t bytes = TextRepeatBytes(version);
    // A size query: nothing is loaded, and the answer is whether the key names a stored repeat.
    if (!buffer) {
        *size = bytes;
        return TextRepeatAssignExists(Measure(key), Index(key));
    }
    TextRepeatAssign assign;
    const bool found = assign.Load(Measure(key), Index(key));
    uint8_t image[kTextRepeatBytes] = {};
    if (NewestLayout(version)) {
        std::memcpy(image, assign.GetData(), kTextRepeatBytes);
        // PutLayout stands before the test of `found`, so the buffer is filled even for a repeat
        // that is not stored; only the answer tells the two cases apart.
        return PutLayout(buffer, size, image, bytes) && found;
    } else {
        for (int w = 1; w <= 3; ++w)
            SetLayoutWord(image, 2 * w, uint16_t(assign.words[w]));
        SetLayoutWord(image, 10, TextRepeatOldFlags(assign.GetFlag()));
        return PutLayoutSkipping(buffer, size, image, bytes, {{8, 10}}) && found;
    }
}

// A null buffer is accepted and stores a record with its default values. A buffer shorter than the
// version's layout is refused before anything is touched.
bool SaveTextRepeat(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = TextRepeatBytes(version);
    if (buffer && size < bytes)
        return false;
    TextRepeatAssign assign;
    if (buffer && NewestLayout(version)) {
        std::memcpy(assign.GetData(), buffer, kTextRepeatBytes);
    } else if (buffer) {
        TextRepeatAssignPre2K5a10 old;
        old.horzPos = LayoutSignedWord(buffer, 0);
        old.actuate = LayoutSignedWord(buffer, 2);
        old.target = LayoutSignedWord(buffer, 4);
        old.repnum = LayoutSignedWord(buffer, 6);
        old.flag = LayoutWord(buffer, 10);
        // The flag word is converted in place first, because the record on the next line is built
        // from the converted struct.
        ConvertTextRepeatAssignFlagsPre2K5(old);
        assign = MakeTextRepeatAssign(old);
        // The older layout has no room for the record's seventh word. It is fetched from the
        // stored repeat, so that a save by an older plug-in does not reset it.
        TextRepeatAssign stored;
        stored.Load(Measure(key), Index(key));
        assign.words[6] = stored.words[6];
    }
    assign.Save(Measure(key), Index(key));
    return true;
}

bool CreateTextRepeat(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (Measure(key) == 0xFFFF)
        return false;
    // Checked here as well as in the save, so that a refused create leaves the caller's key
    // unchanged.
    if (buffer && size < TextRepeatBytes(version))
        return false;
    // The count serves as the next index: with two repeats in the measure the new one gets index
    // 2. It is written into the key, where both the save below and the caller read it.
    if (Index(key) == -1)
        SetLayoutWord(key, 2, uint16_t(CountTextRepeatAssigns(Measure(key))));
    return SaveTextRepeat(key, buffer, size, version);
}

bool DeleteTextRepeat(const uint8_t* key, uint32_t)
{
    return DeleteTextRepeatAssign(Measure(key), Index(key));
}

// Steps on local copies and writes the key back after a successful move, so at either end of the
// list the key keeps its old value.
bool StepTextRepeat(uint8_t* key, uint32_t, bool forward)
{
    uint16_t measure = Measure(key);
    int16_t index = Index(key);
    if (!(forward ? NextTextRepeatAssign(measure, index) : PreviousTextRepeatAssign(measure, index)))
        return false;
    SetLayoutWord(key, 0, measure);
    SetLayoutWord(key, 2, uint16_t(index));
    return true;
}

// ---- Backward repeats ---------------------------------------------------------------------

constexpr uint32_t kBackBytes = 16;
constexpr uint32_t kBackOlderBytes = 24;

uint32_t BackBytes(uint32_t version)
{
    return NewestLayout(version) ? kBackBytes : kBackOlderBytes;
}

bool LoadBack(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint32_t bytes = BackBytes(version);
    if (!buffer) {
        *size = bytes;
        return RepeatBackExists(Measure(key));
    }
    RepeatBack back;
    const bool found = back.Load(Measure(key));
    uint8_t image[kBackOlderBytes] = {};
    if (NewestLayout(version)) {
        // Stored words 1-6 land at bytes 0-11, then words 9 and 10 at 12 and 14. Words 0, 7 and 8
        // are not exchanged.
        for (int w = 1; w <= 6; ++w)
            SetLayoutWord(image, 2 * (w - 1), uint16_t(back.words[w]));
        SetLayoutWord(image, 12, uint16_t(back.words[9]));
        SetLayoutWord(image, 14, uint16_t(back.words[10]));
        return PutLayout(buffer, size, image, bytes) && found;
    }
    const uint16_t flag = back.GetFlag();
    // The older layout puts words 1-4 at bytes 2-9, the flag word at 10 and words 9 and 10 at 18
    // and 20. The bytes between and after these are left to the caller.
    for (int w = 1; w <= 4; ++w)
        SetLayoutWord(image, 2 * w, uint16_t(back.words[w]));
    uint16_t old = CommonOldFlags(flag);
    const int32_t action = ActionOf(flag);
    if (action == 0)
        SetLayoutWord(image, 4, 0);
    else if (action == 1 || action == 2)
        old |= kOldRelative;
    const int32_t trigger = TriggerOf(flag);
    if (trigger == 1)
        old |= kOldTrigger1;
    else if (trigger == 2)
        old |= kOldTrigger2;
    if (flag & kBitTopStaff)
        old |= kOldTopStaff;
    SetLayoutWord(image, 10, old);
    SetLayoutWord(image, 18, uint16_t(back.words[9]));
    SetLayoutWord(image, 20, uint16_t(back.words[10]));
    return PutLayoutSkipping(buffer, size, image, bytes, {{12, 18}, {22, 24}}) && found;
}

bool SaveBack(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = BackBytes(version);
    if (buffer && size < bytes)
        return false;
    const uint16_t measure = Measure(key);
    RepeatBack back;
    // This path starts from a fresh record, not the stored one, so words the newest layout does
    // not carry take their defaults. Without a buffer the whole record does.
    if (NewestLayout(version) || !buffer) {
        if (buffer) {
            for (int w = 1; w <= 6; ++w)
                back.words[w] = LayoutSignedWord(buffer, 2 * (w - 1));
            back.words[9] = LayoutSignedWord(buffer, 12);
            back.words[10] = LayoutSignedWord(buffer, 14);
        }
        back.Save(measure);
        return true;
    }
    // The older layout covers just part of the record, so the stored one is loaded first and the
    // rest of it survives the save.
    back.Load(measure);
    for (int w = 1; w <= 4; ++w)
        back.words[w] = LayoutSignedWord(buffer, 2 * w);
    const uint16_t old = LayoutWord(buffer, 10);
    uint16_t flag = back.GetFlag();
    const uint16_t trigger = old & kOldStop;
    // Stop has no target: it becomes action 4 with trigger 1, and word 2 is set to -1 whatever the
    // caller sent there.
    if (trigger == kOldStop) {
        flag = WithFields(flag, 4, 1);
        back.words[2] = -1;
    } else {
        // Shifting the masked bits by 10 gives the trigger number directly. An old word of 0x1800
        // holds the relative bit and trigger bit 0x0800, which yields action 2 and trigger 2.
        flag = WithFields(flag, (old & kOldRelative) ? 2 : 1, trigger >> 10);
    }
    flag = SetBit(flag, kBitPlayback, (old & 0x2000) != 0);
    flag = SetBit(flag, kBitTopStaff, (old & kOldTopStaff) != 0);
    back.SetFlag(flag);
    // Individual placement goes through the record's own call instead of the local flag. It
    // follows SetFlag, which stores the whole word and would otherwise overwrite a flag change
    // made here.
    back.SetIndividualPlacement((old & 0x0001) != 0, measure, false);
    back.words[9] = LayoutSignedWord(buffer, 18);
    back.words[10] = LayoutSignedWord(buffer, 20);
    back.Save(measure);
    return true;
}

// A measure holds one such record, so the key's index has no use beyond 0 or a negative "new"
// value. Measure 0 is refused.
bool MeasureKeyCreatable(const uint8_t* key)
{
    return Index(key) <= 0 && Measure(key) != 0;
}

bool CreateBack(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    return MeasureKeyCreatable(key) && SaveBack(key, buffer, size, version);
}

bool DeleteBack(const uint8_t* key, uint32_t)
{
    return DeleteRepeatBack(Measure(key));
}

// The second key word is reset to 0 after a move, since these records are found by measure alone.
bool StepBack(uint8_t* key, uint32_t, bool forward)
{
    uint16_t measure = Measure(key);
    if (!(forward ? NextRepeatBack(measure) : PreviousRepeatBack(measure)))
        return false;
    SetLayoutWord(key, 0, measure);
    SetLayoutWord(key, 2, 0);
    return true;
}

// ---- Repeat endings -----------------------------------------------------------------------

constexpr uint32_t kEndingBytes = 24;
constexpr uint32_t kEndingOlderBytes = 28;
// The pass count sits here and the pass numbers follow directly. The base size already includes
// the count and one pass word.
constexpr uint32_t kEndingCountAt = 20;
constexpr uint32_t kEndingOlderCountAt = 24;

uint32_t EndingCountAt(uint32_t version)
{
    return NewestLayout(version) ? kEndingCountAt : kEndingOlderCountAt;
}

// The stored pass list: its words with the terminating 0 (0 when nothing
// is stored).
int32_t LoadPassList(uint16_t measure, int16_t* passes)
{
    return LoadOtherShortArray(kPassListTag, measure, 0, passes, kMostPassWords);
}

// `words` includes the terminating 0, so up to two words (one pass) fit the base size. Three words
// mean two passes and add 2 bytes: 26 in the newest layout, 30 in the older one.
uint32_t EndingBytes(uint32_t version, int32_t words)
{
    const uint32_t base = NewestLayout(version) ? kEndingBytes : kEndingOlderBytes;
    return words >= 3 ? base + 2 * uint32_t(words - 2) : base;
}

bool LoadEnding(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint16_t measure = Measure(key);
    int16_t passes[kMostPassWords] = {};
    const int32_t words = LoadPassList(measure, passes);
    const uint32_t bytes = EndingBytes(version, words);
    if (!buffer) {
        *size = bytes;
        return RepeatEndingStartExists(measure);
    }
    RepeatEndingStart ending;
    const bool found = ending.Load(measure);
    // Drops the terminator from the count. The test keeps an absent list, 0 words, from giving -1.
    const int32_t count = words > 0 ? words - 1 : 0;
    uint8_t image[kEndingOlderBytes + 2 * kMostPassWords] = {};
    const uint32_t countAt = EndingCountAt(version);
    if (NewestLayout(version)) {
        // Word 6 is left out of the newest layout, so words 7-10 move up to bytes 12-19, just
        // before the count.
        for (int w = 0; w <= 5; ++w)
            SetLayoutWord(image, 2 * w, uint16_t(ending.words[w]));
        for (int w = 7; w <= 10; ++w)
            SetLayoutWord(image, 12 + 2 * (w - 7), uint16_t(ending.words[w]));
    } else {
        const uint16_t flag = ending.GetFlag();
        for (int w = 1; w <= 4; ++w)
            SetLayoutWord(image, 2 * w, uint16_t(ending.words[w]));
        uint16_t old = CommonOldFlags(flag);
        const int32_t action = ActionOf(flag);
        // For these two actions word 1 goes out as 0, replacing the value the loop above has put
        // there.
        if (action == 0 || action == 5)
            SetLayoutWord(image, 2, 0);
        else if (action == 2)
            old |= kOldRelative;
        else if (action == 4)
            old |= kOldStop;
        if (TriggerOf(flag) == 1)
            old |= kOldTrigger1;
        SetLayoutWord(image, 10, old);
        for (int w = 7; w <= 10; ++w)
            SetLayoutWord(image, 14 + 2 * (w - 7), uint16_t(ending.words[w]));
    }
    SetLayoutWord(image, int(countAt), uint16_t(count));
    std::memcpy(image + countAt + 2, passes, 2 * size_t(count));
    return PutLayout(buffer, size, image, bytes) && found;
}

// The caller's pass numbers as the stored list, with its terminating 0:
// never more than the list holds nor than the caller's buffer carries.
void SavePassList(uint16_t measure, const void* buffer, uint32_t size, uint32_t countAt)
{
    int32_t count = LayoutSignedWord(buffer, int(countAt));
    // The callers have checked that size covers the base layout, which keeps this unsigned
    // subtraction from wrapping. With the count at 20, a 26-byte buffer carries two passes, so a
    // claimed count of 5 is cut to 2.
    const int32_t carried = int32_t((size - countAt - 2) / 2);
    count = std::clamp(count, 0, std::min(kMostPassWords, carried));
    // One word longer than the largest count and zero-filled, so the word after the last pass is
    // the terminator. The length saved below includes it.
    int16_t area[kMostPassWords + 1] = {};
    std::memcpy(area, static_cast<const uint8_t*>(buffer) + countAt + 2, 2 * size_t(count));
    SaveOtherArrayData(kPassListTag, measure, 0, area, 2 * count + 2, true);
}

bool SaveEnding(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    // Asks for the base size, with no extra passes. SavePassList limits the list to what the
    // buffer holds beyond that.
    const uint32_t bytes = EndingBytes(version, 0);
    if (buffer && size < bytes)
        return false;
    const uint16_t measure = Measure(key);
    RepeatEndingStart ending;
    if (NewestLayout(version) || !buffer) {
        if (buffer) {
            for (int w = 0; w <= 5; ++w)
                ending.words[w] = LayoutSignedWord(buffer, 2 * w);
            for (int w = 7; w <= 10; ++w)
                ending.words[w] = LayoutSignedWord(buffer, 12 + 2 * (w - 7));
            SavePassList(measure, buffer, size, kEndingCountAt);
        }
        ending.Save(measure);
        return true;
    }
    // Loaded first for the same reason as in SaveBack: the older layout leaves out part of the
    // record.
    ending.Load(measure);
    for (int w = 1; w <= 4; ++w)
        ending.words[w] = LayoutSignedWord(buffer, 2 * w);
    const uint16_t old = LayoutWord(buffer, 10);
    uint16_t flag = ending.GetFlag();
    // As for backward repeats, stop clears the target, but here the target is word 1, not word 2.
    // In the other case the trigger is 1 whatever the older trigger bits say.
    if ((old & kOldStop) == kOldStop) {
        flag = WithFields(flag, 4, 1);
        ending.words[1] = -1;
    } else {
        flag = WithFields(flag, (old & kOldRelative) ? 2 : 1, 1);
    }
    flag = SetBit(flag, kBitPlayback, (old & 0x2000) != 0);
    ending.SetFlag(flag);
    ending.SetIndividualPlacement((old & 0x0001) != 0, measure, false);
    for (int w = 7; w <= 10; ++w)
        ending.words[w] = LayoutSignedWord(buffer, 14 + 2 * (w - 7));
    SavePassList(measure, buffer, size, kEndingOlderCountAt);
    ending.Save(measure);
    return true;
}

bool CreateEnding(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    return MeasureKeyCreatable(key) && SaveEnding(key, buffer, size, version);
}

bool DeleteEnding(const uint8_t* key, uint32_t)
{
    return DeleteRepeatEndingStart(Measure(key));
}

bool StepEnding(uint8_t* key, uint32_t, bool forward)
{
    uint16_t measure = Measure(key);
    if (!(forward ? NextRepeatEndingStart(measure) : PreviousRepeatEndingStart(measure)))
        return false;
    SetLayoutWord(key, 0, measure);
    SetLayoutWord(key, 2, 0);
    return true;
}

}  // namespace edata_repeats

// The function order in these tables is load, save, create, delete, step.
const RecordConverter kTextRepeatConverter{edata_repeats::LoadTextRepeat, edata_repeats::SaveTextRepeat,
                                           edata_repeats::CreateTextRepeat, edata_repeats::DeleteTextRepeat,
                                           edata_repeats::StepTextRepeat};
const RecordConverter kBackwardRepeatConverter{edata_repeats::LoadBack, edata_repeats::SaveBack,
                                               edata_repeats::CreateBack, edata_repeats::DeleteBack,
                                               edata_repeats::StepBack};
const RecordConverter kEndingRepeatConverter{edata_repeats::LoadEnding, edata_repeats::SaveEnding,
                                             edata_repeats::CreateEnding, edata_repeats::DeleteEnding,
                                             edata_repeats::StepEnding};
