// Windows in memory: the handle table, creation and destruction, the window
// tree, window data (window longs) and window text.
//
// A handle is (generation << 16) | slot (see HandleTable): it fits in 30
// bits and never collides with HWND_TOP/HWND_BOTTOM/HWND_BROADCAST.
#include "win32/user_internal.h"

#include <algorithm>
#include <cstring>

namespace stvuser {
namespace {

// CreateCore uses these when a top-level window asks for CW_USEDEFAULT as its width; the height
// passed with it is then ignored. Children get 0 by 0 instead.
constexpr int kDefaultWidth = 1440;
constexpr int kDefaultHeight = 810;
// Only the initial desktop rectangle: StvSetDesktopSize replaces it at run time.
constexpr LONG kScreenWidth = 1920;
constexpr LONG kScreenHeight = 1080;

// State shared by all threads, to be touched only with Lock() held.
struct WindowTable {
    // Holds a shared_ptr to each window, so an object that a caller got from Find outlives the
    // removal of its handle. A live pointer therefore does not prove a live window: after running
    // foreign code, look the handle up again.
    HandleTable<Window, 0> windows;
    // Stays null until the first call of Desktop().
    HWND desktop = nullptr;
    std::vector<StvWindowDestroyedHook> destroyedHooks;
};

// Lock held by the caller.
WindowTable& Table()
{
    // Never destroyed: windows may still be destroyed by static objects at exit.
    static WindowTable* table = new WindowTable;
    return *table;
}

// The window can be found by its handle from here on, while its other fields are still blank, so
// the caller keeps the lock until it has filled them in. A null result means that no handle was
// given.
HWND Allocate(const std::shared_ptr<Window>& window)
{
    window->handle = reinterpret_cast<HWND>(Table().windows.Add(window));
    return window->handle;
}

void Free(HWND handle)
{
    Table().windows.Remove(reinterpret_cast<uintptr_t>(handle));
}

// Leaves w.parent as it was; the caller then overwrites it (SetParent) or frees the window
// (FinishDestroy). Does nothing if the parent is gone.
void Unlink(Window& w)
{
    if (auto parent = Find(w.parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    }
}

// Top-level windows go on top of the other non-topmost ones; children at the
// bottom, so that they keep creation order.
void Link(Window& w, Window& parent, bool atBottom)
{
    auto& list = parent.children;
    if (atBottom) {
        list.push_back(w.handle);
        return;
    }
    // The front of the list is the top of the z order. With topmost T1 and T2, adding a plain B to
    // [T1, T2, A] gives [T1, T2, B, A], while a topmost T3 would go before T1.
    list.insert((w.exStyle & WS_EX_TOPMOST) ? list.begin() : BelowTopmost(list), w.handle);
    if (parent.handle == Desktop())
        KeepOwnedAbove(list);
}

// Decides which windows get DialogData, and with it the special DWLP_ offsets in GetData and
// SetData. A private class qualifies by reserving at least DLGWINDOWEXTRA extra bytes.
bool IsDialogClass(const WindowClass& cls)
{
    return (cls.system && cls.name == u"#32770") || cls.wndExtra >= DLGWINDOWEXTRA;
}

void MarkDestroying(const std::shared_ptr<Window>& w);
void FinishDestroy(HWND window);

// Passed by value: CreateCore replaces CW_USEDEFAULT in its own copy, so the CREATESTRUCT shows
// the procedure the resolved position and size.
struct CreateArgs {
    DWORD exStyle;
    ClassName className;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
    const void* classArg;  // the caller's pointers, for CREATESTRUCT
    const void* nameArg;
    bool unicode;
};

// A one-shot request: CreateCore clears it just before calling the hook.
struct CreationHook {
    StvWindowCreatingHook hook = nullptr;
    void* user = nullptr;
};

// One per thread: only the thread that set it creates the window it waits for.
CreationHook& NextCreationHook()
{
    thread_local CreationHook pending;
    return pending;
}

// Works in two phases. Under the lock it checks the arguments, then allocates, fills in and links
// the window. Without the lock it runs hooks and sends messages, any of which may destroy the
// window, so the handle is checked again after these steps and null is returned if it has gone.
HWND CreateCore(CreateArgs a)
{
    std::shared_ptr<Window> w;
    bool visible = false;
    {
        // Held until the window is linked, so that no other thread finds it half filled in.
        Guard guard(Lock());
        auto cls = FindClass(a.className, a.instance);
        if (!cls || !cls->proc) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        const bool child = (a.style & WS_CHILD) != 0;
        std::shared_ptr<Window> parent;
        HWND owner = nullptr;
        if (child) {
            parent = Find(a.parent);
            if (!parent) {
                // Tells a stale parent handle from a WS_CHILD window that was given no parent at
                // all.
                SetLastError(a.parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
        } else {
            // Anything without WS_CHILD hangs off the desktop, HWND_MESSAGE windows included;
            // those simply get no owner.
            parent = Find(Desktop());
            if (a.parent && a.parent != HWND_MESSAGE) {
                if (!Find(a.parent)) {
                    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                    return nullptr;
                }
                // An owner is a top-level window: passing a button inside a dialog as the parent
                // makes the dialog the owner.
                owner = GetAncestor(a.parent, GA_ROOT);
            }
            // Checked only here, because for a child the same argument is a control id and not a
            // menu.
            if (a.menu && !IsMenu(a.menu)) {
                SetLastError(ERROR_INVALID_MENU_HANDLE);
                return nullptr;
            }
        }
        if (child) {
            // CW_USEDEFAULT in x also discards y, and in width also discards the height.
            if (a.x == CW_USEDEFAULT)
                a.x = a.y = 0;
            if (a.width == CW_USEDEFAULT)
                a.width = a.height = 0;
        } else {
            if (a.x == CW_USEDEFAULT)
                a.x = a.y = 0;
            if (a.width == CW_USEDEFAULT) {
                a.width = kDefaultWidth;
                a.height = kDefaultHeight;
            }
        }
        w = std::make_shared<Window>();
        if (!Allocate(w)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        w->cls = cls;
        // The window starts hidden, whatever the caller asked for, and is shown at the very end,
        // once WM_CREATE has succeeded. The CREATESTRUCT still carries the caller's style with
        // WS_VISIBLE in it.
        visible = (a.style & WS_VISIBLE) != 0;
        w->style = a.style & ~WS_VISIBLE;
        w->exStyle = a.exStyle;
        // Negative sizes count as 0: x = 10 with width = -5 gives left = right = 10. The
        // CREATESTRUCT keeps the -5.
        w->rect = RECT{a.x, a.y, a.x + std::max(a.width, 0), a.y + std::max(a.height, 0)};
        w->parent = parent->handle;
        w->owner = owner;
        if (child)
            w->id = reinterpret_cast<UINT_PTR>(a.menu);
        else
            w->menu = a.menu;
        w->instance = a.instance;
        // A copy for this window: replacing it through GWLP_WNDPROC leaves the class and its other
        // windows alone.
        w->proc = cls->proc;
        w->unicode = cls->unicode;
        w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        if (IsDialogClass(*cls))
            w->dialog = std::make_unique<DialogData>();
        // Ties the window to the creating thread; FirstThreadWindowNeedingPaint selects by this
        // queue.
        w->queue = CurrentQueue();
        // Balanced by the decrement in FinishDestroy.
        ++cls->windows;
        // Has to come after the handle, extended style and owner are set, since the z order is
        // worked out from them.
        Link(*w, *parent, child);
    }
    const HWND handle = w->handle;

    // The fields run in CREATESTRUCT order, the reverse of the CreateWindowEx arguments: height
    // before width, y before x.
    CREATESTRUCTW csW{a.param, a.instance, a.menu, a.parent, a.height, a.width, a.y, a.x,
                      static_cast<LONG>(a.style), static_cast<LPCWSTR>(a.nameArg),
                      static_cast<LPCWSTR>(a.classArg), a.exStyle};
    CREATESTRUCTA csA{a.param, a.instance, a.menu, a.parent, a.height, a.width, a.y, a.x,
                      static_cast<LONG>(a.style), static_cast<LPCSTR>(a.nameArg),
                      static_cast<LPCSTR>(a.classArg), a.exStyle};
    const LPARAM cs = a.unicode ? reinterpret_cast<LPARAM>(&csW) : reinterpret_cast<LPARAM>(&csA);

    if (NextCreationHook().hook) {
        // Copied and cleared before the call, so that a window created inside the hook does not
        // trigger it again.
        const CreationHook pending = NextCreationHook();
        NextCreationHook() = CreationHook{};
        pending.hook(handle, pending.user);
    }
    CBT_CREATEWNDA cbt{&csA, HWND_TOP};
    const bool refused = CbtHooksRefuse(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt));
    // A refusing CBT hook short-circuits the test, and WM_NCCREATE is then not sent at all.
    if (refused || !Deliver(handle, WM_NCCREATE, 0, cs, a.unicode)) {
        // Refused before it was created: it only hears WM_NCDESTROY.
        if (auto gone = Find(handle)) {
            {
                // With the mark set, a DestroyWindow call from the WM_NCDESTROY handler returns at
                // once instead of starting a second teardown.
                Guard guard(Lock());
                MarkDestroying(gone);
            }
            FinishDestroy(handle);
        }
        return nullptr;
    }
    // A procedure can destroy its window during WM_NCCREATE and still return nonzero.
    if (!IsWindow(handle))
        return nullptr;
    // By now the window counts as created, so it goes through the whole of DestroyWindow and hears
    // WM_DESTROY too, unlike after a refused WM_NCCREATE.
    if (Deliver(handle, WM_CREATE, 0, cs, a.unicode) == -1) {
        if (IsWindow(handle))
            DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;
    RECT client{};
    {
        // Read again from the window, not taken from the arguments, because the WM_CREATE handler
        // may have moved or resized it.
        Guard guard(Lock());
        client = w->rect;
    }
    Deliver(handle, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(client.right - client.left, client.bottom - client.top), true);
    Deliver(handle, WM_MOVE, 0, MAKELPARAM(client.left, client.top), true);
    if (visible && IsWindow(handle))
        ShowWindow(handle, SW_SHOW);
    // WM_SIZE, WM_MOVE or the showing may have ended the window as well.
    return IsWindow(handle) ? handle : nullptr;
}

// Marks the whole subtree in one go, before any message is sent, so that DestroyWindow on any of
// these windows becomes a no-op. Owned windows are not in the children list and are not marked.
// Lock held by the caller.
void MarkDestroying(const std::shared_ptr<Window>& w)
{
    w->destroying = true;
    for (HWND child : w->children)
        if (auto c = Find(child))
            MarkDestroying(c);
}

// Sends WM_DESTROY from the top down. The children are read only after the window's own handler
// has run, so changes that it made to them count.
void SendDestroy(HWND window)
{
    Deliver(window, WM_DESTROY, 0, 0, true);
    std::vector<HWND> children;
    {
        Guard guard(Lock());
        if (auto w = Find(window))
            children = w->children;
    }
    // Walks a copy without the lock, since handlers may destroy siblings; those already gone are
    // skipped.
    for (HWND child : children)
        if (IsWindow(child))
            SendDestroy(child);
}

// Sends WM_NCDESTROY from the bottom up, then releases the handle. For a parent P with child C the
// full sequence is WM_DESTROY to P, then C, followed by WM_NCDESTROY to C, then P.
void FinishDestroy(HWND window)
{
    std::vector<HWND> children;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        children = w->children;
    }
    for (HWND child : children)
        FinishDestroy(child);
    Deliver(window, WM_NCDESTROY, 0, 0, true);

    std::vector<StvWindowDestroyedHook> hooks;
    {
        Guard guard(Lock());
        // Copied, so that the hooks run without the lock and may unregister themselves.
        hooks = Table().destroyedHooks;
    }
    // The handle is still valid while the hooks run; it is freed further down.
    for (auto hook : hooks)
        hook(window);

    ForgetWindowTimers(window);
    ForgetMouseTracking(window);
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    {
        Guard guard(Lock());
        // Looked up anew: the procedure and the hooks have run since the first lookup.
        auto w = Find(window);
        if (!w)
            return;
        // Children created while the window was going go with it.
        std::vector<HWND> late = w->children;
        // Iterates over the copy, because each FinishDestroy unlinks its window from w->children.
        for (HWND child : late)
            if (Find(child))
                FinishDestroy(child);
        if (!(w->style & WS_CHILD))
            menu = w->menu;
        systemMenu = w->systemMenu;
        // Unlinking needs the handle and the parent, so it comes before Free. The local pointer
        // keeps the object alive to the end of the block.
        Unlink(*w);
        --w->cls->windows;
        Free(window);
    }
    if (menu)
        DestroyMenuOfWindow(menu);
    if (systemMenu)
        DestroyMenuOfWindow(systemMenu);
}

}  // namespace

// Folds only the letters a to z: "Edit" equals "EDIT", but accented letters must match exactly.
// The length test can come first because folding does not change the length.
bool SameClassName(const Text& a, const Text& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// ---- The window table --------------------------------------------------

std::recursive_mutex& Lock()
{
    // Recursive because code that holds it calls functions that take it again: Desktop() locks,
    // then reaches Find(), which locks too.
    static std::recursive_mutex* mutex = new std::recursive_mutex;  // outlives static destruction
    return *mutex;
}

// Gives null for an unknown handle and leaves the last error alone. The result keeps the object
// alive but not unchanged: reading its fields still needs the lock.
std::shared_ptr<Window> Find(HWND window)
{
    Guard guard(Lock());
    return Table().windows.Find(reinterpret_cast<uintptr_t>(window));
}

std::shared_ptr<Window> FindOrFail(HWND window)
{
    auto w = Find(window);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// For operations that the desktop must not undergo, such as DestroyWindow; it fails with
// ERROR_ACCESS_DENIED there.
std::shared_ptr<Window> FindOrFailNotDesktop(HWND window)
{
    auto w = FindOrFail(window);
    if (w && window == Desktop()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return w;
}

// Creates the desktop on first use. Its parent stays null, which is what ends the upward walks in
// IsDescendant and GetAncestor.
HWND Desktop()
{
    Guard guard(Lock());
    WindowTable& t = Table();
    if (!t.desktop) {
        auto w = std::make_shared<Window>();
        ClassName name;
        name.name = u"#32769";
        name.valid = true;
        // The class has to be registered before the first call, as the result is used right away.
        w->cls = FindClass(name, nullptr);
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->rect = RECT{0, 0, kScreenWidth, kScreenHeight};
        ++w->cls->windows;
        t.desktop = Allocate(w);
    }
    return t.desktop;
}

// Strict: a window is not its own descendant. Follows the parent links whatever the styles, unlike
// IsChild, which stops at the first window without WS_CHILD.
bool IsDescendant(HWND ancestor, HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    while (w) {
        // The desktop's null parent would equal a null ancestor, so that case is answered with
        // false.
        if (w->parent == ancestor)
            return ancestor != nullptr;
        w = Find(w->parent);
    }
    return false;
}

HWND FirstThreadWindowNeedingPaint(const ThreadQueue* queue, bool (*accept)(HWND filter, HWND window), HWND filter)
{
    // Asked on every peek: no list of the candidates is built.
    HWND found = nullptr;
    Guard guard(Lock());
    // Takes the first match in table order, not z order. The walk goes on after a match, and the
    // found test makes the remaining steps cheap. The accept callback runs with the lock held.
    Table().windows.ForEach([&](const Window& w) {
        if (!found && w.paintPending && w.queue.get() == queue && IsWindowVisible(w.handle) &&
            accept(filter, w.handle))
            found = w.handle;
    });
    return found;
}

// Finds the end of the leading run of topmost windows. A stale handle ends the run too. The
// iterator is good only until the list changes, so the caller holds the lock.
std::vector<HWND>::iterator BelowTopmost(std::vector<HWND>& siblings)
{
    auto at = siblings.begin();
    while (at != siblings.end()) {
        auto sibling = Find(*at);
        if (!sibling || !(sibling->exStyle & WS_EX_TOPMOST))
            break;
        ++at;
    }
    return at;
}

namespace {

// Whether the window or one of its owners is topmost: a window owned by a
// topmost one stays with it in the topmost band (lock held).
bool InTopmostBand(HWND window)
{
    // The limit ends the walk if owners form a loop, which is possible because GWLP_HWNDPARENT
    // stores whatever owner it is given.
    int depth = 0;
    for (auto w = Find(window); w && depth < 64; w = Find(w->owner), ++depth)
        if (w->exStyle & WS_EX_TOPMOST)
            return true;
    return false;
}

}  // namespace

// Rebuilds the list so that owned windows lie above their owner. With C owned by A, [A, B, C]
// becomes [C, A, B]: placing A first places C. Lock held by the caller.
void KeepOwnedAbove(std::vector<HWND>& topLevels)
{
    std::vector<HWND> ordered;
    ordered.reserve(topLevels.size());
    std::vector<HWND> placed;
    auto isPlaced = [&](HWND window) { return std::find(placed.begin(), placed.end(), window) != placed.end(); };
    // A window goes in after the windows it owns (theirs first), which keep
    // their order among themselves.
    auto place = [&](auto& self, HWND window) -> void {
        if (isPlaced(window))
            return;
        // Marked before the recursion and not after it, so that windows owning each other do not
        // recurse forever.
        placed.push_back(window);
        for (HWND other : topLevels) {
            auto o = Find(other);
            if (o && o->owner == window && !isPlaced(other))
                self(self, other);
        }
        ordered.push_back(window);
    };
    for (HWND window : topLevels)
        place(place, window);
    // Topmost windows and those they own move to the front, and both groups keep their order. With
    // T topmost and owning D, [A, D, T] becomes [D, T, A].
    std::stable_partition(ordered.begin(), ordered.end(), InTopmostBand);
    topLevels = std::move(ordered);
}

// Moves the windows owned by owner, directly or through other owners, to just above it, in their
// present order. With D owned by A, [A, X, D] becomes [D, A, X].
void BringOwnedAlong(std::vector<HWND>& topLevels, HWND owner)
{
    auto ownedBy = [&](HWND window) {
        int depth = 0;
        for (auto w = Find(window); w && w->owner && depth < 64; w = Find(w->owner), ++depth)
            if (w->owner == owner)
                return true;
        return false;
    };
    std::vector<HWND> owned;
    for (HWND window : topLevels)
        if (window != owner && ownedBy(window))
            owned.push_back(window);
    if (owned.empty())
        return;
    topLevels.erase(std::remove_if(topLevels.begin(), topLevels.end(), ownedBy), topLevels.end());
    auto at = std::find(topLevels.begin(), topLevels.end(), owner);
    topLevels.insert(at, owned.begin(), owned.end());
}

// Does nothing for children. Raising an owned window leaves its owner in place: with D owned by A,
// [X, D, A] becomes [D, X, A], while raising A gives [D, A, X].
void RaiseTopLevel(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    auto desktop = Find(Desktop());
    if (!w || !desktop || w->parent != desktop->handle)
        return;
    auto& list = desktop->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    list.insert((w->exStyle & WS_EX_TOPMOST) ? list.begin() : BelowTopmost(list), window);
    BringOwnedAlong(list, window);
    KeepOwnedAbove(list);
}

// Returns a copy, top window first, that can be walked without the lock.
std::vector<HWND> TopLevelWindows()
{
    Guard guard(Lock());
    return Find(Desktop())->children;
}

bool NextWindowCreationHooked()
{
    return NextCreationHook().hook != nullptr;
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

// ---- Creation and destruction ------------------------------------------

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param)
{
    // The title is not stored by CreateCore; it reaches the window through the CREATESTRUCT of
    // WM_NCCREATE and WM_CREATE.
    return CreateCore(CreateArgs{exStyle, ClassNameFrom(className), style, x, y, width, height,
                                 parent, menu, instance, param, className, windowName, true});
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param)
{
    // The flag only selects the text form of these messages; whether the window itself is Unicode
    // comes from its class.
    return CreateCore(CreateArgs{exStyle, ClassNameFrom(className), style, x, y, width, height,
                                 parent, menu, instance, param, className, windowName, false});
}

// Order matters: the CBT hook may veto, owned windows go first, the subtree is marked, and only
// then do WM_DESTROY and WM_NCDESTROY go out. A nested call for a window already being destroyed
// returns TRUE without doing anything.
BOOL WINAPI DestroyWindow(HWND window)
{
    auto w = FindOrFailNotDesktop(window);
    if (!w)
        return FALSE;
    bool destroying = false;
    {
        Guard guard(Lock());
        destroying = w->destroying;
    }
    if (!destroying && CbtHooksRefuse(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(window), 0))
        return FALSE;
    std::vector<HWND> owned;
    {
        Guard guard(Lock());
        // Checked again, because the hook ran without the lock and may have destroyed the window
        // itself.
        if (w->destroying)
            return TRUE;
        if (!(w->style & WS_CHILD))
            if (auto desktop = Find(Desktop()))
                for (HWND top : desktop->children)
                    if (auto t = Find(top); t && t->owner == window)
                        owned.push_back(top);
    }
    for (HWND o : owned)
        if (IsWindow(o))
            DestroyWindow(o);
    {
        Guard guard(Lock());
        // The same check once more, as the owned windows' handlers have run in between.
        if (w->destroying || !Find(window))
            return TRUE;
        MarkDestroying(w);
        // Cleared before the first message, so that handlers already see the window as hidden.
        w->style &= ~WS_VISIBLE;
    }
    ReleaseStateOnDestroy(window);
    SendDestroy(window);
    FinishDestroy(window);
    return TRUE;
}

// Follows the current procedure, not just the class: SetData updates the flag when GWLP_WNDPROC
// changes.
BOOL WINAPI IsWindowUnicode(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w && w->unicode ? TRUE : FALSE;
}

void StvSetDesktopSize(int width, int height)
{
    // Sizes of zero or less are ignored. Otherwise only the rectangle changes; no window is told.
    if (width <= 0 || height <= 0)
        return;
    Guard guard(Lock());
    if (auto desktop = Find(Desktop()))
        desktop->rect = RECT{0, 0, width, height};
}

BOOL WINAPI IsWindow(HWND window)
{
    // Still TRUE during WM_DESTROY and WM_NCDESTROY, since the handle is freed after them.
    return Find(window) ? TRUE : FALSE;
}

HWND WINAPI GetDesktopWindow()
{
    return Desktop();
}

// ---- The window tree ---------------------------------------------------

HWND WINAPI GetParent(HWND window)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    Guard guard(Lock());
    // Tested before WS_POPUP, so a window with both bits reports its parent.
    if (w->style & WS_CHILD)
        return w->parent;
    if (w->style & WS_POPUP)
        return w->owner;
    // An overlapped window gives null even if it has an owner; GW_OWNER returns that one.
    return nullptr;
}

HWND WINAPI GetAncestor(HWND window, UINT flags)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    Guard guard(Lock());
    const HWND desktop = Desktop();
    if (window == desktop)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
    case GA_ROOTOWNER: {
        auto at = w;
        // Stops one level below the desktop, so a top-level window is its own root.
        while (at->parent && at->parent != desktop) {
            auto up = Find(at->parent);
            if (!up)
                break;
            at = up;
        }
        // Continues from the root along the owners: a control in a dialog owned by a main window
        // yields the main window.
        if (flags == GA_ROOTOWNER) {
            while (at->owner) {
                auto up = Find(at->owner);
                if (!up)
                    break;
                at = up;
            }
        }
        return at->handle;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND WINAPI SetParent(HWND child, HWND newParent)
{
    auto w = FindOrFail(child);
    if (!w)
        return nullptr;
    Guard guard(Lock());
    if (!newParent)
        newParent = Desktop();
    auto parent = FindOrFail(newParent);
    if (!parent)
        return nullptr;
    // A window moved under itself or its own descendant would make the parent links a loop.
    if (child == Desktop() || newParent == child || IsDescendant(child, newParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND old = w->parent;
    // Unlink finds the old list through w->parent, so it must run before the new parent is stored.
    Unlink(*w);
    w->parent = newParent;
    // Goes on top of its new siblings, whereas a newly created child goes to the bottom. The style
    // bits are not touched.
    Link(*w, *parent, false);
    return old;
}

HWND WINAPI GetWindow(HWND window, UINT command)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    Guard guard(Lock());
    switch (command) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
        return (w->style & WS_CHILD) ? nullptr : w->owner;
    // The highest window in z order that is owned directly by this one and is both visible and
    // enabled, or null.
    case GW_ENABLEDPOPUP: {
        if (auto desktop = Find(Desktop()))
            for (HWND top : desktop->children)
                if (auto t = Find(top); t && t->owner == window && !(t->style & WS_DISABLED) &&
                                        (t->style & WS_VISIBLE))
                    return top;
        return nullptr;
    }
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // The desktop has no parent, so it has no siblings to report.
        auto parent = Find(w->parent);
        if (!parent)
            return nullptr;
        const auto& list = parent->children;
        if (list.empty())
            return nullptr;
        if (command == GW_HWNDFIRST)
            return list.front();
        if (command == GW_HWNDLAST)
            return list.back();
        auto at = std::find(list.begin(), list.end(), window);
        if (at == list.end())
            return nullptr;
        // Next means further down in z order, previous means further up; both give null at the end
        // of the list.
        if (command == GW_HWNDNEXT)
            return (at + 1) == list.end() ? nullptr : *(at + 1);
        return at == list.begin() ? nullptr : *(at - 1);
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND window)
{
    return GetWindow(window ? window : Desktop(), GW_CHILD);
}

BOOL WINAPI IsChild(HWND parent, HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !Find(parent))
        return FALSE;
    // Climbs only through WS_CHILD windows, so a top-level window is not a child of the desktop
    // here, and a window is not its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

}  // extern "C"

namespace {

// Lists each child directly before its own descendants: A, A1, A2, B. Lock held by the caller.
void CollectDescendants(HWND window, std::vector<HWND>& out)
{
    auto w = Find(window);
    if (!w)
        return;
    for (HWND child : w->children) {
        out.push_back(child);
        CollectDescendants(child, out);
    }
}

// Works on a snapshot and without taking the lock around the callback, which may destroy windows:
// those gone by their turn are skipped. An empty list gives TRUE.
BOOL EnumerateList(const std::vector<HWND>& list, WNDENUMPROC callback, LPARAM param)
{
    for (HWND h : list) {
        if (!IsWindow(h))
            continue;
        if (!callback(h, param))
            return FALSE;
    }
    return TRUE;
}

bool TextMatchesNoCase(const Text& a, const Text& b)
{
    return SameClassName(a, b);
}

// FindWindowA and FindWindowW: a null title matches any title.
template <class Char>
HWND FindTopLevel(const Char* className, const Char* windowName)
{
    const ClassName cls = ClassNameFrom(className);
    const Text title = ToText(windowName);
    Guard guard(Lock());
    auto desktop = Find(Desktop());
    for (HWND top : desktop->children) {
        auto t = Find(top);
        if (!t)
            continue;
        // A class that is not valid filters nothing. One given by atom is compared by atom,
        // otherwise by name without regard to ASCII case.
        if (cls.valid && !(cls.atom ? t->cls->atom == cls.atom : SameClassName(t->cls->name, cls.name)))
            continue;
        // Compares the stored text; no WM_GETTEXT is sent.
        if (windowName && !TextMatchesNoCase(t->text, title))
            continue;
        return top;
    }
    return nullptr;
}

}  // namespace

extern "C" {

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> list;
    {
        Guard guard(Lock());
        // A null parent walks everything below the desktop: the top-level windows and their
        // children.
        if (!parent)
            parent = Desktop();
        if (!FindOrFail(parent))
            return FALSE;
        CollectDescendants(parent, list);
    }
    return EnumerateList(list, callback, param);
}

BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return EnumerateList(TopLevelWindows(), callback, param);
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    return FindTopLevel(className, windowName);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    if (HWND own = FindTopLevel(className, windowName))
        return own;
    // A window shared by another process is found by its class alone.
    return windowName ? nullptr : FindWindowOfOtherProcess(className);
}

}  // extern "C"

// ---- Window data -------------------------------------------------------

namespace {

// On a dialog, offsets 0, 8 and so on up to DWLP_USER lead to fields of DialogData instead of the
// extra bytes. Offset 4 is not such a slot and falls through to the extra bytes.
bool DialogSlot(const Window& w, int index, size_t width)
{
    return w.dialog && index >= 0 && index % 8 == 0 && index <= static_cast<int>(DWLP_USER) &&
           (width == 4 || width == 8);
}

// Call only after DialogSlot has accepted the index: w.dialog must exist, and every other index
// lands on the user field.
LONG_PTR* DialogField(Window& w, int index)
{
    switch (index) {
    case DWLP_MSGRESULT: return &w.dialog->msgResult;
    case DWLP_DLGPROC: return reinterpret_cast<LONG_PTR*>(&w.dialog->proc);
    default: return &w.dialog->user;
    }
}

// Serves GetWindowLong with width 4 and GetWindowLongPtr with width 8. Indexes from 0 up are byte
// offsets, negative ones are the GWL_ values. A result of 0 may be a real value or a failure.
LONG_PTR GetData(HWND window, int index, bool unicode, size_t width)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    Guard guard(Lock());
    if (index >= 0) {
        if (DialogSlot(*w, index, width)) {
            const LONG_PTR value = *DialogField(*w, index);
            return width == 4 ? static_cast<LONG>(value) : value;
        }
        // The whole value must fit: offset 4 with width 8 needs at least 12 extra bytes.
        if (static_cast<size_t>(index) + width > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (width == 4) {
            LONG value = 0;
            // Copied bytewise, since the offset need not be aligned.
            std::memcpy(&value, w->extra.data() + index, 4);
            return value;
        }
        LONG_PTR value = 0;
        std::memcpy(&value, w->extra.data() + index, 8);
        return value;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_ID:
        return (w->style & WS_CHILD) ? static_cast<LONG_PTR>(w->id) : reinterpret_cast<LONG_PTR>(w->menu);
    case GWLP_USERDATA: return width == 4 ? static_cast<LONG>(w->userData) : w->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_HINSTANCE:
        // A pointer does not fit in 4 bytes, so the 32-bit call fails with ERROR_INVALID_INDEX;
        // GWLP_WNDPROC does the same.
        if (width == 4)
            break;
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_WNDPROC:
        if (width == 4)
            break;
        if (!w->proc)
            return 0;
        // An A caller gets the ANSI face of the procedure; SetData turns it back through
        // UnicodeBehind.
        return reinterpret_cast<LONG_PTR>(unicode ? w->proc : AnsiFaceOf(w->proc));
    default:
        break;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// Returns the previous value, or 0 on failure. Style changes send messages and take a path of
// their own; everything else happens under the lock.
LONG_PTR SetData(HWND window, int index, LONG_PTR value, bool unicode, size_t width)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        const LONG_PTR old = GetData(window, index, unicode, width);
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        const WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
        // The handler may edit ss.styleNew, and the edited value is the one stored. Sent without
        // the lock, as it runs foreign code.
        Deliver(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss), true);
        {
            Guard guard(Lock());
            // The WM_STYLECHANGING handler may have destroyed the window.
            if (!Find(window))
                return 0;
            (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
        }
        Deliver(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss), true);
        return old;
    }
    Guard guard(Lock());
    if (index >= 0) {
        if (DialogSlot(*w, index, width)) {
            LONG_PTR* field = DialogField(*w, index);
            const LONG_PTR old = *field;
            *field = width == 4 ? static_cast<LONG>(value) : value;
            return width == 4 ? static_cast<LONG>(old) : old;
        }
        if (static_cast<size_t>(index) + width > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        const LONG_PTR old = GetData(window, index, unicode, width);
        if (width == 4) {
            const LONG v = static_cast<LONG>(value);
            std::memcpy(w->extra.data() + index, &v, 4);
        } else {
            std::memcpy(w->extra.data() + index, &value, 8);
        }
        return old;
    }
    // Read before the switch overwrites it.
    const LONG_PTR old = GetData(window, index, unicode, width);
    switch (index) {
    case GWLP_ID:
        if (w->style & WS_CHILD)
            w->id = static_cast<UINT_PTR>(value);
        else
            w->menu = reinterpret_cast<HMENU>(value);
        return old;
    case GWLP_USERDATA:
        // A 32-bit value is sign-extended: 0xFFFFFFFF is stored as -1.
        w->userData = width == 4 ? static_cast<LONG>(value) : value;
        return old;
    case GWLP_HWNDPARENT:
        // For a child this changes nothing and just returns the parent; SetParent is the call that
        // moves it.
        if (!(w->style & WS_CHILD)) {
            w->owner = reinterpret_cast<HWND>(value);
            // A new owner can break the rule that owned windows lie above their owner, so the
            // order is restored at once.
            if (auto desktop = Find(Desktop()))
                KeepOwnedAbove(desktop->children);
        }
        return old;
    case GWLP_HINSTANCE:
        if (width == 4)
            break;
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_WNDPROC: {
        if (width == 4)
            break;
        auto proc = reinterpret_cast<WNDPROC>(value);
        if (!proc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Putting back the A face of a built-in procedure restores the
        // procedure itself.
        WNDPROC behind = UnicodeBehind(proc);
        // A built-in procedure recognised by its A face counts as Unicode again, even when set
        // through the A call. Any other procedure takes the form of the call that set it.
        w->unicode = behind != proc ? true : unicode;
        w->proc = behind;
        return old;
    }
    default:
        break;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// Window text travels as WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH in the
// caller's text form, so that the window procedure sees its own.
template <class Char>
BOOL SetText(HWND window, const Char* text)
{
    if (!FindOrFail(window))
        return FALSE;
    return SendAs<Char>(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

template <class Char>
int GetText(HWND window, Char* buffer, int size)
{
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Ended first, so the caller has a valid string even if the handle is stale or the procedure
    // writes nothing.
    buffer[0] = 0;
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(
        SendAs<Char>(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

template <class Char>
int TextLength(HWND window)
{
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(SendAs<Char>(window, WM_GETTEXTLENGTH, 0, 0));
}

}  // namespace

extern "C" {

// Here and in the Ptr variants, A and W differ only for GWLP_WNDPROC.
LONG WINAPI GetWindowLongA(HWND window, int index)
{
    return static_cast<LONG>(GetData(window, index, false, 4));
}

LONG WINAPI GetWindowLongW(HWND window, int index)
{
    return static_cast<LONG>(GetData(window, index, true, 4));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetData(window, index, value, false, 4));
}

LONG WINAPI SetWindowLongW(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetData(window, index, value, true, 4));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    return GetData(window, index, false, 8);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index)
{
    return GetData(window, index, true, 8);
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetData(window, index, value, false, 8);
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    return SetData(window, index, value, true, 8);
}

// ---- Window text -------------------------------------------------------

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text)
{
    return SetText(window, text);
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    return SetText(window, text);
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size)
{
    return GetText(window, buffer, size);
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    return GetText(window, buffer, size);
}

int WINAPI GetWindowTextLengthW(HWND window)
{
    // The character type is spelled out because no argument is there to deduce it from.
    return TextLength<WCHAR>(window);
}

int WINAPI GetWindowTextLengthA(HWND window)
{
    return TextLength<char>(window);
}

// ---- Destruction hooks -------------------------------------------------

void StvSetWindowDestroyedHook(StvWindowDestroyedHook hook)
{
    if (!hook)
        return;
    Guard guard(Lock());
    auto& hooks = Table().destroyedHooks;
    // Registering the same hook twice still calls it once. Hooks run in the order of registration.
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void StvHookNextWindowCreation(StvWindowCreatingHook hook, void* user)
{
    // Replaces a request still waiting on this thread; a null hook cancels it. A creation that
    // fails its argument checks does not use it up.
    NextCreationHook() = CreationHook{hook, user};
}

void StvRemoveWindowDestroyedHook(StvWindowDestroyedHook hook)
{
    Guard guard(Lock());
    auto& hooks = Table().destroyedHooks;
    // Unknown hooks are ignored. A destruction that has already copied the list may still call the
    // removed hook.
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

}  // extern "C"

// The point is in the parent's client coordinates. Looks at direct children only, hidden and
// disabled ones included; returns the parent if none is hit and null if the point lies outside it.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point)
{
    RECT client;
    if (!parent || !GetClientRect(parent, &client) || !PtInRect(&client, point))
        return nullptr;
    HWND found = parent;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        if (!GetWindowRect(child, &rect))
            continue;
        POINT topLeft{rect.left, rect.top};
        POINT bottomRight{rect.right, rect.bottom};
        // GetWindowRect works in screen coordinates, so both corners are brought into the parent's
        // before the test.
        ScreenToClient(parent, &topLeft);
        ScreenToClient(parent, &bottomRight);
        const RECT inParent{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        if (PtInRect(&inParent, point)) {
            // The first child in z order is the topmost.
            found = child;
            break;
        }
    }
    return found;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point)
{
    // The right and bottom edges are outside: {0, 0, 10, 10} contains (9, 9) but not (10, 9). A
    // null rectangle contains nothing.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Computed in a local first, so out may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left
    // = right = 10, so out is zeroed and the result is FALSE.
    if (r.left >= r.right || r.top >= r.bottom) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}
