// The font bookkeeping of PostScript output.
#include "velmar/graphics/context_font_state.h"

// The selection itself belongs to the font queries (the face's PostScript
// name, its download and the selection written); until they take it over,
// only a job's bookkeeping of the selected font is kept here.
void CONTEXTFONTSTATE::SelectPostScriptFont(EGraphicsContext&, int16_t fontId, float size, uint16_t effects, bool)
{
    psFontId = fontId;
    psPointSize = size;
    psEffects = effects;
}
