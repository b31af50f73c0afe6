// A plug-in library as the program's plug-in loader sees it: its table of
// exported entry points and what those entries answer. No outside code is
// run: the library is one the platform offers in-process, whose entries
// answer from the input. Byte 0: the six entry points exported (bit 0
// version, 1 init, 2 enumerate, 3 invoke, 4 terminate, 5 menu status); bytes
// 1-4: the interface version the library answers (little-endian); byte 5:
// the init answer; then one menu item record (206 bytes) per item the
// enumerate entry hands out, the last one cut short or not, and every menu
// status the bytes after them answer. The loader refuses a library that
// lacks an entry or answers a version it does not know, keeps only items
// the menu gives a command, and reads every item's texts within their
// fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/module_table.h"

namespace {

constexpr int kEntryCount = 6;
constexpr int kLibraryCount = 1 << kEntryCount;

// The current input, as the entries answer from it.
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t statusAt = 0;
};
Input& Current()
{
    static Input input;
    return input;
}

constexpr size_t kRecordsAt = 6;

uint32_t Version(uint32_t)
{
    const Input& in = Current();
    if (in.size < 5)
        return 0;
    return uint32_t(in.data[1]) | uint32_t(in.data[2]) << 8 | uint32_t(in.data[3]) << 16 |
           uint32_t(in.data[4]) << 24;
}

int16_t Init(HWND, int32_t* flags)
{
    const Input& in = Current();
    if (flags)
        *flags = in.size > 5 ? in.data[5] >> 1 : 0;
    return in.size > 5 ? int16_t(in.data[5] & 1) : 0;
}

int16_t Enumerate(HWND, int16_t index, StvPlugInMenuItemRecord* record)
{
    Input& in = Current();
    const size_t at = kRecordsAt + size_t(index) * sizeof(StvPlugInMenuItemRecord);
    if (at >= in.size)
        return 0;
    const size_t n = std::min(in.size - at, sizeof(StvPlugInMenuItemRecord));
    std::memcpy(record, in.data + at, n);
    in.statusAt = at + n;
    return 1;
}

int16_t Invoke(HWND, int16_t, EREGION*, EREGION*)
{
    return 0;
}

void Terminate(HWND) {}

int16_t MenuStatus(int16_t)
{
    Input& in = Current();
    if (in.statusAt >= in.size)
        return 1;
    return int16_t(in.data[in.statusAt++] & 1);
}

struct Library {
    std::string fileName;
    StvBuiltinExport exports[kEntryCount + 1] = {};
    StvBuiltinModule module = {};
};

// One in-process library for each choice of exported entries.
const Library* Libraries()
{
    static Library* libraries = [] {
        static Library made[kLibraryCount];
        const StvBuiltinExport all[kEntryCount] = {
            {"StavioExtensionVersion", reinterpret_cast<FARPROC>(&Version)},
            {"StavioExtensionInit", reinterpret_cast<FARPROC>(&Init)},
            {"StavioExtensionEnumerate", reinterpret_cast<FARPROC>(&Enumerate)},
            {"StavioExtensionInvoke", reinterpret_cast<FARPROC>(&Invoke)},
            {"StavioExtensionTerminate", reinterpret_cast<FARPROC>(&Terminate)},
            {"StavioExtensionGetMenuStatus", reinterpret_cast<FARPROC>(&MenuStatus)},
        };
        for (int choice = 0; choice < kLibraryCount; ++choice) {
            Library& library = made[choice];
            library.fileName = "FuzzExtension" + std::to_string(choice) + ".sxt";
            int n = 0;
            for (int entry = 0; entry < kEntryCount; ++entry)
                if (choice & (1 << entry))
                    library.exports[n++] = all[entry];
            library.exports[n] = StvBuiltinExport{nullptr, nullptr};
            library.module = StvBuiltinModule{library.fileName.c_str(), library.exports};
            StvRegisterBuiltinModule(&library.module);
        }
        return made;
    }();
    return libraries;
}

int32_t NextCommand = 0;

// The menu side gives every item a command, as the menus do while they have
// room, and refuses an item without a name.
bool AssignCommand(StvPlugInMenuItem& item)
{
    if (item.record.name[0] == 0)
        return false;
    item.commandId = 40000 + NextCommand++;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1)
        return 0;
    const Library& library = Libraries()[data[0] % kLibraryCount];
    Current() = Input{data, size, 0};
    NextCommand = 0;
    SetPlugInCommandIdAssigner(&AssignCommand);
    STVLIST<StvPlugIn> list;
    const bool added = TryAddPlugInFile(nullptr, library.fileName.c_str(), list);
    if (added && (data[0] & 0x3F) != 0x3F)
        __builtin_trap();  // a library without all its entries was taken
    for (int32_t command = 40000; command < 40000 + NextCommand; ++command) {
        Tutorix::CharString text;
        if (GetPlugInCommandText(list, command, text) && std::strlen(text.GetText()) > 64)
            __builtin_trap();
        for (int32_t i = 0; i < list.GetCount(); ++i)
            list.ElementAt(i).GetCommandState(command, (command & 1) != 0);
    }
    UnloadPlugInList(list, nullptr);
    SetPlugInCommandIdAssigner(nullptr);
    Current() = Input();
    return 0;
}
