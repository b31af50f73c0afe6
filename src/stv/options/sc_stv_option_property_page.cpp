#include "stv/options/sc_stv_option_property_page.h"

#include <memory>

#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/smart_shape_option_tables.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCStvOptionPropertyPage, SCStvPropertyPage)

namespace {

// Every page of a sheet reads the one copy; it goes with the last page, so
// that a page made later builds it again from the options then in force.
std::unique_ptr<SmartShapeOptionTables> g_snapshot;
int32_t g_snapshotUsers = 0;

void TakeSnapshot()
{
    if (!g_snapshot)
        g_snapshot = std::make_unique<SmartShapeOptionTables>();
    ++g_snapshotUsers;
    GetSmartShapeOptions(g_snapshot.get());
}

void ReleaseSnapshot()
{
    if (g_snapshotUsers > 0 && --g_snapshotUsers == 0)
        g_snapshot.reset();
}

}  // namespace

SmartShapeOptionTables* GetOptionPageSnapshot() { return g_snapshot.get(); }

SCStvOptionPropertyPage::SCStvOptionPropertyPage() { TakeSnapshot(); }

SCStvOptionPropertyPage::SCStvOptionPropertyPage(UINT templateId, UINT captionId)
    : SCStvPropertyPage(templateId, captionId)
{
    TakeSnapshot();
}

SCStvOptionPropertyPage::~SCStvOptionPropertyPage() { ReleaseSnapshot(); }

BOOL SCStvOptionPropertyPage::OnSetActive()
{
    m_initialised = 0;
    FillControls();
    m_initialised = 1;
    return SCStvPropertyPage::OnSetActive();
}

BOOL SCStvOptionPropertyPage::OnKillActive()
{
    // A refused field is read only once it holds a number it can take.
    if (!SCStvPropertyPage::OnKillActive())
        return FALSE;
    ReadControls();
    return TRUE;
}

void SCStvOptionPropertyPage::MarkChanged()
{
    if (!m_initialised)
        return;
    m_changed = 1;
    SetModified(TRUE);
}

void SCStvOptionPropertyPage::OnOK()
{
    if (m_changed) {
        if (EditsDocumentOptions()) {
            // The records first hold the values from before the change, so
            // that the step records what the apply altered.
            SaveDocumentOptions();
            StartUndoEdit(GetUndoStringID(), 0, 0, nullptr, 0, nullptr);
            StoreToOptions();
            SaveDocumentOptions();
            EndUndoEdit(1, 0);
        } else {
            StoreToOptions();
        }
        SetModified(FALSE);
        m_changed = 0;
    }
    SCStvPropertyPage::OnOK();
}

namespace {

// Check boxes and radio buttons hold a value; a push button's click (a
// symbol button's, say) changes something only when its handler says so.
bool IsValueButton(HWND control)
{
    switch (::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT SCStvOptionPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam != 0 && LOWORD(wParam) != kPageHelpButton) {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (HIWORD(wParam) == EN_CHANGE || (HIWORD(wParam) == BN_CLICKED && IsValueButton(control)))
            OnOptionControlChanged();
    }
    return SCStvPropertyPage::WindowProc(message, wParam, lParam);
}
