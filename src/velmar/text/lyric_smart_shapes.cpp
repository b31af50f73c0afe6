#include "velmar/text/lyric_smart_shapes.h"

#include <vector>

#include "velmar/text/lyric_tool_state.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/shapes/smart_shape.h"

namespace {

// What one run leaves for the next: whether lyric shapes may have been made
// (so that a document without lyrics still has some to delete) and the
// document the last run worked on.
struct LyricShapeUpdaterState {
    bool dirty = true;
    int16_t lastDocument = 0;
};

LyricShapeUpdaterState& LyricUpdaterState()
{
    static LyricShapeUpdaterState state;
    return state;
}

bool g_lyricShapesOption = true;

bool IsLyricShape(const SMARTSHAPE& shape)
{
    return shape.IsType38Or39();
}

// The ids of every lyric shape of the current part.
std::vector<int16_t> CollectLyricShapeIds()
{
    std::vector<int16_t> ids;
    OtherRecKey key;
    uint16_t last = 0;
    while (key.Next(kSmartShapeTag)) {
        if (key.cmp1 == last)
            continue;
        last = key.cmp1;
        SMARTSHAPE shape;
        if (shape.Load(int16_t(key.cmp1)) && IsLyricShape(shape))
            ids.push_back(int16_t(key.cmp1));
    }
    return ids;
}

}  // namespace

bool GetLyricShapesOption()
{
    return g_lyricShapesOption;
}

void SetLyricShapesOption(bool on)
{
    g_lyricShapesOption = on;
}

void MarkLyricShapesDirty()
{
    LyricUpdaterState().dirty = true;
}

bool UpdateLyricSmartShapes(bool wordExtensions, bool hyphens, uint16_t staff, bool force, bool reportNewExtensions)
{
    (void)staff;
    (void)reportNewExtensions;
    if (!force && !g_lyricShapesOption)
        return false;
    if (!wordExtensions && !hyphens)
        return false;
    const LyricShapeUpdateScope updating;
    LyricShapeUpdaterState& state = LyricUpdaterState();
    if (!DocumentHasLyricAssign()) {
        // Nothing the shapes could hang on: they all go, once.
        if (state.dirty) {
            for (int16_t id : CollectLyricShapeIds())
                DeleteSmartShape(id);
            state.dirty = false;
        }
        return false;
    }
    if (state.lastDocument != CurrentDocumentNumber) {
        state.lastDocument = CurrentDocumentNumber;
        state.dirty = true;
    }
    // The scan of the syllables that makes and keeps the shapes is not
    // built yet: the shapes there are stay as they are.
    return false;
}
