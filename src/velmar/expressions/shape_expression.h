// Shape expressions as whole units: the stored definition (other record 235)
// with its description (record 235 from incidence 3), playback data list
// (191), executable shape (136) and the shape it draws (a SHAPEDEF). Loaded,
// saved, compared, copied, converted from the older layout and deleted with
// the ids kept dense. Everything works on the current document and part
// inside the caller's edit.
#pragma once

#include <cstdint>

#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/shapes/shapedef.h"

class ShapeExpression : public ShapeExprDef {
public:
    ShapeExpression() = default;
    explicit ShapeExpression(uint16_t id) { ShapeExpression::Load(id); }
    ShapeExpression(const ShapeExpression& other);
    ShapeExpression& operator=(const ShapeExpression& other);
    ~ShapeExpression() override = default;

    // The definition, description, playback list, executable shape and
    // shape; a missing definition leaves an empty expression (category word
    // 0xC007) and answers false.
    bool Load(uint16_t id) override;
    bool Save(uint16_t id) override;
    // Loads the executable shape of the value first when asked.
    void SetPlaybackSettings(const ExprPlaybackSettings& settings) override;
    virtual bool SaveCurrent() { return Save(id); }

    // At most 96 characters; the rest is dropped.
    void SetDescription(const char* text);
    const char* GetDescription() const { return description; }
    // This expression and the stored expression `id` describe the same
    // marking (see ShapeExpressionsEqual).
    bool MatchesStored(uint16_t storedId, bool sameIdCounts) const;

    uint16_t id = 0;
    ExprPlaybackList playList;
    ExecShapeRecord execShape;
    SHAPEDEF shape;
    char description[kExprDescriptionBytes] = {};
};

// The older layout: record 235 incidence 0, six words (shape number, unused,
// value, auxdata1, playPass, flag).
struct ShapeExprDefPre2K4 {
    int16_t words[6] = {};

    bool Load(uint16_t id);
    bool Save(uint16_t id) const;
};
static_assert(sizeof(ShapeExprDefPre2K4) == 12);

// The first unused id from 1; 0 when none is free.
uint16_t NewShapeExprDefID();
// The next stored id above `id` (from 0: the first); the previous below it.
bool FindShapeExprDefID(uint16_t& id);
bool FindPrevShapeExprDefID(uint16_t& id);
bool ShapeExprDefExists(uint16_t id);
bool CopyShapeExprDef(uint16_t from, uint16_t to);
bool MoveShapeExprDef(uint16_t from, uint16_t to);

// Two loaded shape expressions describe the same marking: with sameIdCounts
// equal ids are enough; otherwise words 3..16, the descriptions, the
// playback lists, the targets of differing values and the shapes (by
// content when the numbers differ) must agree.
bool ShapeExpressionsEqual(const ShapeExpression& a, const ShapeExpression& b, bool sameIdCounts);
// Every incidence of record 235 of the id and record 191; the shape,
// executable shape and percussion map stay.
bool DeleteShapeExpressionRecords(uint16_t id);
// The records, the executable shape (flag 0x2000) and the percussion-map
// reference (type 19); the shape stays. Whether record 235 was deleted.
bool DeleteShapeExpression(uint16_t id);
// A copy with its own shape, executable shape and percussion-map reference
// under `destination` (0: a new id). The destination; 0, with nothing
// written, when the source has no definition or no id is free.
uint16_t CopyShapeExpression(uint16_t source, uint16_t destination);
bool CopyShapeExpressionOk(uint16_t source, uint16_t destination);
// Records 235 and 191 to another id; true when either moved.
bool MoveShapeExpression(uint16_t from, uint16_t to);
// Lowers the assignments of the later ids, deletes the expression and moves
// every following id down by one while a definition exists there.
bool DeleteShapeExpressionAndCompact(uint16_t id);
