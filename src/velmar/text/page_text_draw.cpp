#include "velmar/text/page_text_draw.h"

#include "velmar/reports/page_reports.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "win32/wingdi.h"

namespace {

// The default-font entry of page and measure texts.
constexpr int32_t kPageTextFontEntry = 8;

}  // namespace

bool DrawPageText(uint16_t id, int32_t x, int32_t y, bool pageText, int32_t insertValue, int32_t pageNumber,
                  int32_t horizontal, int32_t vertical, ERECT* outBounds, bool hidden, bool unlinked)
{
    if (OutputProgressHook)
        OutputProgressHook(kProgressItemPageText, 0, 0, 0, 0);
    if (!TextBlockExists(id))
        return false;
    ALIGNED_TEXT_BLOCK block;
    block.insertContext.pageNumber = int16_t(pageNumber);
    block.insertContext.ivValue = insertValue;
    const TextColorAttributes attributes{hidden, unlinked,
                                         pageText ? int32_t(kTextElementPageText) : int32_t(kTextElementMeasureText)};
    // The PostScript colour-output flag is noted and restored here once the
    // PostScript context keeps one; nothing changes it in between.
    // A page text's lines sit in its frame as the block's own alignment code
    // says (a title centred in a wide frame stays centred).
    TEXTBLOCK record;
    record.Load(id);
    const int32_t alignmentCode = record.flag & kTextBlockAlignMask;
    const bool characterJustify = (record.flag & kTextBlockNoCharJustify) == 0;
    if (!block.LoadInFrame(id, x, y, horizontal, vertical, kPageTextFontEntry, alignmentCode, characterJustify,
                           attributes))
        return false;
    DrawBounds frame;
    frame.Begin(kDrawBoundsPageText);
    DrawTextBlockGrowingBounds(block);
    EndDrawBounds(frame, true);
    if (outBounds)
        *outBounds = frame.GetRect();
    return true;
}

bool PageTextAssign::Draw(int16_t listPage, int16_t rangePage, int16_t pageNumber, int16_t incidence,
                          const ERECT& pageRect, const ERECT& marginRect, Report_Object* owner) const
{
    if (IsHidden() && !GlobalGState.ShowsHidden())
        return false;
    if (!IsOnPage(rangePage, pageNumber & 1))
        return false;
    const bool rightPage = (pageNumber & 1) != 0;
    PageTextPoint anchor;
    GetAnchorPoint(&anchor, pageRect, marginRect, rightPage);
    const PageTextPoint offset = GetOffset(rightPage);

    Page_Att_Text_Object report;
    // Drawn outside a recording (a marked text drawn over the screen), the
    // text keeps the display object it was recorded under.
    const uint32_t recordedObject = owner ? owner->displayObjectId : 0;
    DrawBounds frame;
    frame.Begin(0);
    StObjectMarker marker(kObjectMarkerPageText, owner ? owner : &report);
    if (owner && marker.GetObjectId() == 0)
        owner->displayObjectId = recordedObject;
    const bool unlinked = GetLinkState(uint16_t(listPage), incidence) != 2;
    ERECT bounds = EmptyDrawRect();
    DrawPageText(uint16_t(block), anchor.x + offset.x, anchor.y + offset.y, true, 0, pageNumber,
                 GetHorizAlign(rightPage), GetVertAlign(), &bounds, IsHidden(), unlinked);
    EndDrawBounds(frame, true);
    report.page = rangePage;
    report.listPage = listPage;
    report.pageNumber = pageNumber;
    report.incidence = incidence;
    report.SetBoundsFromFixedRect(frame.GetRect());
    report.displayObjectId = marker.GetObjectId() != 0 ? marker.GetObjectId() : recordedObject;
    AddPageAttachedReport(report);
    return true;
}

void InvertRectInDC(const RECT& rect, HDC dc)
{
    InvertRect(dc, &rect);
}

void FrameRectInDC(const RECT& rect, HDC dc, const COLORREF* colour)
{
    if (!colour)
        return;
    HBRUSH brush = CreateSolidBrush(*colour);
    if (!brush)
        return;
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}
