// ChooseFontA over fontconfig's families with scripted answers.
#include "win32/choosefont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "win32/commdlg.h"
#include "win32/winuser.h"
#include "win32/gdi_font_internal.h"

namespace {

// Answers ChooseFontA from a script instead of a user, and keeps what each call asked for and got.
// The Stv functions queue answers and item steps; ChooseFontA takes the front answer, or cancels
// when none is queued. Without a hook it writes that answer straight into the caller's structures.
// With a hook it builds a real dialog, plays the queued steps, then presses OK or Cancel, so the
// hook sees genuine messages. The queues and logs sit in one mutex-guarded state, so the script
// must be pushed before the call it is meant for.
struct Answer {
    bool cancel = true;
    bool keep = false;  // OK with the boxes as they are
    std::string family;
    int pointSize = 12;
};

// Requests are logged when a call starts and records when it ends, so while a dialog runs there is
// one request more than records.
struct ChooseFontState {
    std::mutex lock;
    std::deque<Answer> script;
    std::vector<std::pair<int, std::string>> clicks;  // an item, and a text to type (empty: a click)
    std::vector<std::string> requests;
    std::vector<StvChooseFontRecord> records;
};

// The function-local static is built on first use, so callers don't depend on initialisation
// order. Callers take the lock themselves.
ChooseFontState& State()
{
    static ChooseFontState state;
    return state;
}

// Whether fontconfig lists the family under one of its names (the program's
// own fonts are families too); false when fontconfig cannot be used.
bool FamilyInstalled(const char* family)
{
    return stvgdi::FamilyListed(family);
}


constexpr int kPlainTemplate = 65278;
// A caller's own template may already hold controls under these ids; those are used as they are
// and only absent ones are created.
constexpr int kFaceBox = 1136;
constexpr int kStyleBox = 1137;
constexpr int kSizeBox = 1138;
constexpr int kColourBox = 1139;
constexpr int kStrikeOutBox = 1040;
constexpr int kUnderlineBox = 1041;

// The running hooked dialog, kept in its window's user data.
struct HookedFont {
    // Borrowed from the caller of ChooseFontA; Finish writes the result through it.
    LPCHOOSEFONTA info = nullptr;
    bool ended = false;
    bool accepted = false;
};

// Null until RunHookedChooseFont attaches the state, and null again just before the window is
// destroyed.
HookedFont* HookedOf(HWND dialog)
{
    return reinterpret_cast<HookedFont*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

typedef UINT_PTR(CALLBACK* FontHookProc)(HWND, UINT, WPARAM, LPARAM);

void AddItemWhenMissing(HWND dialog, int id, const char* cls, DWORD style, int x, int y, int w, int h,
                        const char* text)
{
    if (!GetDlgItem(dialog, id))
        CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                        reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
}

// Ends the dialog. On acceptance the boxes are read back into the caller's LOGFONTA and point
// size; on cancel both stay as they were.
void Finish(HWND dialog, HookedFont& state, bool accepted)
{
    LPCHOOSEFONTA info = state.info;
    if (accepted) {
        LOGFONTA& font = *info->lpLogFont;
        char face[LF_FACESIZE] = {};
        GetDlgItemTextA(dialog, kFaceBox, face, LF_FACESIZE);
        std::memcpy(font.lfFaceName, face, sizeof font.lfFaceName);
        font.lfFaceName[LF_FACESIZE - 1] = 0;
        char size[16] = {};
        GetDlgItemTextA(dialog, kSizeBox, size, sizeof size);
        const int points = std::atoi(size);
        // Text that atoi reads as zero or less leaves the size alone. "14" gives iPointSize 140,
        // which counts tenths of a point, and lfHeight -14.
        if (points > 0) {
            info->iPointSize = points * 10;
            font.lfHeight = -points;
        }
        if (info->Flags & CF_EFFECTS) {
            font.lfUnderline = IsDlgButtonChecked(dialog, kUnderlineBox) == BST_CHECKED ? 1 : 0;
            font.lfStrikeOut = IsDlgButtonChecked(dialog, kStrikeOutBox) == BST_CHECKED ? 1 : 0;
        }
    }
    state.ended = true;
    state.accepted = accepted;
}

INT_PTR CALLBACK HookedFontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The hook meets WM_INITDIALOG once the standard items are in place.
    if (message == WM_INITDIALOG)
        return TRUE;
    HookedFont* state = HookedOf(dialog);
    // Messages sent while the dialog is being built or destroyed find no state and never reach the
    // hook.
    if (!state)
        return FALSE;
    const auto hook = reinterpret_cast<FontHookProc>(state->info->lpfnHook);
    // The hook goes first, and a nonzero answer swallows the message. A hook can thus keep the
    // dialog open by consuming the click on OK.
    if (hook && hook(dialog, message, wParam, lParam) != 0)
        return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id == IDOK)
            Finish(dialog, *state, true);
        else if (id == IDCANCEL || id == IDABORT)
            Finish(dialog, *state, false);
    }
    return FALSE;
}

// Peeking doesn't wait, so the loop returns as soon as the queue holds nothing for this dialog or
// its children, or once Finish has run.
void PumpDialog(HWND dialog, const HookedFont& state)
{
    MSG msg;
    while (!state.ended && PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Runs the dialog to its end in one call: create, fill in, let the hook initialise, play the
// steps, apply the answer, destroy. TRUE only when OK got through to Finish.
BOOL RunHookedChooseFont(LPCHOOSEFONTA info, const Answer& answer, const std::vector<std::pair<int, std::string>>& clicks,
                         StvChooseFontRecord& record)
{
    // The static initialiser registers the plain template once, however many dialogs are run.
    static const bool registered = [] {
        StvRegisterDialogTemplate(nullptr, kPlainTemplate, "DIALOG 0 0 420 300 Font\n");
        return true;
    }();
    (void)registered;
    const bool ownTemplate = (info->Flags & CF_ENABLETEMPLATE) != 0;
    HWND dialog = ownTemplate ? CreateDialogParamA(info->hInstance, info->lpTemplateName, info->hwndOwner,
                                                   HookedFontProc, reinterpret_cast<LPARAM>(info))
                              : CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPlainTemplate), info->hwndOwner,
                                                   HookedFontProc, reinterpret_cast<LPARAM>(info));
    if (!dialog)
        return FALSE;
    HookedFont state;
    state.info = info;
    AddItemWhenMissing(dialog, 1089, "STATIC", 0, 200, 4, 80, 16, "Style:");
    AddItemWhenMissing(dialog, 1090, "STATIC", 0, 300, 4, 80, 16, "Size:");
    AddItemWhenMissing(dialog, 1091, "STATIC", 0, 8, 200, 80, 16, "Colour:");
    AddItemWhenMissing(dialog, 1092, "STATIC", 0, 200, 200, 200, 40, "");
    AddItemWhenMissing(dialog, 1093, "STATIC", 0, 200, 244, 200, 16, "");
    AddItemWhenMissing(dialog, kFaceBox, "EDIT", WS_BORDER | ES_AUTOHSCROLL, 8, 24, 180, 22, "");
    AddItemWhenMissing(dialog, kStyleBox, "EDIT", WS_BORDER, 200, 24, 90, 22, "");
    AddItemWhenMissing(dialog, kSizeBox, "EDIT", WS_BORDER, 300, 24, 60, 22, "");
    AddItemWhenMissing(dialog, kColourBox, "COMBOBOX", CBS_DROPDOWNLIST, 8, 220, 120, 100, "");
    AddItemWhenMissing(dialog, kStrikeOutBox, "BUTTON", BS_AUTOCHECKBOX, 8, 150, 120, 20, "Stri&keout");
    AddItemWhenMissing(dialog, kUnderlineBox, "BUTTON", BS_AUTOCHECKBOX, 8, 172, 120, 20, "&Underline");
    AddItemWhenMissing(dialog, IDOK, "BUTTON", BS_DEFPUSHBUTTON, 330, 260, 80, 24, "OK");
    AddItemWhenMissing(dialog, IDCANCEL, "BUTTON", BS_PUSHBUTTON, 240, 260, 80, 24, "Cancel");
    const LOGFONTA& font = *info->lpLogFont;
    if (info->Flags & CF_INITTOLOGFONTSTRUCT)
        SetDlgItemTextA(dialog, kFaceBox, font.lfFaceName);
    // Tenths of a point become whole points: 120 shows as 12. Zero or less leaves the box
    // untouched.
    if (info->iPointSize > 0)
        SetDlgItemInt(dialog, kSizeBox, UINT(info->iPointSize / 10), FALSE);
    if (info->Flags & CF_EFFECTS) {
        CheckDlgButton(dialog, kUnderlineBox, font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kStrikeOutBox, font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    }
    // Attached only after the items are created and filled, so the hook gets no notifications from
    // that work ahead of its WM_INITDIALOG.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    if (const auto hook = reinterpret_cast<FontHookProc>(info->lpfnHook))
        hook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(info));
    ShowWindow(dialog, SW_SHOWNA);
    for (const auto& [id, text] : clicks) {
        // Drains what the previous step posted before the next one; a step that closed the dialog
        // drops the remaining ones.
        PumpDialog(dialog, state);
        if (state.ended)
            break;
        if (!text.empty())
            SetDlgItemTextA(dialog, id, text.c_str());
        else if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_CLICK, 0, 0);
    }
    PumpDialog(dialog, state);
    // The scripted answer counts only when the steps left the dialog open.
    if (!state.ended) {
        if (answer.cancel) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        } else {
            if (!answer.keep) {
                SetDlgItemTextA(dialog, kFaceBox, answer.family.c_str());
                SetDlgItemInt(dialog, kSizeBox, UINT(answer.pointSize), FALSE);
            }
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        }
        PumpDialog(dialog, state);
    }
    // Still open means the hook consumed the closing command; the call then ends as a cancel.
    if (!state.ended)
        Finish(dialog, state, false);
    GetWindowRect(dialog, &record.rect);
    // The state lives on this stack frame, so it is detached before DestroyWindow sends its last
    // messages.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    DestroyWindow(dialog);
    return state.accepted ? TRUE : FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI ChooseFontA(LPCHOOSEFONTA info)
{
    // Rejected calls return before any logging and use up no scripted answer.
    if (!info || info->lStructSize != sizeof(CHOOSEFONTA) || !info->lpLogFont) {
        SetLastError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    Answer answer;
    std::vector<std::pair<int, std::string>> clicks;
    StvChooseFontRecord record{};
    const bool hooked = (info->Flags & CF_ENABLEHOOK) && info->lpfnHook;
    {
        // The lock covers only this block. The mutex isn't recursive, and a hook that calls an Stv
        // function during the dialog would otherwise deadlock.
        ChooseFontState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.requests.emplace_back((info->Flags & CF_INITTOLOGFONTSTRUCT) ? info->lpLogFont->lfFaceName : "");
        if (!state.script.empty()) {
            answer = state.script.front();
            state.script.pop_front();
        }
        // Unhooked calls leave the queued steps for the next hooked one.
        if (hooked)
            clicks.swap(state.clicks);
    }
    std::snprintf(record.startFace, sizeof record.startFace, "%s",
                  (info->Flags & CF_INITTOLOGFONTSTRUCT) ? info->lpLogFont->lfFaceName : "");
    record.flags = info->Flags;
    record.hooked = hooked ? TRUE : FALSE;
    // A template given by name rather than by number leaves templateId at 0.
    if ((info->Flags & CF_ENABLETEMPLATE) && IS_INTRESOURCE(info->lpTemplateName))
        record.templateId = int(reinterpret_cast<ULONG_PTR>(info->lpTemplateName));
    BOOL chosen = FALSE;
    if (hooked) {
        // A family that isn't installed turns the answer into a cancel, yet the dialog still runs,
        // so queued steps may still close it with OK.
        if (!answer.cancel && !answer.keep && !FamilyInstalled(answer.family.c_str())) {
            answer.cancel = true;
            SetLastError(CFERR_NOFONTS);
        }
        chosen = RunHookedChooseFont(info, answer, clicks, record);
    } else if (!answer.cancel && !answer.keep) {
        if (!FamilyInstalled(answer.family.c_str())) {
            SetLastError(CFERR_NOFONTS);
        } else {
            LOGFONTA& font = *info->lpLogFont;
            std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
            // Copying one byte less than the cleared field keeps the terminator; longer names are
            // cut.
            std::strncpy(font.lfFaceName, answer.family.c_str(), sizeof font.lfFaceName - 1);
            // A 12-point answer gives lfHeight -12 and iPointSize 120.
            font.lfHeight = -answer.pointSize;
            info->iPointSize = answer.pointSize * 10;
            chosen = TRUE;
        }
    } else if (answer.keep) {
        // Keeping without a dialog reports success and leaves the caller's font untouched.
        chosen = TRUE;
    }
    record.chosen = chosen;
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.records.push_back(record);
    return chosen;
}

void StvPushChooseFontClick(int itemId)
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.clicks.emplace_back(itemId, std::string());
}

// Empty text marks a click in the queue, so a null or empty text here acts as a click and cannot
// clear a box.
void StvPushChooseFontTyping(int itemId, const char* text)
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.clicks.emplace_back(itemId, text ? text : "");
}

void StvPushChooseFontKeep()
{
    Answer answer;
    answer.cancel = false;
    answer.keep = true;
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script.push_back(answer);
}

// Copies the record out under the lock; a bad index or null target answers FALSE and writes
// nothing.
BOOL StvGetChooseFontRecord(int index, StvChooseFontRecord* out)
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!out || index < 0 || index >= int(state.records.size()))
        return FALSE;
    *out = state.records[size_t(index)];
    return TRUE;
}

// A null family scripts a cancel, and a size of zero or less becomes 12.
void StvPushChooseFontAnswer(const char* family, int pointSize)
{
    Answer answer;
    answer.cancel = family == nullptr;
    if (family)
        answer.family = family;
    answer.pointSize = pointSize > 0 ? pointSize : 12;
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script.push_back(answer);
}

void StvClearChooseFontScript()
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script.clear();
    state.clicks.clear();
    state.requests.clear();
    state.records.clear();
}

int StvChooseFontRequestCount()
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return int(state.requests.size());
}

// The pointer refers to the stored string, so copy it before another ChooseFontA call or a clear.
// An index out of range gives an empty text.
const char* StvChooseFontRequestFace(int index)
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (index < 0 || index >= int(state.requests.size()))
        return "";
    return state.requests[size_t(index)].c_str();
}

BOOL StvIsFontFamilyInstalled(const char* family) { return FamilyInstalled(family) ? TRUE : FALSE; }
}
