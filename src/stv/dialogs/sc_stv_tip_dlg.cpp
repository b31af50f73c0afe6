#include "stv/dialogs/sc_stv_tip_dlg.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "velmar/util/app_globals.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kTipStartUpKey = "StartUp";
constexpr const char* kTipFilePosKey = "FilePos";
constexpr const char* kTipTimeStampKey = "TimeStamp";
// The time stamp text is formatted into this many characters.
constexpr size_t kTipTimeStampSize = 50;
// The blocks read while looking back for a line start, bytes.
constexpr long kTipBackwardBlock = 1024;
// The heading's band when no bitmap stands beside it, pixels.
constexpr int kTipHeadingBand = 40;

std::string& TipsFolderOverride()
{
    static std::string folder;
    return folder;
}

int ProfileInt(const char* key, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? int(app->GetProfileInt(kTipProfileSection, key, fallback)) : fallback;
}

void WriteProfileIntValue(const char* key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kTipProfileSection, key, value);
}

// The text of a string of the resource library, where the tip texts live.
std::string LibraryString(int id)
{
    char text[512] = "";
    if (ResourceLibraryHandle)
        LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text));
    return text;
}

// The modification time in ctime's form, trailing white space removed;
// empty when the file cannot be asked.
std::string ModificationStamp(const std::string& path)
{
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    // FILETIME counts 100 ns from 1601; time_t seconds from 1970.
    constexpr uint64_t kEpochDifference = 116444736000000000ull;
    const uint64_t ticks = (uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    const std::time_t seconds = std::time_t((ticks - kEpochDifference) / 10000000ull);
    char text[kTipTimeStampSize] = "";
    if (const char* formatted = std::ctime(&seconds))
        std::strncpy(text, formatted, sizeof text - 1);
    std::string stamp = text;
    while (!stamp.empty() && (stamp.back() == ' ' || stamp.back() == '\n' || stamp.back() == '\r' ||
                              stamp.back() == '\t'))
        stamp.pop_back();
    return stamp;
}

bool IsTipLine(const char* line)
{
    const char first = line[0];
    return first != ' ' && first != '\t' && first != '\r' && first != '\n' && first != ';' && first != '\0';
}

void ShowTipMessage(HWND owner, int stringId)
{
    MessageBoxA(owner, LibraryString(stringId).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

SCStvTipDlg::SCStvTipDlg(CWnd* parent) : CDialog(kTipDialogTemplate, parent)
{
    GetCurrentDirectoryA(sizeof m_savedDirectory, m_savedDirectory);
    m_showAtStartup = ProfileInt(kTipStartUpKey, 0) == 0 ? 1 : 0;
    long start = long(ProfileInt(kTipFilePosKey, 0));
    const std::string path = GetTipsFilePath();
    const std::string posix = StvPosixPathFromAnsi(path.c_str());
    m_file = posix.empty() ? nullptr : std::fopen(posix.c_str(), "r");
    if (!m_file) {
        m_tipText = LibraryString(kTipNoTipsStringId);
        return;
    }
    const std::string stamp = ModificationStamp(path);
    CWinApp* app = AfxGetApp();
    const std::string stored = app ? app->GetProfileString(kTipProfileSection, kTipTimeStampKey, "") : std::string();
    const bool hadStamp = app && !stored.empty();
    if (!hadStamp || stored != stamp) {
        start = 0;
        if (app)
            app->WriteProfileString(kTipProfileSection, kTipTimeStampKey, stamp.c_str());
    }
    if (start < 0 || std::fseek(m_file, start, SEEK_SET) != 0) {
        ShowTipMessage(nullptr, kTipSeekFailedStringId);
        return;
    }
    ShowNextTip();
}

SCStvTipDlg::~SCStvTipDlg()
{
    if (m_file) {
        WriteProfileIntValue(kTipFilePosKey, int(std::ftell(m_file)));
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_savedDirectory[0])
        SetCurrentDirectoryA(m_savedDirectory);
}

bool SCStvTipDlg::GetShowTipsAtStartup()
{
    return ProfileInt(kTipStartUpKey, 0) == 0;
}

bool SCStvTipDlg::ShowAtStartup(CWnd* parent)
{
    if (!GetShowTipsAtStartup())
        return false;
    SCStvTipDlg dialog(parent);
    dialog.DoModal();
    return true;
}

void SCStvTipDlg::SetShowTipsAtStartup(bool show)
{
    WriteProfileIntValue(kTipStartUpKey, show ? 0 : 1);
}

void SCStvTipDlg::SetTipsFolder(const char* folder)
{
    TipsFolderOverride() = folder ? folder : "";
}

std::string SCStvTipDlg::GetTipsFilePath()
{
    std::string folder = TipsFolderOverride();
    if (folder.empty()) {
        char program[MAX_PATH] = "";
        const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            folder = program;
            const size_t separator = folder.find_last_of("\\/");
            folder.resize(separator == std::string::npos ? 0 : separator);
        }
    }
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder + "\\" + kTipsFileName;
}

void SCStvTipDlg::ShowStringId(int stringId)
{
    m_tipText = LibraryString(stringId);
}

void SCStvTipDlg::ShowNextTip()
{
    if (!m_file)
        return;
    char line[kTipLineSize];
    // A file without a single tip line would be read round for ever: one
    // wrap to the start is allowed, a second one means there is no tip.
    int wraps = 0;
    for (;;) {
        if (std::fgets(line, int(sizeof line), m_file)) {
            if (IsTipLine(line)) {
                m_tipText = line;
                return;
            }
            continue;
        }
        if (++wraps > 1) {
            m_noTips = true;
            ShowStringId(kTipNoTipsStringId);
            return;
        }
        std::clearerr(m_file);
        if (std::fseek(m_file, 0, SEEK_SET) != 0) {
            ShowTipMessage(m_hWnd, kTipSeekFailedStringId);
            return;
        }
    }
}

bool SCStvTipDlg::StepBackOneLine()
{
    const long began = std::ftell(m_file);
    if (began < 0)
        return false;
    long position = began;
    bool first = true;
    for (;;) {
        // The block before the position; the start of the file counts as a
        // line start, so that a tip on the first line can be gone back to.
        const long blockStart = std::max(0L, position - kTipBackwardBlock);
        const long size = position - blockStart;
        std::vector<char> block(size_t(size > 0 ? size : 0));
        if (size > 0) {
            if (std::fseek(m_file, blockStart, SEEK_SET) != 0 ||
                std::fread(block.data(), 1, size_t(size), m_file) != size_t(size))
                break;
        }
        long end = size;  // search below this index of the block
        if (first && end > 0) {
            // A line break that ends the block is the end of the line before
            // the position, not a line start.
            const char last = block[size_t(end - 1)];
            if (last == '\r' || last == '\n') {
                --end;
                if (end > 0) {
                    const char before = block[size_t(end - 1)];
                    if ((before == '\r' || before == '\n') && before != last)
                        --end;
                }
            }
        }
        first = false;
        long found = -1;
        for (long i = end - 1; i >= 0; --i) {
            if (block[size_t(i)] == '\r' || block[size_t(i)] == '\n') {
                found = blockStart + i + 1;
                break;
            }
        }
        if (found < 0 && blockStart == 0)
            found = 0;
        if (found < 0) {
            position = blockStart;
            continue;
        }
        if (found == began)
            break;  // only the position itself starts a line
        if (std::fseek(m_file, found, SEEK_SET) != 0)
            break;
        const int c = std::fgetc(m_file);
        std::fseek(m_file, found, SEEK_SET);
        if (c != ';')
            return true;
        if (found == 0)
            break;
        // A comment line: the step is taken again from its start.
        position = found;
        first = true;
    }
    std::clearerr(m_file);
    std::fseek(m_file, began, SEEK_SET);
    return false;
}

void SCStvTipDlg::ShowPreviousTip()
{
    if (!m_file)
        return;
    // Going back does not skip blank lines; a file known to hold no tip
    // keeps its text.
    if (m_noTips) {
        ShowStringId(kTipNoTipsStringId);
        return;
    }
    for (int step = 0; step < 2; ++step) {
        if (StepBackOneLine())
            continue;
        // Before the first line: go round to the end and step from there.
        if (std::fseek(m_file, 0, SEEK_END) != 0 || !StepBackOneLine()) {
            ShowStringId(kTipNoTipsStringId);
            return;
        }
    }
    char line[kTipLineSize];
    if (std::fgets(line, int(sizeof line), m_file))
        m_tipText = line;
    else
        ShowStringId(kTipNoTipsStringId);
}

void SCStvTipDlg::DoDataExchange(bool save)
{
    if (!m_hWnd)
        return;
    if (save) {
        m_showAtStartup = IsDlgButtonChecked(kTipShowAtStartupItem) == BST_CHECKED ? 1 : 0;
        return;
    }
    CheckDlgButton(kTipShowAtStartupItem, m_showAtStartup ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kTipTextItem, m_tipText.c_str());
}

BOOL SCStvTipDlg::OnInitDialog()
{
    const BOOL focus = CDialog::OnInitDialog();
    DoDataExchange(false);
    if (!m_file)
        ::EnableWindow(::GetDlgItem(m_hWnd, kTipNextItem), FALSE);
    return focus;
}

void SCStvTipDlg::OnOK()
{
    DoDataExchange(true);
    CDialog::OnOK();
    WriteProfileIntValue(kTipStartUpKey, m_showAtStartup ? 0 : 1);
}

BOOL SCStvTipDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kTipNextItem) {
        ShowNextTip();
        DoDataExchange(true);
        DoDataExchange(false);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void SCStvTipDlg::PaintHeading()
{
    HWND heading = ::GetDlgItem(m_hWnd, kTipHeadingItem);
    if (!heading)
        return;
    RECT area{};
    ::GetWindowRect(heading, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) {
        ::FillRect(dc, &area, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        // The bitmap in the top-left corner; the heading beside it in a band
        // of the bitmap's height (without the bitmap: a fixed band).
        RECT band{area.left + 8, area.top, area.right, area.top + kTipHeadingBand};
        if (HBITMAP picture = ResourceLibraryHandle ? ::LoadBitmapA(ResourceLibraryHandle,
                                                                    MAKEINTRESOURCEA(kTipHeadingBitmapId))
                                                    : nullptr) {
            BITMAP size{};
            ::GetObjectA(picture, sizeof size, &size);
            if (HDC source = ::CreateCompatibleDC(dc)) {
                HGDIOBJ kept = ::SelectObject(source, picture);
                ::BitBlt(dc, area.left, area.top, std::min<int>(size.bmWidth, area.right - area.left),
                         std::min<int>(size.bmHeight, area.bottom - area.top), source, 0, 0, SRCCOPY);
                ::SelectObject(source, kept);
                ::DeleteDC(source);
            }
            band = RECT{area.left + size.bmWidth, area.top, area.right, area.top + size.bmHeight};
            ::DeleteObject(picture);
        }
        const std::string heading = LibraryString(kTipHeadingStringId);
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextA(dc, heading.c_str(), int(heading.size()), &band, DT_VCENTER | DT_SINGLELINE);
    }
    ::EndPaint(m_hWnd, &paint);
}

LRESULT SCStvTipDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC && HWND(lParam) == ::GetDlgItem(m_hWnd, kTipTextItem))
        return LRESULT(::GetStockObject(WHITE_BRUSH));
    if (message == WM_PAINT) {
        PaintHeading();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
