// The INI text store on any bytes, both ways it reads them: as a text buffer
// and as a file loaded from its path. Every section and entry read is asked
// for again by name; the file store is then changed, saved (replacing the
// file) and loaded again, and the reloaded store must keep every section.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/ini_store.h"

using zaLib::CharString;
using zaLib::IniEntry;
using zaLib::IniStore;

namespace {

void AskEverything(const IniStore& store)
{
    PtrArray names(true);
    store.GetSectionNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const CharString& name = *names.At(i);
        std::vector<IniEntry> entries;
        store.GetSectionEntriesAt(i, entries);
        for (const IniEntry& entry : entries) {
            store.GetValue(name, entry.key, "none");
            store.GetIntValue(name, entry.key, -1);
            store.GetFloatValue(name, entry.key, 0.0f);
        }
    }
    CharString text;
    store.ToText(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    {
        IniStore buffer(reinterpret_cast<const char*>(data), int32_t(size));
        AskEverything(buffer);
        if (buffer.GetSectionCount() > 0) {
            PtrArray names(true);
            buffer.GetSectionNames(names);
            const CharString first = *names.At(0);
            buffer.SetValue(first, "added", "1");
            buffer.RemoveKey(first, "added");
            buffer.RemoveSection(first);
        }
    }
    const std::string path = stv_fuzz::WriteInputFile("store.ini", data, size);
    if (path.empty())
        return 0;
    int32_t sections = 0;
    {
        IniStore store{CharString(path.c_str())};
        AskEverything(store);
        store.SetValue("Fuzz", "Key", "Value");
        sections = store.GetSectionCount();
        if (!store.Save())
            return 0;
    }
    IniStore reloaded{CharString(path.c_str())};
    AskEverything(reloaded);
    // Every section is written as a line of its own and reads back (a key
    // that starts with "[" may read back as one more).
    if (reloaded.GetSectionCount() < sections)
        __builtin_trap();
    return 0;
}
