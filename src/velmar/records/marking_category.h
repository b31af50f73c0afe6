// MarkingCategory: a category of expression definitions (other record 301,
// 36 bytes keyed by the category id; its name in record 302) with its three
// fonts, default placement, staff list and break-multimeasure-rest setting.
// Expressions that follow their category take these settings over.
//
// Ids 1..7 are the built-in categories (their names always come from the
// string table); user categories get ids from 25 up.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"
#include "velmar/util/tutorix/char_string.h"

class VELMARFILE;
struct ExprDefWords;
struct ExprPlacement;
class TextExpression;
class ShapeExprDef;
class Expression;

constexpr uint16_t kMarkingCategoryTag = 301;
constexpr uint16_t kMarkingCategoryNameTag = 302;
// The first id handed to a user category.
constexpr int16_t kFirstUserMarkingCategoryId = 25;
// Longest stored name.
constexpr int32_t kMarkingCategoryNameChars = 64;

// Flag-word bits.
enum : uint16_t {
    kMarkingCategoryHasTextFont = 0x0001,
    kMarkingCategoryHasMusicFont = 0x0002,
    kMarkingCategoryHasNumberFont = 0x0004,
    kMarkingCategoryHasPlacement = 0x0008,
    kMarkingCategoryUsesStaffList = 0x0010,
    kMarkingCategoryOverridesBreak = 0x0040,
    kMarkingCategoryUserCreated = 0x0080,
    kMarkingCategoryBreaksMultiRest = 0x0400,
};

// Category types.
constexpr int16_t kMarkingCategoryDynamics = 1;
constexpr int16_t kMarkingCategoryTempoMarks = 2;
constexpr int16_t kMarkingCategoryTempoAlterations = 3;
constexpr int16_t kMarkingCategoryExpressiveText = 4;
constexpr int16_t kMarkingCategoryTechniqueText = 5;
constexpr int16_t kMarkingCategoryRehearsalMarks = 6;
constexpr int16_t kMarkingCategoryMiscellaneous = 7;

// Font kinds of GetFont and SetFont.
constexpr int16_t kMarkingCategoryTextFontKind = 1;
constexpr int16_t kMarkingCategoryMusicFontKind = 2;
constexpr int16_t kMarkingCategoryNumberFontKind = 3;

// The string naming the built-in category of a type (1..7); 0 for others.
int MarkingCategoryTypeNameString(int16_t type);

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

    // The defaults.
    void Init() { *this = MarkingCategoryRecord(); }
    // Exactly 36 stored bytes; otherwise the defaults and false. A stored
    // staff list of 0 reads as list 1 either way.
    bool Load(int16_t id);
    // The 36 bytes under the id (later incidences deleted); true when all
    // three incidences were written.
    bool Save(int16_t id) const;
    // The library form: the type, the three fonts, then words 10..17; the
    // first file error ends it and is answered.
    int32_t Read(VELMARFILE& file);
    int32_t Write(VELMARFILE& file) const;
    void SwapBytes();
};
static_assert(sizeof(MarkingCategoryRecord) == 36);

#pragma pack(pop)

// Every word equal, the user-created bit of the flags not compared.
bool MarkingCategoryRecordsEqual(const MarkingCategoryRecord& a, const MarkingCategoryRecord& b);

class MarkingCategory {
public:
    MarkingCategory() = default;
    // Record defaults, then Load.
    explicit MarkingCategory(int16_t id);
    MarkingCategory(const MarkingCategory&) = default;
    MarkingCategory& operator=(const MarkingCategory&) = default;
    virtual ~MarkingCategory() = default;

    // The record and the name (built-in ids from the string table, others
    // from record 302, which must give at least one character). On failure
    // the category becomes a default one; the id is the requested id either
    // way.
    bool Load(int16_t id);
    // Stores the record and the name under `id` (0: the category's own id;
    // below 1 after that: a new user id). The id saved under; 0, with
    // nothing stored and the category unchanged, when the record could not
    // be written or no id was free.
    int16_t Save(int16_t id);

    int16_t GetId() const { return id; }
    const MarkingCategoryRecord& GetRecord() const { return record; }
    MarkingCategoryRecord& GetRecord() { return record; }
    const Tutorix::CharString& GetName() const { return name; }
    void SetName(const char* text) { name = text ? text : ""; }
    // 1 dynamics ... 7 miscellaneous.
    int16_t GetCategoryType() const { return record.categoryType; }
    void SetCategoryType(int16_t type) { record.categoryType = type; }

    // Placement words; each setter also marks the placement as set.
    int16_t GetJustification() const { return record.justification; }
    int16_t GetHorzAlign() const { return record.horzAlign; }
    int16_t GetHorzOffset() const { return record.horzOffset; }
    int16_t GetVertAlign() const { return record.vertAlign; }
    int16_t GetVertOffsetEntry() const { return record.vertOffsetEntry; }
    int16_t GetVertOffsetBaseline() const { return record.vertOffsetBaseline; }
    void SetJustification(int16_t value);
    void SetHorzAlign(int16_t value);
    void SetHorzOffset(int16_t value);
    void SetVertAlign(int16_t value);
    void SetVertOffsetEntry(int16_t value);
    void SetVertOffsetBaseline(int16_t value);

    // Font number, size and effects of the three fonts; the setters mark the
    // font as set.
    FONTSPEC GetTextFont() const { return FontOf(record.textFont); }
    FONTSPEC GetMusicFont() const { return FontOf(record.musicFont); }
    FONTSPEC GetNumberFont() const { return FontOf(record.numberFont); }
    void SetTextFont(const FONTSPEC& font);
    void SetMusicFont(const FONTSPEC& font);
    void SetNumberFont(const FONTSPEC& font);
    // Kind 2 the music font, 3 the number font, any other the text font.
    FONTSPEC GetFont(int16_t kind) const;
    // Kinds 1..3; others are ignored.
    void SetFont(const FONTSPEC& font, int16_t kind);
    // How many of the three fonts are set.
    int16_t CountUsedFonts() const;
    // "<label> (<font description>)"; false, `out` untouched, when that font
    // is not set.
    bool DescribeTextFont(Tutorix::CharString& out) const;
    bool DescribeMusicFont(Tutorix::CharString& out) const;
    bool DescribeNumberFont(Tutorix::CharString& out) const;

    // Flag accessors.
    bool GetUsesTextFont() const { return HasFlag(kMarkingCategoryHasTextFont); }
    void SetUsesTextFont(bool on) { SetFlag(kMarkingCategoryHasTextFont, on); }
    bool GetUsesMusicFont() const { return HasFlag(kMarkingCategoryHasMusicFont); }
    void SetUsesMusicFont(bool on) { SetFlag(kMarkingCategoryHasMusicFont, on); }
    bool GetUsesNumberFont() const { return HasFlag(kMarkingCategoryHasNumberFont); }
    void SetUsesNumberFont(bool on) { SetFlag(kMarkingCategoryHasNumberFont, on); }
    bool GetUsesPlacement() const { return HasFlag(kMarkingCategoryHasPlacement); }
    void SetUsesPlacement(bool on) { SetFlag(kMarkingCategoryHasPlacement, on); }
    bool GetUsesStaffList() const { return HasFlag(kMarkingCategoryUsesStaffList); }
    void SetUsesStaffList(bool on) { SetFlag(kMarkingCategoryUsesStaffList, on); }
    bool OverridesBreakMultimeasureRest() const { return HasFlag(kMarkingCategoryOverridesBreak); }
    void SetOverridesBreakMultimeasureRest(bool on) { SetFlag(kMarkingCategoryOverridesBreak, on); }
    bool UserCreated() const { return HasFlag(kMarkingCategoryUserCreated); }
    void SetUserCreated(bool on) { SetFlag(kMarkingCategoryUserCreated, on); }
    bool GetBreakMultimeasureRest() const { return HasFlag(kMarkingCategoryBreaksMultiRest); }
    void SetBreakMultimeasureRestBit(bool on) { SetFlag(kMarkingCategoryBreaksMultiRest, on); }
    // The value, and the category now defines it.
    void SetBreakMultimeasureRest(bool value);
    int16_t GetStaffList() const { return record.staffList; }
    // The list, and the category's expressions now use it.
    void SetStaffList(int16_t number);

    // Shorter forms the text and staff code read.
    bool UsesStaffList() const { return GetUsesStaffList(); }
    bool HasMusicFont() const { return GetUsesMusicFont(); }
    bool HasNumberFont() const { return GetUsesNumberFont(); }

    // False for tempo marks and rehearsal marks: the markings that do not
    // belong to the notes they stand by.
    bool IsNoteMarkingKind() const;

    // Pushing the category into expressions (the caller saves them). Text
    // expressions of a miscellaneous category are left alone; shape
    // expressions always take it. Only an expression that follows its
    // category's placement takes the placement and the break setting; a text
    // expression that follows its category's fonts takes the fonts.
    void UpdateTextExpression(TextExpression& expression) const;
    void UpdateShapeExpression(ShapeExprDef& expression) const;
    // Either kind (nothing for a miscellaneous category).
    void UpdateExpression(Expression& expression) const;
    // Every stored text expression, then every shape expression, of this
    // category: updated and saved. Nothing for a category without an id.
    void ApplyToAllExpressions() const;
    // The placement and break setting as an expression of this category
    // takes them: `placement` and `breakBit` rewritten when `follows`.
    void ApplyPlacementTo(ExprPlacement& placement, bool& breakBit) const;

private:
    static FONTSPEC FontOf(const int16_t (&words)[3]) { return FONTSPEC{words[0], words[1], uint16_t(words[2])}; }
    static void StoreFont(int16_t (&words)[3], const FONTSPEC& font);
    bool HasFlag(uint16_t bit) const { return (record.flags & bit) != 0; }
    void SetFlag(uint16_t bit, bool on) { record.flags = on ? uint16_t(record.flags | bit) : uint16_t(record.flags & ~bit); }
    bool DescribeFont(Tutorix::CharString& out, uint16_t bit, int label, const FONTSPEC& font) const;

    int16_t id = 0;
    Tutorix::CharString name;
    MarkingCategoryRecord record;
};

// The category types as classes: the default category of the type (its
// type, its built-in name and the type's default fonts and placement; a
// font the document lacks is added to its font list). No id until saved.
class DynamicsCategory : public MarkingCategory {
public:
    DynamicsCategory();
};
class TempoMarksCategory : public MarkingCategory {
public:
    TempoMarksCategory();
};
class TempoAlterationsCategory : public MarkingCategory {
public:
    TempoAlterationsCategory();
};
class ExpressiveTextCategory : public MarkingCategory {
public:
    ExpressiveTextCategory();
};
class TechniqueTextCategory : public MarkingCategory {
public:
    TechniqueTextCategory();
};
class RehearsalMarksCategory : public MarkingCategory {
public:
    RehearsalMarksCategory();
};
class MiscCategory : public MarkingCategory {
public:
    MiscCategory();
};

// Names equal (same length and bytes) and records equal.
bool MarkingCategoriesEqual(const MarkingCategory& a, const MarkingCategory& b);

void DeleteMarkingCategory(int16_t id);
bool MarkingCategoryExists(int16_t id);
int32_t CountMarkingCategories();
// The next stored category id above `id` (from 0: the first); the previous
// below it (from 0: the last). True when found.
bool FindMarkingCategory(int16_t& id);
bool FindPrevMarkingCategory(int16_t& id);
// The first unused id from 25 on; 0 when none is free.
int16_t NewMarkingCategoryID();

// The type of a definition's marking category (0 when it is not stored).
int16_t GetExprCategoryType(const ExprDefWords& definition);
