// Record kinds without a fixed size: texts, strings kept in other or
// detail records, zero-terminated arrays of 16-bit values and text repeat
// styles with their pass lists. A load hands over at most the plug-in's
// buffer; a size query answers what a buffer must hold.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "stv/plugins/edata.h"
#include "stv/plugins/edata_pages.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"

namespace edata_texts {

constexpr uint16_t kNewNumber = 0xFFFF;
// The upper limit for a search for free numbers, one below the value that asks for a new number.
constexpr uint16_t kFreeCmperLimit = 0xFFFE;
// The largest 16-bit signed incident. Deleting from 0 up to it removes the whole record, however
// many incidents it has.
constexpr int16_t kAllIncidents = 0x7FFF;
// Sizes the local arrays and the load buffer, 512 bytes in all. It also leaves room for the 255
// passes of a style and their closing 0.
constexpr int32_t kMostArrayValues = 256;
constexpr uint32_t kEffectCommandsVersion = 0x09000000;
constexpr uint16_t kTextRepeatStyleTag = 244;
// A style goes to the plug-in as 12 bytes of style, a pass count at byte 12 and the passes from
// byte 14. A style without passes takes 16 bytes.
constexpr int32_t kStyleBytes = 12;
constexpr int32_t kStyleWithCountBytes = 14;
constexpr int32_t kEmptyStyleBytes = 16;
// A text repeat style holds at most this many pass numbers.
constexpr int32_t kMostStylePasses = 255;
const char* const kBlankText = "X";

// The upper half of a tag holds its first two characters: a tag that starts with "os" gives
// 0x6F73.
uint16_t FamilyOf(uint32_t tag)
{
    return uint16_t(tag >> 16);
}

// The caller's bytes as a string: up to the first zero byte or the end of
// the buffer, whichever comes first.
std::string BoundedString(const EDataBuf& engine)
{
    // A missing buffer or a size of 0 or less gives an empty string. Otherwise the search for the
    // zero byte stays within the size: five bytes holding "ab", a zero and "cd" give "ab", and
    // five letters without a zero give all five.
    if (!engine.data || engine.size <= 0)
        return std::string();
    const auto* begin = reinterpret_cast<const char*>(engine.data);
    const auto* end = static_cast<const char*>(std::memchr(begin, 0, size_t(engine.size)));
    return std::string(begin, end ? end : begin + engine.size);
}

// Allocates one byte more than the text and copies the closing zero with it, since plug-ins read
// the result as a C string.
bool TakeString(EDataBuf& engine, const std::string& text)
{
    if (!engine.Allocate(int32_t(text.size()) + 1) || !engine.data)
        return false;
    std::memcpy(engine.data, text.c_str(), text.size() + 1);
    return true;
}

// ---- Texts -----------------------------------------------------------------------------------

// Older plug-ins know effects only as named commands: each "^nfx(n)" becomes
// "^efx(plain)" and one "^efx(name)" for each bit of n (bit 7 aside).
std::string EffectCommands(uint32_t bits)
{
    // The place in this table is the bit number, so the order must not change: bit 0 is bold, bit
    // 5 strikeout.
    static const char* const names[16] = {"bold", "italic", "underline", "", "", "strikeout", "absolute", "",
                                          "",     "",       "",          "", "", "",          "",         ""};
    constexpr size_t kMostCharacters = 255;
    // The list begins with plain, so the value 0 still yields a command. The value 3 gives
    // "^efx(plain)^efx(bold)^efx(italic)".
    std::string out = "^efx(plain)";
    for (int bit = 0; bit < 16; ++bit) {
        if (!(bits & (1u << bit)))
            continue;
        const std::string command = std::string("^efx(") + names[bit] + ")";
        // A command that would pass 255 characters is left out whole, together with those for the
        // higher bits, so no command is cut in the middle.
        if (out.size() + command.size() > kMostCharacters)
            break;
        out += command;
    }
    return out;
}

std::string WithEffectCommands(const std::string& text)
{
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find("^nfx(", from);
        const size_t close = at == std::string::npos ? at : text.find(')', at);
        // Ends the scan when no further "^nfx(" is found, or when one has no closing bracket. In
        // both cases the rest of the text is copied unchanged.
        if (close == std::string::npos) {
            out.append(text, from, std::string::npos);
            return out;
        }
        out.append(text, from, at - from);
        // The offset 5 skips "^nfx(", and the number ends at the bracket. Without digits the value
        // is 0, which gives plain. Bit 7 is masked out, so 129 becomes 1 and yields plain and
        // bold.
        const uint32_t bits = uint32_t(std::strtoul(text.c_str() + at + 5, nullptr, 10)) & 0xFFFFu & ~0x80u;
        out += EffectCommands(bits);
        from = close + 1;
    }
}

// Gives plug-ins a text by its number. Load and the size query both go through LoadText, so an
// older plug-in sees the same converted text in both; Save and a Create with content go through
// StoreText.
class TextData : public VariableSizeEData {
public:
    TextData(int16_t kind, uint32_t version, const void* key)
        : VariableSizeEData(kEDataFamilyText, kind, version, key, 2)
    {
    }

    bool Load(EDataId& at, EDataBuf& engine) override
    {
        std::string text;
        return LoadText(at, text) && TakeString(engine, text);
    }
    bool Save(EDataId& at, EDataBuf& engine) override { return StoreText(at.Word(0), BoundedString(engine)); }
    bool Create(EDataId& at, EDataBuf& engine, bool blank) override
    {
        // The new number is put in the key, where the caller finds it. If no number is free and
        // the key becomes 0, both paths below refuse to store.
        if (at.Word(0) == kNewNumber)
            at.SetWord(0, GetFreeTextNumber(Kind()));
        // The blank text is written whatever its length, so that the number
        // is taken.
        if (blank)
            return at.Word(0) != 0 && SaveText(Kind(), at.Word(0), kBlankText);
        return StoreText(at.Word(0), BoundedString(engine));
    }
    bool Step(EDataId& at, EDataBuf& engine, bool forward) override
    {
        // A step must come with an empty buffer. Size 0 asks just to move, and size -1 asks to
        // move and load the text found.
        if (engine.data || (engine.size != 0 && engine.size != -1))
            return false;
        const uint16_t number = StepTextNumber(Kind(), at.Word(0), forward);
        if (number == 0)
            return false;
        at.SetWord(0, number);
        return engine.size == -1 ? Load(at, engine) : TextExists(Kind(), number);
    }
    // The size is that of the converted text plus its closing zero. A stored "^nfx(1)" has 7
    // characters, but an older plug-in is told 22, because it receives "^efx(plain)^efx(bold)".
    bool GetPlugInSize(EDataId& at, int32_t* size) override
    {
        std::string text;
        const bool found = LoadText(at, text);
        *size = found ? int32_t(text.size()) + 1 : 0;
        return found;
    }
    // The text record goes.
    bool Delete(EDataId& at) override { return DeleteText(Kind(), at.Word(0)); }

private:
    uint16_t Kind() const { return uint16_t(id.tag); }

    bool LoadText(const EDataId& at, std::string& text) const
    {
        const char* stored = GetTextData(Kind(), at.Word(0));
        if (!stored)
            return false;
        // The stored text is copied, converted or not, so callers work on a string of their own
        // and the record is not touched.
        text = id.version < kEffectCommandsVersion ? WithEffectCommands(stored) : std::string(stored);
        return true;
    }

    // Number 0 stores nothing; an unchanged text is left as it is; a text
    // of at most one character where none is stored stores nothing.
    bool StoreText(uint16_t number, const std::string& text) const
    {
        if (number == 0)
            return false;
        // The comparison is with the text as stored, not with the converted form an older plug-in
        // was given.
        const char* stored = GetTextData(Kind(), number);
        if (stored && text == stored)
            return true;
        // The blank text "X" has one character and would be dropped here, which is why Create
        // writes it directly.
        if (!stored && text.size() <= 1)
            return true;
        return SaveText(Kind(), number, text.c_str());
    }
};

// ---- Strings in other and detail records ------------------------------------------------

class OtherStringData : public VariableSizeEData {
public:
    OtherStringData(int16_t tag, uint32_t version, const void* key)
        : VariableSizeEData(kEDataFamilyOther, tag, version, key, 2)
    {
    }

    // The first call has no buffer and just returns the length; the second fills a buffer of that
    // length plus the closing zero. A length of 0 counts as nothing to load.
    bool Load(EDataId& at, EDataBuf& engine) override
    {
        const uint32_t length = LoadOtherString(Tag(), at.Word(0), at.SignedWord(2), nullptr, 0, nullptr);
        if (length == 0 || !engine.Allocate(int32_t(length) + 1) || !engine.data)
            return false;
        LoadOtherString(Tag(), at.Word(0), at.SignedWord(2), reinterpret_cast<char*>(engine.data), length + 1, nullptr);
        return true;
    }
    // The string is written from incident 0 whatever incident the key names, while Load and the
    // size query use the key's incident.
    bool Save(EDataId& at, EDataBuf& engine) override
    {
        SaveOtherString(Tag(), at.Word(0), 0, BoundedString(engine).c_str());
        return true;
    }
    bool Delete(EDataId& at) override
    {
        DeleteOtherRecords(Tag(), at.Word(0), 0, kAllIncidents);
        return true;
    }
    bool Create(EDataId& at, EDataBuf& engine, bool blank) override
    {
        // The number has to be in the key before the save, which reads it from there. A blank
        // string is stored as "X", so the new record has content.
        if (at.Word(0) == kNewNumber)
            at.SetWord(0, FindFreeOtherCmper(Tag(), 1, kFreeCmperLimit, false));
        SaveOtherString(Tag(), at.Word(0), 0, blank ? kBlankText : BoundedString(engine).c_str());
        return true;
    }
    bool Step(EDataId& at, EDataBuf& engine, bool forward) override { return StepByKey(at, engine, forward); }
    bool GetPlugInSize(EDataId& at, int32_t* size) override
    {
        // The record is looked up first because the length alone cannot tell a missing record from
        // an empty string.
        if (!OtherRecordExists(Tag(), at.Word(0), at.SignedWord(2))) {
            *size = 0;
            return false;
        }
        *size = int32_t(LoadOtherString(Tag(), at.Word(0), at.SignedWord(2), nullptr, 0, nullptr)) + 1;
        return true;
    }
    bool Exists(EDataId& at) override { return OtherRecordExists(Tag(), at.Word(0), at.SignedWord(2)); }

private:
    uint16_t Tag() const { return uint16_t(id.tag); }
};

// The same scheme as for strings in other records, but the key has two numbers, at 0 and 2, and
// the incident moves to 4.
class DetailStringData : public VariableSizeEData {
public:
    DetailStringData(int16_t tag, uint32_t version, const void* key)
        : VariableSizeEData(kEDataFamilyDetail, tag, version, key, 2)
    {
    }

    bool Load(EDataId& at, EDataBuf& engine) override
    {
        const uint32_t length = LoadDetailString(Tag(), at.Word(0), at.Word(2), at.SignedWord(4), nullptr, 0);
        if (length == 0 || !engine.Allocate(int32_t(length) + 1) || !engine.data)
            return false;
        LoadDetailString(Tag(), at.Word(0), at.Word(2), at.SignedWord(4), reinterpret_cast<char*>(engine.data),
                         length + 1);
        return true;
    }
    bool Save(EDataId& at, EDataBuf& engine) override
    {
        SaveDetailString(Tag(), at.Word(0), at.Word(2), 0, BoundedString(engine).c_str());
        return true;
    }
    bool Delete(EDataId& at) override
    {
        DeleteDetailRecords(Tag(), at.Word(0), at.Word(2), 0, kAllIncidents);
        return true;
    }
    bool Create(EDataId& at, EDataBuf& engine, bool blank) override
    {
        // The first number is settled before the second, because the search for a free second
        // number runs under the first. A key may ask for either one or for both.
        if (at.Word(0) == kNewNumber)
            at.SetWord(0, FindFreeDetailCmp1(Tag(), 1, at.Word(2)));
        if (at.Word(2) == kNewNumber)
            at.SetWord(2, FindFreeDetailCmp2(Tag(), at.Word(0), 1));
        SaveDetailString(Tag(), at.Word(0), at.Word(2), 0, blank ? kBlankText : BoundedString(engine).c_str());
        return true;
    }
    bool Step(EDataId& at, EDataBuf& engine, bool forward) override { return StepByKey(at, engine, forward); }
    bool GetPlugInSize(EDataId& at, int32_t* size) override
    {
        if (!Exists(at)) {
            *size = 0;
            return false;
        }
        *size = int32_t(LoadDetailString(Tag(), at.Word(0), at.Word(2), at.SignedWord(4), nullptr, 0)) + 1;
        return true;
    }
    bool Exists(EDataId& at) override { return DetailRecordExists(Tag(), at.Word(0), at.Word(2), at.SignedWord(4)); }

private:
    uint16_t Tag() const { return uint16_t(id.tag); }
};

// ---- Zero-terminated arrays -----------------------------------------------------------------

class OtherNullTermArrayData : public VariableSizeEData {
public:
    OtherNullTermArrayData(int16_t tag, uint32_t version, const void* key)
        : VariableSizeEData(kEDataFamilyOther, tag, version, key, 12)
    {
    }

    bool Load(EDataId& at, EDataBuf& engine) override
    {
        // The buffer is allocated for 256 values before the count is known, and its size is then
        // cut to what was read: 3 values leave 6 of the 512 bytes in use. With no values the load
        // fails.
        if (!engine.Allocate(2 * kMostArrayValues) || !engine.data)
            return false;
        const int32_t count =
            LoadOtherShortArray(Tag(), at.Word(0), 0, reinterpret_cast<int16_t*>(engine.data), kMostArrayValues);
        engine.size = 2 * count;
        return count > 0;
    }
    // The values up to the first 0, never more than the buffer carries.
    bool Save(EDataId& at, EDataBuf& engine) override
    {
        // A missing buffer carries nothing, an odd last byte is dropped, and more than 256 values
        // are cut off. A size of 7 gives 3 values.
        const int32_t carried = std::min(engine.data ? engine.size / 2 : 0, kMostArrayValues);
        int16_t values[kMostArrayValues] = {};
        if (carried > 0)
            std::memcpy(values, engine.data, 2 * size_t(carried));
        int32_t count = 0;
        // Stops at the first 0 or at the end of what the buffer carried. The values 5, 7, 0, 9 are
        // stored as two values, 4 bytes, and the 9 is lost.
        while (count < carried && values[count] != 0)
            ++count;
        SaveOtherArrayData(Tag(), at.Word(0), 0, values, 2 * count, true);
        return true;
    }
    bool Delete(EDataId& at) override
    {
        DeleteOtherRecords(Tag(), at.Word(0), 0, kAllIncidents);
        return true;
    }
    // A blank array is one incident: an empty list (value 0 the terminator)
    // with 1 after it.
    bool Create(EDataId& at, EDataBuf& engine, bool blank) override
    {
        if (at.Word(0) == kNewNumber)
            at.SetWord(0, FindFreeOtherCmper(Tag(), 1, kFreeCmperLimit, false));
        if (!blank)
            return Save(at, engine);
        // A blank array cannot go through Save, which would stop at the leading 0 and write no
        // values. It is stored here directly, all 12 bytes.
        const int16_t values[6] = {0, 1, 0, 0, 0, 0};
        SaveOtherArrayData(Tag(), at.Word(0), 0, values, int32_t(sizeof values), true);
        return true;
    }
    bool Step(EDataId& at, EDataBuf& engine, bool forward) override { return StepByKey(at, engine, forward); }
    // A count of values, the terminating 0 included.
    bool GetPlugInSize(EDataId& at, int32_t* size) override
    {
        *size = 0;
        if (!OtherRecordExists(Tag(), at.Word(0), 0))
            return false;
        // The count comes from reading the array, so the values land in a scratch array and are
        // dropped.
        int16_t scratch[kMostArrayValues];
        *size = LoadOtherShortArray(Tag(), at.Word(0), 0, scratch, kMostArrayValues);
        return true;
    }

private:
    uint16_t Tag() const { return uint16_t(id.tag); }
};

// ---- Text repeat styles -------------------------------------------------------------------------

class TextRepeatStyleData : public VariableSizeEData {
public:
    // Joins two stored pieces into one layout: the 12 style bytes at incident 0 and the pass list
    // from incident 1 on, both under the same number.
    TextRepeatStyleData(uint32_t version, const void* key)
        : VariableSizeEData(kEDataFamilyOther, int16_t(kTextRepeatStyleTag), version, key, kEmptyStyleBytes)
    {
    }

    bool Load(EDataId& at, EDataBuf& engine) override
    {
        uint8_t style[kStyleBytes] = {};
        if (!LoadOtherRecord(kTextRepeatStyleTag, at.Word(0), 0, style, nullptr))
            return false;
        int16_t passes[kMostArrayValues] = {};
        const int32_t count = LoadPasses(at, passes);
        if (!engine.Allocate(Bytes(count)) || !engine.data)
            return false;
        std::memcpy(engine.data, style, kStyleBytes);
        // The count read includes the closing 0, which the plug-in's count leaves out. Three
        // passes give a count of 4, a total of 3 and a buffer of 2 * 4 + 12 = 20 bytes: 12 for the
        // style, 2 for the total and 6 for the passes.
        const int16_t total = int16_t(count > 0 ? count - 1 : 0);
        std::memcpy(engine.data + kStyleBytes, &total, sizeof total);
        if (total > 0)
            std::memcpy(engine.data + kStyleWithCountBytes, passes, 2 * size_t(total));
        return true;
    }
    // The passes the count names, never more than a style holds nor than
    // the buffer carries.
    bool Save(EDataId& at, EDataBuf& engine) override
    {
        // Checked before the delete below, so a buffer too short to hold the style and its count
        // leaves the stored style untouched. It also keeps the number of carried passes from going
        // negative, which std::clamp needs for its upper limit.
        if (!engine.data || engine.size < kStyleWithCountBytes)
            return false;
        // All incidents go first, the pass list included. Otherwise a style saved with fewer
        // passes, or none, would keep parts of its old list.
        DeleteOtherRecords(kTextRepeatStyleTag, at.Word(0), 0, kAllIncidents);
        SaveOtherRecord(kTextRepeatStyleTag, at.Word(0), 0, engine.data);
        int16_t total = 0;
        std::memcpy(&total, engine.data + kStyleBytes, sizeof total);
        const int32_t carried = (engine.size - kStyleWithCountBytes) / 2;
        // A size of 18 carries (18 - 14) / 2 = 2 passes, so a count of 5 is cut to 2. A negative
        // count becomes 0 and no list is stored.
        const int32_t count = std::clamp(int32_t(total), 0, std::min(kMostStylePasses, carried));
        if (count > 0) {
            // The array is zeroed, so the value after the last pass is the closing 0, and the 2
            // extra bytes in the save write it out. With 255 passes this uses the whole array of
            // 256.
            int16_t passes[kMostArrayValues] = {};
            std::memcpy(passes, engine.data + kStyleWithCountBytes, 2 * size_t(count));
            SaveOtherArrayData(kTextRepeatStyleTag, at.Word(0), 1, passes, 2 * count + 2, true);
        }
        return true;
    }
    bool Delete(EDataId& at) override
    {
        DeleteOtherRecords(kTextRepeatStyleTag, at.Word(0), 0, kAllIncidents);
        return true;
    }
    bool Create(EDataId& at, EDataBuf& engine, bool blank) override
    {
        if (at.Word(0) == kNewNumber)
            at.SetWord(0, FindFreeOtherCmper(kTextRepeatStyleTag, 1, kFreeCmperLimit, false));
        if (blank && engine.data && engine.size >= kEmptyStyleBytes) {
            // A blank style is 16 zero bytes except for the word at byte 6, which is 12. Its pass
            // count at byte 12 is 0, so Save stores the style and no list.
            std::memset(engine.data, 0, kEmptyStyleBytes);
            const int16_t size = 12;
            std::memcpy(engine.data + 6, &size, sizeof size);
        }
        return Save(at, engine);
    }
    bool Step(EDataId& at, EDataBuf& engine, bool forward) override { return StepByKey(at, engine, forward); }
    bool GetPlugInSize(EDataId& at, int32_t* size) override
    {
        *size = 0;
        if (!OtherRecordExists(kTextRepeatStyleTag, at.Word(0), 0))
            return false;
        // The passes are read just to count them. A style without a list gets the 16-byte size,
        // not 0, since its own record exists.
        int16_t passes[kMostArrayValues];
        *size = Bytes(LoadPasses(at, passes));
        return true;
    }

private:
    static int32_t LoadPasses(const EDataId& at, int16_t* passes)
    {
        return LoadOtherShortArray(kTextRepeatStyleTag, at.Word(0), 1, passes, kMostArrayValues);
    }
    // The count includes the closing 0, and the 2 bytes of that value stand in for the layout's
    // count word. Four values therefore give 20 bytes, the same as 14 + 2 * 3.
    static int32_t Bytes(int32_t count) { return count == 0 ? kEmptyStyleBytes : 2 * count + kStyleBytes; }
};

}  // namespace edata_texts

// Picks the class for a tag and returns a new object, which the receiver has to free. A null
// result means either that no class here handles the tag or that memory ran out, as the
// allocations do not throw.
EData* NewOwnLayoutEData(uint32_t tag, const void* key, uint32_t version)
{
    using namespace edata_texts;
    // Full tags are compared before families, so a record with a layout of its own is settled
    // before the general rules below are tried.
    switch (tag) {
    case MakeEDataTag('S', 'O', 'R', 'S'):
        return new (std::nothrow) TextRepeatStyleData(version, key);
    case MakeEDataTag('S', 'O', 'P', 'S'):
        return new (std::nothrow) PageSpecData(version, key);
    case MakeEDataTag('S', 'D', 'N', 'G'):
        return new (std::nothrow) GroupSpecData(version, key);
    case MakeEDataTag('S', 'O', 'S', 'D'):
        return new (std::nothrow) ShapeData(version, key);
    case MakeEDataTag('g', 'b', 'c', 'f'):
        return new (std::nothrow) ClefDefinitionData(version, key);
    case MakeEDataTag('S', 'O', 'M', 'N'):
        return new (std::nothrow) MeasNumberRegionData(version, key);
    default:
        break;
    }
    switch (FamilyOf(tag)) {
    case kEDataFamilyText:
        // A kind of 0 means the tag names no known text, and no object is made.
        return TextDataKind(tag) ? new (std::nothrow) TextData(TextDataKind(tag), version, key) : nullptr;
    case 0x6F73:  // 'os'
        return OtherDataRecordType(tag) ? new (std::nothrow) OtherStringData(int16_t(OtherDataRecordType(tag)), version, key) : nullptr;
    case 0x6473:  // 'ds'
        // The detail record type is signed, and negative values are refused here along with 0. The
        // two families of other records test for 0 alone.
        return DetailDataRecordType(tag) > 0 ? new (std::nothrow) DetailStringData(DetailDataRecordType(tag), version, key) : nullptr;
    case 0x6F6E:  // 'on'
        return OtherDataRecordType(tag) ? new (std::nothrow) OtherNullTermArrayData(int16_t(OtherDataRecordType(tag)), version, key) : nullptr;
    default:
        return nullptr;
    }
}
