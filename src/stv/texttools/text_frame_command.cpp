/*
 * Opens the frame dialog on the text block behind a text handle and stores the result. Both entry
 * points go through TextBlockOfHandle, which turns a handle's keys into a block id:
 * MarkedTextHandle uses it to decide whether there is a stored text to offer,
 * EditFrameOfTextHandle to load the record.
 */
#include "stv/texttools/text_frame_command.h"

#include "stv/dialogs/staff_style_list_dialog.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_tool.h"
#include "velmar/db/undo_edit.h"
#include "velmar/services/view_services.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kUndoTextFrame = ID_EDIT_TEXT_FRAME;

// The text block a page-text or measure-text handle stands for; 0 when its
// assignment is gone.
uint16_t TextBlockOfHandle(const SELECTIONS& handle)
{
    if (handle.itemKind == kPageTextHandleKind) {
        PageTextAssign assign;
        return assign.Load(handle.keyHigh, int16_t(handle.keyLow)) ? uint16_t(assign.GetTextBlockID()) : 0;
    }
    if (handle.itemKind != kMeasureTextHandleKind)
        return 0;
    MeasTextAssign assign;
    if (!LoadMeasTextAssign(&assign, handle.keyHigh, uint16_t(handle.extraKeyWords[0]), int16_t(handle.keyLow),
                            nullptr))
        return 0;
    return assign.GetTextBlockID();
}

}  // namespace

bool EditFrameOfTextHandle(const SELECTIONS* handle)
{
    if (!handle)
        return false;
    const uint16_t id = TextBlockOfHandle(*handle);
    TEXTBLOCK block;
    if (id == 0 || !block.Load(id))
        return false;
    // The undo step opens before the dialog, so what the dialog writes falls inside it. Cancel and
    // a save that returns another id both end in CancelUndoEdit.
    StartUndoEdit(kUndoTextFrame, 0, 0, nullptr, 0, nullptr);
    if (!EditTextFrame(MainWindowHandle, &block) || block.Save(id) != id) {
        CancelUndoEdit();
        return false;
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
    return true;
}

SELECTIONS* MarkedTextHandle()
{
    // An open session withholds the handle, even though it may still be marked.
    if (!IsTextToolActive() || GetTextEditSession())
        return nullptr;
    SELECTIONS* handle = NextSelection(nullptr, true, false);
    return handle && TextBlockOfHandle(*handle) != 0 ? handle : nullptr;
}
