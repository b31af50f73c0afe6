// Accelerator tables: registered by id or read from a module's text
// resource "accelerator/<id>", built by LoadAccelerators or from entries, and
// matched against key messages by TranslateAccelerator.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "windows.h"

namespace {

// Turns key messages into WM_COMMAND by way of tables of ACCEL entries. One lock guards two maps:
// the entries registered under a table id, and the loaded tables by handle. Loading copies
// registered entries, or parses text, into a table with a new handle, so a later registration does
// not reach a table already loaded. TranslateAcceleratorA searches only the loaded tables. The
// lock is not recursive: code holding it must not call a function here that takes it.
struct AcceleratorStore {
    std::mutex lock;
    std::map<UINT, std::vector<ACCEL>> resources;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    // Goes up by 4 per table and is not wound back, so the handle of a destroyed table is not
    // handed out again. Starting above zero leaves null free to mean failure.
    uintptr_t nextHandle = 0xACC0;
};

AcceleratorStore& Accelerators()
{
    static AcceleratorStore* store = new AcceleratorStore;  // outlives static destruction
    return *store;
}

// Takes the store's lock itself, so a caller must have let go of it. An empty list is not refused
// here; the callers rule it out first.
HACCEL StoreAcceleratorTable(std::vector<ACCEL> entries)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    HACCEL handle = reinterpret_cast<HACCEL>(s.nextHandle);
    s.nextHandle += 4;
    s.tables[handle] = std::move(entries);
    return handle;
}

bool AcceleratorKeyDown(int key)
{
    // GetKeyState sets the top bit of its SHORT while the key is down, which makes the value
    // negative; the toggle bit at the low end plays no part.
    return GetKeyState(key) < 0;
}

struct NamedKey {
    const char* name;
    WORD key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Del", VK_DELETE},     {"Ins", VK_INSERT},   {"Home", VK_HOME},     {"End", VK_END},
    {"PgUp", VK_PRIOR},     {"PgDn", VK_NEXT},    {"Left", VK_LEFT},     {"Right", VK_RIGHT},
    {"Up", VK_UP},          {"Down", VK_DOWN},    {"Space", VK_SPACE},   {"Tab", VK_TAB},
    {"Enter", VK_RETURN},   {"Esc", VK_ESCAPE},   {"Back", VK_BACK},     {"Plus", VK_OEM_PLUS},
    {"Minus", VK_OEM_MINUS}, {"NumPlus", VK_ADD}, {"NumMinus", VK_SUBTRACT},
};

bool SameName(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A key as the table writes it: a letter or digit, F1 .. F24 or a name of
// kNamedKeys; 0 when it is none of them.
WORD KeyOfName(const std::string& name)
{
    // The virtual-key code of a letter or digit is its upper-case ASCII code, so "s" gives 0x53.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return WORD(std::toupper(static_cast<unsigned char>(name[0])));
    // A lone "F" was already taken as a letter above. "F12" gives VK_F1 + 11; "F0" and "F25" give
    // 0.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return 0;
            number = number * 10 + (name[i] - '0');
        }
        return number >= 1 && number <= 24 ? WORD(VK_F1 + number - 1) : 0;
    }
    for (const NamedKey& named : kNamedKeys)
        if (SameName(name, named.name))
            return named.key;
    return 0;
}

// One line "<command> <Ctrl+Shift+Alt+key>"; false for a line that is none.
bool ParseAcceleratorLine(const std::string& line, ACCEL* entry)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    unsigned long command = 0;
    size_t digits = 0;
    // Six digits suffice to show a command above 0xFFFF and keep the sum from overflowing. A
    // seventh stays unread and fails the test for a blank below.
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && digits < 6) {
        command = command * 10 + unsigned(line[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || command == 0 || command > 0xFFFF || at >= line.size() || (line[at] != ' ' && line[at] != '\t'))
        return false;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    size_t end = line.size();
    while (end > at && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    const std::string keys = line.substr(at, end - at);
    BYTE flags = FVIRTKEY;
    size_t from = 0;
    // Each round takes the part up to the next '+'. "Ctrl+Shift+S" sets two flags, then finds no
    // '+' and looks up "S". In "Ctrl++" the second round starts right on the last '+', so the key
    // is Plus; in "Ctrl+" the last '+' is met with "Ctrl" still before it, and the line is
    // refused.
    for (;;) {
        const size_t plus = keys.find('+', from);
        // A last part "+" (Ctrl++) is the plus key itself.
        if (plus == std::string::npos || plus + 1 == keys.size()) {
            const std::string key = plus == std::string::npos ? keys.substr(from) : std::string("Plus");
            if (plus != std::string::npos && plus != from)
                return false;
            const WORD code = KeyOfName(key);
            if (!code)
                return false;
            *entry = ACCEL{flags, code, WORD(command)};
            return true;
        }
        const std::string modifier = keys.substr(from, plus - from);
        if (SameName(modifier, "Ctrl"))
            flags |= FCONTROL;
        else if (SameName(modifier, "Shift"))
            flags |= FSHIFT;
        else if (SameName(modifier, "Alt"))
            flags |= FALT;
        else
            return false;
        from = plus + 1;
    }
}

// The entries of a table text; lines that are no entry are passed over.
std::vector<ACCEL> ParseAcceleratorText(const char* text, size_t size)
{
    std::vector<ACCEL> entries;
    if (!text)
        return entries;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        // Bounded by size alone, so the text needs no terminating NUL.
        std::string line(text + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ACCEL entry{};
        if (!line.empty() && line[0] != '#' && ParseAcceleratorLine(line, &entry))
            entries.push_back(entry);
        // Steps over the newline; after a last line without one it lands past size, which ends the
        // loop.
        start = end + 1;
    }
    return entries;
}

}  // namespace

void StvRegisterAccelerator(UINT tableId, BYTE flags, WORD key, WORD command)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    // Duplicates are kept: when two entries fit the same keys, the one registered first wins in
    // TranslateAcceleratorA.
    s.resources[tableId].push_back(ACCEL{flags, key, command});
}

void StvUnregisterAccelerators(UINT tableId)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    // Tables already loaded from this id hold their own copies and go on working.
    s.resources.erase(tableId);
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    const UINT id = UINT(reinterpret_cast<ULONG_PTR>(name));
    if (id > 0xFFFF)
        return nullptr;  // tables are named by number only
    std::vector<ACCEL> entries;
    {
        // Copied out in a scope of its own, because StoreAcceleratorTable locks the same mutex and
        // would deadlock under this guard.
        AcceleratorStore& s = Accelerators();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.resources.find(id);
        if (found != s.resources.end())
            entries = found->second;
    }
    // Registered entries take precedence: the module's text is read only when the id has none.
    if (entries.empty()) {
        // The module's own table, one "<command> <keys>" a line.
        SIZE_T size = 0;
        const BYTE* text = StvFindModuleResource(reinterpret_cast<HMODULE>(instance),
                                                 ("accelerator/" + std::to_string(id)).c_str(), &size);
        return text ? StvLoadAcceleratorText(reinterpret_cast<const char*>(text), size) : nullptr;
    }
    return StoreAcceleratorTable(std::move(entries));
}

HACCEL StvLoadAcceleratorText(const char* text, SIZE_T size)
{
    std::vector<ACCEL> entries = ParseAcceleratorText(text, size_t(size));
    if (entries.empty())
        return nullptr;
    return StoreAcceleratorTable(std::move(entries));
}

HACCEL WINAPI CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    // Copies the entries, so the caller's array may go away afterwards.
    return StoreAcceleratorTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table)
{
    AcceleratorStore& s = Accelerators();
    std::lock_guard<std::mutex> guard(s.lock);
    // FALSE for a handle that is unknown or already destroyed.
    return s.tables.erase(table) ? TRUE : FALSE;
}

int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, const MSG* message)
{
    if (!window || !table || !message)
        return 0;
    const bool keyDown = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
    const bool character = message->message == WM_CHAR;
    if (!keyDown && !character)
        return 0;
    // The key states first (they take the queue's lock), then the match
    // under the table lock; the command goes out once the lock is let go.
    const bool shift = AcceleratorKeyDown(VK_SHIFT);
    const bool control = AcceleratorKeyDown(VK_CONTROL);
    const bool alt = AcceleratorKeyDown(VK_MENU) || message->message == WM_SYSKEYDOWN;
    WORD command = 0;
    bool matched = false;
    {
        AcceleratorStore& s = Accelerators();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.tables.find(table);
        if (found == s.tables.end())
            return 0;
        for (const ACCEL& entry : found->second) {
            const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
            // Virtual-key entries are compared with key-down messages only, the others with
            // WM_CHAR only, whose wParam is a character code.
            if (virtualKey != keyDown || entry.key != WORD(message->wParam))
                continue;
            // All three modifiers must agree exactly: an entry for Ctrl+S does not fire on
            // Ctrl+Shift+S. For character entries the modifiers are not compared.
            if (virtualKey && (((entry.fVirt & FSHIFT) != 0) != shift ||
                               ((entry.fVirt & FCONTROL) != 0) != control || ((entry.fVirt & FALT) != 0) != alt))
                continue;
            command = entry.cmd;
            matched = true;
            break;
        }
    }
    if (!matched)
        return 0;
    // Sent, not posted, so the window has handled the command before this returns, and its handler
    // may load or destroy tables. The 1 in the high word marks a command from an accelerator. The
    // window's own answer is ignored.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
