/*
 * Builds the option pages, shows them in one modal list sheet and redraws the document's views
 * once it has closed. The page vector owns the pages and the sheet is given plain pointers to
 * them, so the vector has to live until DoModal has returned. The starting page is found by its
 * template id and not by its place in the list, so a change of the page order does not affect
 * callers.
 */
#include "stv/options/document_options_sheet.h"

#include "stv/options/accidentals_page.h"
#include "stv/options/alt_notation_page.h"
#include "stv/options/aug_dot_options_page.h"
#include "stv/options/beam_options_page.h"
#include "stv/options/chord_options_page.h"
#include "stv/options/clef_options_page.h"
#include "stv/options/flags_page.h"
#include "stv/options/font_options_page.h"
#include "stv/options/grace_note_page.h"
#include "stv/options/grids_guides_page.h"
#include "stv/options/key_signature_page.h"
#include "stv/options/layer_options_page.h"
#include "stv/options/lines_curves_page.h"
#include "stv/options/lyric_options_page.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "stv/options/staff_options_page.h"
#include "stv/options/stem_options_page.h"
#include "stv/options/text_options_page.h"
#include "stv/options/time_signature_page.h"
#include "stv/options/tuplet_def_page.h"
#include "stv/options/worksheets_options_page.h"
#include "stv/ui/document_views.h"
#include "win32/winuser.h"

// The order of the calls below becomes the order of the AddPage calls, and so the order of the
// page indices in the sheet.
std::vector<std::unique_ptr<SCStvOptionPropertyPage>> MakeDocumentOptionPages()
{
    std::vector<std::unique_ptr<SCStvOptionPropertyPage>> pages;
    pages.push_back(std::make_unique<SCAccidentalsPage>());
    pages.push_back(std::make_unique<SCAltNotOptionsPage>());
    pages.push_back(std::make_unique<SCAugDotOptionsPage>());
    pages.push_back(std::make_unique<SCBeamOptionsPage>());
    pages.push_back(std::make_unique<SCChordOptionsPage>());
    pages.push_back(std::make_unique<SCClefOptionsPage>());
    pages.push_back(std::make_unique<SCFlagsPage>());
    pages.push_back(std::make_unique<SCFontOptionsPage>());
    pages.push_back(std::make_unique<SCGraceNoteOptionsPage>());
    pages.push_back(std::make_unique<SCGridsAndGuidesPage>());
    pages.push_back(std::make_unique<SCKeySignatureOptions>());
    pages.push_back(std::make_unique<SCLayerOptionsPage>());
    pages.push_back(std::make_unique<SCLinesAndCurves>());
    pages.push_back(std::make_unique<SCLyricOptionsPage>());
    pages.push_back(std::make_unique<SCStaffOptionsPage>());
    pages.push_back(std::make_unique<SCStemOptionsPage>());
    pages.push_back(std::make_unique<SCTextOptionsPage>());
    pages.push_back(std::make_unique<SCTimeSignature>());
    pages.push_back(std::make_unique<SCTupletDefPage>());
    pages.push_back(std::make_unique<SCWorksheetsOptionsPage>());
    return pages;
}

bool RunDocumentOptionsSheet(uint32_t startPage)
{
    // The pages outlive the sheet that shows them.
    std::vector<std::unique_ptr<SCStvOptionPropertyPage>> pages = MakeDocumentOptionPages();
    SCStvListPropertySheet sheet(startPage);
    sheet.SetTitleId(kDocumentOptionsTitle);
    for (const auto& page : pages) {
        sheet.AddPage(page.get());
        // The page just added has the index count - 1: when it is the fourth, index 3 becomes
        // active. With a start of 0, or an id that matches no page, nothing is selected here.
        if (startPage != 0 && page->GetTemplateId() == startPage)
            sheet.SetActivePage(sheet.GetPageCount() - 1);
    }
    // The answer is kept in a variable because the redraw has to come after the dialog and before
    // the return.
    const bool ok = sheet.DoModal() == IDOK;
    // A page may have been applied through Apply before a Cancel.
    UpdateDocumentViews(0);
    return ok;
}
