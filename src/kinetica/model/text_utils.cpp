/*
 * Puts names, terms and expression texts into comparable forms by editing the bytes of a KnString,
 * and keeps lists of such strings. The larger normalisers are chains: expression text is brought
 * to plain line feeds, goes through NormaliseTerm and then loses its blanks and stops, while
 * instrument names pass StripCaretCommands and NormaliseTerm before their numerals are replaced.
 * The order inside a chain matters, because a step may read marks that a later one deletes. The
 * functions share no state; KnStringList owns its array and replaces it whole when entries are
 * added.
 */
#include "kinetica/model/text_utils.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace kinetica {

namespace {

// Share of pairs per byte, not per character, so purely double-byte text reaches 0.5. A text of 20
// bytes needs 4 pairs: 3 give 0.15, which does not exceed the limit.
constexpr float kShiftJisShare = 0.15f;
constexpr float kNearAbsolute = 256.0f;
constexpr float kNearRelative = 0.1f;

// The cast is needed because ispunct is undefined for a negative char other than EOF, and bytes
// above 0x7F are negative where char is signed.
bool IsPunct(char c)
{
    return std::ispunct(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

char Lower(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// Deletes every character for which `drop` answers true.
template <typename Drop>
void DeleteWhere(KnString& s, Drop drop)
{
    KnString out;
    out.SetLength(s.Length());
    int32_t n = 0;
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (!drop(s.CStr()[i]))
            out.CStr()[n++] = s.CStr()[i];
    }
    // The tag is read before s is overwritten and set again afterwards, so the shortened string
    // carries the caller's tag whichever one the buffer has.
    const uint16_t tag = s.Tag();
    s = out.Left(n);
    s.SetTag(tag);
}

// The first character lands in the top byte and a short string is filled up with zero bytes, so
// "ab" gives 0x61620000. Characters after the fourth are ignored.
uint32_t FourCharCode(const KnString& s)
{
    uint32_t code = 0;
    for (int32_t i = 0; i < 4; ++i)
        code = (code << 8) | (i < s.Length() ? uint8_t(s.CStr()[i]) : 0u);
    return code;
}

}  // namespace

bool IsDoubleBytePair(const KnString& s, int32_t i)
{
    if (i < 0 || i + 1 >= s.Length())
        return false;
    const auto lead = uint8_t(s.CStr()[i]);
    const auto trail = uint8_t(s.CStr()[i + 1]);
    // These lead bytes take any trail byte from 0x40 up. The leads in the switch accept part of
    // that range: 0x83 0x41 is a pair, 0x83 0x97 is not.
    if (lead == 0x81 || (lead >= 0x89 && lead <= 0xEE) || lead == 0xFA || lead == 0xFB)
        return trail > 0x3F;
    switch (lead) {
    case 0x82: return trail >= 0x4F;
    case 0x83: return trail >= 0x40 && trail <= 0x96;
    case 0x87: return trail >= 0x40 && trail <= 0x9C;
    case 0x88: return trail >= 0x9F;
    case 0xFC: return trail >= 0x40 && trail <= 0x4B;
    default: return false;
    }
}

bool LooksLikeShiftJis(const KnString& s)
{
    if (s.Length() == 0)
        return false;
    int32_t pairs = 0;
    for (int32_t i = 0; i < s.Length() - 1;) {
        if (IsDoubleBytePair(s, i)) {
            ++pairs;
            // Steps over both bytes, so that a trail byte is not taken for the lead of another
            // pair.
            i += 2;
        } else {
            ++i;
        }
    }
    return float(pairs) / float(s.Length()) > kShiftJisShare;
}

void IdeographicSpacesToBlanks(KnString& s)
{
    for (int32_t i = 0; i + 1 < s.Length(); ++i) {
        if (uint8_t(s.CStr()[i]) == 0x81 && uint8_t(s.CStr()[i + 1]) == 0x40)
            s.CStr()[i] = ' ', s.CStr()[i + 1] = ' ';
    }
}

void UnitSeparatorsToMarker(KnString& s)
{
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (uint8_t(s.CStr()[i]) == 0x1F)
            s.CStr()[i] = char(0x8D);
    }
}

// Three dots count only with text before them, so "..." alone answers false, while the single byte
// 0x85, the Windows-1252 ellipsis, is enough by itself.
bool EndsWithEllipsis(const KnString& s)
{
    const int32_t n = s.Length();
    if (n > 3 && std::strcmp(s.CStr() + n - 3, "...") == 0)
        return true;
    return n > 0 && uint8_t(s.CStr()[n - 1]) == 0x85;
}

void RemoveBlanksAndStops(KnString& s)
{
    DeleteWhere(s, [](char c) { return c == ' ' || c == '.' || c == '\n'; });
}

void NormaliseName(KnString& s)
{
    s.ToLower();
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (s.CStr()[i] == ';')
            s.CStr()[i] = ',';
    }
    DeleteWhere(s, [](char c) { return c == ' ' || c == '-' || c == '.' || c == ':'; });
}

void NormaliseTerm(KnString& s)
{
    // Must be decided before the ideographic spaces become blanks, since every pair replaced there
    // would lower the share that is measured.
    const bool japanese = LooksLikeShiftJis(s);
    IdeographicSpacesToBlanks(s);
    const int32_t n0 = s.Length();
    if (n0 >= 3 && std::strcmp(s.CStr() + n0 - 3, "...") == 0)
        s = s.Left(n0 - 3);
    else if (n0 > 0 && uint8_t(s.CStr()[n0 - 1]) == 0x85)
        s = s.Left(n0 - 1);
    int32_t cut = -1;
    for (int32_t i = 0; i < s.Length(); ++i) {
        char* t = s.CStr();
        const char c = t[i];
        const int32_t n = s.Length();
        if (c == '\t' || (c == '/' && i + 1 < n && t[i + 1] == '/')) {
            cut = i;
            break;
        }
        // Japanese bytes stay as they are, because a trail byte can equal an ASCII letter or mark
        // and changing it would alter the character. In other text a minus before a digit
        // survives, as does a final % or *, which MatchesPattern reads as a wildcard.
        if (japanese || c == '?' || (c == '-' && i + 1 < n && IsDigit(t[i + 1])) ||
            ((c == '%' || c == '*') && i == n - 1))
            continue;
        char d = Lower(c);
        if (d == ',')
            d = '.';
        // A comma has become a stop by now, and a stop stays only after a digit: "1,5" gives
        // "1.5", while the stop of "rit." turns into a blank.
        if (d == '.') {
            if (i == 0 || !IsDigit(t[i - 1]))
                d = ' ';
        } else if (d == '-') {
            d = ' ';
        } else if (IsPunct(d) && d != '#' && d != '$') {
            d = ' ';
        }
        t[i] = d;
    }
    if (cut >= 0)
        s = s.Left(cut);
    // 0xDF is the sharp s in Latin-1. Japanese text is left out because the same byte can be half
    // of a pair there.
    if (!japanese)
        s.ReplaceAll("\xDF", "ss", kReplaceDoReplace | kReplaceMatchCase);
}

void NormaliseWords(KnString& s)
{
    s.ToLower();
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (IsPunct(s.CStr()[i]))
            s.CStr()[i] = ' ';
    }
    s.ReplaceAll("\xDF", "ss", kReplaceDoReplace | kReplaceMatchCase);
}

// Pairs of CR and LF are joined first so that they give one line feed; lone CRs follow, since
// RemoveBlanksAndStops would leave them in. "Poco rit..." ends up as "pocorit".
void NormaliseExpressionText(KnString& s)
{
    s.CrLfToLf();
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (s.CStr()[i] == '\r')
            s.CStr()[i] = '\n';
    }
    NormaliseTerm(s);
    RemoveBlanksAndStops(s);
}

void NormaliseInstrumentName(KnString& s)
{
    s = StripCaretCommands(s);
    s.ToLower();
    // StripCaretCommands does not recognise these two forms and leaves them in. They have to
    // become "b" here, before NormaliseTerm turns the caret and parentheses into blanks.
    s.ReplaceAll("^b", "b", kReplaceDoReplace);
    s.ReplaceAll("^flat()", "b", kReplaceDoReplace);
    NormaliseTerm(s);
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (s.CStr()[i] == '.' || s.CStr()[i] == '-')
            s.CStr()[i] = ' ';
    }
    // The numerals are matched as whole words, so the blanks between words must still be there;
    // they are deleted last. "Horn II" becomes "horn 2" and then "horn2".
    s.ReplaceAll("iv", "4", kReplaceDoReplace | kReplaceWholeWord);
    s.ReplaceAll("iii", "3", kReplaceDoReplace | kReplaceWholeWord);
    s.ReplaceAll("ii", "2", kReplaceDoReplace | kReplaceWholeWord);
    s.ReplaceAll("i", "1", kReplaceDoReplace | kReplaceWholeWord);
    DeleteWhere(s, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
}

// Keeps case and blanks, unlike NormaliseInstrumentName: "B^flat() Clarinet" becomes "Bb
// Clarinet".
void FlatSignsToB(KnString& s)
{
    s = StripCaretCommands(s);
    s.ReplaceAll("^flat()", "b", kReplaceDoReplace);
    DeleteWhere(s, [](char c) { return c == '\n' || c == '\r'; });
}

namespace {

// The length of the caret command at t (just after the caret), 0 when
// none is recognised there. `rest` is the number of characters after the
// caret.
bool IsCaretCommandName(const char* t, int32_t rest)
{
    // Compares the beginning only and minds case, so "font" is accepted through "fo". strncmp
    // stops at the terminating zero, which keeps a short remainder from being overrun.
    auto starts = [t](const char* p) { return std::strncmp(t, p, std::strlen(p)) == 0; };
    static const char* const kFirstGroup[] = {"ba", "con", "da", "ef", "fd", "fi", "fo", "nf", "pa"};
    if (rest >= 3) {
        for (const char* name : kFirstGroup) {
            if (starts(name))
                return true;
        }
    }
    static const char* const kOthers[] = {"pe", "si", "su", "ti", "to", "tr", "va"};
    for (const char* name : kOthers) {
        if (starts(name))
            return true;
    }
    return rest >= 3 && t[0] == 'p' && std::isalpha(static_cast<unsigned char>(t[1])) && t[2] == 'r';
}

}  // namespace

// A recognised command is dropped from its caret to the next closing parenthesis, so
// "^font(Times)Flute" gives "Flute". A doubled caret stands for one literal caret, and a command
// without a closing parenthesis is copied unchanged.
KnString StripCaretCommands(const KnString& s)
{
    KnString out;
    out.SetLength(s.Length());
    int32_t n = 0;
    const char* t = s.CStr();
    const int32_t length = s.Length();
    for (int32_t i = 0; i < length; ++i) {
        if (t[i] == '^' && i + 1 < length && t[i + 1] == '^') {
            out.CStr()[n++] = '^';
            ++i;
            continue;
        }
        if (t[i] == '^' && IsCaretCommandName(t + i + 1, length - i - 1)) {
            const char* close = std::strchr(t + i + 1, ')');
            if (close) {
                i = int32_t(close - t);
                continue;
            }
        }
        out.CStr()[n++] = t[i];
    }
    return out.Left(n);
}

void DecodeCharEscapes(KnString& s)
{
    KnString out;
    out.SetLength(s.Length());
    int32_t n = 0;
    const char* t = s.CStr();
    for (int32_t i = 0; i < s.Length(); ++i) {
        if (t[i] == '<') {
            int32_t j = i + 1;
            int32_t value = 0;
            // Reads at most four digits: "<65>" and "<0065>" both give "A", while "<00065>" is
            // copied as it stands. The value 0 is refused below, as it would end the string early.
            while (j < s.Length() && IsDigit(t[j]) && j - i <= 4)
                value = value * 10 + (t[j++] - '0');
            if (j > i + 1 && j < s.Length() && t[j] == '>' && value >= 1 && value <= 255) {
                out.CStr()[n++] = char(value);
                i = j;
                continue;
            }
        }
        out.CStr()[n++] = t[i];
    }
    s = out.Left(n);
}

void StripComments(KnString& s)
{
    for (;;) {
        const char* open = std::strstr(s.CStr(), "/*");
        if (!open)
            return;
        const int32_t at = int32_t(open - s.CStr());
        const char* close = std::strstr(open + 2, "*/");
        const int32_t end = close ? int32_t(close - s.CStr()) + 2 : s.Length();
        if (end >= s.Length()) {
            s = s.Left(at);
            return;
        }
        s.ReplaceAt(at, end - at, "");
    }
}

// Counts separators from the right and cuts at number n + 1: "/x/a/b.mus" with n = 1 becomes
// "a/b.mus" and answers 2. With fewer separators the string is unchanged and the answer is the
// number found.
int32_t KeepLastComponents(KnString& s, int32_t n)
{
    int32_t met = 0;
    for (int32_t i = s.Length() - 1; i >= 0; --i) {
        const char c = s.CStr()[i];
        if (c == '/' || c == ':' || c == '\\') {
            ++met;
            if (met == n + 1) {
                s = s.Mid(i + 1);
                return met;
            }
        }
    }
    return met;
}

KnString Extension(const KnString& s)
{
    const int32_t n = s.Length();
    // The dot must lie within the last five characters and not be the first one, so an extension
    // has at most four characters and ".musx" has none.
    for (int32_t i = n - 1; i >= 1 && i >= n - 5; --i) {
        if (s.CStr()[i] == '.') {
            KnString out = s.Mid(i + 1);
            out.ToLower();
            return out;
        }
    }
    return KnString();
}

KnString NoteName(int32_t key)
{
    static const char kLetters[12] = {'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
    static const bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    const int32_t pitch = ((key % 12) + 12) % 12;
    char text[4] = {kLetters[pitch], 0, 0, 0};
    if (kBlack[pitch])
        text[1] = '#';
    KnString out(text);
    KnString octave;
    // Key 60 gives 60 / 12 - 2 = 3 and thus "C3"; key 61 gives "C#3".
    octave.SetNumber(int16_t(key / 12 - 2));
    out.Append(octave);
    return out;
}

bool MatchesPattern(const KnString& a, const KnString& b)
{
    auto wild = [](const KnString& s) {
        return s.Length() > 0 && (s.CStr()[s.Length() - 1] == '%' || s.CStr()[s.Length() - 1] == '*');
    };
    int32_t n = -1;
    if (wild(a))
        n = a.Length() - 1;
    // With two wildcards the shorter prefix decides. "cresc%" meets "crescendo" over 5 characters,
    // whereas a lone "%" leaves 0 to compare and matches nothing.
    if (wild(b))
        n = n < 0 ? b.Length() - 1 : (b.Length() - 1 < n ? b.Length() - 1 : n);
    if (n < 0) {
        if (a.Length() != b.Length() || a.Length() == 0)
            return false;
        n = a.Length();
    }
    if (n == 0 || a.Length() < n || b.Length() < n)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        if (Lower(a.CStr()[i]) != Lower(b.CStr()[i]))
            return false;
    }
    return true;
}

bool Near(float a, float b, int16_t reference)
{
    if (reference == 0)
        return true;
    const float d = std::fabs(a - b);
    // One test is enough: a distance of 300 passes against a reference of 4096 (about 0.07) but
    // not against 2048 (about 0.15).
    return d < kNearAbsolute || d / std::fabs(float(reference)) < kNearRelative;
}

// ---- KnStringList ----------------------------------------------------------

KnStringList::KnStringList(const KnStringList& other)
{
    *this = other;
}

KnStringList& KnStringList::operator=(const KnStringList& other)
{
    if (&other == this)
        return *this;
    Clear();
    if (other.count_ > 0) {
        items_ = new KnString[size_t(other.count_)];
        for (int32_t i = 0; i < other.count_; ++i)
            items_[i] = other.items_[i];
        // Set after the copying, so the count does not cover entries that are still being filled.
        count_ = other.count_;
    }
    return *this;
}

KnStringList::~KnStringList()
{
    delete[] items_;
}

KnString KnStringList::At(int32_t i) const
{
    return i >= 0 && i < count_ ? items_[i] : KnString();
}

void KnStringList::Clear()
{
    delete[] items_;
    items_ = nullptr;
    count_ = 0;
}

// Copies the whole list for each addition. The old array is freed after s has been copied, so s
// may refer to an entry of this same list.
void KnStringList::Add(const KnString& s)
{
    auto* grown = new KnString[size_t(count_) + 1];
    for (int32_t i = 0; i < count_; ++i)
        grown[i] = items_[i];
    grown[count_] = s;
    delete[] items_;
    items_ = grown;
    ++count_;
}

void KnStringList::SetText(const KnString& text, bool keepAll)
{
    Clear();
    if (text.IsEmpty())
        return;
    KnString t(text);
    t.CrLfToLf();
    for (int32_t i = 0; i < t.Length(); ++i) {
        if (t.CStr()[i] == '\r')
            t.CStr()[i] = '\n';
    }
    if (!keepAll)
        StripComments(t);
    // Lines are gathered first, so that adding is one pass, not one copy of
    // the list per line.
    int32_t lines = 1;
    for (int32_t i = 0; i < t.Length(); ++i)
        lines += t.CStr()[i] == '\n';
    auto* items = new KnString[size_t(lines)];
    int32_t n = 0;
    int32_t start = 0;
    for (int32_t i = 0; i <= t.Length(); ++i) {
        if (i < t.Length() && t.CStr()[i] != '\n')
            continue;
        const KnString line = t.SubRange(start, i - 1);
        const bool last = i == t.Length();
        // Without keepAll empty lines are dropped, except the piece after the last line feed:
        // "a\n\nb\n" gives "a", "b" and an empty entry.
        if (last || keepAll || i > start)
            items[n++] = i > start ? line : KnString();
        start = i + 1;
    }
    delete[] items_;
    items_ = items;
    count_ = n;
}

void KnStringList::MakeUniqueName(KnString& name, const char* suffix, int32_t skipIndex) const
{
    KnString probe(name);
    int32_t n = probe.TrailingNumber(false);
    bool suffixUsed = false;
    bool collided = false;
    KnString base(name);
    for (bool again = true; again;) {
        again = false;
        for (int32_t i = 0; i < count_; ++i) {
            if (i == skipIndex)
                continue;
            KnString item(items_[i]);
            const int32_t number = item.TrailingNumber(true);
            if (item.Equals(base) && number == n) {
                collided = true;
                // The suffix is added once, at the first collision; later ones raise the number.
                // After either change the search restarts, because the new candidate may equal an
                // entry already passed.
                if (suffix && *suffix && !suffixUsed) {
                    base.Append(suffix);
                    suffixUsed = true;
                } else {
                    ++n;
                }
                again = true;
                break;
            }
        }
    }
    if (collided && n != 0) {
        base.TrailingNumber(true);
        base.Append(" ");
        base.AppendNumber(n);
    }
    name = base;
}

// A line holds a key, a result and up to 16 patterns, separated by colons. The first line with a
// pattern contained in the text wins: "KEYA:RES1:rit:rall" answers the code of "RES1" for "poco
// rall". Key 0 admits any line, and 0 means nothing was found.
uint32_t KnStringList::KeyedLookup(const KnString& text, uint32_t key) const
{
    for (int32_t i = 0; i < count_; ++i) {
        const KnString& line = items_[i];
        if (key != 0 && FourCharCode(line.Field(1, ':')) != key)
            continue;
        for (int32_t f = 3; f <= 18; ++f) {
            const KnString pattern = line.Field(f, ':');
            if (pattern.IsEmpty())
                continue;
            if (text.Contains(pattern.CStr()))
                return FourCharCode(line.Field(2, ':'));
        }
    }
    return 0;
}

}  // namespace kinetica
