#include "stv/markingtools/attachment_line.h"

#include "velmar/view/selection_list.h"
#include "velmar/graphics/st_draw_context.h"

void AttachmentLine::Draw(STVLIST<ERECT>* list, bool draw)
{
    StDrawContext device;
    DrawLines(list, draw);
}

void AttachmentLine::Refresh()
{
    if (HasItems())
        Draw(nullptr, true);
}

void BeatAttachmentLine::DrawLines(STVLIST<ERECT>* list, bool draw)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsLineItem(*GetSelectionAt(i)))
            DrawItemLine(*GetSelectionAt(i), list, draw);
}

bool BeatAttachmentLine::HasItems() const
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (IsLineItem(*GetSelectionAt(i)))
            return true;
    return false;
}
