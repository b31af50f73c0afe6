/*
 * Puts up a modeless dialog while an older document is converted, closes it again, and settles
 * which text encoding is recorded. The caller's `done` pointer links the parts: ShowUpgradeNotice
 * stores it in the dialog, the dialog procedure writes command ids through it and
 * CloseUpgradeNotice polls it, so it must stay valid until the dialog is gone. Show disables the
 * owner and Close enables it again, which makes the two a pair. The encoding decision uses the
 * dialog only as the parent of its question box.
 */
#include "velmar/docload/upgrade_notice.h"

#include <cstdio>
#include <cstring>

#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "velmar/services/progress_services.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kStv2K1WarningSetting = MakeSettingID(kSettingsSectionSettings, 0x148);
constexpr int32_t kStv2K1WarningDefault = 2;

// Never null: SetUpgradeTextConverter swaps null for the default, so DecideTextEncodingFlag calls
// it unchecked.
DocumentTextConverter textConverter = ConvertTextEncodingAfterOpen;

INT_PTR CALLBACK UpgradeNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        // The procedure only records the command; the window stays until CloseUpgradeNotice
        // destroys it. With a null pointer the command is dropped.
        if (auto* done = reinterpret_cast<int32_t*>(GetWindowLongPtrA(dialog, DWLP_USER)))
            *done = LOWORD(wParam);
        return TRUE;
    default:
        return FALSE;
    }
}

// The name after the last backslash, else after the last colon.
const char* FileNameOfPath(const char* path)
{
    if (const char* slash = std::strrchr(path, '\\'))
        return slash + 1;
    if (const char* colon = std::strrchr(path, ':'))
        return colon + 1;
    return path;
}

// The template's first %s becomes the name and %% a single percent sign;
// any other directive is kept as it stands, so a resource text can never
// read arguments that are not there.
void FormatNameTemplate(const char* pattern, const char* name, char* out, size_t size)
{
    // Stays at most size - 1, which leaves room for the terminator; size must be at least 1.
    size_t used = 0;
    bool nameUsed = false;
    auto put = [&](char c) {
        if (used + 1 < size)
            out[used++] = c;
    };
    for (const char* p = pattern; *p; ++p) {
        // "%%s" gives a literal "%s", because the pair %% is consumed before the s is looked at. A
        // lone % at the end is copied, since p[1] is then the terminator.
        if (p[0] == '%' && p[1] == 's' && !nameUsed) {
            for (const char* n = name; *n; ++n)
                put(*n);
            nameUsed = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[used] = '\0';
}

// 1 for the other platform's code, 0 for this one's, -1 unknown.
int32_t EncodingOfPlatform(int32_t platformCode)
{
    if (platformCode == 1)
        return 1;
    if (platformCode == 2)
        return 0;
    return -1;
}

}  // namespace

HWND ShowUpgradeNotice(const VELMARFILE& file, const char* fileInfo, int32_t* done, HWND owner)
{
    if (done)
        *done = 0;
    if (!owner)
        owner = MainWindowHandle;
    HWND dialog = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kUpgradeNoticeDialogId), owner,
                                     UpgradeNoticeProc, reinterpret_cast<LPARAM>(done));
    if (!dialog)
        return nullptr;

    char path[kUpgradeNoticePathLimit + 1] = {};
    file.CopyPathTo(path);  // never longer than the object's 259 characters
    path[kUpgradeNoticePathLimit] = '\0';
    // The control's own resource text is the template, so it is read before the finished text
    // overwrites it.
    char pattern[512] = {};
    GetDlgItemTextA(dialog, kUpgradeNoticeNameItem, pattern, int(sizeof pattern));
    char text[512 + kUpgradeNoticePathLimit] = {};
    FormatNameTemplate(pattern, FileNameOfPath(path), text, sizeof text);
    SetDlgItemTextA(dialog, kUpgradeNoticeNameItem, text);
    ShowWindow(GetDlgItem(dialog, kUpgradeNoticeNameItem), SW_SHOW);
    SetDlgItemTextA(dialog, kUpgradeNoticeInfoItem, fileInfo ? fileInfo : "");
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    if (owner)
        EnableWindow(owner, FALSE);
    return dialog;
}

void CloseUpgradeNotice(HWND dialog, int32_t* done, HWND owner, bool wait)
{
    if (!dialog)
        return;
    HWND ok = GetDlgItem(dialog, IDOK);
    EnableWindow(ok, TRUE);
    SetFocus(ok);
    if (wait && done) {
        MSG msg{};
        // IsWindow ends the wait if the dialog is destroyed from elsewhere without a command
        // having set `done`.
        while (*done == 0 && IsWindow(dialog)) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // Leave the quit request for the program's own loop.
                if (got == 0)
                    PostQuitMessage(int(msg.wParam));
                break;
            }
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    if (!owner)
        owner = MainWindowHandle;
    // The owner is enabled before the dialog goes, because Windows would otherwise pass activation
    // to some other window when the dialog is destroyed.
    if (owner)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) {
        if (HWND parent = GetParent(dialog))
            SetFocus(parent);
        DestroyWindow(dialog);
    }
}

void StepUpgradeProgress(int32_t)
{
    SetStatusProgressPos(GetStatusProgressPos() + 1);
}

void SetUpgradeTextConverter(DocumentTextConverter converter)
{
    textConverter = converter ? converter : ConvertTextEncodingAfterOpen;
}

int32_t DecideTextEncodingFlag(HWND notice, const DocumentFileHeader* header, bool mayConvert)
{
    if (!header)
        return 0;
    const int32_t created = EncodingOfPlatform(header->GetPlatformCode(0));
    const int32_t saved = EncodingOfPlatform(header->GetPlatformCode(1));
    if (created == saved && created != -1)
        return created;
    if (!mayConvert)
        return -1;

    int32_t result = -1;
    // Going from 1 to 0 ignores the converter's answer; the other way, 2 gives 0 and anything else
    // gives 1.
    if (created == 1 && saved == 0) {
        textConverter();
        result = 0;
    } else if (created == 0 && saved == 1) {
        const int32_t converted = textConverter();
        result = converted == 2 ? 0 : 1;
    }
    if (result == -1) {
        // Reached only when at least one stamp is unknown, for instance created 1 and saved -1;
        // two known stamps were settled above. No conversion runs here, and anything but Yes gives
        // 1.
        const int answer =
            StvMessageBox(notice ? notice : GetFocus(), MB_YESNO | MB_ICONQUESTION, kUpgradeEncodingQuestionId);
        result = answer == IDYES ? 0 : 1;
    }
    return result;
}

int32_t GetStv2K1WarningSetting()
{
    return GetSettingInt(kStv2K1WarningSetting, kStv2K1WarningDefault);
}

void SetStv2K1WarningSetting(int32_t value)
{
    SetSettingInt(kStv2K1WarningSetting, value);
}
