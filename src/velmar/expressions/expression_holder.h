// Expression: one text or shape expression behind one interface, for the
// code that moves a marking between categories, pushes category settings
// into it or reads and sets its placement without caring about its kind.
#pragma once

#include <cstdint>

#include "velmar/records/expression_defs.h"

class TextExpression;
class ShapeExpression;

class Expression {
public:
    // Holds nothing.
    Expression() = default;
    // Holds a text expression built for (id, measure) when `text`, else a
    // shape expression loaded for id.
    Expression(uint16_t id, bool text, int16_t measure);
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;
    virtual ~Expression();

    // Destroys the held expression.
    void Clear();
    // Clear, then a new expression of the kind loaded for id; whether the
    // definition was there (the holder keeps the empty expression otherwise).
    bool Load(uint16_t id, bool text, int16_t measure);
    bool Save(uint16_t id);
    bool SaveCurrent();

    bool IsEmpty() const { return !textExpression && !shapeExpression; }
    bool IsText() const { return textExpression != nullptr; }
    bool IsShape() const { return textExpression == nullptr; }
    uint16_t GetID() const;
    TextExpression* GetText() const { return textExpression; }
    ShapeExpression* GetShape() const { return shapeExpression; }

    // The category of the held definition (7 when it names none).
    int16_t GetCategoryID() const;
    // Moves the held definition to a category (see SetExprCategory).
    void SetCategory(int16_t id);
    // A text expression's text takes its category's fonts when it follows
    // them; the second form takes a given category's fonts. Nothing for a
    // shape.
    void ApplyCategoryFonts();
    void ApplyFontsOfCategory(int16_t categoryId);
    bool UsesCategoryFonts() const;
    void SetUseCategoryFonts(bool on);
    bool UsesCategoryPlacement() const;
    void SetUseCategoryPlacement(bool on);
    // Flag bit 0x0400 of a text definition, 0x4000 of a shape definition.
    bool GetBreakMultimeasureRest() const;
    void SetBreakMultimeasureRest(bool on);
    // The held definition's placement words (the defaults when it holds
    // nothing).
    ExprPlacement GetPlacement() const;
    void SetPlacement(const ExprPlacement& placement);

private:
    // The definition words of the held expression; null when it holds none.
    ExprDefWords* Words() const;
    void SetCategoryBit(uint16_t bit, bool on);

    TextExpression* textExpression = nullptr;
    ShapeExpression* shapeExpression = nullptr;
};
