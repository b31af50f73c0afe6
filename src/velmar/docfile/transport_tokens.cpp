#include "velmar/docfile/transport_tokens.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "velmar/services/progress_services.h"
#include "velmar/util/velmarfile.h"

const SwapLayout kTransportEntryHeadLayout = {7, {kLayoutLong, kLayoutLong, kLayoutWord, kLayoutWord,
                                                  kLayoutHexLong, kLayoutWord, kLayoutWord}};
const SwapLayout kTransportEntryNoteLayout = {2, {kLayoutWord, kLayoutHexLong}};

namespace {

constexpr uint8_t kCaret = '^';
constexpr uint8_t kQuote = '"';
constexpr uint8_t kBackslash = '\\';

// The keywords in the order in which they are tried; the index + 1 is the kind.
constexpr std::string_view kSectionKeywords[] = {"^others", "^details", "^entries", "^text",
                                                 "^lyrics", "^header",  "^end"};

bool IsWhite(uint8_t c)
{
    return c <= 32;
}

// Byte classes looked up once per byte by the token reader, which looks at
// every byte of a file: white space, and the bytes that end or change a
// token's body in caret mode, in plain mode and in plain mode inside quotes.
enum : uint8_t {
    kClassWhite = 1,
    kClassCaretEnd = 2,   // white space or a caret
    kClassPlainStop = 4,  // white space, a double quote or a backslash
    kClassQuotedStop = 8, // a double quote or a backslash
};

constexpr std::array<uint8_t, 256> MakeByteClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        uint8_t bits = 0;
        if (c <= 32)
            bits |= kClassWhite | kClassCaretEnd | kClassPlainStop;
        if (c == kCaret)
            bits |= kClassCaretEnd;
        if (c == kQuote || c == kBackslash)
            bits |= kClassPlainStop | kClassQuotedStop;
        classes[size_t(c)] = bits;
    }
    return classes;
}

constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

bool HasClass(uint8_t c, uint8_t bits)
{
    return (kByteClasses[c] & bits) != 0;
}

// Where the run from `from` of bytes in none of the classes `stops` ends
// (at `held` when every byte up to it is in the run).
int32_t RunEnd(const uint8_t* bytes, int32_t from, int32_t held, uint8_t stops)
{
    while (from < held && !HasClass(bytes[from], stops))
        ++from;
    return from;
}

// The first `length` characters of `text` equal `lower` with ASCII letter
// case ignored; `lower` is all lower case and `text` is at least as long or
// ends before (its terminator then differs).
bool StartsWithIgnoringCase(const char* text, const char* lower, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = uint8_t(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = uint8_t(c - 'A' + 'a');
        if (c != uint8_t(lower[i]))
            return false;
    }
    return true;
}

int32_t DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes a field of this kind takes in a record; 0 for kinds that take none.
int32_t FieldSize(int32_t kind)
{
    switch (kind) {
    case kLayoutByte: return 1;
    case kLayoutWord:
    case kLayoutSpecial:  // a record run's own byte-order routine; as text it is six numbers
    case kLayoutExchangedWord:
    case kLayoutTwoChars: return 2;
    case kLayoutLong:
    case kLayoutHexLong: return 4;
    case kLayoutTenChars: return 10;
    default: return 0;
    }
}

constexpr int32_t kMaxLayoutCodes = int32_t(sizeof(SwapLayout::codes) / sizeof(SwapLayout::codes[0]));

bool IsTextLayout(const SwapLayout* layout)
{
    return layout->codes[0] == kLayoutText;
}

int32_t WriteFormatted(VELMARFILE& file, const char* text, int length)
{
    if (length < 0)
        return kFileErrorWrite;
    return file.Write(text, length);
}

// A whole token, with the white space after it, out of the bytes the file
// holds read ahead, as ReadTextToken reads it into a buffer (not count only,
// a size of at least 1). False, with nothing taken from the file, when the
// held bytes end before the token and its white space do: the byte-by-byte
// reader then reads it, and writes the same bytes into the buffer again.
bool ReadHeldToken(VELMARFILE& file, char* buffer, int32_t size, bool caretMode, int32_t* length)
{
    int32_t held = 0;
    const uint8_t* bytes = file.HeldBytes(&held);
    if (!bytes)
        return false;
    int32_t i = 0;
    int32_t n = 0;
    if (caretMode) {
        // A caret as the first character belongs to the token.
        if (bytes[0] == kCaret)
            i = 1;
        const int32_t span = held < size ? held : size;
        while (i < span && !HasClass(bytes[i], kClassCaretEnd))
            ++i;
        if (i == held && i < size)
            return false;
        // White space after the body is kept as far as it fits.
        if (i < size) {
            while (i < span && HasClass(bytes[i], kClassWhite))
                ++i;
            if (i == held && i < size)
                return false;
        }
        std::memcpy(buffer, bytes, size_t(i));
        n = i;
    } else {
        bool inQuotes = false;
        bool literal = false;
        bool ended = false;
        const auto take = [&](const uint8_t* from, int32_t count) {
            if (n < size)
                std::memcpy(buffer + n, from, size_t(count < size - n ? count : size - n));
            n += count;
        };
        while (i < held) {
            if (literal) {
                take(bytes + i++, 1);
                literal = false;
                continue;
            }
            const uint8_t stops = inQuotes ? kClassQuotedStop : kClassPlainStop;
            const int32_t run = RunEnd(bytes, i, held, stops);
            take(bytes + i, run - i);
            i = run;
            if (i == held)
                break;
            const uint8_t c = bytes[i++];
            if (c == kBackslash) {
                literal = true;
            } else if (c == kQuote && !inQuotes) {
                inQuotes = true;
            } else {
                // A closing quote, or white space outside quotes.
                ended = true;
                break;
            }
        }
        if (!ended)
            return false;
        while (i < held && HasClass(bytes[i], kClassWhite))
            ++i;
        if (i == held)
            return false;
    }
    file.TakeHeldBytes(i);
    if (n < size)
        buffer[n] = '\0';
    *length = n;
    return true;
}

}  // namespace

bool IsOtherTagKeptOutOfFiles(uint16_t tag)
{
    return (tag >= 1 && tag <= 14) || tag == 157 || tag == 287 || tag == 296;
}

void TransportReadState::Clear()
{
    std::memset(token, 0, sizeof(token));
    kind = kTransportEndOfFile;
    file = nullptr;
    lastPercent = -1;
    tagCounter = 0;
}

int32_t ReadTextToken(VELMARFILE& file, char* buffer, int32_t size, bool caretMode, bool countOnly,
                      int32_t* length)
{
    if (length)
        *length = 0;
    if (!countOnly && !buffer)
        return file.Seek(0);
    if (size < 0)
        size = 0;
    if (!countOnly && size > 0) {
        int32_t held = 0;
        if (ReadHeldToken(file, buffer, size, caretMode, &held)) {
            if (length)
                *length = held;
            return 0;
        }
    }
    int32_t remembered = 0;
    if (countOnly) {
        const int32_t status = file.GetPosition(&remembered);
        if (status != 0)
            return status;
    }

    int32_t n = 0;
    bool literal = false;
    bool atEnd = false;  // the end of the file ended the body
    bool ended = false;  // a terminator ended the body: white space may follow
    auto take = [&](uint8_t c) {
        literal = false;
        if (!countOnly && buffer && n < size)
            buffer[n] = char(c);
        ++n;
    };
    // As that many takes of the bytes one by one.
    auto takeRun = [&](const uint8_t* bytes, int32_t count) {
        if (count <= 0)
            return;
        literal = false;
        if (!countOnly && buffer && n < size) {
            const int32_t stored = count < size - n ? count : size - n;
            std::memcpy(buffer + n, bytes, size_t(stored));
        }
        n += count;
    };
    // The next byte is looked at before it is taken, so that a byte that
    // does not belong to the token stays in the file for the next one.
    auto peek = [&](uint8_t* c) { return file.PeekByte(c); };
    auto skip = [&] {
        uint8_t c = 0;
        file.ReadByte(&c);
        return c;
    };
    // The white space after the token: a caret token keeps it as far as it
    // fits (a blank that does not fit is read again as the next token), a
    // plain one passes over it. 0 or a failing status; the end of the file
    // ends it.
    auto whiteSpaceAfter = [&](bool keep) {
        for (;;) {
            // The bytes read ahead are looked at and taken in place; the
            // file is asked one byte at a time only when none are held.
            int32_t held = 0;
            if (const uint8_t* bytes = file.HeldBytes(&held)) {
                // Kept white space stops where the token is full.
                const int32_t room = keep ? (size - n > 0 ? size - n : 0) : held;
                const int32_t limit = held < room ? held : room;
                int32_t i = 0;
                while (i < limit && HasClass(bytes[i], kClassWhite))
                    ++i;
                if (keep)
                    takeRun(bytes, i);
                file.TakeHeldBytes(i);
                if (i < held)
                    return 0;
                continue;
            }
            uint8_t c = 0;
            const int32_t status = peek(&c);
            if (status == kFileErrorEndOfFile)
                return 0;
            if (status != 0)
                return status;
            if (!IsWhite(c) || (keep && n >= size))
                return 0;
            if (keep)
                take(skip());
            else
                skip();
        }
    };

    if (caretMode) {
        // The body ends at white space or at a caret that is not the first character.
        const auto ends = [&](uint8_t c) { return IsWhite(c) || (c == kCaret && n > 0); };
        for (bool done = false; !done;) {
            int32_t held = 0;
            if (const uint8_t* bytes = file.HeldBytes(&held)) {
                // As far as the room left, and always the first byte: a
                // token that reaches the size ends there.
                const int32_t room = size - n > 0 ? size - n : 1;
                const int32_t span = held < room ? held : room;
                int32_t i = 0;
                // A caret as the first character belongs to the token.
                if (n == 0 && span > 0 && bytes[0] == kCaret)
                    i = 1;
                while (i < span && !HasClass(bytes[i], kClassCaretEnd))
                    ++i;
                takeRun(bytes, i);
                file.TakeHeldBytes(i);
                if (i < span) {
                    ended = true;
                    done = true;
                } else if (n >= size) {
                    done = true;
                }
                continue;
            }
            uint8_t c = 0;
            const int32_t status = peek(&c);
            if (status == kFileErrorEndOfFile) {
                atEnd = true;
                break;
            }
            if (status != 0)
                return status;
            if (ends(c)) {
                ended = true;
                break;
            }
            take(skip());
            if (n >= size)
                break;
        }
    } else {
        bool inQuotes = false;
        // Takes a byte read; true when it ended the body.
        const auto endsAfter = [&](uint8_t c) {
            if (literal) {
                take(c);
                return false;
            }
            if (c == kBackslash) {
                literal = true;
                return false;
            }
            if (c == kQuote) {
                if (!inQuotes) {
                    inQuotes = true;
                    return false;
                }
                // The closing quote stands for a blank: the white space after
                // it is passed over like any token's.
                return true;
            }
            if (IsWhite(c) && !inQuotes)
                return true;
            take(c);
            return false;
        };
        while (!ended) {
            int32_t held = 0;
            if (const uint8_t* bytes = file.HeldBytes(&held)) {
                int32_t i = 0;
                while (i < held && !ended) {
                    // A run of bytes that neither end the body nor quote or
                    // escape is taken as it stands.
                    if (!literal) {
                        const uint8_t stops = inQuotes ? kClassQuotedStop : kClassPlainStop;
                        const int32_t run = RunEnd(bytes, i, held, stops);
                        takeRun(bytes + i, run - i);
                        i = run;
                        if (i == held)
                            break;
                    }
                    ended = endsAfter(bytes[i++]);
                }
                file.TakeHeldBytes(i);
                continue;
            }
            uint8_t c = 0;
            const int32_t status = file.ReadByte(&c);
            if (status == kFileErrorEndOfFile) {
                atEnd = true;
                break;
            }
            if (status != 0)
                return status;
            ended = endsAfter(c);
        }
    }
    if (ended) {
        const int32_t status = whiteSpaceAfter(caretMode);
        if (status != 0)
            return status;
    }

    if (countOnly) {
        const int32_t status = file.Seek(remembered);
        if (status != 0)
            return status;
    } else if (n < size) {
        buffer[n] = '\0';
    }
    if (length)
        *length = n;
    return atEnd ? kFileErrorEndOfFile : 0;
}

int32_t ReadTransportToken(VELMARFILE& file, char* buffer, int32_t size)
{
    int32_t length = 0;
    return ReadTextToken(file, buffer, size, false, false, &length);
}

int32_t ClassifyTransportToken(const char* token)
{
    if (!token || !*token)
        return kTransportEndOfFile;
    // Every keyword begins with a caret, and only "^entries" and "^end"
    // share the letter after it: the keyword to try follows from that
    // letter, in the order the keywords are tried.
    if (token[0] != '^')
        return kTransportTag;
    uint8_t letter = uint8_t(token[1]);
    if (letter >= 'A' && letter <= 'Z')
        letter = uint8_t(letter - 'A' + 'a');
    int32_t first = kTransportEndOfFile;
    switch (letter) {
    case 'o': first = kTransportOthers; break;
    case 'd': first = kTransportDetails; break;
    case 'e': first = kTransportEntries; break;
    case 't': first = kTransportText; break;
    case 'l': first = kTransportLyrics; break;
    case 'h': first = kTransportHeader; break;
    default: return kTransportTag;
    }
    for (int32_t kind = first; kind <= kTransportEnd; ++kind) {
        const std::string_view keyword = kSectionKeywords[kind - kTransportOthers];
        if (uint8_t(keyword[1]) != letter)
            continue;
        if (StartsWithIgnoringCase(token + 2, keyword.data() + 2, keyword.size() - 2))
            return kind;
    }
    return kTransportTag;
}

int32_t ClassifyTransportToken(const TransportReadState& state)
{
    return ClassifyTransportToken(state.token);
}

const char* ParseTransportNumber(const char* text, int32_t width, void* value)
{
    uint32_t radix = 10;
    bool negative = false;
    uint32_t number = 0;  // unsigned, so that an overlong number wraps instead of overflowing
    const char* at = text;
    if (at) {
        for (; *at == '$' || *at == '-'; ++at) {
            if (*at == '$')
                radix = 16;
            else
                negative = true;
        }
        for (;; ++at) {
            const int32_t digit = DigitValue(*at);
            if (digit < 0 || uint32_t(digit) >= radix)
                break;
            number = number * radix + uint32_t(digit);
        }
    }
    if (negative)
        number = 0u - number;
    if (value) {
        switch (width) {
        case 1: {
            const uint8_t v = uint8_t(number);
            std::memcpy(value, &v, 1);
            break;
        }
        case 2: {
            const uint16_t v = uint16_t(number);
            std::memcpy(value, &v, 2);
            break;
        }
        case 4: std::memcpy(value, &number, 4); break;
        default: break;
        }
    }
    return at;
}

int32_t ReadTransportFields(VELMARFILE& file, const SwapLayout* layout, void* record, int32_t size)
{
    if (!record || size < 0)
        size = 0;
    uint8_t* bytes = static_cast<uint8_t*>(record);
    if (size > 0)
        std::memset(bytes, 0, size_t(size));
    if (!layout)
        return 0;

    if (IsTextLayout(layout)) {
        char scratch[1];
        int32_t length = 0;
        const int32_t status =
            ReadTextToken(file, size > 0 ? reinterpret_cast<char*>(bytes) : scratch, size, false, false, &length);
        if (status == kFileErrorEndOfFile && length > 0)
            return 0;
        return status;
    }

    int32_t used = 0;
    const int32_t count = layout->count < kMaxLayoutCodes ? layout->count : kMaxLayoutCodes;
    for (int32_t i = 0; i < count; ++i) {
        char token[kTransportFieldTokenLimit + 1] = {};
        int32_t length = 0;
        const int32_t status = ReadTextToken(file, token, kTransportFieldTokenLimit, false, false, &length);
        if (status == kFileErrorEndOfFile && length == 0)
            return status;
        if (status != 0 && status != kFileErrorEndOfFile)
            return status;
        const int32_t kind = layout->codes[i];
        const int32_t fieldSize = FieldSize(kind);
        if (fieldSize == 0 || used + fieldSize > size)
            continue;  // the token is consumed, nothing is stored
        uint8_t* field = bytes + used;
        switch (kind) {
        case kLayoutByte: ParseTransportNumber(token, 1, field); break;
        case kLayoutWord:
        case kLayoutSpecial: ParseTransportNumber(token, 2, field); break;
        case kLayoutExchangedWord:
            ParseTransportNumber(token, 2, field);
            std::swap(field[0], field[1]);
            break;
        case kLayoutLong:
        case kLayoutHexLong: ParseTransportNumber(token, 4, field); break;
        case kLayoutTwoChars:
        case kLayoutTenChars: std::memcpy(field, token, size_t(fieldSize)); break;
        default: break;
        }
        used += fieldSize;
    }
    return 0;
}

int32_t WriteQuotedString(VELMARFILE& file, const char* text, int32_t maxLength)
{
    std::string quoted(1, char(kQuote));
    for (int32_t i = 0; text && i < maxLength && text[i] != '\0'; ++i) {
        if (uint8_t(text[i]) == kBackslash || uint8_t(text[i]) == kQuote)
            quoted += char(kBackslash);
        quoted += text[i];
    }
    quoted += char(kQuote);
    return file.Write(quoted.data(), int32_t(quoted.size()));
}

int32_t WriteFields(VELMARFILE& file, const SwapLayout* layout, const void* record, int32_t size)
{
    if (!layout || !record || size <= 0)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    if (IsTextLayout(layout)) {
        const int32_t maxLength = layout->count > 0 ? layout->count : int32_t(strnlen(reinterpret_cast<const char*>(bytes), size_t(size)));
        return WriteQuotedString(file, reinterpret_cast<const char*>(bytes), maxLength < size ? maxLength : size);
    }

    int32_t used = 0;
    const int32_t count = layout->count < kMaxLayoutCodes ? layout->count : kMaxLayoutCodes;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = layout->codes[i];
        const int32_t fieldSize = FieldSize(kind);
        if (fieldSize == 0)
            continue;  // a kind without a written form takes no bytes
        if (used + fieldSize > size)
            break;
        const uint8_t* field = bytes + used;
        char text[32];
        int length = 0;
        int32_t status = 0;
        switch (kind) {
        case kLayoutByte: length = std::snprintf(text, sizeof(text), "%d ", int(int8_t(field[0]))); break;
        case kLayoutWord:
        case kLayoutSpecial: {
            int16_t v = 0;
            std::memcpy(&v, field, 2);
            length = std::snprintf(text, sizeof(text), "%d ", int(v));
            break;
        }
        case kLayoutExchangedWord: {
            const uint8_t exchanged[2] = {field[1], field[0]};
            int16_t v = 0;
            std::memcpy(&v, exchanged, 2);
            length = std::snprintf(text, sizeof(text), "%d ", int(v));
            break;
        }
        case kLayoutLong: {
            int32_t v = 0;
            std::memcpy(&v, field, 4);
            length = std::snprintf(text, sizeof(text), "%" PRId32 " ", v);
            break;
        }
        case kLayoutHexLong: {
            uint32_t v = 0;
            std::memcpy(&v, field, 4);
            length = std::snprintf(text, sizeof(text), "$%08" PRIX32 " ", v);
            break;
        }
        default:  // two or ten characters
            status = WriteQuotedString(file, reinterpret_cast<const char*>(field), fieldSize);
            if (status == 0)
                status = file.WriteChar(' ');
            break;
        }
        if (length > 0)
            status = WriteFormatted(file, text, length);
        if (status != 0)
            return status;
        used += fieldSize;
    }
    return 0;
}

int32_t WriteTagCount(VELMARFILE& file, uint16_t code, uint16_t number)
{
    char text[32];
    const int length = std::snprintf(text, sizeof(text), "^%c%c(%u) ", char(code >> 8), char(code & 0xFF),
                                     unsigned(number));
    return WriteFormatted(file, text, length);
}

int32_t WriteTagPair(VELMARFILE& file, uint16_t tagWord, uint16_t first, uint16_t second)
{
    char text[48];
    int length = 0;
    if ((tagWord & 0x8000) != 0) {
        constexpr char kLetters[] = "vcs";
        const uint32_t letterIndex = (tagWord >> 12) & 0x7;
        const char letter = letterIndex < 3 ? kLetters[letterIndex] : '?';
        length = std::snprintf(text, sizeof(text), "^#%c%d(%u,%u) ", letter, int(tagWord & 0x0FFF), unsigned(first),
                               unsigned(second));
    } else {
        length = std::snprintf(text, sizeof(text), "^%c%c(%u,%u) ", char(tagWord >> 8), char(tagWord & 0xFF),
                               unsigned(first), unsigned(second));
    }
    return WriteFormatted(file, text, length);
}

int32_t WriteEntryNumber(VELMARFILE& file, int32_t entryNumber)
{
    char text[32];
    const int length = std::snprintf(text, sizeof(text), "^eE(%" PRId32 ") ", entryNumber);
    return WriteFormatted(file, text, length);
}

void UpdateTransportProgress(const VELMARFILE& file, int32_t position, int32_t textId, int32_t* lastPercent)
{
    SetStatusProgressPos(position);
    const int64_t range = GetStatusProgressRange();
    const int64_t at = GetStatusProgressPos();
    // Rounded half away from zero; positions are never negative.
    const int32_t percent = range > 0 ? int32_t((at * 100 + range / 2) / range) : 0;
    if (lastPercent && percent == *lastPercent)
        return;
    if (lastPercent)
        *lastPercent = percent;
    SetStatusText(int(textId), file.GetPath(), int(percent));
}
