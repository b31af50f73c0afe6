#include "kinetica/passes/terms.h"

#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/text_utils.h"
#include "kinetica/run/plugin_state.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagTextExpression = Tag4('S', 'O', 'D', 'T');
constexpr uint32_t kTagPlaybackData = Tag4('o', 't', 'P', 'D');
constexpr uint32_t kTagSmartShape = Tag4('O', 6, 'l', 's');
constexpr uint32_t kTagShapeText = Tag4('t', 'x', 's', 's');
constexpr uint32_t kTextExpressionVersion = 0x09000000;
constexpr int32_t kTextExpressionTextOffset = 34;
constexpr uint16_t kDefinitionMadeHere = 0x100;
constexpr uint16_t kDefinitionProgramOrTempo = 0x1000;
constexpr int16_t kOffFormValueShift = 1000;
constexpr uint8_t kNoteOn = 144;
constexpr uint8_t kNoteOff = 128;

// The dictionary split into its categories once; the words are decoded as
// each category is read.
const std::vector<KnString>& Categories()
{
    static const std::vector<KnString> categories = [] {
        std::vector<KnString> out(size_t(kTermCategoryCount) + 1);
        for (int16_t c = 1; c <= kTermCategoryCount; ++c) {
            out[size_t(c)] = StringItem(kTermDictionaryString, c);
            DecodeCharEscapes(out[size_t(c)]);
        }
        return out;
    }();
    return categories;
}

void RemoveChars(KnString& text, const char* chars, int32_t count)
{
    int32_t n = 0;
    char* t = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (!std::memchr(chars, t[i], size_t(count)))
            t[n++] = t[i];
    }
    text = text.Left(n);
}

uint32_t TextFlags(uint32_t options)
{
    return options & (kReplaceMatchCase | kReplaceWholeWord);
}

// Removes the first of the category's leading words that occurs, wherever
// it occurs; true when one did.
bool RemoveFirstWordFound(KnString& text, int16_t category, uint32_t options)
{
    for (int32_t w = 1; w <= kTermMaxRemovedWords; ++w) {
        const KnString word = TermWord(category, w);
        if (word.IsEmpty())
            return false;
        if (text.Count(word.CStr(), TextFlags(options)) > 0) {
            text.ReplaceAll(word.CStr(), "", kReplaceDoReplace | TextFlags(options));
            return true;
        }
    }
    return false;
}

bool PassesTurnTest(const KnString& text)
{
    const char* t = text.CStr();
    switch (text.Length()) {
    case 1:
        return IsTurnSymbolChar(t[0]);
    case 2:
        return (IsTurnSymbolChar(t[0]) && IsAccidentalSymbol(t[1])) ||
               (IsAccidentalSymbol(t[0]) && IsTurnSymbolChar(t[1]));
    case 3:
        return IsAccidentalSymbol(t[0]) && IsTurnSymbolChar(t[1]) && IsAccidentalSymbol(t[2]);
    default:
        return false;
    }
}

bool OneOf(char c, const char* set, int32_t count)
{
    return std::memchr(set, c, size_t(count)) != nullptr;
}

}  // namespace

KnString TermWord(int16_t category, int32_t word)
{
    if (category < 1 || category > kTermCategoryCount || word < 1)
        return KnString();
    return Categories()[size_t(category)].Field(word, ':');
}

bool MatchTerm(KnString& text, int16_t category, uint32_t options)
{
    KnString work = StripCaretCommands(text);
    work.LineBreaksToSpaces();
    if (options & kTermNoSymbols)
        RemoveChars(work, "\x85\x86[\xB3\xB4", 5);
    if (!(options & kTermKeepCase))
        NormaliseWords(work);
    if (options & kTermNoSpaces)
        RemoveChars(work, " ", 1);
    if (options & kTermTurnTest)
        return PassesTurnTest(work);
    if (options & kTermNoStops)
        RemoveChars(work, ".", 1);
    if (options & kTermNoBrackets)
        RemoveChars(work, "()[]\xAD", 5);
    if (options & kTermNoGradualWords) {
        for (int32_t w = 1; w <= kTermMaxRemovedWords; ++w) {
            const KnString word = TermWord(kTermGradual, w);
            if (word.IsEmpty())
                break;
            work.ReplaceAll(word.CStr(), "", kReplaceDoReplace | TextFlags(options));
        }
    }
    bool molto = false;
    bool poco = false;
    if (options & kTermIntensity) {
        molto = RemoveFirstWordFound(work, kTermMolto, options);
        poco = RemoveFirstWordFound(work, kTermPoco, options);
    }
    bool matched = false;
    for (int32_t w = 1; w <= kTermMaxWords && !matched; ++w) {
        const KnString word = TermWord(category, w);
        if (word.IsEmpty())
            break;
        matched = (options & kTermExact) ? work.Equals(word) : work.Count(word.CStr(), TextFlags(options)) > 0;
    }
    if (!matched)
        return false;
    if (molto)
        text = "molto";
    if (poco)
        text = "poco";
    return true;
}

bool ShapeTextMatchesTerm(int16_t* shapeNumber, int16_t category, uint32_t options)
{
    if (!shapeNumber)
        return false;
    OtherKey key{*shapeNumber, 0, {}};
    uint8_t shape[72] = {};
    uint32_t size = sizeof shape;
    if (!LoadRecord(kTagSmartShape, &key, shape, &size))
        return false;
    if (options & kTermShapeRecord) {
        const int16_t w0 = RecordWord(shape, 0);
        const int16_t w1 = RecordWord(shape, 2);
        return w0 == 0 ? w1 > 0 : (w0 == 2 && w1 == 126);
    }
    KnString text;
    if (TextOfRecord(RecordWord(shape, 28), &text, kTagShapeText)) {
        text = StripCaretCommands(text);
        if (MatchTerm(text, category, options)) {
            if (text.Equals("poco"))
                *shapeNumber = -2;
            else if (text.Equals("molto"))
                *shapeNumber = -1;
            return true;
        }
    }
    if (category != kTermPedalDown)
        return false;
    const int16_t b = RecordWord(shape, 14);
    const int16_t c = RecordWord(shape, 16);
    const int16_t d = RecordWord(shape, 18);
    const int16_t e = RecordWord(shape, 22);
    if (b == 2)
        return d > 0 && (c == 0 || c == 3);
    return ((b == 0 || b == 3) && c == 2 && e != 0) || (b == 3 && c == 0 && d > 0);
}

bool IsTurnSymbolChar(char c)
{
    return OneOf(c, "Tdg", 3);
}

bool IsNaturalChar(char c)
{
    return OneOf(c, "Nn\xD2\xE9", 4);
}

bool IsSharpChar(char c)
{
    return OneOf(c, "#I[a", 4);
}

bool IsFlatChar(char c)
{
    return OneOf(c, "Abi{", 4);
}

bool IsDoubleSharpChar(char c)
{
    return OneOf(c, "]\x81\xDC", 3);
}

bool IsDoubleFlatChar(char c)
{
    return OneOf(c, "\x8C\xBA\xD3", 3);
}

bool IsAccidentalSymbol(char c)
{
    return IsNaturalChar(c) || IsSharpChar(c) || IsFlatChar(c) || IsDoubleSharpChar(c) || IsDoubleFlatChar(c);
}

KnString CommandText(char letter, int16_t value, bool off)
{
    KnString text;
    switch (letter) {
    case kCommandVelocity:
        text = "KN: Vel=";
        text.AppendNumber(value);
        break;
    case kCommandProgram:
        text = "KN:progrChange";
        break;
    case kCommandProgram0:
        text = "KN:progrChange0";
        break;
    case kCommandProgram32:
        text = "KN:progrChange32";
        break;
    case kCommandProgramX2:
        text = "KN:progrChangeX2";
        break;
    case kCommandSwing:
        text = "KN:swing";
        break;
    case kCommandKeySwitch:
        text = "KN: KS=";
        text.AppendNumber(value);
        break;
    case kCommandChannel:
        text = "KN: Channel=";
        text.AppendNumber(value + 1);
        break;
    case kCommandTempo:
        text = "KN: tempo=";
        text.AppendNumber(value);
        break;
    default:
        break;
    }
    if (off)
        text.Append(":off");
    return text;
}

int16_t CommandPlaybackType(char letter, int16_t value)
{
    switch (letter) {
    case kCommandVelocity:
        return 2;
    case kCommandProgram:
    case kCommandProgram0:
    case kCommandProgram32:
    case kCommandProgramX2:
        return 192;
    case kCommandSwing:
        return 14;
    case kCommandKeySwitch:
        return 4;
    case kCommandChannel:
        return 5;
    case kCommandTempo:
        return 1;
    default:
        return value;
    }
}

namespace {

constexpr int16_t kTypeKeySwitch = 4;
constexpr int16_t kTypeTempo = 1;
constexpr int16_t kTypeProgram = 192;

// The key number of a definition's key-switch data; -1 when it has none.
int32_t KeySwitchKey(int16_t number)
{
    OtherKey key{number, 0, {}};
    uint8_t data[12] = {};
    uint32_t size = sizeof data;
    if (!LoadRecord(kTagPlaybackData, &key, data, &size))
        return -1;
    return data[2];
}

// The document's definition made for the command in an earlier run;
// kNoDefinition when there is none.
uint16_t FindCommandDefinition(int16_t type, int16_t value, int16_t pass, const KnString& text)
{
    OtherKey key{};
    while (NextRecord(kTagTextExpression, &key, nullptr, 0, kTextExpressionVersion)) {
        uint32_t size = 0;
        if (!LoadRecord(kTagTextExpression, &key, nullptr, &size, kTextExpressionVersion) || size < 36 ||
            size > 0x10000)
            continue;
        std::vector<uint8_t> record(size + 1, 0);
        uint32_t n = size;
        if (!LoadRecord(kTagTextExpression, &key, record.data(), &n, kTextExpressionVersion))
            continue;
        const auto flag = uint16_t(RecordWord(record.data(), 10));
        if (!(flag & kDefinitionMadeHere) || (flag & 0xFF) != (type & 0xFF))
            continue;
        const int32_t compared = type == kTypeKeySwitch ? KeySwitchKey(key.cmper) : RecordWord(record.data(), 4);
        if (compared != value || RecordWord(record.data(), 8) != pass)
            continue;
        const char* stored = reinterpret_cast<const char*>(record.data()) + kTextExpressionTextOffset;
        const size_t length = strnlen(stored, record.size() - kTextExpressionTextOffset);
        if (length != size_t(text.Length()) || std::memcmp(stored, text.CStr(), length) != 0)
            continue;
        return uint16_t(key.cmper);
    }
    return kNoDefinition;
}

uint16_t CreateCommandDefinition(int16_t type, int16_t value, int16_t parameter, int16_t pass, bool off,
                                 const KnString& text)
{
    std::vector<uint8_t> record(size_t(text.Length()) + 35, 0);
    auto put = [&record](int32_t offset, int16_t word) { std::memcpy(record.data() + offset, &word, 2); };
    put(4, type == kTypeKeySwitch ? 0 : value);
    put(6, type == kTypeTempo ? parameter : 0);
    put(8, pass);
    const bool programOrTempo = type == kTypeProgram || type == kTypeTempo;
    put(10, int16_t((type & 0xFF) | kDefinitionMadeHere | (programOrTempo ? kDefinitionProgramOrTempo : 0)));
    put(12, 3);
    put(24, 3);
    std::memcpy(record.data() + kTextExpressionTextOffset, text.CStr(), size_t(text.Length()));
    OtherKey key{-1, 0, {}};
    if (!CreateRecord(kTagTextExpression, &key, record.data(), uint32_t(record.size()), kTextExpressionVersion))
        return kNoDefinition;
    const auto number = uint16_t(key.cmper);
    if (number == kNoDefinition)
        return kNoDefinition;
    if (type == kTypeKeySwitch) {
        uint8_t data[12] = {3, off ? kNoteOff : kNoteOn, uint8_t(value), 64};
        OtherKey dataKey{int16_t(number), 0, {}};
        CreateRecord(kTagPlaybackData, &dataKey, data, sizeof data);
    }
    return number;
}

}  // namespace

uint16_t MakeCommandExpression(char letter, int16_t value, int16_t parameter, int16_t pass, bool off)
{
    const auto cacheValue = int16_t(off ? value + kOffFormValueShift : value);
    // The pass is part of the key too: the same command of another pass
    // is another definition.
    const ModelArray<MarkEvent>& cache = Model().definitions;
    for (int32_t i = 0; i < cache.count; ++i) {
        const MarkEvent& d = cache.items[size_t(i)];
        if (d.kind == int16_t(uint8_t(letter)) && d.commandValue == cacheValue && d.commandParameter == parameter &&
            d.passWord == pass)
            return uint16_t(d.id);
    }
    const KnString text = CommandText(letter, value, off);
    const int16_t type = CommandPlaybackType(letter, value);
    uint16_t number = FindCommandDefinition(type, value, pass, text);
    if (number == kNoDefinition)
        number = CreateCommandDefinition(type, value, parameter, pass, off, text);
    if (number == kNoDefinition)
        return kNoDefinition;
    MarkEvent entry;
    entry.kind = int16_t(uint8_t(letter));
    entry.id = int16_t(number);
    entry.commandValue = cacheValue;
    entry.commandParameter = parameter;
    entry.passWord = pass;
    AddDefinition(entry);
    return number;
}

}  // namespace kinetica
