// Shared inside the window manager (user_*.cpp) only: the window and class
// records, the handle table and the helpers the files call on each other.
#pragma once

#include "win32/text_convert.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace stvuser {

using Text = std::u16string;

// ---- Text helpers (CP_ACP = Windows-1252) ------------------------------
// The caller's A text (NUL-terminated for a negative length) or W text as
// the window manager keeps it; null reads as empty.
inline Text AnsiToText(const char* text, int length = -1)
{
    if (!text)
        return {};
    return StvAnsiToUtf16(length < 0 ? std::string_view(text)
                                     : std::string_view(text, static_cast<size_t>(length)));
}

inline Text WideToText(const WCHAR* text)
{
    return text ? Text(text) : Text();
}

inline std::string TextToAnsi(const Text& text)
{
    return StvUtf16ToAnsi(text);
}

// The same by overload, for code written once for the A and W forms.
inline Text ToText(const char* text)
{
    return AnsiToText(text);
}

inline Text ToText(const WCHAR* text)
{
    return WideToText(text);
}

template <class Char>
std::basic_string<Char> FromText(const Text& text)
{
    return StvFromUtf16<Char>(text);
}

// Copies into a caller buffer of `size` units, cut to size - 1 and terminated;
// answers the units copied (without the terminator).
template <class Char>
int CopyOut(const std::basic_string<Char>& text, Char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    return static_cast<int>(StvCopyCut(text.data(), text.size(), buffer, static_cast<size_t>(size)));
}

bool SameClassName(const Text& a, const Text& b);

// SendMessageA or SendMessageW, for a caller whose text has units of `Char`.
template <class Char>
LRESULT SendAs(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if constexpr (std::is_same_v<Char, WCHAR>)
        return SendMessageW(window, message, wParam, lParam);
    else
        return SendMessageA(window, message, wParam, lParam);
}

// ---- Handle tables -----------------------------------------------------
// The slots behind window and menu handles. A handle is
// Tag | (generation << 16) | slot, generation 1..0x3FFF, so it fits in 31
// bits, and a slot taken again gets a new generation: an old handle reads
// as invalid. Freed slots wait in line before they are used again, so that
// a stale handle stays invalid for as long as possible. Slot 0 is never
// used. The caller holds the lock.
template <class T, uintptr_t Tag>
class HandleTable {
public:
    static_assert((Tag & 0x3FFFFFFF) == 0 && Tag <= 0x40000000);

    // The handle of a new slot holding `object`; 0 when every slot is taken.
    uintptr_t Add(std::shared_ptr<T> object)
    {
        uint32_t index = 0;
        if (!freeSlots_.empty() && (freeSlots_.size() >= kReuseAfterFreed || slots_.size() >= kMaxSlots)) {
            index = freeSlots_.front();
            freeSlots_.pop_front();
        } else if (slots_.size() < kMaxSlots) {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            return 0;
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        return Tag | (static_cast<uintptr_t>(slot.generation) << 16) | index;
    }

    // The live object behind a handle, or null.
    std::shared_ptr<T> Find(uintptr_t handle) const
    {
        if ((handle >> 30) != (Tag >> 30))
            return nullptr;
        const uint32_t index = handle & 0xFFFF;
        const uint32_t generation = (handle >> 16) & kMaxGeneration;
        if (index == 0 || index >= slots_.size())
            return nullptr;
        const Slot& slot = slots_[index];
        if (!slot.object || slot.generation != generation)
            return nullptr;
        return slot.object;
    }

    // Frees the slot of a handle that Find answers for.
    void Remove(uintptr_t handle)
    {
        const uint32_t index = handle & 0xFFFF;
        Slot& slot = slots_[index];
        slot.object.reset();
        slot.generation = slot.generation % kMaxGeneration + 1;
        freeSlots_.push_back(index);
    }

    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const Slot& slot : slots_)
            if (slot.object)
                visit(*slot.object);
    }

private:
    static constexpr uint32_t kMaxGeneration = 0x3FFF;
    static constexpr uint32_t kMaxSlots = 0x10000;
    static constexpr size_t kReuseAfterFreed = 256;

    struct Slot {
        std::shared_ptr<T> object;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::deque<uint32_t> freeSlots_;
};

// ---- Records -----------------------------------------------------------
struct WindowClass {
    Text name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    bool unicode = true;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ULONG_PTR menuId = 0;  // integer menu name
    std::string menuNameA;
    Text menuNameW;
    std::vector<BYTE> classExtra;
    bool system = false;
    int windows = 0;  // live windows of the class
};

struct ThreadQueue;

// How a dialog ended; shared with DialogBoxParam so that the answer
// outlives the window.
struct DialogOutcome {
    bool ended = false;
    INT_PTR result = 0;
};

// What the dialog manager keeps beside a dialog window.
struct DialogData {
    LRESULT msgResult = 0;
    DLGPROC proc = nullptr;
    LONG_PTR user = 0;
    bool unicode = true;  // the dialog procedure's text form
    bool modal = false;
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    HWND savedFocus = nullptr;
    WORD defId = IDOK;
};

// One entry of a combo box list: its text, or for an owner-drawn list
// without texts only its data.
struct ListItem {
    Text text;
    ULONG_PTR data = 0;
    bool selected = false;  // multiple-selection list boxes
};

// Case-blind comparison of the first `length` units of `a` with all of `b`
// (the order of sorted lists and combo boxes).
int CompareCaseBlind(const Text& a, size_t length, std::u16string_view b);

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the parent's client coordinates (screen for top-level)
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, top first
    Text text;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;  // made on first asking, goes with the window
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    bool unicode = true;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::unique_ptr<DialogData> dialog;
    RECT update{};  // client coordinates; empty = valid
    bool paintPending = false;  // the loop still owes a WM_PAINT
    bool erase = false;
    bool destroying = false;
    RECT restore{};  // rectangle before minimise or maximise
    std::shared_ptr<ThreadQueue> queue;
    HFONT font = nullptr;
    HANDLE image = nullptr;
    WPARAM imageType = 0;  // IMAGE_BITMAP or IMAGE_ICON, as BM_SETIMAGE gave it
    HANDLE pressedImage = nullptr;  // a push button's bitmap while pushed
    // Layered windows: the surface's alpha and colour key, with LWA_ flags.
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    DWORD layeredFlags = 0;
    // Controls
    int check = BST_UNCHECKED;
    bool pushed = false;
    DWORD selStart = 0;
    DWORD selEnd = 0;
    UINT limit = 0x7FFFFFFE;
    bool modified = false;
    // Combo boxes (the edit part uses text, selStart, selEnd and limit)
    std::vector<ListItem> items;
    int curSel = -1;
    int topIndex = 0;  // list boxes and dropped combo lists: the first visible item
    int itemHeight = STV_LISTBOX_ITEM_HEIGHT;  // list boxes: the height of every row
    bool dropped = false;
    // How often redrawing was switched off (WM_SETREDRAW 0), for tests.
    int redrawOffCount = 0;
    // Track bars
    int trackMin = 0;
    int trackMax = 100;
    int trackPos = 0;
    int trackPage = 0;
    int trackLine = 1;
    int trackTicFrequency = 1;
    // Scroll bars (a SCROLLBAR control, or a window's own bar)
    int scrollMin = 0;
    int scrollMax = 0;
    int scrollPos = 0;
    UINT scrollPage = 0;
};

// ---- Window classes ----------------------------------------------------
// A class named by text or by atom (MAKEINTATOM).
struct ClassName {
    ATOM atom = 0;
    Text name;
    bool valid = false;  // false for a null name
};
// A or W class name argument: null, an atom or a text.
template <class Char>
ClassName ClassNameFrom(const Char* name)
{
    ClassName out;
    if (!name)
        return out;
    if (IS_INTRESOURCE(name))
        out.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    else
        out.name = ToText(name);
    out.valid = out.atom || !out.name.empty();
    return out;
}
// The class a window is created from: the instance's own class first, then
// any class of that name.
std::shared_ptr<WindowClass> FindClass(const ClassName& name, HINSTANCE instance);

// ---- The window table --------------------------------------------------
// One recursive lock guards windows, classes and menus. It is never held
// while a window procedure, hook or callback runs.
std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;
// The live window for a handle, or null (a destroyed or made-up handle).
std::shared_ptr<Window> Find(HWND window);
// As Find, and sets ERROR_INVALID_WINDOW_HANDLE when missing.
std::shared_ptr<Window> FindOrFail(HWND window);
// Offers a window event to the thread's WH_CBT hooks; true when one refuses
// it (nonzero answer).
bool CbtHooksRefuse(int code, WPARAM wParam, LPARAM lParam);
// Whether the calling thread has a hook of any kind installed.
bool ThreadHasHooks();
// As FindOrFail, and refuses the desktop with ERROR_ACCESS_DENIED: it is
// neither destroyed nor moved.
std::shared_ptr<Window> FindOrFailNotDesktop(HWND window);
HWND Desktop();
// The top-level windows (the desktop's children), top first.
std::vector<HWND> TopLevelWindows();
// Where a window that is not topmost goes on top of its siblings: below the
// topmost ones (lock held).
std::vector<HWND>::iterator BelowTopmost(std::vector<HWND>& siblings);
// Orders top-level windows (top first) so that every owned window lies
// above its owner, right above it when it was below, and a window owned by a
// topmost one stays in the topmost band; the rest keep their order (lock
// held).
void KeepOwnedAbove(std::vector<HWND>& topLevels);
// The windows `owner` owns (theirs too) move to lie right above it, in
// their order (lock held): an owner moved in the z order takes them along.
void BringOwnedAlong(std::vector<HWND>& topLevels, HWND owner);
// Brings a top-level window to the top of its band, the windows it owns
// above it (activation does this).
void RaiseTopLevel(HWND window);
bool IsDescendant(HWND ancestor, HWND window);  // lock held or not
// The first visible window of the thread (in table order) that the loop owes
// a WM_PAINT and that `accept(filter, window)` takes; null when none.
HWND FirstThreadWindowNeedingPaint(const ThreadQueue* queue, bool (*accept)(HWND filter, HWND window), HWND filter);
// Before a window tree goes: activation, focus and capture inside it are
// given up (with their messages).
void ReleaseStateOnDestroy(HWND window);

// ---- Message delivery --------------------------------------------------
// Calls the window's procedure, converting text messages between the
// caller's form and the procedure's.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicodeCaller);
// A block that another process sent to a shared window (user_copydata.cpp):
// delivered as WM_COPYDATA and answered; false for any other message.
bool DeliverCopyDataFromOtherProcess(const MSG* msg);
// The stand-in for a window of that class in another process, or null.
HWND FindWindowOfOtherProcess(const char* className);
LRESULT CallProc(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam,
                 LPARAM lParam, bool unicodeCaller);
std::shared_ptr<ThreadQueue> CurrentQueue();
// Nothing a message loop of the calling thread could take but paints: no
// posted message, no quit, no timer, and no screen polled.
bool ThreadQueueHoldsNothing();
// Whether the calling thread's next window is to be handed to a creation hook.
bool NextWindowCreationHooked();
void ForgetWindowTimers(HWND window);
// A one-shot timer of this layer's own: after `elapseMs` the window's queue
// gives `message` with these parameters once (an armed one is set anew).
void ArmMessageTimer(HWND window, UINT message, UINT elapseMs, WPARAM wParam, LPARAM lParam);
void DropMessageTimer(HWND window, UINT message);
// Called for every message dispatched to a window: mouse moves and hover
// notices drive the tracking that TrackMouseEvent asked for.
void NoteMouseTracking(const MSG& msg);
// A window that goes is tracked no more.
void ForgetMouseTracking(HWND window);
// After a WM_PAINT reached the window: it is valid again.
void MarkPainted(HWND window);

// ---- Built-in window procedures (W forms) ------------------------------
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
// A dropped-down combo box's list: below its field, as tall as its items
// or the room its window leaves (in the combo box's client coordinates).
// Its first row shows the item `topIndex`.
RECT DroppedListRect(const Window& combo);
LRESULT CALLBACK TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);

// What the flat picture of a list view or a tree view shows (user_control_paint.cpp):
// the list view's rows with their cells joined, the state image of each row
// (0 without check boxes), the first selected row and the top row; false for
// a window that is not a list view.
bool ListViewPictureRows(HWND window, std::vector<Text>* rows, std::vector<int>* checks, int* selected,
                         int* topIndex);
// The tree view's visible rows from the first visible item on.
struct TreeViewPictureRow {
    Text text;
    int depth = 0;
    bool hasChildren = false;
    bool expanded = false;
    bool selected = false;
    int stateImage = 0;
    // The item's picture in the tree's normal image list (an HIMAGELIST;
    // none: null).
    void* images = nullptr;
    int image = 0;
};
bool TreeViewPictureRows(HWND window, std::vector<TreeViewPictureRow>* rows);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DefProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode);
// The A face of a built-in procedure, for GetWindowLongPtrA/GetClassInfoA.
WNDPROC AnsiFaceOf(WNDPROC proc);
// The built-in procedure behind an A face (itself otherwise).
WNDPROC UnicodeBehind(WNDPROC proc);
// WM_COMMAND (control id, code) from a child control to its parent; nothing
// for a window that is not a child.
void NotifyParent(HWND control, WORD code);
// A combo box item message crossing between the A and W forms: converts its
// text in or out, stores the answer and says true; false for any other
// message (user_combobox.cpp).
bool CallListAcross(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam, LRESULT* result);

// ---- Menus -------------------------------------------------------------
void DestroyMenuOfWindow(HMENU menu);

}  // namespace stvuser
