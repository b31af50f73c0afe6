/*
 * Stores marking categories as a fixed record plus a name string under the same id, and pushes
 * their fonts and placement into the expressions that belong to them. A failed load leaves default
 * settings, and saving writes the record before the name. The setters for placement, fonts, staff
 * list and multimeasure rests also raise the flag that says the category uses that value. They
 * change only the object in memory: Save stores it, and expressions follow when one of the update
 * methods or ApplyToAllExpressions runs.
 */
#include "velmar/records/marking_category.h"

#include <cstring>

#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/default_marking_categories.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_holder.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/util/velmarfile.h"
#include "resources/resource_ids.h"

namespace {

// Strings naming the built-in categories, by type.
constexpr int kMarkingCategoryTypeNames[] = {6534, 9103, 9104, 9105, 9106, 9107, 9101};
// Labels of the font descriptions.
constexpr int kMarkingCategoryTextFontLabel = IDS_MARKING_CATEGORY_TEXT_FONT_LABEL;
constexpr int kMarkingCategoryMusicFontLabel = IDS_MARKING_CATEGORY_MUSIC_FONT_LABEL;
constexpr int kMarkingCategoryNumberFontLabel = IDS_MARKING_CATEGORY_NUMBER_FONT_LABEL;

// Exchanges the two bytes, so 0x1234 becomes 0x3412; a second call restores the word.
uint16_t MarkingCategorySwapWord(uint16_t word)
{
    return uint16_t((word >> 8) | (word << 8));
}

// Words 10..17 of the record, in record order.
int16_t* MarkingCategoryTailWords(MarkingCategoryRecord& record)
{
    // Relies on the eight 16-bit fields from justification on lying next to each other in the
    // record, so that Read can walk them as an array. Reordering or inserting fields there changes
    // the file layout as well.
    return &record.justification;
}
constexpr int kMarkingCategoryTailWordCount = 8;

}  // namespace

int MarkingCategoryTypeNameString(int16_t type)
{
    // Types count from 1 while the table counts from 0, so type 7 takes entry 6. Every other type
    // gives 0, which MarkingCategory::Load takes to mean that there is no built-in name.
    return type >= 1 && type <= 7 ? kMarkingCategoryTypeNames[type - 1] : 0;
}

// ---- The record ----

bool MarkingCategoryRecord::Load(int16_t id)
{
    // Reading into a temporary keeps a short or failed read from leaving partial data here: only a
    // read of the full record size counts, and otherwise the whole record becomes the defaults. An
    // id below 1 never reaches the database.
    MarkingCategoryRecord stored;
    const bool loaded =
        id > 0 && LoadOtherArrayData(kMarkingCategoryTag, uint16_t(id), 0, &stored, int32_t(sizeof stored), nullptr) ==
                      int32_t(sizeof stored);
    *this = loaded ? stored : MarkingCategoryRecord();
    // A stored staff list of 0 reads as list 1.
    if (staffList == 0)
        staffList = 1;
    return loaded;
}

bool MarkingCategoryRecord::Save(int16_t id) const
{
    return id > 0 && SaveOtherArrayData(kMarkingCategoryTag, uint16_t(id), 0, this, int32_t(sizeof *this), true) == 3;
}

// The file holds the type, three FONTSPECs and then the eight tail words. The fonts reach the
// record only when everything was read, but the type and the tail words are read straight into it,
// so after an error the caller should not rely on the record's contents.
int32_t MarkingCategoryRecord::Read(VELMARFILE& file)
{
    int32_t error = file.Read(&categoryType, sizeof categoryType);
    FONTSPEC fonts[3] = {};
    for (int f = 0; f < 3 && error == 0; ++f)
        error = fonts[f].Read(file);
    int16_t* tail = MarkingCategoryTailWords(*this);
    for (int w = 0; w < kMarkingCategoryTailWordCount && error == 0; ++w)
        error = file.Read(&tail[w], sizeof tail[w]);
    if (error == 0) {
        int16_t(*targets[3])[3] = {&textFont, &musicFont, &numberFont};
        for (int f = 0; f < 3; ++f) {
            (*targets[f])[0] = fonts[f].fontId;
            (*targets[f])[1] = fonts[f].size;
            (*targets[f])[2] = int16_t(fonts[f].effects);
        }
    }
    return error;
}

// Must keep the same order as Read: type, text font, music font, number font, tail words. The
// first error stops the remaining writes and is returned.
int32_t MarkingCategoryRecord::Write(VELMARFILE& file) const
{
    int32_t error = file.Write(&categoryType, sizeof categoryType);
    const int16_t(*sources[3])[3] = {&textFont, &musicFont, &numberFont};
    for (int f = 0; f < 3 && error == 0; ++f) {
        const FONTSPEC font{(*sources[f])[0], (*sources[f])[1], uint16_t((*sources[f])[2])};
        error = font.Write(file);
    }
    const int16_t* tail = &justification;
    for (int w = 0; w < kMarkingCategoryTailWordCount && error == 0; ++w)
        error = file.Write(&tail[w], sizeof tail[w]);
    return error;
}

void MarkingCategoryRecord::SwapBytes()
{
    // Every word of the record is a 16-bit value: the type, the nine font
    // words and words 10..17.
    auto* words = reinterpret_cast<uint16_t*>(this);
    // The bound comes from the record's size, so 36 bytes give 18 swaps.
    for (size_t w = 0; w < sizeof(*this) / 2; ++w)
        words[w] = MarkingCategorySwapWord(words[w]);
}

// Clears the user-created bit in copies of both records, so two categories that differ only in
// that bit count as equal. All other words must match exactly, including fonts and values whose
// use flag is off.
bool MarkingCategoryRecordsEqual(const MarkingCategoryRecord& a, const MarkingCategoryRecord& b)
{
    MarkingCategoryRecord left = a;
    MarkingCategoryRecord right = b;
    left.flags = uint16_t(left.flags & ~kMarkingCategoryUserCreated);
    right.flags = uint16_t(right.flags & ~kMarkingCategoryUserCreated);
    return std::memcmp(&left, &right, sizeof left) == 0;
}

// ---- The category ----

MarkingCategory::MarkingCategory(int16_t categoryId)
{
    Load(categoryId);
}

// Fails when the record is missing and also when a category without a built-in name has an empty
// stored name. On failure name and record are reset, yet id still becomes categoryId, so GetId
// does not tell whether the category exists.
bool MarkingCategory::Load(int16_t categoryId)
{
    bool loaded = record.Load(categoryId);
    if (loaded) {
        // For ids 1 to 7 the id itself picks the built-in name, whatever type the record holds; a
        // stored name is not looked at for them.
        if (const int nameString = categoryId <= 7 ? MarkingCategoryTypeNameString(categoryId) : 0) {
            name = Tutorix::CharString(nameString);
        } else {
            char buffer[kMarkingCategoryNameChars + 1] = {};
            LoadOtherString(kMarkingCategoryNameTag, uint16_t(categoryId), 0, buffer, sizeof buffer, nullptr);
            name = buffer;
            loaded = buffer[0] != 0;
        }
    }
    if (!loaded) {
        name = "";
        record.Init();
    }
    id = categoryId;
    return loaded;
}

// A nonzero argument wins over the object's own id, and a result below 1 asks for a new id. An
// object loaded as 12 and saved with 0 overwrites category 12, while one whose id is still 0
// becomes a new category. Answers the id used, or 0 on failure, when the object's id stays as it
// was.
int16_t MarkingCategory::Save(int16_t categoryId)
{
    int16_t target = categoryId != 0 ? categoryId : id;
    if (target < 1)
        target = NewMarkingCategoryID();
    // No id left for a new category: nothing is stored.
    if (target < 1 || !record.Save(target))
        return 0;
    // The zeroed buffer is one character longer than strncpy may fill, so a name that has to be
    // cut still ends in a null.
    char buffer[kMarkingCategoryNameChars + 1] = {};
    std::strncpy(buffer, name.GetText(), kMarkingCategoryNameChars);
    SaveOtherString(kMarkingCategoryNameTag, uint16_t(target), 0, buffer);
    id = target;
    return target;
}

// Like the placement setters after it, this also marks the placement as used, so even setting a
// value to its default gives the category a placement.
void MarkingCategory::SetJustification(int16_t value)
{
    record.justification = value;
    SetUsesPlacement(true);
}

void MarkingCategory::SetHorzAlign(int16_t value)
{
    record.horzAlign = value;
    SetUsesPlacement(true);
}

void MarkingCategory::SetHorzOffset(int16_t value)
{
    record.horzOffset = value;
    SetUsesPlacement(true);
}

void MarkingCategory::SetVertAlign(int16_t value)
{
    record.vertAlign = value;
    SetUsesPlacement(true);
}

void MarkingCategory::SetVertOffsetEntry(int16_t value)
{
    record.vertOffsetEntry = value;
    SetUsesPlacement(true);
}

void MarkingCategory::SetVertOffsetBaseline(int16_t value)
{
    record.vertOffsetBaseline = value;
    SetUsesPlacement(true);
}

// The effects word changes only its signedness here; the font getters cast it back to unsigned, so
// its bits survive.
void MarkingCategory::StoreFont(int16_t (&words)[3], const FONTSPEC& font)
{
    words[0] = font.fontId;
    words[1] = font.size;
    words[2] = int16_t(font.effects);
}

// Storing a font also raises its use flag, on which CountUsedFonts and DescribeFont depend.
void MarkingCategory::SetTextFont(const FONTSPEC& font)
{
    StoreFont(record.textFont, font);
    SetUsesTextFont(true);
}

void MarkingCategory::SetMusicFont(const FONTSPEC& font)
{
    StoreFont(record.musicFont, font);
    SetUsesMusicFont(true);
}

void MarkingCategory::SetNumberFont(const FONTSPEC& font)
{
    StoreFont(record.numberFont, font);
    SetUsesNumberFont(true);
}

// An unknown kind answers the text font.
FONTSPEC MarkingCategory::GetFont(int16_t kind) const
{
    switch (kind) {
    case kMarkingCategoryMusicFontKind:
        return GetMusicFont();
    case kMarkingCategoryNumberFontKind:
        return GetNumberFont();
    default:
        return GetTextFont();
    }
}

// An unknown kind changes nothing, unlike in GetFont, so handing a font back with the same bad
// kind does not overwrite the text font.
void MarkingCategory::SetFont(const FONTSPEC& font, int16_t kind)
{
    switch (kind) {
    case kMarkingCategoryTextFontKind:
        SetTextFont(font);
        break;
    case kMarkingCategoryMusicFontKind:
        SetMusicFont(font);
        break;
    case kMarkingCategoryNumberFontKind:
        SetNumberFont(font);
        break;
    default:
        break;
    }
}

int16_t MarkingCategory::CountUsedFonts() const
{
    return int16_t(int(GetUsesTextFont()) + int(GetUsesMusicFont()) + int(GetUsesNumberFont()));
}

// Leaves out untouched and answers false when the category does not use the font, so callers must
// check the answer before using the text. Otherwise out becomes the label followed by the font's
// description in parentheses.
bool MarkingCategory::DescribeFont(Tutorix::CharString& out, uint16_t bit, int label, const FONTSPEC& font) const
{
    if (!HasFlag(bit))
        return false;
    char description[256] = {};
    font.Describe(description, int32_t(sizeof description), true, true);
    out = Tutorix::CharString(label);
    out += " (";
    out += description;
    out += ")";
    return true;
}

bool MarkingCategory::DescribeTextFont(Tutorix::CharString& out) const
{
    return DescribeFont(out, kMarkingCategoryHasTextFont, kMarkingCategoryTextFontLabel, GetTextFont());
}

bool MarkingCategory::DescribeMusicFont(Tutorix::CharString& out) const
{
    return DescribeFont(out, kMarkingCategoryHasMusicFont, kMarkingCategoryMusicFontLabel, GetMusicFont());
}

bool MarkingCategory::DescribeNumberFont(Tutorix::CharString& out) const
{
    return DescribeFont(out, kMarkingCategoryHasNumberFont, kMarkingCategoryNumberFontLabel, GetNumberFont());
}

// Sets the value and the override bit together. ApplyPlacementTo asks for both bits before it lets
// an expression break a multimeasure rest.
void MarkingCategory::SetBreakMultimeasureRest(bool value)
{
    SetBreakMultimeasureRestBit(value);
    SetOverridesBreakMultimeasureRest(true);
}

// Any number turns on the use of a staff list, 0 included; a stored 0 comes back from the record's
// Load as list 1.
void MarkingCategory::SetStaffList(int16_t number)
{
    record.staffList = number;
    SetUsesStaffList(true);
}

// True for every type except tempo marks and rehearsal marks, so also for miscellaneous and for a
// type out of range.
bool MarkingCategory::IsNoteMarkingKind() const
{
    return record.categoryType != kMarkingCategoryTempoMarks && record.categoryType != kMarkingCategoryRehearsalMarks;
}

// Overwrites six placement values and leaves any others alone, which is why callers pass in the
// expression's current placement. The baseline offset goes to verticalOffset and the entry offset
// to entryOffset; swapping them would still compile. breakBit is always written, and is false when
// the category does not override the setting.
void MarkingCategory::ApplyPlacementTo(ExprPlacement& placement, bool& breakBit) const
{
    placement.horizontalMode = record.horzAlign;
    placement.textAlignment = record.justification;
    placement.horizontalOffset = record.horzOffset;
    placement.verticalMode = record.vertAlign;
    placement.verticalOffset = record.vertOffsetBaseline;
    placement.entryOffset = record.vertOffsetEntry;
    breakBit = OverridesBreakMultimeasureRest() && GetBreakMultimeasureRest();
}

void MarkingCategory::UpdateTextExpression(TextExpression& expression) const
{
    if (record.categoryType == kMarkingCategoryMiscellaneous)
        return;
    // Only an expression that follows its category's fonts takes them.
    expression.ApplyCategoryFonts();
    ExprPlacement placement = ::GetPlacement(expression);
    // Only an expression that follows its category's placement takes the new values; for others
    // the placement just read is written back. The break flag is both set and cleared here, so a
    // category without the override removes it from the expression.
    if (expression.category & kExprCategoryPlacement) {
        bool breaks = false;
        ApplyPlacementTo(placement, breaks);
        expression.flag = breaks ? uint16_t(expression.flag | kTextExprBreaksMultiRest)
                                 : uint16_t(expression.flag & ~kTextExprBreaksMultiRest);
    }
    ::SetPlacement(expression, placement);
}

// The counterpart of UpdateTextExpression for shapes: no category fonts are applied, and the break
// flag is the shape's own bit in its flag word.
void MarkingCategory::UpdateShapeExpression(ShapeExprDef& expression) const
{
    ExprPlacement placement = ::GetPlacement(expression);
    if (expression.category & kExprCategoryPlacement) {
        bool breaks = false;
        ApplyPlacementTo(placement, breaks);
        expression.flag = breaks ? uint16_t(expression.flag | kShapeExprBreaksMultiRest)
                                 : uint16_t(expression.flag & ~kShapeExprBreaksMultiRest);
    }
    ::SetPlacement(expression, placement);
}

// Does the same work through the Expression holder for text and shapes alike. Miscellaneous
// categories and empty expressions are left alone, and fonts are applied to text only.
void MarkingCategory::UpdateExpression(Expression& expression) const
{
    if (record.categoryType == kMarkingCategoryMiscellaneous || expression.IsEmpty())
        return;
    if (expression.IsText())
        expression.ApplyCategoryFonts();
    ExprPlacement placement = expression.GetPlacement();
    if (expression.UsesCategoryPlacement()) {
        bool breaks = false;
        ApplyPlacementTo(placement, breaks);
        expression.SetBreakMultimeasureRest(breaks);
    }
    expression.SetPlacement(placement);
}

// Rewrites each stored expression whose category id equals this object's id. Placement and the
// break setting come from this object's record, saved or not, while fonts go through
// ApplyCategoryFonts, which is not handed this object.
void MarkingCategory::ApplyToAllExpressions() const
{
    if (id <= 0)
        return;
    Expression expression;
    // FindTextExprDefID moves exprId on by itself, so the loop has no step of its own. Shapes are
    // searched separately from 0 below, and the second argument of Load tells the two kinds apart.
    for (uint16_t exprId = 0; FindTextExprDefID(exprId);) {
        expression.Load(exprId, true, 0);
        if (expression.GetCategoryID() == id) {
            UpdateExpression(expression);
            expression.Save(exprId);
        }
    }
    for (uint16_t exprId = 0; FindShapeExprDefID(exprId);) {
        expression.Load(exprId, false, 0);
        if (expression.GetCategoryID() == id) {
            UpdateExpression(expression);
            expression.Save(exprId);
        }
    }
}

// ---- The category types ----

namespace {

// Builds the category in memory and stores nothing. Saving with 0 while the id is still 0 takes a
// new user id, so pass an id to Save to fill a particular slot.
void MakeDefaultMarkingCategory(MarkingCategory& category, int16_t type)
{
    category.SetCategoryType(type);
    category.SetName(Tutorix::CharString(MarkingCategoryTypeNameString(type)).GetText());
    ApplyDefaultMarkingCategorySettings(category, type);
}

}  // namespace

DynamicsCategory::DynamicsCategory() { MakeDefaultMarkingCategory(*this, kMarkingCategoryDynamics); }
TempoMarksCategory::TempoMarksCategory() { MakeDefaultMarkingCategory(*this, kMarkingCategoryTempoMarks); }
TempoAlterationsCategory::TempoAlterationsCategory()
{
    MakeDefaultMarkingCategory(*this, kMarkingCategoryTempoAlterations);
}
ExpressiveTextCategory::ExpressiveTextCategory()
{
    MakeDefaultMarkingCategory(*this, kMarkingCategoryExpressiveText);
}
TechniqueTextCategory::TechniqueTextCategory() { MakeDefaultMarkingCategory(*this, kMarkingCategoryTechniqueText); }
RehearsalMarksCategory::RehearsalMarksCategory()
{
    MakeDefaultMarkingCategory(*this, kMarkingCategoryRehearsalMarks);
}
MiscCategory::MiscCategory() { MakeDefaultMarkingCategory(*this, kMarkingCategoryMiscellaneous); }

// ---- Document operations ----

bool MarkingCategoriesEqual(const MarkingCategory& a, const MarkingCategory& b)
{
    // The ids are not compared, so the same category held under two ids counts as equal.
    return CharStringsMatch(a.GetName(), b.GetName()) && MarkingCategoryRecordsEqual(a.GetRecord(), b.GetRecord());
}

// Removes both the record and the name, so that no name is left behind under a free id.
// Expressions that refer to the category are not changed here.
void DeleteMarkingCategory(int16_t id)
{
    if (id <= 0)
        return;
    DeleteOtherRecords(kMarkingCategoryTag, uint16_t(id), 0, 0x7FFF);
    DeleteOtherRecords(kMarkingCategoryNameTag, uint16_t(id), 0, 0x7FFF);
}

// Looks for the record only; a category with a record but an empty name exists here although
// MarkingCategory::Load refuses it.
bool MarkingCategoryExists(int16_t id)
{
    return id > 0 && OtherRecordExists(kMarkingCategoryTag, uint16_t(id), 0);
}

int32_t CountMarkingCategories()
{
    return CountOtherCmpers(kMarkingCategoryTag, 1, false);
}

// Moves id on to the next stored category; a search starts from 0, and a negative id counts as 0.
// When nothing follows, or the id found would not fit a signed 16-bit value, it answers false and
// leaves id unchanged.
bool FindMarkingCategory(int16_t& id)
{
    uint16_t step = id < 0 ? 0 : uint16_t(id);
    if (!StepExprDefId(kMarkingCategoryTag, step, true) || step > 0x7FFF)
        return false;
    id = int16_t(step);
    return true;
}

bool FindPrevMarkingCategory(int16_t& id)
{
    uint16_t step = id < 0 ? 0 : uint16_t(id);
    if (!StepExprDefId(kMarkingCategoryTag, step, false) || step > 0x7FFF)
        return false;
    id = int16_t(step);
    return true;
}

int16_t NewMarkingCategoryID()
{
    // The search starts at the first user id, so the ids below it are not handed out. An answer
    // outside the range becomes 0, which Save treats as no id left. Nothing is reserved here;
    // saving the record is what takes the id.
    const uint16_t free = FindFreeOtherCmper(kMarkingCategoryTag, uint16_t(kFirstUserMarkingCategoryId), 0x7FFF, true);
    return free >= uint16_t(kFirstUserMarkingCategoryId) && free <= 0x7FFF ? int16_t(free) : int16_t(0);
}

// Loads the category, name included, just to read its type; when that load fails the answer is the
// type of a default record.
int16_t GetExprCategoryType(const ExprDefWords& definition)
{
    return MarkingCategory(GetExprCategoryID(definition)).GetCategoryType();
}
