/*
 * Splits a text at its carets into plain runs and commands, in one pass from left to right, and
 * records which commands select a font and which insert a coded string. A command has either a
 * one-byte form looked up in a fixed table, or a spelled-out form recognised by a few of its
 * letters. The one-byte font form carries the font number in its own bytes. The spelled-out form
 * carries a name that goes through a resolver, so a caller can ask how a text reads against a
 * different font table.
 */
#include "velmar/datacheck/caret_text_scan.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "velmar/records/font_table.h"

namespace {

// The longest font name collected from a command, in bytes. Collecting stops there even when no
// comma or closing parenthesis has been reached.
constexpr int32_t kFontNameLimit = 96;

// Packs two letters into one number, the first in the high byte: 'f','o' gives 0x666F. Lower-case
// pairs start at 0x6161, so the plain numbers 2001 to 2007 used beside them cannot collide with a
// pair.
constexpr uint16_t Code(char a, char b)
{
    return uint16_t((uint8_t(a) << 8) | uint8_t(b));
}

constexpr uint16_t kCodeFont = Code('f', 'o');
constexpr uint16_t kCodeFontTxt = Code('t', 'x');
constexpr uint16_t kCodeFontMus = Code('m', 'u');
constexpr uint16_t kCodeFontNum = Code('n', 'u');
// Codes that are words of the command table but have no effect: the scan
// treats them as unrecognised words.
constexpr uint16_t kWordOnlyCodes[] = {Code('e', 'n'), Code('l', 'y'), Code('t', 'e'), Code('x', 't'),
                                       Code('g', 'r'), Code('g', 'p'), Code('s', 'p'), 2001, 2002, 2003,
                                       2004, 2005, 2006, 2007};
// Insert codes (their font matters to the file-information strings).
constexpr uint16_t kInsertCodes[] = {
    Code('d', 'a'), Code('d', 'e'), Code('t', 'i'), Code('p', 'a'), Code('s', 't'), Code('a', 's'), Code('p', 't'),
    Code('t', 'l'), Code('s', 'b'), Code('c', 'm'), Code('a', 'r'), Code('l', 's'), Code('c', 'p'), Code('d', 'c'),
    Code('i', 'r'), Code('f', 'i'), Code('s', 'h'), Code('f', 'l'), Code('d', 's'), Code('d', 'f'), Code('n', 'a'),
    Code('t', 'p'), Code('c', 'y'), Code('i', 'v'), Code('i', 'c'), Code('i', 'p'), Code('p', 'n')};

// The length counts the caret and the command byte, so a length of 6 leaves four argument bytes
// and a length of 2 leaves none.
struct LegacyCommand {
    uint8_t byte;
    uint8_t length;
    uint16_t code;
};
// Legacy one-byte commands: the byte after the caret, the whole length, the
// code. Argument bytes each hold a nibble plus 1.
constexpr LegacyCommand kLegacyCommands[] = {
    {129, 10, Code('b', 'a')}, {130, 14, Code('c', 'o')}, {132, 6, Code('n', 'x')}, {133, 6, kCodeFont},
    {134, 6, Code('s', 'i')},  {135, 10, Code('s', 'u')}, {136, 10, Code('t', 'r')}, {137, 2, Code('a', 's')},
    {138, 2, Code('c', 'm')},  {139, 2, Code('c', 'p')},  {140, 6, Code('d', 'a')},  {141, 6, Code('d', 'e')},
    {142, 2, Code('d', 'f')},  {143, 2, Code('d', 's')},  {144, 2, Code('d', 'c')},  {145, 2, Code('f', 'i')},
    {146, 2, Code('f', 'l')},  {147, 2, Code('g', 'p')},  {148, 2, Code('n', 'a')},  {149, 10, Code('p', 'a')},
    {150, 2, Code('s', 'h')},  {151, 2, Code('s', 't')},  {152, 3, Code('t', 'i')},  {153, 2, Code('t', 'l')},
    {154, 2, Code('t', 'p')},  {155, 6, Code('p', 't')},  {156, 2, Code('c', 'y')},  {157, 2, Code('i', 'v')},
    {158, 2, Code('i', 'c')},  {159, 2, Code('i', 'p')},  {160, 2, Code('p', 'n')},  {161, 2, Code('l', 's')},
    {162, 2, Code('a', 'r')},  {163, 2, Code('s', 'b')},  {164, 6, kCodeFontTxt},    {165, 6, kCodeFontMus},
    {166, 6, kCodeFontNum},    {167, 2, Code('i', 'r')},  {168, 6, Code('u', 'r')},
};

// Answers a pointer into the constant table, or null for a byte that starts no one-byte command,
// which sends the scan on to the spelled-out form.
const LegacyCommand* FindLegacy(uint8_t byte)
{
    for (const LegacyCommand& command : kLegacyCommands) {
        if (command.byte == byte)
            return &command;
    }
    return nullptr;
}

template <size_t N>
bool Contains(const uint16_t (&codes)[N], uint16_t code)
{
    for (uint16_t c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

// 0 stands for the plain font command but is also the answer for codes that are no font command,
// so callers test IsFontCode first.
int32_t FontKindOf(uint16_t code)
{
    switch (code) {
    case kCodeFontTxt: return 1;
    case kCodeFontMus: return 2;
    case kCodeFontNum: return 3;
    default: return 0;
    }
}

bool IsFontCode(uint16_t code)
{
    return code == kCodeFont || code == kCodeFontTxt || code == kCodeFontMus || code == kCodeFontNum;
}

// Reading past the end answers a null character, which matches none of the letters compared, so a
// command cut short by the end of the text needs no separate length checks.
char At(const char* text, int32_t i, int32_t length)
{
    return i < length ? text[i] : '\0';
}

// The two-letter code of the named command at the caret, 0 for an
// unrecognised word: the decision by the letters after the caret.
uint16_t DecodeStyleCaret(const char* caret)
{
    if (!caret || caret[0] != '^')
        return 0;
    // The decision looks no further than the sixth character after the caret, so measuring eight
    // bytes is enough and avoids walking the whole remaining text for each command.
    const int32_t length = int32_t(strnlen(caret, 8));
    const char c1 = At(caret, 1, length), c2 = At(caret, 2, length), c3 = At(caret, 3, length);
    const char c5 = At(caret, 5, length), c6 = At(caret, 6, length);
    switch (c1) {
    case 'a': return c2 == 'b' ? Code('a', 's') : c2 == 'r' ? Code('a', 'r') : 0;
    case 'b': return c2 == 'a' ? Code('b', 'a') : c2 == 'l' ? 2004 : 0;
    case 'c':
        if (c2 == 'h')
            return 2002;
        if (c2 == 'o') {
            switch (c3) {
            case 'l': return Code('c', 'o');
            case 'm': return Code('c', 'm');
            case 'n': return Code('i', 'c');
            case 'p': return Code('c', 'p');
            default: return 0;
            }
        }
        return c2 == 'p' ? Code('c', 'y') : 0;
    case 'd':
        if (c2 == 'a')
            return Code('d', 'a');
        if (c2 == 'e')
            return Code('d', 'c');
        if (c2 == 'b')
            return c3 == 'f' ? Code('d', 'f') : c3 == 's' ? Code('d', 's') : 0;
        return 0;
    case 'e':
        if (c2 == 'f')
            return Code('e', 'f');
        if (c2 == 'n')
            return Code('e', 'n');
        if (c2 == 'x')
            return c3 == 'p' ? 2006 : c3 == 't' ? Code('x', 't') : 0;
        return 0;
    case 'f':
        if (c2 == 'd')
            return Code('d', 'e');
        if (c2 == 'i')
            return c5 == 'I' ? 2007 : c5 == 'n' ? Code('f', 'i') : 0;
        if (c2 == 'l')
            return Code('f', 'l');
        // The four font commands share their first five characters and differ in the one after
        // "^font": "^fontMus(" has 'M' there, while "^font(" has '(' and falls through to the
        // plain command.
        if (c2 == 'o')
            return c5 == 'M' ? kCodeFontMus : c5 == 'N' ? kCodeFontNum : c5 == 'T' ? kCodeFontTxt : kCodeFont;
        return 0;
    case 'g': return Code('g', 'r');
    case 'i': return c2 == 'g' ? Code('g', 'p') : c2 == 's' ? Code('s', 'p') : 0;
    // Words starting with 'l' are told apart by their sixth letter: "^lyricist" has 'i' there and
    // "^lyrics" has 's'.
    case 'l': return c6 == 'i' ? Code('l', 's') : c6 == 's' ? Code('l', 'y') : 0;
    case 'n': return c2 == 'a' ? Code('n', 'a') : c2 == 'f' ? Code('n', 'x') : 0;
    case 'p':
        if (c2 == 'a')
            return c3 == 'g' ? Code('p', 'a') : c3 == 'r' ? Code('p', 'n') : c3 == 's' ? Code('i', 'p') : 0;
        return c2 == 'e' ? Code('p', 't') : 0;
    case 'r': return Code('i', 'r');
    case 's':
        switch (c2) {
        case 'e': return 2003;
        case 'h': return Code('s', 'h');
        case 'i': return Code('s', 'i');
        case 'm': return 2005;
        case 't': return Code('s', 't');
        case 'u': return c3 == 'b' ? Code('s', 'b') : c3 == 'p' ? Code('s', 'u') : 0;
        default: return 0;
        }
    case 't':
        switch (c2) {
        case 'e': return Code('t', 'e');
        case 'o': return Code('t', 'p');
        case 'r': return Code('t', 'r');
        case 'i': return c3 == 'm' ? Code('t', 'i') : c3 == 't' ? Code('t', 'l') : 0;
        default: return 0;
        }
    case 'u': return Code('u', 'r');
    case 'v': return c2 == 'a' ? Code('i', 'v') : c2 == 'e' ? 2001 : 0;
    default: return 0;
    }
}

// The scan of an unrecognised word from the caret: up to a blank or control
// character, a hyphen or the next caret; a parenthesis is taken whole.
int32_t UnrecognisedWordLength(const char* text, int32_t start, int32_t length)
{
    // Starting behind the caret makes the answer at least 1, even for a caret at the very end of
    // the text.
    int32_t i = start + 1;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 32 || c == '-' || c == '^')
            break;
        // Blanks inside the parentheses do not end the word, and the word ends right behind the
        // closing one: "^zed(a b)c" gives 9 and leaves the "c" as plain text. An unclosed
        // parenthesis takes the rest of the text.
        if (c == '(') {
            while (i < length && text[i] != ')')
                ++i;
            if (i < length)
                ++i;
            break;
        }
        ++i;
    }
    return i - start;
}

// A font's encoding number is stored in 16 bits.
constexpr int32_t kLargestEncoding = 0xFFFF;

// Reads "(name,encoding)" from the command's own range [start, end) and fills the piece's name,
// encoding and font. Without an opening parenthesis the piece keeps its defaults: an empty name
// and -1 for both numbers.
void ParseFontArgument(const char* text, int32_t start, int32_t end, CaretTextPiece& piece,
                       const FontCommandResolver& resolver)
{
    // The search is bounded by the command's end, so a parenthesis belonging to later text is not
    // mistaken for its argument.
    const char* open = static_cast<const char*>(std::memchr(text + start, '(', size_t(end - start)));
    if (!open)
        return;
    int32_t i = int32_t(open - text) + 1;
    std::string name;
    while (i < end && text[i] != ')' && text[i] != ',' && int32_t(name.size()) < kFontNameLimit)
        name.push_back(text[i++]);
    // Trailing blanks and control characters are dropped so that "Times ,4" looks up "Times".
    // Leading ones stay part of the name.
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32)
        name.pop_back();
    int32_t encoding = -1;
    if (i < end && text[i] == ',') {
        ++i;
        while (i < end && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        int32_t value = 0;
        bool digits = false;
        bool tooLarge = false;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            // Past the largest encoding the number stops counting: it is no
            // encoding at all, however long it runs.
            if (!tooLarge) {
                // The value is at most 65535 before this step, so the product reaches 655359 at
                // most and cannot overflow 32 bits.
                value = value * 10 + (text[i] - '0');
                tooLarge = value > kLargestEncoding;
            }
            digits = true;
            ++i;
        }
        // No digits and too large a number both leave -1, which resolves like a command without an
        // encoding: "(Times,70000)" is looked up by name alone. An explicit 0 counts as an
        // encoding.
        if (digits && !tooLarge)
            encoding = value;
    }
    piece.fontName = name;
    piece.encoding = encoding;
    // The resolver is called for a non-empty name and must then hold a function; an empty name
    // selects no font and does not reach it.
    piece.font = name.empty() ? int16_t(-1) : resolver.resolve(name, encoding, resolver.context);
}

// Adapts ResolveFontCommand to the resolver's signature; the table is reached directly, so the
// context is ignored.
int16_t ResolveAgainstTable(const std::string& name, int32_t encoding, const void*)
{
    return ResolveFontCommand(name, encoding);
}

}  // namespace

int16_t ResolveFontCommand(const std::string& name, int32_t encoding)
{
    if (name.empty())
        return -1;
    // This name is settled before the encoding is looked at, so "Font0" gives font 0 whatever
    // encoding the command carries.
    if (FontNamesEqual(name.c_str(), "Font0"))
        return 0;
    if (encoding >= 0) {
        // The search takes the wanted encoding from a font definition, so a temporary one is
        // filled with just that field.
        FONTINFO info;
        info.encoding = uint16_t(encoding);
        return FindFontNumByNameAndEncoding(info, name.c_str(), 0);
    }
    int16_t last = -1;
    if (CountFontsWithName(name.c_str(), &last) > 0)
        return last;
    return FindFontNumByName(name.c_str(), 0);
}

int16_t ResolveFontCommandWithEncoding(const std::string& name, int32_t commandEncoding, int16_t font,
                                       uint16_t encoding)
{
    // Only the search by name and encoding reads a definition's encoding;
    // it answers the lowest font of the name whose definition loads and whose
    // encoding is compatible, which is what this walk over the fonts of the
    // name finds.
    if (name.empty() || commandEncoding < 0 || FontNamesEqual(name.c_str(), "Font0"))
        return ResolveFontCommand(name, commandEncoding);
    // Each round resumes one number above the last match, so fonts of the same name are visited in
    // ascending order and the first compatible one is the lowest.
    for (int16_t candidate = FindFontNumByName(name.c_str(), 0); candidate >= 0;
         candidate = FindFontNumByName(name.c_str(), int16_t(candidate + 1))) {
        FONTINFO info;
        // The definition has to load even for the font whose encoding is replaced; the given
        // encoding then stands in for the stored one in the comparison.
        if (info.Load(candidate) &&
            EncodingsCompatible(uint16_t(commandEncoding), candidate == font ? encoding : info.encoding))
            return candidate;
        // Adding 1 to the largest font number would wrap to a negative start, so the walk ends
        // here.
        if (candidate == INT16_MAX)
            break;
    }
    return -1;
}

FontCommandResolver TableFontCommandResolver()
{
    return FontCommandResolver{&ResolveAgainstTable, nullptr};
}

std::vector<CaretTextPiece> ScanCaretText(const char* text)
{
    return ScanCaretText(text, TableFontCommandResolver());
}

std::vector<CaretTextPiece> ScanCaretText(const char* text, const FontCommandResolver& resolver)
{
    std::vector<CaretTextPiece> pieces;
    if (!text)
        return pieces;
    const int32_t length = int32_t(std::strlen(text));
    // Each caret starts at most one command, with at most one plain run
    // before it: the list is sized once.
    size_t carets = 0;
    for (const char* caret = std::strchr(text, '^'); caret; caret = std::strchr(caret + 1, '^'))
        ++carets;
    // For example "ab^^c" counts two carets and reserves five places, but yields three pieces:
    // "ab", "^^" and "c".
    pieces.reserve(2 * carets + 1);
    int32_t i = 0;
    int32_t plainStart = 0;
    // Emits the plain run from plainStart up to `end`, or nothing when the run is empty, as
    // between two adjacent commands. The caller moves plainStart on afterwards.
    auto flushPlain = [&](int32_t end) {
        if (end > plainStart) {
            CaretTextPiece piece;
            piece.kind = CaretTextPiece::kPlain;
            piece.start = plainStart;
            piece.length = end - plainStart;
            pieces.push_back(std::move(piece));
        }
    };
    while (i < length) {
        if (text[i] != '^') {
            ++i;
            continue;
        }
        flushPlain(i);
        CaretTextPiece piece;
        piece.kind = CaretTextPiece::kCommand;
        piece.start = i;
        const unsigned char next = static_cast<unsigned char>(At(text, i + 1, length));
        // A doubled caret is one piece of two characters. Taking both together keeps the second
        // from starting a command of its own.
        if (next == '^') {
            piece.length = 2;
        } else if (const LegacyCommand* legacy = FindLegacy(next)) {
            piece.length = legacy->length;
            // The font number needs all four argument bytes. A font command cut off by the end of
            // the text stays a command piece but is not marked as changing the font.
            if (IsFontCode(legacy->code) && i + 6 <= length) {
                // Four nibbles, the highest first, each stored plus 1: the bytes 1, 1, 2, 3 stand
                // for 0, 0, 1, 2 and give 0x0012, font 18. The number is taken as it is, without a
                // look at the font table.
                uint16_t value = 0;
                for (int32_t k = 0; k < 4; ++k)
                    value = uint16_t((value << 4) | ((static_cast<unsigned char>(text[i + 2 + k]) - 1) & 0x0F));
                piece.fontCommand = true;
                piece.font = int16_t(value);
                piece.fontKind = FontKindOf(legacy->code);
            } else if (Contains(kInsertCodes, legacy->code)) {
                piece.insertCode = legacy->code;
            }
        } else {
            const uint16_t code = DecodeStyleCaret(text + i);
            if (code == 0 || Contains(kWordOnlyCodes, code)) {
                piece.length = UnrecognisedWordLength(text, i, length);
            } else {
                // A recognised command runs through the first closing parenthesis, blanks
                // included: "^date(0)" is 8 long. Without one it takes the rest of the text.
                const char* close = std::strchr(text + i, ')');
                piece.length = close ? int32_t(close - (text + i)) + 1 : length - i;
                if (IsFontCode(code)) {
                    piece.fontCommand = true;
                    piece.named = true;
                    piece.fontKind = FontKindOf(code);
                    ParseFontArgument(text, i, i + piece.length, piece, resolver);
                } else if (Contains(kInsertCodes, code)) {
                    piece.insertCode = code;
                }
            }
        }
        // One-byte commands take their length from the table, which may reach past the end of a
        // truncated text. The cut keeps the sum of the piece lengths equal to the text's length.
        if (piece.length > length - i)
            piece.length = length - i;
        // A piece of length 0 would leave the position unchanged and the loop would not end.
        if (piece.length < 1)
            piece.length = 1;
        pieces.push_back(std::move(piece));
        i += piece.length;
        plainStart = i;
    }
    // Emits the text behind the last command, or the whole text when it holds no caret.
    flushPlain(length);
    return pieces;
}
