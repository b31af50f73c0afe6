// The page-reduction operation: pages (and, when asked, the score's page
// format) take a new reduction percentage, and the layout follows.
#include <initializer_list>

#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/services/view_services.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"

namespace {

// Null until SetResizeDialogScript stores a script; while it is null ShowResizeDialog returns
// false, so ResizePages ends before it changes any page.
ResizeDialogScript resizeScript = nullptr;

int32_t Rescaled(int32_t value, int16_t newPercent, int16_t oldPercent)
{
    // The product is formed in double, so a large size times a percentage cannot overflow int32_t.
    // A height of 3168 going from 100 to 75 percent becomes 2376. The caller must keep oldPercent
    // away from zero.
    return RoundHalfAway(double(value) * newPercent / oldPercent);
}

}  // namespace

void SetResizeDialogScript(ResizeDialogScript script)
{
    resizeScript = script;
}

bool ShowResizeDialog(ResizeDialogValues* values)
{
    return resizeScript && values && resizeScript(values);
}

bool ResizePages(int16_t firstPage)
{
    ResizeDialogValues values;
    PageSpec first;
    if (first.Load(firstPage)) {
        values.percent = first.percent;
        values.reduceBit = (first.pageflag & kPageflagReduce) != 0;
    }
    values.firstPage = firstPage;
    values.lastPage = firstPage;
    values.alsoPageFormat = GetProgramOption(kOptionResizeAlsoPageFormat) != 0;
    if (!ShowResizeDialog(&values))
        return false;
    // The choice is remembered only after the dialog was accepted, and the undo edit opens later
    // still, so a cancelled dialog leaves neither behind.
    SetProgramOption(kOptionResizeAlsoPageFormat, values.alsoPageFormat ? 1 : 0);
    StartUndoEdit(kUndoResizePages, 0, 0, nullptr, 0, nullptr);
    const int16_t last = values.toLastPage ? GetPageCount() : values.lastPage;
    bool changed = false;
    // The test for page > 0 keeps out a first page of zero or less. It also ends the loop when the
    // last page is 32767 and the increment wraps to a negative number.
    for (int16_t page = values.firstPage; page > 0 && page <= last; ++page) {
        PageSpec spec;
        if (!spec.Load(page))
            continue;
        const bool bit = (spec.pageflag & kPageflagReduce) != 0;
        if (spec.percent == values.percent && bit == values.reduceBit)
            continue;
        spec.percent = values.percent;
        // Only the reduce bit is set or cleared; the page's other flags pass through unchanged.
        spec.pageflag = values.reduceBit ? uint16_t(spec.pageflag | kPageflagReduce)
                                         : uint16_t(spec.pageflag & ~kPageflagReduce);
        spec.Save(page);
        if (page == values.firstPage)
            changed = true;
    }
    if (values.alsoPageFormat) {
        PAGEFORMAT& format = ScorePageFormat;
        const int16_t old = format.PagePercent;
        // With the reduce bit set, the sizes stay as they are and only the percentage is stored.
        // An old percentage of zero would be a division by zero in Rescaled, and an equal one
        // needs no work.
        if (!values.reduceBit && old != 0 && old != values.percent) {
            format.PageHeight = Rescaled(format.PageHeight, values.percent, old);
            format.PageWidth = Rescaled(format.PageWidth, values.percent, old);
            for (int16_t* margin : {&format.TopMargin, &format.LeftMargin, &format.BottomMargin, &format.RightMargin,
                                    &format.FacingTopMargin, &format.FacingLeftMargin, &format.FacingBottomMargin,
                                    &format.FacingRightMargin})
                *margin = int16_t(Rescaled(*margin, values.percent, old));
        }
        format.PagePercent = values.percent;
        SaveDocumentOptions();
    }
    if (changed)
        UpdateLayoutFromMeasure(GetProgramOption(kOptionAutoUpdateLayout) == 0, -1, -1, false, true);
    EndUndoEdit(1, 0);
    if (changed)
        RefreshViewAfterChange(8);
    return changed;
}
