#include "stv/dialogs/fret_style_dialog.h"

#include <cstring>

#include "velmar/chords/fret_style.h"

int FillFretStyleCombo(DlgValueCombo& combo, uint16_t styleId)
{
    combo.Clear();
    uint16_t id = 0;
    while (FindFretStyle(id)) {
        const FretStyle style(id);
        char name[kFretStyleNameSize];
        std::memcpy(name, style.rec.name, sizeof name);
        name[sizeof name - 1] = '\0';
        combo.AddItemWithValue(name, id);
    }
    combo.SortFrom(1);
    return combo.SelectValue(styleId);
}
