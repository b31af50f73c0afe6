// The situations an entry-attached shape's ends can be placed in: each row
// of a family's fixed table names which connection kind (row of the
// family's connection table) the start and the end use, whether the
// placement dialog lets each end be edited, and the direction parameter a
// draw context built from the row receives. The rows are program constants;
// the connection tables they point into are document settings.
#pragma once

#include <cstdint>

#include "velmar/options/smart_shape_connection_tables.h"

// The families as the placement dialog numbers them.
enum : int32_t {
    kStylePairSlur = 1,
    kStylePairTabSlide = 2,
    kStylePairGlissando = 3,
    kStylePairBendCurve = 4,
};

class STYLE_PAIR {
public:
    constexpr STYLE_PAIR() = default;
    constexpr STYLE_PAIR(uint8_t startEditable, uint8_t endEditable, int32_t direction, int32_t startStyle,
                         int32_t endStyle)
        : startEditable(startEditable), endEditable(endEditable), direction(direction), startStyle(startStyle),
          endStyle(endStyle)
    {
    }
    virtual ~STYLE_PAIR() = default;

    // The end's connection kind for a nonzero flag, else the start's; the
    // plain pair answers 0.
    virtual int32_t GetStyleIndex(int32_t endFlag) const;
    // The draw-context kind of the family (-1 for the plain pair).
    virtual int32_t GetKind() const;
    // The row of the family's live connection table (null for the plain pair
    // and for a row outside the table).
    virtual SSCONNECTROW* GetStyle(int32_t index) const;
    // The row lies inside the family's connection table.
    virtual bool IsValidIndex(int32_t index) const;

    uint8_t startEditable = 0;
    uint8_t endEditable = 0;
    int32_t direction = 0;
    int32_t startStyle = 0;
    int32_t endStyle = 0;
};

class STYLE_PAIR_SLUR : public STYLE_PAIR {
public:
    using STYLE_PAIR::STYLE_PAIR;
    int32_t GetStyleIndex(int32_t endFlag) const override;
    int32_t GetKind() const override;
    SSCONNECTROW* GetStyle(int32_t index) const override;
    bool IsValidIndex(int32_t index) const override;
};

class STYLE_PAIR_TABSLIDE : public STYLE_PAIR {
public:
    using STYLE_PAIR::STYLE_PAIR;
    int32_t GetStyleIndex(int32_t endFlag) const override;
    int32_t GetKind() const override;
    SSCONNECTROW* GetStyle(int32_t index) const override;
    bool IsValidIndex(int32_t index) const override;
};

class STYLE_PAIR_GLISSANDO : public STYLE_PAIR {
public:
    using STYLE_PAIR::STYLE_PAIR;
    int32_t GetStyleIndex(int32_t endFlag) const override;
    int32_t GetKind() const override;
    SSCONNECTROW* GetStyle(int32_t index) const override;
    bool IsValidIndex(int32_t index) const override;
};

class STYLE_PAIR_BENDCURVE : public STYLE_PAIR {
public:
    using STYLE_PAIR::STYLE_PAIR;
    int32_t GetStyleIndex(int32_t endFlag) const override;
    int32_t GetKind() const override;
    SSCONNECTROW* GetStyle(int32_t index) const override;
    bool IsValidIndex(int32_t index) const override;
};

constexpr int32_t kSlurStylePairs = 15;
constexpr int32_t kTabSlideStylePairs = 9;
constexpr int32_t kGlissandoStylePairs = 1;
constexpr int32_t kBendCurveStylePairs = 6;

// The number of rows of a family (1-4), 0 for any other.
int32_t GetStylePairCount(int32_t family);
// The pair of a 0-based row of a family (1-4); null for a negative row, a
// row past the table or an unknown family.
const STYLE_PAIR* GetStylePair(int32_t row, int32_t family);
