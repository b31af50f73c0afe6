// The plug-in's own 8-bit string: an exactly sized heap buffer, always
// terminated, with a 16-bit tag carried along. Fields of "|"- and
// ":"-separated lists, find-and-replace with case and whole-word options and
// a few number conversions. Bytes in the ANSI code page; no Unicode.
#pragma once

#include <cstdint>

namespace kinetica {

// ReplaceAll flags.
constexpr uint32_t kReplaceDoReplace = 0x2;
constexpr uint32_t kReplaceFirstOnly = 0x4;
constexpr uint32_t kReplaceMatchCase = 0x10000000;
constexpr uint32_t kReplaceWholeWord = 0x20000000;

class KnString {
public:
    KnString();
    KnString(const char* text);  // NOLINT: texts convert as they do in the plug-in's own code
    KnString(const KnString& other);
    KnString& operator=(const KnString& other);
    KnString& operator=(const char* text);
    ~KnString();

    void Assign(const KnString& other);
    void Assign(const char* text);
    void SetFloat(double x);
    void SetNumber(int16_t n);
    void AppendNumber(int32_t n);

    const char* CStr() const { return buffer_; }
    char* CStr() { return buffer_; }
    const char* CharAt(int32_t i) const;
    int32_t Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    void Clear();
    void SetLength(int32_t n);
    void SyncLength();
    uint16_t Tag() const { return tag_; }
    void SetTag(uint16_t tag) { tag_ = tag; }

    bool Equals(const KnString& other) const;
    bool Equals(const char* text) const;
    bool Differs(const char* text) const { return !Equals(text); }
    bool Contains(const char* text) const;
    bool EndsWith(const KnString& other) const;

    KnString Plus(const KnString& other) const;
    KnString Plus(const char* text) const;
    void Append(const KnString& other);
    void Append(const char* text);
    bool AppendIfNotEmpty(const KnString& other);

    KnString Mid(int32_t start) const;
    KnString Left(int32_t n) const;
    KnString SubRange(int32_t first, int32_t last) const;
    KnString Field(int32_t n, char separator) const;
    int32_t CountFields(char separator) const;
    KnString TaggedValue(const char* key) const;

    bool ReplaceAt(int32_t pos, int32_t count, const char* replacement);
    int16_t ReplaceAll(const KnString& pattern, const KnString& replacement, uint32_t flags);
    int16_t ReplaceAll(const char* pattern, const char* replacement, uint32_t flags);
    int16_t Count(const char* pattern, uint32_t flags) const;
    void FitWidth(int32_t count);
    void ToLower();
    void CrLfToLf();
    void LineBreaksToSpaces();
    void TrimLeadingSpaces();
    void ColonsToBackslashes();

    float FirstNumber() const;
    void ParseRange(int32_t* low, int32_t* high) const;
    int32_t TrailingNumber(bool strip);

private:
    void Take(const char* text, int32_t length);

    int32_t length_ = 0;
    char* buffer_ = nullptr;
    uint16_t tag_ = 0;
};

KnString operator+(const char* text, const KnString& s);

}  // namespace kinetica
