// Message boxes without a screen: each box is logged, its owner is disabled
// while it "runs", an observer may look at it, and it answers from a scripted
// answer queue or with its default button. MessageBeep is logged too.
#include "win32/user_internal.h"

#include <algorithm>
#include <cstring>

#ifndef ERROR_INVALID_MSGBOX_STYLE
#define ERROR_INVALID_MSGBOX_STYLE 1438
#endif

namespace stvuser {
namespace {

struct MessageBoxState {
    std::mutex mutex;
    std::deque<int> script;
    std::vector<StvMessageBoxRecord> log;
    StvMessageBoxObserver observer = nullptr;
    void* observerUser = nullptr;
    std::vector<UINT> beeps;
    StvMessageBoxPresenter presenter = nullptr;
};

// The log is there to look back at the boxes shown lately. A process that
// shows boxes without end (a headless run told of every bad file it meets, a
// fuzzing run) keeps only the newest: each record holds its whole text.
constexpr size_t kMostLoggedBoxes = 1024;
constexpr size_t kMostLoggedBeeps = 4096;

MessageBoxState& State()
{
    static MessageBoxState* state = new MessageBoxState;  // outlives static destruction
    return *state;
}

// The buttons of each box type, left to right.
const std::vector<int>* ButtonsOf(UINT type)
{
    static const std::vector<int> kButtons[] = {
        {IDOK},                          // MB_OK
        {IDOK, IDCANCEL},                // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
        {IDYES, IDNO},                   // MB_YESNO
        {IDRETRY, IDCANCEL},             // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
    };
    const UINT kind = type & MB_TYPEMASK;
    return kind < std::size(kButtons) ? &kButtons[kind] : nullptr;
}

int DefaultAnswer(const std::vector<int>& buttons, UINT type)
{
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

// Copies UTF-8 text, cut at a character boundary so that it stays valid.
void CopyUtf8(const std::string& text, char* out, size_t size)
{
    size_t n = std::min(text.size(), size - 1);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The windows a box disables: the owner's top-level window, or with
// MB_TASKMODAL and no owner every enabled top-level window of the thread.
std::vector<HWND> WindowsToDisable(HWND owner, UINT type)
{
    std::vector<HWND> out;
    if (owner) {
        HWND root = GetAncestor(owner, GA_ROOT);
        if (root && IsWindowEnabled(root))
            out.push_back(root);
        return out;
    }
    if ((type & MB_MODEMASK) == MB_TASKMODAL) {
        Guard guard(Lock());
        auto queue = CurrentQueue();
        for (HWND top : Find(Desktop())->children)
            if (auto w = Find(top); w && w->queue == queue && !(w->style & WS_DISABLED))
                out.push_back(top);
    }
    return out;
}

// The UTF-8 the log keeps of a box's A or W text; null reads as empty. A
// Windows-1252 text goes to UTF-8 in one step: each of its bytes is one
// character of the basic plane, never a surrogate, so the UTF-16 text between
// would change nothing.
std::string BoxTextToUtf8(const char* text)
{
    return text ? StvAnsiToUtf8(text) : std::string();
}

std::string BoxTextToUtf8(const WCHAR* text)
{
    return StvUtf16ToUtf8(ToText(text));
}

// MessageBoxA and MessageBoxW: a null caption reads as "Error".
template <class Char>
int RunBox(HWND owner, const Char* text, const Char* caption, UINT type)
{
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::vector<int>* buttons = ButtonsOf(type);
    if (!buttons) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    // Every open of a document shows a box or two: the record is the box's
    // own, on the stack, and only the log keeps a copy.
    StvMessageBoxRecord box{};
    StvMessageBoxRecord* const record = &box;
    CopyUtf8(BoxTextToUtf8(text), record->text, sizeof(record->text));
    CopyUtf8(caption ? BoxTextToUtf8(caption) : std::string("Error"), record->caption, sizeof(record->caption));
    record->type = type;
    record->owner = owner;
    record->answer = 0;

    const std::vector<HWND> disabled = WindowsToDisable(owner, type);
    for (HWND w : disabled)
        EnableWindow(w, FALSE);

    StvMessageBoxObserver observer = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        observer = State().observer;
        user = State().observerUser;
    }
    if (observer)
        observer(record, user);

    int answer = 0;
    StvMessageBoxPresenter presenter = nullptr;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().script.empty()) {
            answer = State().script.front();
            State().script.pop_front();
        } else {
            presenter = State().presenter;
        }
    }
    // Without a scripted answer a screen may show the box to its user; no
    // answer from it (or no screen) takes the default button.
    if (!answer && presenter)
        answer = presenter(record, buttons->data(), static_cast<int>(buttons->size()),
                           DefaultAnswer(*buttons, type));
    if (!answer)
        answer = DefaultAnswer(*buttons, type);
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        record->answer = answer;
        std::vector<StvMessageBoxRecord>& log = State().log;
        if (log.size() >= kMostLoggedBoxes)
            log.erase(log.begin(), log.begin() + std::ptrdiff_t(kMostLoggedBoxes / 4));
        log.push_back(*record);
    }
    for (HWND w : disabled)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    // A box shown on a screen went while its owner was still disabled: the
    // owner takes the activation (and its focus) back, as when the box ends
    // after enabling it.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (!GetActiveWindow() && root && IsWindowVisible(root) && IsWindowEnabled(root))
        SetActiveWindow(root);
    return answer;
}

}  // namespace
}  // namespace stvuser

using namespace stvuser;

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return RunBox(owner, text, caption, type);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return RunBox(owner, text, caption, type);
}

int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD)
{
    return MessageBoxW(owner, text, caption, type);
}

int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD)
{
    return MessageBoxA(owner, text, caption, type);
}

BOOL WINAPI MessageBeep(UINT type)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<UINT>& beeps = State().beeps;
    if (beeps.size() >= kMostLoggedBeeps)
        beeps.erase(beeps.begin(), beeps.begin() + std::ptrdiff_t(kMostLoggedBeeps / 4));
    beeps.push_back(type);
    return TRUE;
}

void StvPushMessageBoxAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().script.push_back(answer);
}

void StvClearMessageBoxScript()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().script.clear();
}

int StvMessageBoxLogCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return static_cast<int>(State().log.size());
}

BOOL StvGetMessageBoxLog(int index, StvMessageBoxRecord* out)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= State().log.size())
        return FALSE;
    *out = State().log[static_cast<size_t>(index)];
    return TRUE;
}

void StvClearMessageBoxLog()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().log.clear();
}

void StvSetMessageBoxPresenter(StvMessageBoxPresenter presenter)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().presenter = presenter;
}

void StvSetMessageBoxObserver(StvMessageBoxObserver observer, void* user)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().observer = observer;
    State().observerUser = user;
}

int StvBeepLogCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return static_cast<int>(State().beeps.size());
}

UINT StvGetBeep(int index)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (index < 0 || static_cast<size_t>(index) >= State().beeps.size())
        return static_cast<UINT>(-1);
    return State().beeps[static_cast<size_t>(index)];
}

void StvClearBeepLog()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().beeps.clear();
}

}  // extern "C"
