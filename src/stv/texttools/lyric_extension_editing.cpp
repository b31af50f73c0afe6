/*
 * Edits the word extension lines of lyrics, which are smart shapes tied to a syllable's assignment
 * on an entry. An extension is either automatic or hand made, and ConvertExtensionEnd turns the
 * first into the second by marking its end. DeleteCurrentExtension goes the other way: it clears
 * the underscore, the assignment's extension and the shape, then lets the update rebuild. The two
 * Forward functions lend input to the smart shape tool, with a shared forwarding flag guarding
 * against re-entry.
 */
#include "stv/texttools/lyric_extension_editing.h"

#include <cstring>
#include <memory>
#include <string>

#include "stv/texttools/lyric_assignment_edits.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/tools/borrowed_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stavio_tool.h"
#include "velmar/db/undo_edit.h"
#include "velmar/services/view_services.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_syllable_text.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/view/selection_list.h"

namespace {

// Id 0 means no shape and fails before any load; a shape of another type fails too, though it has
// then been loaded into the caller's object.
bool LoadWordExtension(uint16_t id, SMARTSHAPE* shape)
{
    return id != 0 && shape->Load(id) && shape->GetShapeType() == kLyricWordExtensionShapeType;
}

// The assignment of the shape's syllable: the first of its lyric on the
// left end's entry.
bool FindShapeAssign(const SMARTSHAPE& shape, LyricAssign* out, int16_t* index)
{
    const int32_t entry = shape.startTermSeg.endPt.davOrEntry;
    const uint16_t tag = shape.startLyricTag;
    const int16_t count = CountLyricAssigns(tag, entry);
    for (int16_t n = 0; n < count; ++n) {
        // With several assignments of the same lyric number on the entry the lowest index wins; an
        // assignment that fails to load is passed over.
        if (LoadLyricAssign(out, tag, entry, n, nullptr) && out->TextNumber() == shape.startLyricNum) {
            *index = n;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ConvertExtensionEnd(bool updateShapes)
{
    const uint16_t id = uint16_t(GetCurrentLyricShapeId());
    SMARTSHAPE shape;
    // These checks stand before StartUndoEdit, so a refused conversion leaves no undo step behind.
    // A shape that is already hand made also answers false.
    if (!LoadWordExtension(id, &shape) || IsHandMadeLyricShape(shape))
        return false;
    StartUndoEdit(kUndoFixExtensionEnd, 0, 0, nullptr, 0, nullptr);
    // The end stays where the automatic length put it, now as the user's:
    // the updates keep it from here on.
    shape.endLyricNum = kHandMadeLyricWord;
    shape.endLyricTag = shape.startLyricTag;
    shape.Save(id, true, 0);
    const SsEndPt& left = shape.startTermSeg.endPt;
    SetAssignmentExtensionFlag(shape.startLyricTag, left.davOrEntry, shape.startLyricNum);
    if (updateShapes)
        UpdateLyricShapesFromEntry(left.inst, left.meas, left.davOrEntry, shape.startLyricTag, shape.startLyricNum,
                                   false, true);
    EndUndoEdit(0, 0);
    return true;
}

bool ConvertOrUpdateExtension()
{
    if (ConvertExtensionEnd(true))
        return true;
    // Reached when there was nothing to convert, for instance with an extension already hand made:
    // its shapes are then only updated.
    return UpdateLyricShapesOfShape(uint16_t(GetCurrentLyricShapeId()));
}

bool RemoveSyllableUnderscore(uint16_t kind, int16_t lyricNumber, int16_t syllable)
{
    // The replacement works on the current lyric: the extension's becomes it.
    if (GetCurrentLyricKind() != kind || GetCurrentLyricNumber() != lyricNumber)
        SetCurrentLyric(lyricNumber, kind);
    // The current lyric and syllable stay changed afterwards, even when no underscore is found.
    SetCurrentSyllable(syllable, false);
    int32_t length = 0;
    int32_t offset = 0;
    int32_t size = 0;
    TEXTSTYLE style;
    std::unique_ptr<char[]> buffer(PrepareLyricEditText(&length, &offset, &size, &style, 0, kind, lyricNumber,
                                                        syllable));
    if (!buffer)
        return false;
    // The work is done on a copy from the syllable's offset on, since trimming writes into its
    // text; the buffer must stay whole for ReplaceSyllable.
    std::string cut(buffer.get() + offset);
    cut.push_back('\0');
    // Trimming gets its own style object, so the one handed to ReplaceSyllable is still as
    // prepared.
    TEXTSTYLE cutStyle = style;
    const int32_t kept = TrimTypedSyllable(cut.data(), nullptr, cutStyle, true);
    cut.resize(size_t(kept));
    const size_t underscore = cut.find('_');
    if (underscore == std::string::npos)
        return false;
    // Everything from the first underscore on goes, so "la__" becomes "la".
    cut.erase(underscore);
    ReplaceSyllable(buffer.get(), size, offset, cut.c_str(), style, ' ');
    UpdateLyricSmartShapes(true, true, 0, false, false);
    return true;
}

void DeleteCurrentExtension(uint16_t shapeId)
{
    // A shape id of 0 means the current lyric shape.
    const uint16_t id = shapeId != 0 ? shapeId : uint16_t(GetCurrentLyricShapeId());
    SMARTSHAPE shape;
    if (!LoadWordExtension(id, &shape))
        return;
    StartUndoEdit(kUndoLyricExtensionDelete, 0, 0, nullptr, 0, nullptr);
    LyricAssign assign;
    int16_t index = 0;
    if (FindShapeAssign(shape, &assign, &index)) {
        // The answer is not needed: the assignment's extension is cleared below even if the text
        // held no underscore.
        RemoveSyllableUnderscore(shape.startLyricTag, shape.startLyricNum, assign.syll);
        LyricAssign again;
        // Loaded anew because replacing the syllable and updating the shapes may have changed the
        // record; saving the earlier copy would undo that.
        if (LoadLyricAssign(&again, shape.startLyricTag, shape.startTermSeg.endPt.davOrEntry, index, nullptr)) {
            again.wext = 0;
            SaveLyricAssign(again, shape.startLyricTag, shape.startTermSeg.endPt.davOrEntry, index, false);
        }
    }
    // The selections go while the shape still exists, so none is left pointing to a deleted id.
    if (SelectionList* list = GetSelectionList())
        RemoveShapeSelections(*list, id);
    // The update makes the automatic extension the syllable calls for in
    // place of the one set by hand.
    DeleteSmartShape(id);
    UpdateLyricSmartShapes(true, false, 0, true, false);
    UpdateDocumentViews(0);
    EndUndoEdit(0, 0);
}

void ForwardClickToShapeTool(const TM_MOUSECLICK_DATA& click)
{
    // While this flag is set ForwardKeyToShapeTool returns at once. It is cleared below even when
    // the tool could not be borrowed; an early return in between would block later keys.
    SetForwardingToShapeTool(true);
    if (StavioTool* tool = BorrowTool(kSmartShapeToolId, false)) {
        tool->SendResumeInLyricWindow();
        tool->SendMouseDown(click);
        EndBorrowTool(kSmartShapeToolId, true);
    }
    SetForwardingToShapeTool(false);
}

void ForwardKeyToShapeTool(const TM_KEYDOWN_DATA& key)
{
    if (IsForwardingToShapeTool())
        return;
    // Converted without updating the shapes, before the tool gets the key, so the tool finds the
    // end already marked as hand made. The views are redrawn once, after the tool is given back.
    const bool changed = ConvertExtensionEnd(false);
    if (StavioTool* tool = BorrowTool(kSmartShapeToolId, false)) {
        tool->SendResumeInLyricWindow();
        tool->SendKeyDown(key);
        EndBorrowTool(kSmartShapeToolId, true);
    }
    if (changed)
        UpdateDocumentViews(0);
}
