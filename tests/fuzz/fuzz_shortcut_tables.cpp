// The shortcut table file ("keymaps.txt") on any bytes: every table it
// lists read, the tables written into a fresh store and read back from it,
// which must give the same names and bindings again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "stv/ui/shortcut_table_file.h"

using zaLib::IniStore;

namespace {

bool SameBinding(const SCCommandShortcut& a, const SCCommandShortcut& b)
{
    return a.command == b.command && a.SameKey(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const IniStore store(reinterpret_cast<const char*>(data), int32_t(size));
    std::vector<SCCommandTable> tables;
    // A listed number past the first gap is not a table of the file.
    for (int number = 1; number <= 64; ++number) {
        SCCommandTable table;
        if (!ReadShortcutTableFromStore(store, number, table))
            break;
        tables.push_back(table);
    }
    IniStore written("", 0);
    WriteShortcutTablesToStore(written, tables, "Built-in shortcuts");
    zaLib::CharString text;
    const int32_t length = written.ToText(text);
    const IniStore again(text.GetText() ? text.GetText() : "", length);
    for (size_t t = 0; t < tables.size(); ++t) {
        SCCommandTable back;
        if (!ReadShortcutTableFromStore(again, int(t) + 1, back))
            std::abort();
        for (int kind = 0; kind < kShortcutKinds; ++kind) {
            const auto& before = tables[t].lists[kind];
            const auto& after = back.lists[kind];
            if (before.size() != after.size())
                std::abort();
            for (size_t i = 0; i < before.size(); ++i)
                if (!SameBinding(before[i], after[i]))
                    std::abort();
        }
    }
    return 0;
}
