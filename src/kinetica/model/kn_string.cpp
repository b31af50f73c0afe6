/*
 * Keeps each text in a heap buffer of its own, which edits that change the size replace with a
 * fresh one. Take does this for many methods, and the others follow the same order of allocate,
 * copy, free. Pointers from CStr() or CharAt() therefore go stale after such an edit. Code that
 * fills the buffer from outside calls SetLength, writes through CStr(), then SyncLength. The tag
 * stays through edits, is copied or reset by Assign, and starts at 0 in derived strings except
 * those from Field.
 */
#include "kinetica/model/kn_string.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace kinetica {

namespace {

// The extra byte and the zero fill keep the text terminated even when a caller copies in only the
// payload bytes, or nothing yet.
char* NewBuffer(int32_t length)
{
    char* buffer = new char[size_t(length) + 1];
    std::memset(buffer, 0, size_t(length) + 1);
    return buffer;
}

// The cast matters where char is signed: bytes above 127 would reach tolower as negative values,
// for which its behaviour is undefined.
char LowerByte(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}

bool IsWordBoundary(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isspace(u) || std::ispunct(u);
}

}  // namespace

KnString::KnString() : buffer_(NewBuffer(0)) {}

// A null text becomes an empty string. The member initialisers leave buffer_ null beforehand, so
// the delete[] in Take is harmless here.
KnString::KnString(const char* text)
{
    Take(text ? text : "", text ? int32_t(std::strlen(text)) : 0);
}

KnString::KnString(const KnString& other) : tag_(other.tag_)
{
    Take(other.buffer_, other.length_);
}

KnString& KnString::operator=(const KnString& other)
{
    Assign(other);
    return *this;
}

KnString& KnString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

KnString::~KnString()
{
    delete[] buffer_;
}

// Copies before freeing, so text may point into this string's own buffer, as TrimLeadingSpaces and
// TrailingNumber rely on. The tag is left alone.
void KnString::Take(const char* text, int32_t length)
{
    char* fresh = NewBuffer(length);
    std::memcpy(fresh, text, size_t(length));
    delete[] buffer_;
    buffer_ = fresh;
    length_ = length;
}

// Reuses the buffer when the lengths agree and copies the terminator too. Without the self check
// nothing would break, only a needless copy would be made.
void KnString::Assign(const KnString& other)
{
    if (&other == this)
        return;
    if (other.length_ != length_) {
        delete[] buffer_;
        buffer_ = NewBuffer(other.length_);
        length_ = other.length_;
    }
    std::memcpy(buffer_, other.buffer_, size_t(length_) + 1);
    tag_ = other.tag_;
}

// Plain text carries no tag, so the old one is reset to 0; SetFloat and SetNumber inherit this.
void KnString::Assign(const char* text)
{
    Take(text ? text : "", text ? int32_t(std::strlen(text)) : 0);
    tag_ = 0;
}

// %g keeps six significant digits and may switch to an exponent: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
void KnString::SetFloat(double x)
{
    char scratch[24];
    std::snprintf(scratch, sizeof scratch, "%g", x);
    Assign(scratch);
}

void KnString::SetNumber(int16_t n)
{
    char scratch[24];
    std::snprintf(scratch, sizeof scratch, "%ld", long(n));
    Assign(scratch);
}

void KnString::AppendNumber(int32_t n)
{
    char scratch[24];
    std::snprintf(scratch, sizeof scratch, "%d", n);
    Append(scratch);
}

// An index equal to the length is allowed and yields the terminator. Outside that range the result
// is the start of the text, not null.
const char* KnString::CharAt(int32_t i) const
{
    if (i < 0 || i > length_)
        return buffer_;
    return buffer_ + i;
}

// Goes through Take rather than Assign, so the tag survives.
void KnString::Clear()
{
    Take("", 0);
}

// Discards the old text. Length() reports n at once although the buffer holds only zeros, so the
// caller has to fill it or call SyncLength.
void KnString::SetLength(int32_t n)
{
    if (n < 0)
        n = 0;
    delete[] buffer_;
    buffer_ = NewBuffer(n);
    length_ = n;
}

// Cuts the length back to the first zero byte without reallocating: after SetLength(10) and
// writing "abc" the length becomes 3. With no zero among the counted bytes it stays as it was.
void KnString::SyncLength()
{
    const void* zero = std::memchr(buffer_, 0, size_t(length_));
    if (zero)
        length_ = int32_t(static_cast<const char*>(zero) - buffer_);
}

bool KnString::Equals(const KnString& other) const
{
    return length_ == other.length_ && std::memcmp(buffer_, other.buffer_, size_t(length_)) == 0;
}

// Compares up to the first zero byte and takes null as empty, whereas the overload above compares
// the full stored length.
bool KnString::Equals(const char* text) const
{
    return std::strcmp(buffer_, text ? text : "") == 0;
}

bool KnString::Contains(const char* text) const
{
    return text && std::strstr(buffer_, text) != nullptr;
}

// The ending has to be strictly shorter than the text, so equal strings give false.
bool KnString::EndsWith(const KnString& other) const
{
    if (other.length_ >= length_)
        return false;
    return std::memcmp(buffer_ + length_ - other.length_, other.buffer_, size_t(other.length_)) == 0;
}

KnString KnString::Plus(const KnString& other) const
{
    KnString out;
    out.SetLength(length_ + other.length_);
    std::memcpy(out.buffer_, buffer_, size_t(length_));
    std::memcpy(out.buffer_ + length_, other.buffer_, size_t(other.length_));
    return out;
}

KnString KnString::Plus(const char* text) const
{
    return Plus(KnString(text));
}

KnString operator+(const char* text, const KnString& s)
{
    return KnString(text).Plus(s);
}

// Appending a string to itself works, because both copies are made before the old buffer goes and
// length_ is updated last.
void KnString::Append(const KnString& other)
{
    char* fresh = NewBuffer(length_ + other.length_);
    std::memcpy(fresh, buffer_, size_t(length_));
    std::memcpy(fresh + length_, other.buffer_, size_t(other.length_));
    delete[] buffer_;
    buffer_ = fresh;
    length_ += other.length_;
}

void KnString::Append(const char* text)
{
    Append(KnString(text));
}

bool KnString::AppendIfNotEmpty(const KnString& other)
{
    if (other.IsEmpty())
        return false;
    Append(other);
    return true;
}

KnString KnString::Mid(int32_t start) const
{
    if (start < 0 || start >= length_)
        return KnString();
    return KnString(buffer_ + start);
}

// Asking for more characters than there are gives an empty string, not the whole text.
KnString KnString::Left(int32_t n) const
{
    KnString out;
    if (n < 0 || n > length_)
        return out;
    out.Take(buffer_, n);
    return out;
}

// Both ends are inclusive and count from 0; a last of -1 means the single character at first. For
// "abcdef", (2, 4) gives "cde", (2, -1) gives "c" and (4, 9) is clamped to "ef".
KnString KnString::SubRange(int32_t first, int32_t last) const
{
    KnString out;
    if (last == -1)
        last = first;
    if (length_ > 0 && last >= length_)
        last = length_ - 1;
    if (first < 0 || last < first || first >= length_)
        return out;
    out.Take(buffer_ + first, last - first + 1);
    return out;
}

// Fields count from 1. For "a|b|c" and n = 2 the loop moves start to 2 and end stops at 3, giving
// "b". A missing field is empty but still carries the tag.
KnString KnString::Field(int32_t n, char separator) const
{
    KnString out;
    out.tag_ = tag_;
    if (n <= 0)
        return out;
    int32_t start = 0;
    for (int32_t k = 1; k < n; ++k) {
        const void* next = std::memchr(buffer_ + start, separator, size_t(length_ - start));
        if (!next)
            return out;
        start = int32_t(static_cast<const char*>(next) - buffer_) + 1;
    }
    int32_t end = start;
    while (end < length_ && buffer_[end] != separator)
        ++end;
    out.Take(buffer_ + start, end - start);
    return out;
}

// Separators in the first or last byte add no field, so "|a|b|" counts 2.
int32_t KnString::CountFields(char separator) const
{
    if (length_ == 0)
        return 0;
    int32_t count = 1;
    for (int32_t i = 1; i < length_ - 1; ++i) {
        if (buffer_[i] == separator)
            ++count;
    }
    return count;
}

// The value runs from behind "#key#" to the next '#' or the end: in "#lo#12#hi#30" the key "lo"
// gives "12". An absent key and an empty value both give an empty string.
KnString KnString::TaggedValue(const char* key) const
{
    if (!key || !*key)
        return KnString();
    const KnString pattern = KnString("#").Plus(key).Plus("#");
    const char* at = std::strstr(buffer_, pattern.CStr());
    if (!at)
        return KnString();
    const char* value = at + pattern.Length();
    if (!*value)
        return KnString();
    const char* end = std::strchr(value, '#');
    KnString out;
    out.Take(value, end ? int32_t(end - value) : int32_t(std::strlen(value)));
    return out;
}

// The position must lie on an existing character, so this cannot append. A count past the end is
// cut to the tail: "abcdef" with pos 2, count 3 and "XY" has total 6 - 3 + 2 = 5 and becomes
// "abXYf".
bool KnString::ReplaceAt(int32_t pos, int32_t count, const char* replacement)
{
    if (pos < 0 || pos >= length_)
        return false;
    if (count < 0)
        count = 0;
    if (pos + count > length_)
        count = length_ - pos;
    const int32_t insert = replacement ? int32_t(std::strlen(replacement)) : 0;
    const int32_t total = length_ - count + insert;
    char* fresh = NewBuffer(total);
    std::memcpy(fresh, buffer_, size_t(pos));
    if (insert)
        std::memcpy(fresh + pos, replacement, size_t(insert));
    std::memcpy(fresh + pos + insert, buffer_ + pos + count, size_t(length_ - pos - count));
    delete[] buffer_;
    buffer_ = fresh;
    length_ = total;
    return true;
}

int16_t KnString::ReplaceAll(const KnString& pattern, const KnString& replacement, uint32_t flags)
{
    return ReplaceAll(pattern.CStr(), replacement.CStr(), flags);
}

// Returns the number of matches and edits only with kReplaceDoReplace. Case is ignored unless
// kReplaceMatchCase is set, and an empty pattern matches nothing. The loop rereads length_, since
// ReplaceAt changes it.
int16_t KnString::ReplaceAll(const char* pattern, const char* replacement, uint32_t flags)
{
    const int32_t n = pattern ? int32_t(std::strlen(pattern)) : 0;
    if (n == 0 || n > length_)
        return 0;
    const KnString pat(pattern);  // the pattern may point into this string
    const KnString rep(replacement);
    const bool matchCase = (flags & kReplaceMatchCase) != 0;
    int16_t counted = 0;
    int32_t p = 0;
    while (p <= length_ - n) {
        bool match = true;
        for (int32_t k = 0; k < n && match; ++k) {
            const char a = buffer_[p + k];
            const char b = pat.buffer_[k];
            match = matchCase ? a == b : LowerByte(a) == LowerByte(b);
        }
        if (match && (flags & kReplaceWholeWord)) {
            if (p > 0 && !IsWordBoundary(buffer_[p - 1]))
                match = false;
            if (p + n < length_ && !IsWordBoundary(buffer_[p + n]))
                match = false;
        }
        if (!match) {
            ++p;
            continue;
        }
        ++counted;
        if (flags & kReplaceDoReplace) {
            ReplaceAt(p, n, rep.CStr());
            // Skipping the inserted text keeps it from being matched again; otherwise replacing
            // "a" by "aa" would not end.
            p += rep.length_;
        } else {
            p += n;
        }
        if (flags & kReplaceFirstOnly)
            break;
    }
    return counted;
}

// Works on a copy because ReplaceAll is not const. Matches do not overlap, so "aa" is counted once
// in "aaa".
int16_t KnString::Count(const char* pattern, uint32_t flags) const
{
    KnString copy(*this);
    return copy.ReplaceAll(pattern, "", flags & ~kReplaceDoReplace);
}

// The result has count - 1 characters: for count 8, "abc" is padded to seven and "abcdefghij"
// becomes "abcd...".
void KnString::FitWidth(int32_t count)
{
    // Room for dots needs at least four; a narrower field keeps what fits
    // (count - 1 characters, none below 2) without them.
    const int32_t width = count - 1;
    if (width <= 0) {
        Take("", 0);
        return;
    }
    if (length_ < width) {
        KnString padded;
        padded.SetLength(width);
        std::memset(padded.buffer_, ' ', size_t(width));
        std::memcpy(padded.buffer_, buffer_, size_t(length_));
        Take(padded.buffer_, width);
        return;
    }
    if (count <= 3) {
        Take(buffer_, width);
        return;
    }
    KnString cut;
    cut.Take(buffer_, count - 4);
    cut.Append("...");
    Take(cut.buffer_, cut.length_);
}

void KnString::ToLower()
{
    for (int32_t i = 0; i < length_; ++i)
        buffer_[i] = LowerByte(buffer_[i]);
}

// Compacts in place; out never passes i, so the byte looked ahead at is still unchanged. A lone
// '\r' stays.
void KnString::CrLfToLf()
{
    int32_t out = 0;
    for (int32_t i = 0; i < length_; ++i) {
        if (buffer_[i] == '\r' && i + 1 < length_ && buffer_[i + 1] == '\n')
            continue;
        buffer_[out++] = buffer_[i];
    }
    Take(buffer_, out);
}

void KnString::LineBreaksToSpaces()
{
    for (int32_t i = 0; i < length_; ++i) {
        if (buffer_[i] == '\r' || buffer_[i] == '\n')
            buffer_[i] = ' ';
    }
}

void KnString::TrimLeadingSpaces()
{
    int32_t i = 0;
    while (i < length_ && buffer_[i] == ' ')
        ++i;
    if (i)
        Take(buffer_ + i, length_ - i);
}

void KnString::ColonsToBackslashes()
{
    for (int32_t i = 0; i < length_; ++i) {
        if (buffer_[i] == ':')
            buffer_[i] = '\\';
    }
}

// The scan skips a sign, so "-3.5" gives 3.5. A point without digits after it gives 0.
float KnString::FirstNumber() const
{
    int32_t i = 0;
    while (i < length_ && !std::isdigit(static_cast<unsigned char>(buffer_[i])) && buffer_[i] != '.')
        ++i;
    float value = 0;
    if (i < length_ && std::sscanf(buffer_ + i, "%f", &value) != 1)
        value = 0;
    return value;
}

// "3-7" and "7-3" both give 3 and 7, "5" gives 5 and 5, and a text without a leading number gives
// -1 and -1. Either pointer may be null.
void KnString::ParseRange(int32_t* low, int32_t* high) const
{
    KnString copy(*this);
    for (int32_t i = 0; i < copy.length_; ++i) {
        if (copy.buffer_[i] == '-')
            copy.buffer_[i] = ' ';
    }
    unsigned a = 0;
    unsigned b = 0;
    int32_t lo = -1;
    int32_t hi = -1;
    const int got = std::sscanf(copy.buffer_, "%u %u", &a, &b);
    if (got >= 1)
        lo = int32_t(a);
    hi = got == 2 ? int32_t(b) : lo;
    if (hi < lo) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
    }
    if (low)
        *low = lo;
    if (high)
        *high = hi;
}

// The digits need a space before them and some text before that. "Flute 2" stops at i = 6 and
// returns 2; strip then drops the space as well, leaving "Flute". Without such a number the result
// is 0 and the text is unchanged.
int32_t KnString::TrailingNumber(bool strip)
{
    int32_t i = length_;
    while (i > 0 && std::isdigit(static_cast<unsigned char>(buffer_[i - 1])))
        --i;
    if (i == length_ || i < 2 || buffer_[i - 1] != ' ')
        return 0;
    int value = 0;
    std::sscanf(buffer_ + i, "%d", &value);
    if (strip)
        Take(buffer_, i - 1);
    return value;
}

}  // namespace kinetica
