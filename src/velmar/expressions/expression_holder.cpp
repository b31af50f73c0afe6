/*
 * Owns at most one expression, text or shape, and forwards each request to it. Load destroys the
 * previous expression before creating the next, which keeps the two pointers from being set
 * together. Work that is the same for both kinds goes through Words(), the definition words they
 * share, while the rest tests the text pointer first and then the shape pointer. Setters alter the
 * held words in memory, and Save or SaveCurrent passes them on for storing.
 */
#include "velmar/expressions/expression_holder.h"

#include "velmar/records/expression_def_store.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"

// The result of Load is dropped, and IsEmpty is false even for a missing definition; call Load
// directly to learn whether it was found.
Expression::Expression(uint16_t id, bool text, int16_t measure)
{
    Load(id, text, measure);
}

Expression::~Expression()
{
    Clear();
}

// The pointers are nulled after deletion, so clearing again, as the destructor may do, has no
// effect.
void Expression::Clear()
{
    delete textExpression;
    delete shapeExpression;
    textExpression = nullptr;
    shapeExpression = nullptr;
}

// Pointers obtained earlier from GetText or GetShape dangle after this call, whether or not it
// succeeds. The measure matters for text only.
bool Expression::Load(uint16_t id, bool text, int16_t measure)
{
    Clear();
    if (text) {
        textExpression = new TextExpression();
        return textExpression->LoadEx(id, measure);
    }
    shapeExpression = new ShapeExpression();
    return shapeExpression->Load(id);
}

bool Expression::Save(uint16_t id)
{
    if (textExpression)
        return textExpression->Save(id);
    return shapeExpression && shapeExpression->Save(id);
}

bool Expression::SaveCurrent()
{
    if (textExpression)
        return textExpression->SaveCurrent();
    return shapeExpression && shapeExpression->SaveCurrent();
}

uint16_t Expression::GetID() const
{
    if (textExpression)
        return textExpression->id;
    return shapeExpression ? shapeExpression->id : uint16_t(0);
}

// A const method that hands out writable words: the holder's pointers stay fixed while the
// expression they point to can change.
ExprDefWords* Expression::Words() const
{
    if (textExpression)
        return textExpression;
    return shapeExpression;
}

int16_t Expression::GetCategoryID() const
{
    const ExprDefWords* words = Words();
    return words ? GetExprCategoryID(*words) : int16_t(kExprMiscCategory);
}

void Expression::SetCategory(int16_t id)
{
    // Passing false for `quick` requests the category type comparison, so the category-specific
    // word may be reset to 0.
    if (ExprDefWords* words = Words())
        SetExprCategory(*words, uint16_t(id), false);
}

void Expression::ApplyCategoryFonts()
{
    if (textExpression)
        textExpression->ApplyCategoryFonts();
}

void Expression::ApplyFontsOfCategory(int16_t categoryId)
{
    if (textExpression)
        textExpression->ApplyCategoryFonts(categoryId);
}

// Leaves the category id in the low bits alone: switching 0x8000 off turns 0xC007 into 0x4007.
void Expression::SetCategoryBit(uint16_t bit, bool on)
{
    if (ExprDefWords* words = Words())
        words->category = on ? uint16_t(words->category | bit) : uint16_t(words->category & ~bit);
}

bool Expression::UsesCategoryFonts() const
{
    const ExprDefWords* words = Words();
    return words && (words->category & kExprCategoryFonts) != 0;
}

void Expression::SetUseCategoryFonts(bool on)
{
    SetCategoryBit(kExprCategoryFonts, on);
}

bool Expression::UsesCategoryPlacement() const
{
    const ExprDefWords* words = Words();
    return words && (words->category & kExprCategoryPlacement) != 0;
}

void Expression::SetUseCategoryPlacement(bool on)
{
    SetCategoryBit(kExprCategoryPlacement, on);
}

bool Expression::GetBreakMultimeasureRest() const
{
    if (textExpression)
        return textExpression->BreaksMultiMeasRest();
    return shapeExpression && shapeExpression->BreaksMultiMeasRest();
}

void Expression::SetBreakMultimeasureRest(bool on)
{
    ExprDefWords* words = Words();
    if (!words)
        return;
    // The bit depends on the kind, so it must be chosen from the held expression before flag is
    // touched.
    const uint16_t bit = textExpression ? uint16_t(kTextExprBreaksMultiRest) : uint16_t(kShapeExprBreaksMultiRest);
    words->flag = on ? uint16_t(words->flag | bit) : uint16_t(words->flag & ~bit);
}

ExprPlacement Expression::GetPlacement() const
{
    const ExprDefWords* words = Words();
    // The leading :: is needed because the member of the same name hides the free function.
    return ::GetPlacement(words ? *words : ExprDefWords());
}

void Expression::SetPlacement(const ExprPlacement& placement)
{
    if (ExprDefWords* words = Words())
        ::SetPlacement(*words, placement);
}
