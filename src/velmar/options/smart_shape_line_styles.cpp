/*
 * Keeps the default line style of four shape kinds and exchanges them with words 0-3 of one option
 * record. Three of the values are defined here; BendCurveLineStyle is defined elsewhere but is
 * reset, loaded and saved along with them.
 */
#include "velmar/options/smart_shape_line_styles.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/smart_shape.h"

int16_t GlissandoLineStyle = 0;
int16_t TabSlideLineStyle = 0;
int16_t CustomLineLineStyle = 0;

void ResetDefaultLineStyles()
{
    GlissandoLineStyle = 0;
    TabSlideLineStyle = 0;
    BendCurveLineStyle = 0;
    CustomLineLineStyle = 0;
}

void LoadDefaultLineStyles()
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words, nullptr))
        return;
    GlissandoLineStyle = words[0];
    TabSlideLineStyle = words[1];
    BendCurveLineStyle = words[2];
    CustomLineLineStyle = words[3];
}

void SaveDefaultLineStyles()
{
    int16_t words[6] = {};
    // Reading first preserves words 4 and 5, which the save does not set; the result also decides
    // between rewriting and creating.
    const bool exists = LoadOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words, nullptr);
    const bool named =
        GlissandoLineStyle != 0 || TabSlideLineStyle != 0 || BendCurveLineStyle != 0 || CustomLineLineStyle != 0;
    // Only a missing record is skipped. Once one exists, four zeros are still written, otherwise a
    // cleared style would come back on the next load.
    if (!exists && !named)
        return;
    words[0] = GlissandoLineStyle;
    words[1] = TabSlideLineStyle;
    words[2] = BendCurveLineStyle;
    words[3] = CustomLineLineStyle;
    if (exists)
        SaveOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, 0, words);
    else
        CreateOtherRecord(kDefaultLineStylesTag, kOptionRecordCmper, words);
}

// The return value tells whether the kind has a default at all, not whether a style is named: a
// glissando without a style gives true and 0. `style` may be null.
bool GetDefaultLineStyleForKind(int16_t kind, int16_t* style)
{
    int16_t found = 0;
    bool known = true;
    switch (kind) {
    case kSmartShapeGlissando: found = GlissandoLineStyle; break;
    case kSmartShapeTabSlide: found = TabSlideLineStyle; break;
    case kSmartShapeBendCurved: found = BendCurveLineStyle; break;
    case kSmartShapeCustomLine: found = CustomLineLineStyle; break;
    default: known = false; break;
    }
    if (style)
        *style = found;
    return known;
}
