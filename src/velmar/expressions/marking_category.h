// MarkingCategory: a category of expression definitions (other record 301,
// 36 bytes keyed by the category id) with its fonts, placement, staff list
// and flags.
//
// Least form: the record and loading it, and the answer staff attributes
// ask of it (whether its expressions go by a staff list). Names (record
// 302), saving, the category types' classes and pushing settings into
// expressions come with the expressions subsystem.
#pragma once

#include <cstdint>

#include "velmar/util/fontspec.h"

constexpr uint16_t kMarkingCategoryTag = 301;

// Flag-word bits.
enum : uint16_t {
    kMarkingCategoryHasMusicFont = 0x0002,
    kMarkingCategoryHasNumberFont = 0x0004,
    kMarkingCategoryUsesStaffList = 0x0010,
};

// Category types.
constexpr int16_t kMarkingCategoryMiscellaneous = 7;

#pragma pack(push, 1)

struct MarkingCategoryRecord {
    int16_t categoryType = 0;
    int16_t textFont[3] = {};
    int16_t musicFont[3] = {};
    int16_t numberFont[3] = {};
    int16_t justification = 0;
    int16_t horzAlign = 3;
    int16_t horzOffset = 0;
    int16_t vertAlign = 2;
    int16_t vertOffsetEntry = 0;
    int16_t vertOffsetBaseline = 0;
    uint16_t flags = 0;
    int16_t staffList = 1;
};
static_assert(sizeof(MarkingCategoryRecord) == 36);

#pragma pack(pop)

class MarkingCategory {
public:
    MarkingCategory() = default;
    // Record defaults, then Load.
    explicit MarkingCategory(int16_t id);
    virtual ~MarkingCategory() = default;

    // The stored record of the category; false, with the defaults, when it
    // does not exist.
    bool Load(int16_t id);
    int16_t GetId() const { return id; }
    const MarkingCategoryRecord& GetRecord() const { return record; }
    bool UsesStaffList() const { return (record.flags & kMarkingCategoryUsesStaffList) != 0; }
    // 1 dynamics ... 7 miscellaneous.
    int16_t GetCategoryType() const { return record.categoryType; }
    bool HasMusicFont() const { return (record.flags & kMarkingCategoryHasMusicFont) != 0; }
    bool HasNumberFont() const { return (record.flags & kMarkingCategoryHasNumberFont) != 0; }
    // Font number, size and effects of the three fonts.
    FONTSPEC GetTextFont() const { return FontOf(record.textFont); }
    FONTSPEC GetMusicFont() const { return FontOf(record.musicFont); }
    FONTSPEC GetNumberFont() const { return FontOf(record.numberFont); }

private:
    static FONTSPEC FontOf(const int16_t (&words)[3]) { return FONTSPEC{words[0], words[1], uint16_t(words[2])}; }

    int16_t id = 0;
    MarkingCategoryRecord record;
};
