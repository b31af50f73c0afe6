// Messages: delivery to window procedures (with A/W conversion of text
// messages), the per-thread queues behind PostMessage, PeekMessage and
// GetMessage, timers, key state and TranslateMessage.
//
// Retrieval order follows the original platform: posted messages in order,
// then WM_QUIT, then WM_PAINT for a visible window that needs painting, then
// WM_TIMER for a due timer.
#include "win32/user_internal.h"
#include "win32/input_wait.h"
#include "screen/screen.h"

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>

namespace stvuser {

// Program timers and this layer's one-shot timers share one list. `message` tells them apart:
// SetTimer and KillTimer look only at WM_TIMER entries, ArmMessageTimer and DropMessageTimer match
// on window and message.
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    // On the steady clock, so a change of the system's wall time neither delays a timer nor fires
    // it early.
    std::chrono::steady_clock::time_point due;
    // WM_TIMER for the program's timers; another message for a one-shot
    // timer of this layer's own (the mouse hover), sent once with these
    // parameters and then dropped.
    UINT message = WM_TIMER;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A posted message, with the modifier keys that a screen's key or button
// event says were down when it happened (StvPostInputMessage), or none.
struct PostedMessage : MSG {
    bool hasModifiers = false;
    UINT modifiers = 0;
};

// One thread's message state, held by shared_ptr from the thread and from its windows, so a poster
// can go on using it after letting go of the window lock. `mutex` guards the other fields. Where
// the global Lock() is needed as well, it is taken first; the reverse order could deadlock with
// PeekCore.
struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PostedMessage> posted;
    uint64_t changes = 0;  // bumped on every post, quit or timer change
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    // Incremented before use, so the first timer without a window gets 0x8000.
    UINT_PTR nextTimerId = 0x7FFF;
    // Per key: bit 0x80 is down, bit 0x01 is the toggle. It changes as messages are taken out of
    // the queue, not as they are posted, so it matches what the program has processed so far.
    BYTE keys[256] = {};
    DWORD lastTime = 0;
    DWORD lastPos = 0;
};

namespace {

// Serves both as the shortest interval SetTimer accepts and as the pause before looking again at a
// due timer that a wait could not deliver.
constexpr UINT kMinimumTimerMs = 10;
// How long GetMessage waits at a time while a screen is polled.
constexpr int kScreenPollMs = 10;
// Empty until the thread first calls CurrentQueue, which creates the queue.
thread_local std::shared_ptr<ThreadQueue> t_queue;
std::atomic<StvMessagePollHook> g_pollHook{nullptr};

// The screen's turn (see StvSetMessagePollHook); true while it wants polling.
bool PollScreen(bool idle)
{
    // Loaded once, so the test and the call use the same pointer even if another thread replaces
    // the hook in between.
    StvMessagePollHook hook = g_pollHook.load();
    return hook && hook(idle ? TRUE : FALSE);
}
// The keyboard as every thread sees it: a key counts as down from its key-down
// message until its key-up, whichever thread's queue took them.
std::atomic<bool> g_asyncKeysDown[256];

DWORD Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

// Messages whose lParam is a zero-terminated string going into the procedure. WM_GETTEXT is not
// among them: its lParam is a buffer to fill, and CallProc converts that after the call.
bool IsTextParamMessage(UINT message)
{
    return message == WM_SETTEXT || message == EM_REPLACESEL;
}

// Messages that carry a character code in wParam, which means different things to the two text
// forms.
bool IsCharMessage(UINT message)
{
    return message == WM_CHAR || message == WM_DEADCHAR || message == WM_SYSCHAR ||
           message == WM_SYSDEADCHAR;
}

// Calls a procedure of the other text form with WM_NCCREATE or WM_CREATE:
// the CREATESTRUCT is copied with its names converted (an ordinal stays as
// it is).
template <class To, class From>
LRESULT CallCreateAs(WNDPROC proc, HWND window, UINT message, WPARAM wParam, const From& from)
{
    using Char = std::remove_const_t<std::remove_pointer_t<decltype(To::lpszName)>>;
    // Null counts as an ordinal here (its high bits are zero) and so stays null. A converted
    // string lives in `kept`, which has to outlast the call to the procedure.
    auto convert = [](const auto* text, std::basic_string<Char>& kept) -> const Char* {
        if (IS_INTRESOURCE(text))
            return reinterpret_cast<const Char*>(text);
        kept = FromText<Char>(ToText(text));
        return kept.c_str();
    };
    std::basic_string<Char> name, cls;
    // Filled by position in CREATESTRUCT's own field order, in which cy comes before cx and y
    // before x.
    To to{from.lpCreateParams, from.hInstance, from.hMenu, from.hwndParent, from.cy, from.cx, from.y,
          from.x, from.style, convert(from.lpszName, name), convert(from.lpszClass, cls), from.dwExStyle};
    return proc(window, message, wParam, reinterpret_cast<LPARAM>(&to));
}

// Reached only when caller and procedure differ in text form, so the form of the incoming
// structure follows from `unicodeProc`: a Unicode procedure means an ANSI CREATESTRUCT, and the
// other way round.
LRESULT CallCreate(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam,
                   LPARAM lParam)
{
    if (!lParam)
        return proc(window, message, wParam, lParam);
    if (unicodeProc)
        return CallCreateAs<CREATESTRUCTW>(proc, window, message, wParam,
                                           *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    return CallCreateAs<CREATESTRUCTA>(proc, window, message, wParam,
                                       *reinterpret_cast<const CREATESTRUCTW*>(lParam));
}

// The ANSI entry to a built-in Unicode procedure: the parameters are taken as ANSI and converted
// by CallProc. Each procedure gets an instantiation with an address of its own, which is what lets
// UnicodeBehind find the way back.
template <WNDPROC Proc>
LRESULT CALLBACK AnsiFace(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallProc(Proc, true, window, message, wParam, lParam, false);
}

struct Face {
    WNDPROC unicode;
    WNDPROC ansi;
};

// Pairs searched in both directions by AnsiFaceOf and UnicodeBehind. A procedure not listed here
// is handed back unchanged by both, and so gets no conversion through CallWindowProcA.
const Face kFaces[] = {
    {StaticProc, AnsiFace<StaticProc>},
    {ButtonProc, AnsiFace<ButtonProc>},
    {EditProc, AnsiFace<EditProc>},
    {ComboBoxProc, AnsiFace<ComboBoxProc>},
    {ListBoxProc, AnsiFace<ListBoxProc>},
    {DialogClassProc, AnsiFace<DialogClassProc>},
};

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT low, UINT high)
{
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

// Null accepts everything, messages without a window included; -1 accepts only messages without a
// window; a real handle accepts that window and its descendants.
bool WindowMatches(HWND filter, HWND window)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return window == nullptr;
    return window == filter || IsDescendant(filter, window);
}

// The modifier keys as the event of a message from the screen had them: a
// synthetic event sent to a window comes without the modifiers' own key
// events, and the state it carries is the one its character follows. Only
// this thread's view changes; no key is pressed on the keyboard.
void NoteModifiers(ThreadQueue& q, UINT modifiers)
{
    // Touches only the down bit, so the toggle bit of the key survives.
    auto hold = [&q](UINT vk, bool down) {
        q.keys[vk] = static_cast<BYTE>(down ? (q.keys[vk] | 0x80) : (q.keys[vk] & ~0x80));
    };
    hold(VK_SHIFT, (modifiers & STV_MODIFIER_SHIFT) != 0);
    hold(VK_CONTROL, (modifiers & STV_MODIFIER_CONTROL) != 0);
    hold(VK_MENU, (modifiers & STV_MODIFIER_ALT) != 0);
    const bool locked = (modifiers & STV_MODIFIER_CAPS_LOCK) != 0;
    // Caps Lock is a toggle, so it goes to bit 0x01; whether the key itself is being held is left
    // alone.
    q.keys[VK_CAPITAL] = static_cast<BYTE>(locked ? (q.keys[VK_CAPITAL] | 0x01) : (q.keys[VK_CAPITAL] & ~0x01));
}

void NoteKey(ThreadQueue& q, const PostedMessage& msg)
{
    // The state before the event comes first: a modifier's own key then
    // counts as it changes.
    if (msg.hasModifiers)
        NoteModifiers(q, msg.modifiers);
    auto set = [&q](UINT vk, bool down) {
        // wParam is whatever was posted, so a code beyond the 256 entries is ignored rather than
        // used as an index.
        if (vk > 255)
            return;
        g_asyncKeysDown[vk].store(down);
        if (down) {
            // The toggle flips only on the change from up to down, so auto-repeat does not disturb
            // it. From 0x00, a press gives 0x81, repeats leave 0x81, the release gives 0x01, and
            // the next press gives 0x80.
            if (!(q.keys[vk] & 0x80))
                q.keys[vk] ^= 0x01;
            q.keys[vk] |= 0x80;
        } else {
            q.keys[vk] &= static_cast<BYTE>(~0x80);
        }
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        set(static_cast<UINT>(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        set(static_cast<UINT>(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message in place of a button-down, so it
    // has to count as a press too.
    case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
    }
}

// Supplies GetMessageTime and GetMessagePos; the caller holds the queue's mutex. Each coordinate
// is cut to 16 bits, x in the low word, so -1 is stored as 0xFFFF and reads back as -1 through a
// signed word.
void NoteRetrieved(ThreadQueue& q, const MSG& msg)
{
    q.lastTime = msg.time;
    q.lastPos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y)));
}

// One attempt at a message; never blocks. `changes` receives the queue's
// change count seen, for GetMessage's wait.
BOOL PeekCore(LPMSG out, HWND filter, UINT low, UINT high, UINT flags, uint64_t* changes)
{
    auto q = CurrentQueue();
    const bool remove = (flags & PM_REMOVE) != 0;
    MSG msg{};
    {
        // The global lock comes before the queue's own. It is held through the scan because
        // matching a filter can walk the window tree.
        Guard guard(Lock());
        std::unique_lock<std::mutex> lock(q->mutex);
        // Read under the same lock as the scan, so anything posted after the scan makes the count
        // differ from this value and a waiter cannot sleep through it.
        if (changes)
            *changes = q->changes;
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            // A message that does not match stays queued in its place for a later call with
            // another filter.
            if (!InRange(it->message, low, high) || !WindowMatches(filter, it->hwnd))
                continue;
            msg = *it;
            if (remove) {
                // Copied before erase() invalidates the iterator. `msg` is a plain MSG and has
                // lost the modifiers, which NoteKey needs.
                const PostedMessage taken = *it;
                q->posted.erase(it);
                NoteKey(*q, taken);
            }
            NoteRetrieved(*q, msg);
            *out = msg;
            return TRUE;
        }
        // Quit is a flag and not a queued entry, which is how it comes after the posted messages
        // that match. Only the message range can hold it back; the window filter is not consulted.
        if (q->quit && InRange(WM_QUIT, low, high)) {
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(q->quitCode);
            msg.time = Now();
            // A peek without removal leaves the flag set, so the next call reports WM_QUIT again.
            if (remove)
                q->quit = false;
            NoteRetrieved(*q, msg);
            *out = msg;
            return TRUE;
        }
    }
    if (InRange(WM_PAINT, low, high)) {
        // Both locks from the scan above have been released by this point.
        if (HWND window = FirstThreadWindowNeedingPaint(q.get(), WindowMatches, filter)) {
            msg = MSG{window, WM_PAINT, 0, 0, Now(), {0, 0}};
            if (remove) {
                // The paint is owed once: the window stays invalid until it
                // is painted, but the loop does not offer it again.
                Guard guard(Lock());
                // Looked up afresh, since the window may have gone between the search and this
                // lock.
                if (auto w = Find(window))
                    w->paintPending = false;
            }
            *out = msg;
            return TRUE;
        }
    }
    {
        Guard guard(Lock());
        std::unique_lock<std::mutex> lock(q->mutex);
        const auto now = std::chrono::steady_clock::now();
        // Among several due timers the first in the list wins, not the one that has waited
        // longest.
        for (auto it = q->timers.begin(); it != q->timers.end(); ++it) {
            Timer& timer = *it;
            if (!InRange(timer.message, low, high) || timer.due > now || !WindowMatches(filter, timer.window))
                continue;
            if (timer.message == WM_TIMER) {
                msg = MSG{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), Now(), {0, 0}};
                // Counted from now and not from the old due time, so missed periods are not made
                // up. A 100 ms timer due at 1000 but taken at 1350 gives one message and is next
                // due at 1450.
                if (remove)
                    timer.due = now + std::chrono::milliseconds(timer.elapse);
            } else {
                msg = MSG{timer.window, timer.message, timer.wParam, timer.lParam, Now(), {0, 0}};
                if (remove) {
                    // `timer` refers into the vector, so `msg` has to be filled before this erase.
                    q->timers.erase(it);
                    ++q->changes;
                }
            }
            NoteRetrieved(*q, msg);
            *out = msg;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL Peek(LPMSG msg, HWND filter, UINT low, UINT high, UINT flags)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // -1 is a filter value and not a handle, so it skips the window check.
    if (filter && filter != reinterpret_cast<HWND>(-1) && !FindOrFail(filter))
        return FALSE;
    // The screen gets its turn before the queue is read, so a message its hook posts can be
    // returned by this same call.
    PollScreen(false);
    if (PeekCore(msg, filter, low, high, flags, nullptr))
        return TRUE;
    // A loop of its own that pumps with PeekMessage (playback, a long
    // import's progress) never waits in GetMessage, where the screen gets
    // its pictures: with nothing queued, the screen is brought up to date
    // here too, as often as GetMessage's wait would.
    if (flags & PM_REMOVE) {
        thread_local DWORD lastShown = 0;
        const DWORD now = Now();
        // Unsigned subtraction keeps this right when Now() wraps: from 0xFFFFFFFA to 0x00000004 is
        // 10 ms, and the screen is shown.
        if (now - lastShown >= kScreenPollMs) {
            lastShown = now;
            PollScreen(true);
        }
    }
    return FALSE;
}

// Returns -1 for a bad argument or filter window, FALSE for WM_QUIT and TRUE for any other
// message. Each round peeks, gives the screen an idle turn, then sleeps until the change count
// moves or a time limit passes.
BOOL GetCore(LPMSG msg, HWND filter, UINT low, UINT high)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto q = CurrentQueue();
    for (;;) {
        // Checked again each round, because the filter window may be destroyed while this thread
        // sleeps; the call then ends with -1.
        if (filter && filter != reinterpret_cast<HWND>(-1) && !FindOrFail(filter))
            return -1;
        uint64_t seen = 0;
        PollScreen(false);
        if (PeekCore(msg, filter, low, high, PM_REMOVE, &seen))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Called without the queue's mutex: a hook that posts to this queue has to lock it, and
        // std::mutex cannot be locked twice by one thread.
        const bool polling = PollScreen(true);
        std::unique_lock<std::mutex> lock(q->mutex);
        // Something changed after the peek, perhaps through the hook just called, so look again
        // before sleeping.
        if (q->changes != seen)
            continue;
        if (polling) {
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenPollMs);
            for (const Timer& t : q->timers)
                next = std::min(next, t.due);
            q->wake.wait_until(lock, next, [&] { return q->changes != seen; });
        } else if (q->timers.empty()) {
            // With no screen to poll and no timer to come due, only a change to the queue can
            // produce a message.
            q->wake.wait(lock, [&] { return q->changes != seen; });
        } else {
            auto next = q->timers.front().due;
            for (const Timer& t : q->timers)
                next = std::min(next, t.due);
            // A timer already due that the peek passed over belongs to a
            // window outside the filter: look again a little later.
            const auto now = std::chrono::steady_clock::now();
            if (next <= now)
                next = now + std::chrono::milliseconds(kMinimumTimerMs);
            q->wake.wait_until(lock, next, [&] { return q->changes != seen; });
        }
    }
}

// `beforeInput`: the message goes ahead of the input (keys and mouse from the
// screen) already queued, as a posted message is taken before input.
BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UINT* modifiers = nullptr,
          bool beforeInput = false)
{
    std::shared_ptr<ThreadQueue> q;
    POINT pt{0, 0};
    if (window == HWND_BROADCAST) {
        // Each window gets its own copy in its own thread's queue. The answer is TRUE even if a
        // window has gone by the time its turn comes.
        for (HWND top : TopLevelWindows())
            Post(top, message, wParam, lParam, modifiers);
        return TRUE;
    }
    if (window) {
        auto w = FindOrFail(window);
        if (!w)
            return FALSE;
        Guard guard(Lock());
        // The shared pointer keeps the queue alive after the lock is released, even if the window
        // is destroyed meanwhile.
        q = w->queue;
        // Mouse messages carry client coordinates, while MSG.pt is in screen coordinates. The
        // wheel message is left out because its lParam is in screen coordinates already.
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) {
            pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &pt);
        }
    }
    // The pointer is where the screen's last mouse input says: what the
    // cursor position answers (a pop-up menu opened "at the cursor").
    if (modifiers && window && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL)
        SetCursorPos(int(pt.x), int(pt.y));
    // A message without a window goes to the calling thread's own queue.
    if (!q)
        q = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        PostedMessage posted{};
        static_cast<MSG&>(posted) = MSG{window, message, wParam, lParam, Now(), pt};
        // This also marks the entry as input from the screen, the mark that the `beforeInput`
        // search below looks for.
        posted.hasModifiers = modifiers != nullptr;
        posted.modifiers = modifiers ? *modifiers : 0;
        auto at = q->posted.end();
        // With posted A, input X and posted B queued, the new message lands between A and X. With
        // no input queued the search yields end() and the message is appended. Several such posts
        // in a row keep their order, since each goes directly before the first input.
        if (beforeInput)
            at = std::find_if(q->posted.begin(), q->posted.end(), [](const PostedMessage& m) { return m.hasModifiers; });
        q->posted.insert(at, posted);
        ++q->changes;
    }
    // Signalled after the mutex is released, so the woken thread can take it at once.
    q->wake.notify_all();
    return TRUE;
}

// The procedure runs here, on the calling thread, before this returns; the queue plays no part.
// `unicode` tells which form any text in the parameters has.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    if (window == HWND_BROADCAST) {
        // The handler of one window may destroy another further along the list, so each is checked
        // just before its turn.
        for (HWND top : TopLevelWindows())
            if (IsWindow(top))
                Deliver(top, message, wParam, lParam, unicode);
        return 0;
    }
    if (!FindOrFail(window))
        return 0;
    return Deliver(window, message, wParam, lParam, unicode);
}

LRESULT Dispatch(const MSG* msg, bool unicode)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // PeekCore puts the timer's callback into lParam. It is called in place of the window
    // procedure, and before the window checks, so a timer without a window works too.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, Now());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    if (!FindOrFail(msg->hwnd))
        return 0;
    NoteMouseTracking(*msg);
    if (DeliverCopyDataFromOtherProcess(msg))
        return 0;
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam, unicode);
}

// The character a key makes on a US keyboard, 0 for none.
WCHAR CharOfKey(UINT vk, bool shift, bool caps, bool control)
{
    // Control turns letters into the codes 1 to 26: Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (vk >= 'A' && vk <= 'Z') {
        if (control)
            return static_cast<WCHAR>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out. Adding 32 makes the small letter: 'A' is 65,
        // 'a' is 97.
        return static_cast<WCHAR>((shift != caps) ? vk : vk + 32);
    }
    if (control)
        return 0;
    // The string is indexed by digit, starting at 0, hence the leading ')': Shift+2 picks index 2,
    // '@'.
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<WCHAR>(u")!@#$%^&*("[vk - '0']) : static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<WCHAR>('0' + (vk - VK_NUMPAD0));
    struct Pair {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Pair kKeys[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 0x1B, 0x1B},   {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
        {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
    };
    for (const Pair& p : kKeys)
        if (p.vk == vk)
            return static_cast<WCHAR>(shift ? p.shifted : p.plain);
    return 0;
}

}  // namespace

// Creates the queue on a thread's first use, so callers need no null check.
std::shared_ptr<ThreadQueue> CurrentQueue()
{
    if (!t_queue)
        t_queue = std::make_shared<ThreadQueue>();
    return t_queue;
}

// Tells whether the calling thread's queue has no posted message, quit or timer. While a poll hook
// is set the answer is no, since the screen may still bring a message. Pending paints are not
// looked at.
bool ThreadQueueHoldsNothing()
{
    if (g_pollHook.load())
        return false;
    auto q = CurrentQueue();
    Guard guard(Lock());
    std::unique_lock<std::mutex> lock(q->mutex);
    return q->posted.empty() && !q->quit && q->timers.empty();
}

// The queue of a live window; null for a window that is gone.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w ? w->queue : nullptr;
}

// Drops the window's posted messages as well as its timers. The queue is found through the window,
// so this has to run while the handle can still be looked up; afterwards it does nothing.
void ForgetWindowTimers(HWND window)
{
    const std::shared_ptr<ThreadQueue> q = QueueOfWindow(window);
    if (!q)
        return;
    std::lock_guard<std::mutex> lock(q->mutex);
    auto& timers = q->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
                 timers.end());
    auto& posted = q->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [window](const MSG& m) { return m.hwnd == window; }),
                 posted.end());
    ++q->changes;
}

// Keeps at most one timer for each window and message: arming again replaces the parameters and
// restarts the time. No minimum applies, so 0 ms is due at once.
void ArmMessageTimer(HWND window, UINT message, UINT elapseMs, WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<ThreadQueue> q = QueueOfWindow(window);
    if (!q)
        return;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [&](const Timer& t) { return t.window == window && t.message == message; });
        if (it == q->timers.end()) {
            q->timers.emplace_back();
            // emplace_back may have moved the vector's storage, so the iterator is taken anew.
            it = q->timers.end() - 1;
        }
        it->window = window;
        it->message = message;
        it->wParam = wParam;
        it->lParam = lParam;
        it->due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapseMs);
        ++q->changes;
    }
    // A loop already asleep worked out its wake-up time without this timer and has to do so again.
    q->wake.notify_all();
}

void DropMessageTimer(HWND window, UINT message)
{
    const std::shared_ptr<ThreadQueue> q = QueueOfWindow(window);
    if (!q)
        return;
    std::lock_guard<std::mutex> lock(q->mutex);
    const auto before = q->timers.size();
    std::erase_if(q->timers, [&](const Timer& t) { return t.window == window && t.message == message; });
    // No wake-up is needed: a loop sleeping towards the dropped timer wakes at that time at the
    // latest, finds nothing and waits again.
    if (q->timers.size() != before)
        ++q->changes;
}

// `unicodeProc` is the form the procedure reads, `unicodeCaller` the form the parameters are in.
// When they agree the call goes straight through. Otherwise text is converted into temporaries
// that live only until the procedure returns, so it must not keep a pointer to them.
LRESULT CallProc(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                 bool unicodeCaller)
{
    if (!proc)
        return 0;
    if (unicodeProc == unicodeCaller)
        return proc(window, message, wParam, lParam);

    LRESULT listResult = 0;
    // True means the call has been made there and `listResult` is its answer; calling the
    // procedure again below would deliver the message twice.
    if (CallListAcross(proc, unicodeProc, window, message, wParam, lParam, &listResult))
        return listResult;
    if (IsTextParamMessage(message) && lParam) {
        if (unicodeProc) {
            Text text = AnsiToText(reinterpret_cast<LPCSTR>(lParam));
            return proc(window, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        std::string text = TextToAnsi(WideToText(reinterpret_cast<LPCWSTR>(lParam)));
        return proc(window, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (message == WM_GETTEXT && lParam && wParam > 0) {
        const int size = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
        if (unicodeProc) {
            // One element more than the procedure is told about, and zeroed, so the text stays
            // terminated even if it fills all `size` places.
            std::vector<WCHAR> temp(static_cast<size_t>(size) + 1, 0);
            const LRESULT n = proc(window, message, wParam, reinterpret_cast<LPARAM>(temp.data()));
            // The returned count is limited to 0..size, so an answer of -1 or one beyond the
            // buffer cannot make the copy read outside `temp`.
            Text got(temp.data(), static_cast<size_t>(std::clamp<LRESULT>(n, 0, size)));
            return CopyOut(TextToAnsi(got), reinterpret_cast<char*>(lParam), size);
        }
        std::vector<char> temp(static_cast<size_t>(size) + 1, 0);
        const LRESULT n = proc(window, message, wParam, reinterpret_cast<LPARAM>(temp.data()));
        return CopyOut(AnsiToText(temp.data(), static_cast<int>(std::clamp<LRESULT>(n, 0, size))),
                       reinterpret_cast<WCHAR*>(lParam), size);
    }
    if (message == WM_NCCREATE || message == WM_CREATE)
        return CallCreate(proc, unicodeProc, window, message, wParam, lParam);
    if (IsCharMessage(message)) {
        if (unicodeProc) {
            // An ANSI character message holds one byte, so only the low eight bits are converted.
            const char byte = static_cast<char>(wParam & 0xFF);
            Text c = AnsiToText(&byte, 1);
            return proc(window, message, c.empty() ? wParam : c[0], lParam);
        }
        std::string c = TextToAnsi(Text(1, static_cast<char16_t>(wParam & 0xFFFF)));
        // '?' stands in when the conversion yields nothing. The cast to BYTE stops sign extension:
        // byte 0xE9 has to arrive as 0xE9 and not as a huge wParam.
        return proc(window, message, c.empty() ? '?' : static_cast<BYTE>(c[0]), lParam);
    }
    return proc(window, message, wParam, lParam);
}

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicodeCaller)
{
    WNDPROC proc = nullptr;
    bool unicodeProc = true;
    {
        // The procedure and its form are copied as a pair under the lock, and the call is made
        // after releasing it, since a procedure may run for long, send messages or destroy its
        // window.
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        proc = w->proc;
        unicodeProc = w->unicode;
    }
    LRESULT result = proc ? CallProc(proc, unicodeProc, window, message, wParam, lParam, unicodeCaller)
                          : DefProc(window, message, wParam, lParam, unicodeCaller);
    // Done by handle after the call, whatever the procedure did with the message; the window may
    // no longer exist by then.
    if (message == WM_PAINT)
        MarkPainted(window);
    return result;
}

WNDPROC AnsiFaceOf(WNDPROC proc)
{
    for (const Face& f : kFaces)
        if (f.unicode == proc)
            return f.ansi;
    return proc;
}

// The reverse of AnsiFaceOf. A result different from the argument is how CallWindowProcA and
// CallWindowProcW recognise an ANSI face.
WNDPROC UnicodeBehind(WNDPROC proc)
{
    for (const Face& f : kFaces)
        if (f.ansi == proc)
            return f.unicode;
    return proc;
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(window, message, wParam, lParam, false);
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(window, message, wParam, lParam, true);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The queue does not record a text form, so the A and W versions post alike; the form is
    // chosen by the DispatchMessage call that delivers the message.
    return Post(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Post(window, message, wParam, lParam);
}

// Looks only at posted messages for exactly this window, not its children, and removes nothing.
// Quit, paint and timers do not count.
BOOL StvIsMessageWaiting(HWND window, UINT message)
{
    std::shared_ptr<ThreadQueue> q;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return FALSE;
        q = w->queue;
    }
    if (!q)
        return FALSE;
    std::lock_guard<std::mutex> lock(q->mutex);
    return std::any_of(q->posted.begin(), q->posted.end(),
                       [&](const PostedMessage& m) { return m.hwnd == window && m.message == message; })
               ? TRUE
               : FALSE;
}

BOOL StvPostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT modifiers)
{
    // A non-null modifiers pointer is what marks the message as screen input and lets mouse
    // messages move the cursor. Post copies the value, so pointing at a parameter is fine.
    return Post(window, message, wParam, lParam, &modifiers);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    return Peek(msg, window, filterMin, filterMax, remove);
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    return Peek(msg, window, filterMin, filterMax, remove);
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetCore(msg, window, filterMin, filterMax);
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetCore(msg, window, filterMin, filterMax);
}

// Supports only waiting for messages, with no handles. The wake mask is ignored, so a message of
// any kind ends the wait.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto q = CurrentQueue();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        uint64_t seen = 0;
        MSG msg{};
        PollScreen(false);
        // The message is left in the queue for the caller to fetch.
        if (PeekCore(&msg, nullptr, 0, 0, PM_NOREMOVE, &seen))
            return WAIT_OBJECT_0;
        const bool polling = PollScreen(true);
        std::unique_lock<std::mutex> lock(q->mutex);
        if (q->changes != seen)
            continue;
        const auto now = std::chrono::steady_clock::now();
        // Tested after the peek, so a timeout of 0 still reports a message that is already there.
        if (milliseconds != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        // For INFINITE the hour only limits one sleep; the loop then looks again and does not time
        // out.
        auto next = milliseconds == INFINITE ? now + std::chrono::hours(1) : deadline;
        if (polling)
            next = std::min(next, now + std::chrono::milliseconds(kScreenPollMs));
        // A timer already due counts as at least 10 ms away, so the loop cannot spin on it. Taking
        // the minimum means a timer can shorten the wait but not push it past the deadline.
        for (const Timer& t : q->timers)
            next = std::min(next, std::max(t.due, now + std::chrono::milliseconds(kMinimumTimerMs)));
        q->wake.wait_until(lock, next, [&] { return q->changes != seen; });
    }
}

// Reads the key state left by the last message retrieved, so it has to be called before the next
// one is taken, or Shift and Control may no longer match this key.
BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const WCHAR c = CharOfKey(static_cast<UINT>(msg->wParam), shift, caps, control);
    if (!c)
        return FALSE;
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character comes before the keys typed after it: a key pressed
    // later (a shortcut among them) never overtakes the text typed first.
    if (msg->hwnd)
        return Post(msg->hwnd, charMessage, c, msg->lParam, nullptr, true);
    return Post(nullptr, charMessage, c, msg->lParam, nullptr, true);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    return Dispatch(msg, false);
}

LRESULT WINAPI DispatchMessageW(const MSG* msg)
{
    return Dispatch(msg, true);
}

void StvPresentScreenNow()
{
    // Gives the hook its idle turn outside any message loop; whether it wants more polling does
    // not matter here.
    PollScreen(true);
}

void WINAPI PostQuitMessage(int exitCode)
{
    auto q = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        // Sets a flag on the calling thread's queue. A second call before WM_QUIT is taken
        // replaces the exit code and does not add a second quit.
        q->quit = true;
        q->quitCode = exitCode;
        ++q->changes;
    }
    q->wake.notify_all();
}

DWORD WINAPI GetMessageTime()
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->lastTime;
}

DWORD WINAPI GetMessagePos()
{
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->lastPos;
}

SHORT WINAPI GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    const BYTE state = q->keys[virtualKey];
    // Down sets the sign bit, so callers test for a negative value; bit 0 is the toggle. A stored
    // 0x81 becomes 0xFF81, which is -127.
    return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey <= 255 && g_asyncKeysDown[virtualKey].load())
        return static_cast<SHORT>(0x8000);
    // A loop that polls a held button pumps no messages: the screen itself
    // tells what is down now.
    if (StvScreenIsReal())
        if (const StvScreen* screen = StvGetScreen(); screen && screen->IsKeyDownNow(virtualKey))
            return static_cast<SHORT>(0x8000);
    // The last resort is this thread's own view, which can hold keys set by SetKeyboardState or by
    // an input message's modifiers. The toggle bit is not passed on.
    return GetKeyState(virtualKey) < 0 ? static_cast<SHORT>(0x8000) : 0;
}

BOOL StvPostAheadOfInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Passed without modifiers, so the message is not itself taken for input and later ones of its
    // kind queue up behind it.
    return Post(window, message, wParam, lParam, nullptr, true);
}

// Asks the screen directly, so the answer does not depend on button messages having been taken
// from a queue. Without a real screen it is FALSE.
BOOL StvMouseButtonHeldOnScreen()
{
    if (!StvScreenIsReal())
        return FALSE;
    const StvScreen* screen = StvGetScreen();
    return screen && (screen->IsKeyDownNow(VK_LBUTTON) || screen->IsKeyDownNow(VK_RBUTTON) ||
                      screen->IsKeyDownNow(VK_MBUTTON));
}

BOOL WINAPI GetKeyboardState(BYTE* keys)
{
    if (!keys)
        return FALSE;
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // The caller's array must have room for all 256 entries.
    for (int k = 0; k < 256; ++k)
        keys[k] = q->keys[k];
    return TRUE;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType)
{
    if (mapType != MAPVK_VK_TO_CHAR)
        return 0;
    // Letters map to capitals, as the keys are labelled.
    if (code >= 'A' && code <= 'Z')
        return code;
    // The character without Shift, Caps Lock or Control, so VK_OEM_2 gives '/'; 0 for a key that
    // makes none.
    return CharOfKey(code, false, false, false);
}

BOOL WINAPI SetKeyboardState(BYTE* keys)
{
    if (!keys)
        return FALSE;
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // Replaces only this thread's view; the state shared by all threads is untouched.
    for (int k = 0; k < 256; ++k)
        q->keys[k] = keys[k];
    return TRUE;
}

namespace {
std::atomic<UINT> g_doubleClickTime{500};
}  // namespace

UINT WINAPI GetDoubleClickTime()
{
    return g_doubleClickTime.load();
}

BOOL WINAPI SetDoubleClickTime(UINT milliseconds)
{
    // Zero restores the default of 500 ms.
    g_doubleClickTime.store(milliseconds == 0 ? 500 : milliseconds);
    return TRUE;
}

void StvSetMessagePollHook(StvMessagePollHook hook)
{
    // Null switches polling off. A loop already asleep notices a new hook only when it next wakes.
    g_pollHook.store(hook);
}

// Changes the state shared by all threads without posting a message; GetKeyState does not see it.
void StvSetAsyncKeyState(int virtualKey, BOOL down)
{
    if (virtualKey >= 0 && virtualKey <= 255)
        g_asyncKeysDown[virtualKey].store(down != FALSE);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback)
{
    std::shared_ptr<ThreadQueue> q;
    if (window) {
        auto w = FindOrFail(window);
        if (!w)
            return 0;
        Guard guard(Lock());
        // The timer belongs to the window's queue, so it fires on the thread that pumps that
        // queue, whichever thread sets it.
        q = w->queue;
    }
    if (!q)
        q = CurrentQueue();
    // An interval of 0 becomes 10 ms.
    const UINT elapse = std::clamp<UINT>(elapseMs, kMinimumTimerMs, 0x7FFFFFFF);
    UINT_PTR answer = 0;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) {
            // Setting an existing timer again restarts it in place. Without a window, id 0 matches
            // nothing, so such a call creates a new timer.
            return t.message == WM_TIMER && t.window == window && t.id == id && (window || id);
        });
        if (it == q->timers.end()) {
            Timer t;
            t.window = window;
            t.id = id;
            // A new timer without a window gets a generated id, whatever the caller passed. The
            // loop skips ids still in use, which can happen once the counter has wrapped.
            if (!window) {
                do {
                    t.id = ++q->nextTimerId;
                } while (std::any_of(q->timers.begin(), q->timers.end(),
                                     [&](const Timer& o) { return o.message == WM_TIMER && !o.window && o.id == t.id; }));
            }
            q->timers.push_back(t);
            it = q->timers.end() - 1;
        }
        it->elapse = elapse;
        it->proc = callback;
        it->due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
        // 0 would mean failure, so a window timer with id 0 is answered with 1. The timer itself
        // keeps id 0, which is what WM_TIMER carries and KillTimer has to be given.
        answer = window ? (id ? id : 1) : it->id;
        ++q->changes;
    }
    q->wake.notify_all();
    return answer;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    std::shared_ptr<ThreadQueue> q;
    if (window) {
        auto w = Find(window);
        if (w) {
            Guard guard(Lock());
            q = w->queue;
        }
    }
    if (!q)
        q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    // Timer messages are made at the moment of a peek and not stored, so once the entry is gone no
    // late WM_TIMER is left in the queue.
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.message == WM_TIMER && t.window == window && t.id == id; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    ++q->changes;
    return TRUE;
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    // An ANSI face is replaced by the Unicode procedure behind it and the parameters are
    // converted. Any other procedure is called with the parameters as they are.
    WNDPROC behind = UnicodeBehind(proc);
    if (behind != proc)
        return CallProc(behind, true, window, message, wParam, lParam, false);
    return proc(window, message, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    WNDPROC behind = UnicodeBehind(proc);
    // The parameters are already wide, so the ANSI face is bypassed; going through it would read
    // them as ANSI text.
    if (behind != proc)
        return behind(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
}

}  // extern "C"
