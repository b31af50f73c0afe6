// Window classes: registration, lookup by name or atom, class information
// and class data. The predefined control classes are registered on first use.
#include "win32/user_internal.h"

#include <algorithm>
#include <cstring>

namespace stvuser {
namespace {

constexpr ATOM kFirstAtom = 0xC000;

// The registered classes in registration order, which settles a lookup when several entries match:
// the first one wins. Entries are shared pointers, so a class taken out of the list lives on while
// something else still holds it.
struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Only ever counts up. An atom is not handed out again after its class is unregistered, so an
    // old atom cannot come to mean a newer class.
    ATOM nextAtom = kFirstAtom;
};

// Adds a built-in class. It belongs to no instance; lookups recognise it by the system flag
// instead. It goes straight into the table because Register would call Table(), which is still
// being set up at this point.
std::shared_ptr<WindowClass> MakeSystemClass(ClassTable& table, const char* name, WNDPROC proc,
                                             int wndExtra)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = AnsiToText(name);
    cls->atom = table.nextAtom++;
    cls->proc = proc;
    cls->unicode = true;
    cls->wndExtra = wndExtra;
    cls->style = CS_DBLCLKS | CS_GLOBALCLASS;
    cls->system = true;
    table.classes.push_back(cls);
    return cls;
}

// Lock held by the caller.
ClassTable& Table()
{
    // The lambda runs once, on the first lookup or registration. The order of the calls fixes the
    // atoms: STATIC gets 0xC000, BUTTON 0xC001, and after the seventeen built-in classes the first
    // class a program registers gets 0xC011.
    static ClassTable* table = [] {  // never destroyed: outlives static destruction
        auto* t = new ClassTable;
        MakeSystemClass(*t, "STATIC", StaticProc, 0);
        MakeSystemClass(*t, "BUTTON", ButtonProc, 0);
        MakeSystemClass(*t, "EDIT", EditProc, 0);
        MakeSystemClass(*t, "COMBOBOX", ComboBoxProc, 0);
        MakeSystemClass(*t, "msctls_trackbar32", TrackBarProc, 0);
        MakeSystemClass(*t, "msctls_progress32", ProgressBarProc, 0);
        MakeSystemClass(*t, "SCROLLBAR", ScrollBarProc, 0);
        MakeSystemClass(*t, "SysListView32", ListViewProc, 0);
        MakeSystemClass(*t, "LISTBOX", ListBoxProc, 0);
        MakeSystemClass(*t, "SysTabControl32", TabControlProc, 0);
        MakeSystemClass(*t, "SysTreeView32", TreeViewProc, 0);
        MakeSystemClass(*t, "SysHeader32", HeaderProc, 0);
        MakeSystemClass(*t, "ToolbarWindow32", ToolbarProc, 0);
        MakeSystemClass(*t, "msctls_updown32", UpDownProc, 0);
        MakeSystemClass(*t, "tooltips_class32", TooltipProc, 0);
        MakeSystemClass(*t, "#32770", DialogClassProc, DLGWINDOWEXTRA);
        MakeSystemClass(*t, "#32769", nullptr, 0);  // the desktop: no procedure of its own
        return t;
    }();
    return *table;
}

// An atom, when given, decides alone; names are compared only when the atom is 0. An invalid name
// matches nothing.
bool Matches(const WindowClass& cls, const ClassName& name)
{
    if (!name.valid)
        return false;
    if (name.atom)
        return cls.atom == name.atom;
    return SameClassName(cls.name, name.name);
}

// The class registered under `name` for `instance` exactly, or a global or
// system class of that name.
std::shared_ptr<WindowClass> FindForInstance(const ClassName& name, HINSTANCE instance,
                                             bool allowShared)
{
    // The instance's own classes are searched first, so a program that registers its own "BUTTON"
    // gets that one rather than the built-in class of the same name.
    for (const auto& cls : Table().classes)
        if (Matches(*cls, name) && !cls->system && cls->instance == instance)
            return cls;
    if (allowShared)
        for (const auto& cls : Table().classes)
            if (Matches(*cls, name) && (cls->system || (cls->style & CS_GLOBALCLASS)))
                return cls;
    return nullptr;
}

// The A and W registration structures brought to one form. RegisterEx fills it by position, so the
// order of the fields must agree with the initializer there; two handles swapped here might still
// compile.
struct ClassInput {
    UINT style;
    WNDPROC proc;
    int clsExtra;
    int wndExtra;
    HINSTANCE instance;
    HICON icon;
    HICON iconSmall;
    HCURSOR cursor;
    HBRUSH background;
    ULONG_PTR menuId;
    std::string menuNameA;
    Text menuNameW;
    ClassName name;
    bool unicode;
};

// The common end of the four registration calls. It checks the input before taking the lock,
// refuses a duplicate, and returns the new class's atom, or 0 with the last error set.
ATOM Register(const ClassInput& in)
{
    // A new class needs a real name: an atom in place of one is refused, as is an empty name. A
    // procedure is required too, and each extra size must lie between 0 and 40000 bytes.
    if (!in.name.valid || in.name.atom || in.name.name.empty() || !in.proc || in.clsExtra < 0 ||
        in.wndExtra < 0 || in.clsExtra > 40000 || in.wndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Guard guard(Lock());
    ClassTable& table = Table();
    for (const auto& cls : table.classes) {
        // Built-in classes do not count as duplicates, which is what lets a program register its
        // own class under a built-in name.
        if (cls->system || !Matches(*cls, in.name))
            continue;
        // Two instances may each hold a private class of the same name. The name is taken only if
        // this instance already has it or the existing class is global.
        if (cls->instance == in.instance || (cls->style & CS_GLOBALCLASS)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    // 0xFFFE is the last atom handed out. Going further would wrap the 16-bit counter to 0, which
    // means failure to callers and "no atom" to Matches.
    if (table.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = in.name.name;
    cls->atom = table.nextAtom++;
    cls->style = in.style;
    cls->proc = in.proc;
    cls->unicode = in.unicode;
    cls->wndExtra = in.wndExtra;
    cls->instance = in.instance;
    cls->icon = in.icon;
    cls->iconSmall = in.iconSmall;
    cls->cursor = in.cursor;
    cls->background = in.background;
    cls->menuId = in.menuId;
    cls->menuNameA = in.menuNameA;
    cls->menuNameW = in.menuNameW;
    // The extra bytes start as zeros and belong to the class, so all its windows see the same ones
    // through GetClassData and SetClassData.
    cls->classExtra.assign(static_cast<size_t>(in.clsExtra), 0);
    table.classes.push_back(cls);
    return cls->atom;
}

// The menu name of a class registered in either form is kept in both.
void SetMenuName(ClassInput& in, LPCSTR menuName)
{
    // A pointer value below 0x10000 is a resource number and must not be read as a string. It goes
    // into menuId, which wins over the texts when the menu name is asked for.
    if (IS_INTRESOURCE(menuName)) {
        in.menuId = reinterpret_cast<ULONG_PTR>(menuName);
    } else {
        in.menuNameA = menuName;
        in.menuNameW = AnsiToText(menuName);
    }
}

void SetMenuName(ClassInput& in, LPCWSTR menuName)
{
    if (IS_INTRESOURCE(menuName)) {
        in.menuId = reinterpret_cast<ULONG_PTR>(menuName);
    } else {
        in.menuNameW = WideToText(menuName);
        in.menuNameA = TextToAnsi(in.menuNameW);
    }
}

// RegisterClassExA and RegisterClassExW.
template <class ClassEx>
ATOM RegisterEx(const ClassEx* wc)
{
    // The size field must equal the size of this form's structure exactly; a caller that left it
    // unset is refused before any other field is used.
    if (!wc || wc->cbSize != sizeof(ClassEx)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Menu number and both menu texts start out empty here and are filled in below. The last value
    // records which form registered the class.
    ClassInput in{wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                  wc->hIcon, wc->hIconSm, wc->hCursor, wc->hbrBackground, 0, {}, {},
                  ClassNameFrom(wc->lpszClassName), std::is_same_v<ClassEx, WNDCLASSEXW>};
    if (wc->lpszMenuName)
        SetMenuName(in, wc->lpszMenuName);
    return Register(in);
}

// RegisterClassA and RegisterClassW: the Ex form without a small icon.
template <class ClassEx, class Class>
ATOM RegisterPlain(const Class* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Sets the size itself, since the plain structure has no such field and RegisterEx checks it.
    // The final null is the small icon.
    const ClassEx ex{sizeof(ClassEx), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                     wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                     wc->lpszClassName, nullptr};
    return RegisterEx(&ex);
}

// Removes a class by name or atom, trying the given instance's own class first. Neither search
// returns a built-in class, so asking for "EDIT" when no program has registered one fails with
// ERROR_CLASS_DOES_NOT_EXIST.
BOOL Unregister(const ClassName& name, HINSTANCE instance)
{
    Guard guard(Lock());
    auto cls = FindForInstance(name, instance, false);
    if (!cls) {
        // A class registered for another instance counts too, as long as
        // nothing else has the name.
        for (const auto& c : Table().classes)
            if (!c->system && Matches(*c, name)) {
                cls = c;
                break;
            }
    }
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays registered while its window count is above zero.
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = Table().classes;
    // This drops only the table's reference; the class object goes away when the last shared
    // pointer to it does.
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

// The class lookup behind the GetClassInfo calls. A class without a procedure, such as the
// desktop's "#32769", is reported as not existing, although FindClass itself does return it.
std::shared_ptr<WindowClass> ClassForInfo(const ClassName& name, HINSTANCE instance)
{
    auto cls = FindClass(name, instance);
    if (!cls || !cls->proc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    return cls;
}

// Reads class data for both forms: an index of 0 or more is a byte offset into the class's extra
// bytes, a negative one names a field. A result of 0 can be a real value, so only the last error
// tells it from a failure.
ULONG_PTR GetClassData(HWND window, int index, bool unicode)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    Guard guard(Lock());
    WindowClass& cls = *w->cls;
    if (index >= 0) {
        // The whole pointer-sized value must fit. With 16 extra bytes and 8-byte values, index 8
        // is the last accepted, since 8 + 8 = 16; index 9 fails.
        if (static_cast<size_t>(index) + sizeof(ULONG_PTR) > cls.classExtra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        ULONG_PTR value = 0;
        // Copied byte by byte because the offset need not be aligned for a ULONG_PTR.
        std::memcpy(&value, cls.classExtra.data() + index, sizeof(value));
        return value;
    }
    switch (index) {
    // A menu number comes back as it is; otherwise the result points into the class's own string,
    // so it is good only as long as the class exists.
    case GCLP_MENUNAME:
        if (cls.menuId)
            return cls.menuId;
        if (unicode)
            return cls.menuNameW.empty() ? 0 : reinterpret_cast<ULONG_PTR>(cls.menuNameW.c_str());
        return cls.menuNameA.empty() ? 0 : reinterpret_cast<ULONG_PTR>(cls.menuNameA.c_str());
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(cls.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(cls.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(cls.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(cls.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(cls.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(cls.wndExtra);
    case GCL_CBCLSEXTRA: return cls.classExtra.size();
    case GCLP_WNDPROC:
        // An A caller asking about a built-in class gets the procedure's A face; a class
        // registered by a program shows its procedure unchanged in both forms.
        return reinterpret_cast<ULONG_PTR>(unicode || !cls.system ? cls.proc : AnsiFaceOf(cls.proc));
    case GCL_STYLE: return cls.style;
    case GCW_ATOM: return cls.atom;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

ULONG_PTR SetClassData(HWND window, int index, LONG_PTR value, bool unicode)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    // GetClassData below takes the same lock again, so the lock has to be recursive. Holding it
    // here keeps the old value and the write together as one step.
    Guard guard(Lock());
    WindowClass& cls = *w->cls;
    // Read before anything changes, as this is the return value. For an index out of range the
    // call also sets ERROR_INVALID_INDEX, which is why the range check below returns 0 without
    // setting an error.
    const ULONG_PTR old = GetClassData(window, index, unicode);
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > cls.classExtra.size())
            return 0;
        std::memcpy(cls.classExtra.data() + index, &value, sizeof(value));
        return old;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND: cls.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: cls.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: cls.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: cls.iconSmall = reinterpret_cast<HICON>(value); break;
    case GCL_STYLE: cls.style = static_cast<UINT>(value); break;
    case GCLP_WNDPROC:
        // Refused, so that a class cannot lose its procedure this way.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        cls.proc = reinterpret_cast<WNDPROC>(value);
        // The new procedure takes the form of the call that set it: A through SetClassLongPtrA, W
        // through SetClassLongPtrW.
        cls.unicode = unicode;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// Returns a reference, not a copy, because InfoEx hands the caller a pointer into this string.
template <class Char>
const std::basic_string<Char>& MenuNameOf(const WindowClass& cls)
{
    if constexpr (std::is_same_v<Char, WCHAR>)
        return cls.menuNameW;
    else
        return cls.menuNameA;
}

// GetClassInfoExA and GetClassInfoExW: the A form shows the A face of a
// built-in procedure and the class's A menu name.
template <class ClassEx, class Char>
BOOL InfoEx(HINSTANCE instance, const Char* className, ClassEx* out)
{
    constexpr bool unicode = std::is_same_v<Char, WCHAR>;
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    auto cls = ClassForInfo(ClassNameFrom(className), instance);
    if (!cls)
        return FALSE;
    const std::basic_string<Char>& menuName = MenuNameOf<Char>(*cls);
    out->cbSize = sizeof(ClassEx);
    out->style = cls->style;
    out->lpfnWndProc = unicode || !cls->system ? cls->proc : AnsiFaceOf(cls->proc);
    out->cbClsExtra = static_cast<int>(cls->classExtra.size());
    out->cbWndExtra = cls->wndExtra;
    // A class without an instance, as the built-in ones are, reports the instance the caller asked
    // with.
    out->hInstance = cls->instance ? cls->instance : instance;
    out->hIcon = cls->icon;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    out->lpszMenuName = cls->menuId ? reinterpret_cast<const Char*>(cls->menuId)
                        : menuName.empty() ? nullptr
                                           : menuName.c_str();
    // The caller's own pointer, or the atom it passed in place of one, is handed back; the stored
    // name is not used.
    out->lpszClassName = className;
    out->hIconSm = cls->iconSmall;
    // Success returns the class's atom, which is nonzero, rather than a plain TRUE.
    return cls->atom;
}

// GetClassInfoA and GetClassInfoW: the Ex form without the small icon.
template <class ClassEx, class Class, class Char>
BOOL Info(HINSTANCE instance, const Char* className, Class* out)
{
    ClassEx ex{};
    // InfoEx sets the last error for a class it cannot find; only a null `out` is left to report
    // here, as InfoEx is then not called.
    if (!out || !InfoEx(instance, className, &ex)) {
        if (!out)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = Class{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                 ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

template <class Char>
int ClassNameText(HWND window, Char* buffer, int size)
{
    auto w = FindOrFail(window);
    if (!w)
        return 0;
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    Guard guard(Lock());
    // The name is converted and copied while the lock is still held, since it is read from the
    // shared class object.
    return CopyOut(FromText<Char>(w->cls->name), buffer, size);
}

}  // namespace

// Looks in three steps: the instance's own class, then a built-in or global one, then a private
// class of any other instance. In that last step the earliest registered match wins.
std::shared_ptr<WindowClass> FindClass(const ClassName& name, HINSTANCE instance)
{
    Guard guard(Lock());
    if (auto cls = FindForInstance(name, instance, true))
        return cls;
    for (const auto& cls : Table().classes)
        if (Matches(*cls, name) && !cls->system)
            return cls;
    return nullptr;
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc)
{
    return RegisterEx(wc);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc)
{
    return RegisterEx(wc);
}

// The Ex structure has to be named, as it cannot be deduced from the plain one; it also decides
// whether the class counts as A or W.
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc)
{
    return RegisterPlain<WNDCLASSEXW>(wc);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc)
{
    return RegisterPlain<WNDCLASSEXA>(wc);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    return Unregister(ClassNameFrom(className), instance);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    return Unregister(ClassNameFrom(className), instance);
}

BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW out)
{
    return InfoEx(instance, className, out);
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA out)
{
    return InfoEx(instance, className, out);
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW out)
{
    return Info<WNDCLASSEXW>(instance, className, out);
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA out)
{
    return Info<WNDCLASSEXA>(instance, className, out);
}

int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size)
{
    return ClassNameText(window, buffer, size);
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size)
{
    return ClassNameText(window, buffer, size);
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index)
{
    return GetClassData(window, index, false);
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index)
{
    return GetClassData(window, index, true);
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetClassData(window, index, value, false);
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value)
{
    return SetClassData(window, index, value, true);
}

}  // extern "C"
