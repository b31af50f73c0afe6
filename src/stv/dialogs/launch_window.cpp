/*
 * Runs the launch window and then does what was picked in it. A button or recent file that ends
 * the window goes through Choose, which writes the choice to g_launchChoice and closes the dialog;
 * RunLaunchWindow reads it after DoModal and hands it to DispatchLaunchChoice. The recent-file
 * list and the picked entry are kept at file scope so that the dispatcher can reach them. The
 * dialog's destructor frees the list and the tip brush, so the dispatch has to happen while the
 * dialog object still exists, and the code expects one such dialog at a time.
 */
#include "stv/dialogs/launch_window.h"

#include "stv/wizards/setup/new_document_command.h"

#include <cstring>
#include <string>

#include "stv/dialogs/quick_start_prompt.h"
#include "stv/ui/help_topics.h"
#include "stv/plugins/notexio_commands.h"
#include "stv/ui/music_view_services.h"
#include "stv/wizards/exercise_wizard.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr COLORREF kTipAreaColor = RGB(201, 191, 166);
constexpr int kHelpTopicWebText = IDS_HELP_TOPIC_WEB_TEXT;
constexpr int kHelpTopicsText = IDS_HELP_TOPICS_TEXT;
constexpr int kGettingStartedText = IDS_GETTING_STARTED_TEXT;
constexpr int kDefaultMaxPrevFiles = 4;

int g_launchChoice = kLaunchChoiceClose;
int g_recentFileChoice = 0;
std::unique_ptr<CRecentFileList> g_launchRecentFiles;
HBRUSH g_tipAreaBrush = nullptr;

struct ButtonChoice {
    int item;
    int choice;
};
// The close and help buttons are not in this table. The close button has id 2, the value of
// IDCANCEL, and OnCommand passes both on to the base class.
constexpr ButtonChoice kChoiceButtons[] = {
    {kLaunchNewButton, kLaunchChoiceTemplates}, {kLaunchChoice3Button, kLaunchChoiceNew},
    {kLaunchWizardButton, kLaunchChoiceWizard}, {kLaunchChoice5Button, kLaunchChoiceExercises},
    {kLaunchChoice6Button, 6},    {kLaunchOpenButton, kLaunchChoiceOpenFiles},
    {kLaunchNotexioButton, kLaunchChoiceNotexio}, {kLaunchStartButton, kLaunchChoiceClose},
};

struct ButtonBitmap {
    int item;
    int bitmap;
};
// "New Document" and "Exercises" have no picture of their own: the bitmaps
// numbered after them (29120-29122) are the tempo button's strip, which would
// stand on the buttons in place of their captions.
constexpr ButtonBitmap kButtonBitmaps[] = {
    {kLaunchCloseButton, 1640},        {kLaunchNewButton, 29116},
    {kLaunchWizardButton, 29118},      {kLaunchChoice6Button, 1647},
    {kLaunchOpenButton, 1639},         {kLaunchNotexioButton, 1643},     {kLaunchStartButton, 29111},
    {kLaunchWebHelpButton, 29117},     {kLaunchHelpTopicsButton, 29119}, {kLaunchGettingStartedButton, 1665},
    {kLaunchQuickStartButton, 29115},  {kLaunchNothingButton, 1646},     {kLaunchPreviousTipButton, 1652},
    {kLaunchNextTipButton, 1651},      {kLaunchHelpButton, 29123},
};

// Loads a string into a zeroed buffer of the given size and cuts it at the first terminator. The
// string object keeps a terminator behind its last character, so strlen stops at size at the
// latest.
std::string LibraryText(int id, int size)
{
    std::string text(size_t(size), '\0');
    LoadResString(id, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The tip object's text without tips, a string of the resource library
// below the program's own range.
std::string NoTipsText()
{
    char text[kTipLineSize] = {};
    LoadModuleString(ResourceLibraryHandle, kTipNoTipsStringId, text, kTipLineSize);
    return text;
}

// The file's name without its folder, at most the display length.
std::string DisplayName(const std::string& path)
{
    // C:\scores\waltz.mus gives waltz.mus, and a bare file name is kept as it is. A path that ends
    // in a separator gives an empty name, which FillRecentFiles skips.
    const size_t cut = path.find_last_of("\\/");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() > size_t(kLaunchRecentDisplayLength))
        name.resize(size_t(kLaunchRecentDisplayLength));
    return name;
}

}  // namespace

int GetLaunchChoice()
{
    return g_launchChoice;
}

int GetLaunchRecentFileChoice()
{
    return g_recentFileChoice;
}

// The pointer is borrowed: the dialog's destructor deletes the list, and a new fill replaces it.
CRecentFileList* GetLaunchRecentFileList()
{
    return g_launchRecentFiles.get();
}

StavioLaunchDialog::StavioLaunchDialog(CWnd* parent) : SCStavioDialog(kLaunchWindowTemplate, parent, true)
{
    if (!g_tipAreaBrush)
        g_tipAreaBrush = CreateSolidBrush(kTipAreaColor);
}

StavioLaunchDialog::~StavioLaunchDialog()
{
    // BM_SETIMAGE leaves the bitmap with the sender, so the handles collected in SetButtonBitmaps
    // are deleted here.
    for (HBITMAP bitmap : m_bitmaps)
        DeleteObject(bitmap);
    // Once the list is gone, a recorded recent-file choice can no longer be turned into a path.
    g_launchRecentFiles.reset();
    if (g_tipAreaBrush) {
        DeleteObject(g_tipAreaBrush);
        g_tipAreaBrush = nullptr;
    }
}

BOOL StavioLaunchDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // Reset at each opening, so that a choice from an earlier run is not carried out again.
    g_launchChoice = kLaunchChoiceClose;
    const std::string noTips = NoTipsText();
    // When the tip object answers with its no-tips text there is nothing to step through, so both
    // tip buttons are switched off.
    if (m_tips.GetTipText() == noTips) {
        EnableItem(kLaunchNextTipButton, false);
        EnableItem(kLaunchPreviousTipButton, false);
    }
    ShowTip();
    m_recent.Attach(m_hWnd, kLaunchRecentCombo);
    FillRecentFiles();
    // The heading and the separator take two items, so a count above 2 means at least one file.
    // Otherwise the combo is disabled; this also covers a setting of 0 recent files, where
    // FillRecentFiles adds nothing at all.
    if (m_recent.GetCount() > 2) {
        m_recent.SetSel(1);
    } else {
        EnableItem(kLaunchRecentCombo, false);
        m_noRecentFiles = true;
    }
    SetButtonBitmaps();
    return TRUE;
}

void StavioLaunchDialog::ShowTip()
{
    m_tipText = m_tips.GetTipText();
    if (m_tipText.empty())
        m_tipText = NoTipsText();
    SetItemText(kLaunchTipText, m_tipText.c_str());
}

void StavioLaunchDialog::FillRecentFiles()
{
    const int count = GetSettingInt(kSettingMaxPrevFiles, kDefaultMaxPrevFiles);
    if (count <= 0)
        return;
    // The program's own list is written out first, so that ReadList below does not work from older
    // stored entries.
    if (CRecentFileList* own = AfxGetRecentFileList())
        own->WriteList();
    g_launchRecentFiles.reset();
    const std::string section = LibraryText(kLaunchRecentSection, 64);
    const std::string format = LibraryText(kLaunchRecentEntryFormat, 32);
    g_launchRecentFiles = std::make_unique<CRecentFileList>(0, section.c_str(), format.c_str(), count);
    g_launchRecentFiles->ReadList();
    m_recent.AddItem(LibraryText(kLaunchRecentHeading, 256).c_str());
    m_recent.AddItem(LibraryText(kLaunchRecentSeparator, 256).c_str());
    HWND combo = m_recent.GetCombo();
    for (int index = 0; index < g_launchRecentFiles->GetCount(); ++index) {
        const std::string name = DisplayName((*g_launchRecentFiles)[index]);
        if (name.empty())
            continue;
        // The item remembers its list entry, so that a skipped entry never
        // shifts the file that opens.
        const int position = m_recent.AddItem(name.c_str());
        // AddItem's positions count from 1, the combo messages from 0. If list entry 0 has no
        // name, entry 1 becomes the first file at position 3, and combo index 2 gets the value 1.
        if (position > 0)
            ::SendMessageA(combo, CB_SETITEMDATA, WPARAM(position - 1), LPARAM(index));
    }
}

void StavioLaunchDialog::RecentFileChosen()
{
    if (m_noRecentFiles) {
        StvMessageBox(m_hWnd, MB_OK | MB_ICONSTOP, kLaunchNoRecentFiles);
        return;
    }
    int selection = m_recent.GetSel();
    g_recentFileChoice = selection - 1;
    // Position 1 is the heading, which names no file, so the window stays open.
    if (selection <= 1)
        return;
    // The separator stands for the file below it: choosing it moves the selection to position 3.
    // That item exists, because the combo is enabled only with more than two items.
    if (selection == 2) {
        m_recent.SetSel(3);
        selection = 3;
    }
    const LRESULT entry = ::SendMessageA(m_recent.GetCombo(), CB_GETITEMDATA, WPARAM(selection - 1), 0);
    // Two is added because DispatchLaunchChoice takes two off again: entry 0 is recorded as 2,
    // entry 1 as 3. If the item data can't be read, the position decides, and position 3 also
    // gives 2.
    g_recentFileChoice = entry == CB_ERR ? selection - 1 : int(entry) + 2;
    Choose(kLaunchChoiceRecentFile);
}

void StavioLaunchDialog::SetButtonBitmaps()
{
    HMODULE library = ResourceLibraryHandle;
    for (const ButtonBitmap& button : kButtonBitmaps) {
        HWND item = GetItem(button.item);
        HBITMAP bitmap = library ? LoadBitmapA(library, MAKEINTRESOURCEA(button.bitmap)) : nullptr;
        // A button whose picture is missing keeps its caption.
        if (!item || !bitmap) {
            // The picture was loaded but the window has no such button, so the handle is freed
            // here and never reaches m_bitmaps.
            if (bitmap)
                DeleteObject(bitmap);
            continue;
        }
        m_bitmaps.push_back(bitmap);
        ::SendMessageA(item, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
    }
}

// Closes through SCWinDialog::OnOK and not through this class's own OnOK, which would call back
// here with kLaunchChoiceClose, overwrite the choice and recurse without end.
void StavioLaunchDialog::Choose(int choice)
{
    g_launchChoice = choice;
    SCWinDialog::OnOK();
}

void StavioLaunchDialog::OnOK()
{
    Choose(kLaunchChoiceClose);
}

void StavioLaunchDialog::OnCancel()
{
    Choose(kLaunchChoiceClose);
}

// Tries the recent-file combo first, then the buttons that close the window with a choice, then
// those that act while it stays open. What is left goes to the base class.
BOOL StavioLaunchDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kLaunchRecentCombo) {
        if (code == CBN_SELCHANGE)
            RecentFileChosen();
        // The combo's other notifications, such as its list dropping down, end here without any
        // action.
        return TRUE;
    }
    if (code != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    for (const ButtonChoice& button : kChoiceButtons)
        if (button.item == item) {
            Choose(button.choice);
            return TRUE;
        }
    switch (item) {
    case kLaunchWebHelpButton:
        ShowHelpTopicFromText(kHelpTopicWebText);
        return TRUE;
    case kLaunchHelpTopicsButton:
        ShowHelpTopicFromText(kHelpTopicsText);
        return TRUE;
    case kLaunchGettingStartedButton:
        ShowHelpTopicFromText(kGettingStartedText);
        return TRUE;
    case kLaunchQuickStartButton:
        // No guide document ships beside the program: the help's getting
        // started page is the guide then, not a message that it is missing.
        if (!OpenNamedDocumentFile(kQuickStartDocumentName, 0, 0, false))
            ShowHelpTopicFromText(kGettingStartedText);
        return TRUE;
    case kLaunchNextTipButton:
        m_tips.ShowNextTip();
        ShowTip();
        return TRUE;
    case kLaunchPreviousTipButton:
        m_tips.ShowPreviousTip();
        ShowTip();
        return TRUE;
    case kLaunchNothingButton:
    case kLaunchSpareButton:
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

LRESULT StavioLaunchDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tip control paints its background with the brush returned here, and the transparent mode
    // keeps the text from bringing a background colour of its own. Windows does not free a brush
    // returned this way, so it stays with the dialog.
    if (message == WM_CTLCOLORSTATIC && HWND(lParam) == GetItem(kLaunchTipText) && g_tipAreaBrush) {
        SetBkMode(HDC(wParam), TRANSPARENT);
        return LRESULT(g_tipAreaBrush);
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

// Works from the file-level recent-file state as well as from its argument. A choice without a
// case of its own, such as kLaunchChoiceClose or 6, does nothing.
void DispatchLaunchChoice(int choice)
{
    switch (choice) {
    case kLaunchChoiceNew:
        if (MainWindowHandle)
            ::SendMessageA(MainWindowHandle, WM_COMMAND, MAKEWPARAM(ID_FILE_NEW_FROM_DEFAULT, 0), 0);
        return;
    case kLaunchChoiceRecentFile: {
        CRecentFileList* list = g_launchRecentFiles.get();
        const int entry = g_recentFileChoice - 2;
        // A recorded choice above 1 makes the entry 0 or more, so the index is checked at both
        // ends. Without a usable entry the person is asked for files instead.
        if (list && g_recentFileChoice > 1 && entry < list->GetCount()) {
            OpenDocumentInWindow((*list)[entry].c_str());
            return;
        }
        DispatchLaunchChoice(kLaunchChoiceOpenFiles);
        return;
    }
    case kLaunchChoiceOpenFiles:
        // The File menu's open command asks for the files and lets the
        // current tool rest while they open.
        if (MainWindowHandle)
            ::SendMessageA(MainWindowHandle, WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN_FILES, 0), 0);
        return;
    case kLaunchChoiceNotexio:
        InvokeNotexioPlugin(nullptr);
        return;
    case kLaunchChoiceExercises:
        // As File > Exercise Wizard: Finish opens the exercise as a new
        // score, with or without a score open before.
        RunExerciseWizard();
        return;
    case kLaunchChoiceTemplates:
    case kLaunchChoiceWizard:
        // A template chosen in the file dialog, opened as a new document.
        NewDocumentWithSetupWizard();
        return;
    default:
        return;
    }
}

void RunLaunchWindow()
{
    // The window's recent-file list lives as long as the window object, so
    // the choice is carried out before it goes.
    StavioLaunchDialog dialog(CWnd::FromHandle(MainWindowHandle));
    // The dialog's return value is not used, since the OK and Cancel paths both close through
    // Choose and differ only in the recorded choice.
    dialog.DoModal();
    DispatchLaunchChoice(g_launchChoice);
}
