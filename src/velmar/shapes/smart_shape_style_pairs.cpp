#include "velmar/shapes/smart_shape_style_pairs.h"

#include "velmar/shapes/smart_shape_context.h"

namespace {

// One routine serves every family: the end flag picks the end.
int32_t PairStyleIndex(const STYLE_PAIR& pair, int32_t endFlag)
{
    return endFlag != 0 ? pair.endStyle : pair.startStyle;
}

SSCONNECTROW* TableRow(SSCONNECTROW* table, int32_t rows, int32_t index)
{
    return index >= 0 && index < rows ? &table[index] : nullptr;
}

const STYLE_PAIR_SLUR kSlurPairs[kSlurStylePairs] = {
    {1, 1, 1, 0, 1},    {1, 1, -1, 4, 5},   {1, 1, 1, 8, 9},    {1, 1, 1, 2, 3},    {1, 1, -1, 6, 7},
    {1, 0, 1, 22, 9},   {1, 0, 1, 23, 3},   {1, 0, -1, 24, 7},  {1, 1, 1, 18, 19},  {1, 1, -1, 20, 21},
    {1, 1, -1, 14, 15}, {1, 1, 1, 10, 11},  {1, 1, -1, 12, 13}, {1, 1, 1, 25, 26},  {1, 1, -1, 27, 28},
};

// Row n (from 1) uses kinds 2n-2 and 2n-1, the direction left to the notes.
const STYLE_PAIR_TABSLIDE kTabSlidePairs[kTabSlideStylePairs] = {
    {1, 1, kSsTabSlideDecide, 0, 1},   {1, 1, kSsTabSlideDecide, 2, 3},   {1, 1, kSsTabSlideDecide, 4, 5},
    {1, 1, kSsTabSlideDecide, 6, 7},   {1, 1, kSsTabSlideDecide, 8, 9},   {1, 1, kSsTabSlideDecide, 10, 11},
    {1, 1, kSsTabSlideDecide, 12, 13}, {1, 1, kSsTabSlideDecide, 14, 15}, {1, 1, kSsTabSlideDecide, 16, 17},
};

const STYLE_PAIR_GLISSANDO kGlissandoPairs[kGlissandoStylePairs] = {{1, 1, 0, 0, 1}};

const STYLE_PAIR_BENDCURVE kBendCurvePairs[kBendCurveStylePairs] = {
    {1, 1, 0, 0, 1}, {1, 1, 0, 2, 3}, {1, 1, 0, 0, 6}, {1, 1, 0, 0, 5}, {1, 1, 0, 4, 3}, {1, 1, 0, 0, 7},
};

}  // namespace

int32_t STYLE_PAIR::GetStyleIndex(int32_t) const { return 0; }
int32_t STYLE_PAIR::GetKind() const { return kSsContextPlain; }
SSCONNECTROW* STYLE_PAIR::GetStyle(int32_t) const { return nullptr; }
bool STYLE_PAIR::IsValidIndex(int32_t) const { return false; }

int32_t STYLE_PAIR_SLUR::GetStyleIndex(int32_t endFlag) const { return PairStyleIndex(*this, endFlag); }
int32_t STYLE_PAIR_SLUR::GetKind() const { return kSsContextSlur; }
SSCONNECTROW* STYLE_PAIR_SLUR::GetStyle(int32_t index) const
{
    return TableRow(SlurConnectionTable, kSlurConnectionRows, index);
}
bool STYLE_PAIR_SLUR::IsValidIndex(int32_t index) const { return index >= 0 && index < kSlurConnectionRows; }

int32_t STYLE_PAIR_TABSLIDE::GetStyleIndex(int32_t endFlag) const { return PairStyleIndex(*this, endFlag); }
int32_t STYLE_PAIR_TABSLIDE::GetKind() const { return kSsContextTabSlide; }
SSCONNECTROW* STYLE_PAIR_TABSLIDE::GetStyle(int32_t index) const
{
    return TableRow(TabSlideConnectionTable, kTabSlideConnectionRows, index);
}
bool STYLE_PAIR_TABSLIDE::IsValidIndex(int32_t index) const
{
    return index >= 0 && index < kTabSlideConnectionRows;
}

int32_t STYLE_PAIR_GLISSANDO::GetStyleIndex(int32_t endFlag) const { return PairStyleIndex(*this, endFlag); }
int32_t STYLE_PAIR_GLISSANDO::GetKind() const { return kSsContextGlissando; }
SSCONNECTROW* STYLE_PAIR_GLISSANDO::GetStyle(int32_t index) const
{
    return TableRow(GlissandoConnectionTable, kGlissandoConnectionRows, index);
}
bool STYLE_PAIR_GLISSANDO::IsValidIndex(int32_t index) const
{
    return index >= 0 && index < kGlissandoConnectionRows;
}

int32_t STYLE_PAIR_BENDCURVE::GetStyleIndex(int32_t endFlag) const { return PairStyleIndex(*this, endFlag); }
int32_t STYLE_PAIR_BENDCURVE::GetKind() const { return kSsContextBendCurve; }
SSCONNECTROW* STYLE_PAIR_BENDCURVE::GetStyle(int32_t index) const
{
    return TableRow(BendCurveConnectionTable, kBendCurveConnectionRows, index);
}
bool STYLE_PAIR_BENDCURVE::IsValidIndex(int32_t index) const
{
    return index >= 0 && index < kBendCurveConnectionRows;
}

int32_t GetStylePairCount(int32_t family)
{
    switch (family) {
    case kStylePairSlur: return kSlurStylePairs;
    case kStylePairTabSlide: return kTabSlideStylePairs;
    case kStylePairGlissando: return kGlissandoStylePairs;
    case kStylePairBendCurve: return kBendCurveStylePairs;
    default: return 0;
    }
}

const STYLE_PAIR* GetStylePair(int32_t row, int32_t family)
{
    if (row < 0 || row >= GetStylePairCount(family))
        return nullptr;
    switch (family) {
    case kStylePairSlur: return &kSlurPairs[row];
    case kStylePairTabSlide: return &kTabSlidePairs[row];
    case kStylePairGlissando: return &kGlissandoPairs[row];
    case kStylePairBendCurve: return &kBendCurvePairs[row];
    default: return nullptr;
    }
}
