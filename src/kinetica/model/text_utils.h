// Text functions over KnString: the normalisers that put names and
// expression texts into the form the dictionaries are written in, Japanese
// (Shift-JIS) detection, removal of the host's caret text commands, small
// file-name and note-name helpers, the position tolerance, and KnStringList.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"

namespace kinetica {

bool IsDoubleBytePair(const KnString& s, int32_t i);
bool LooksLikeShiftJis(const KnString& s);
void IdeographicSpacesToBlanks(KnString& s);
void UnitSeparatorsToMarker(KnString& s);
bool EndsWithEllipsis(const KnString& s);

void RemoveBlanksAndStops(KnString& s);
void NormaliseName(KnString& s);
void NormaliseTerm(KnString& s);
void NormaliseWords(KnString& s);
void NormaliseExpressionText(KnString& s);
void NormaliseInstrumentName(KnString& s);
void FlatSignsToB(KnString& s);

KnString StripCaretCommands(const KnString& s);
void DecodeCharEscapes(KnString& s);
void StripComments(KnString& s);

int32_t KeepLastComponents(KnString& s, int32_t n);
KnString Extension(const KnString& s);
KnString NoteName(int32_t key);
bool MatchesPattern(const KnString& a, const KnString& b);

// Whether two positions or lengths in VDU coincide: within 256 absolutely
// or within a tenth of the reference (0: always).
bool Near(float a, float b, int16_t reference);

class KnStringList {
public:
    KnStringList() = default;
    KnStringList(const KnStringList& other);
    KnStringList& operator=(const KnStringList& other);
    ~KnStringList();

    int32_t Count() const { return count_; }
    KnString At(int32_t i) const;
    void Clear();
    void Add(const KnString& s);
    void SetText(const KnString& text, bool keepAll);
    void MakeUniqueName(KnString& name, const char* suffix, int32_t skipIndex) const;
    uint32_t KeyedLookup(const KnString& text, uint32_t key) const;

private:
    int32_t count_ = 0;
    KnString* items_ = nullptr;
};

}  // namespace kinetica
