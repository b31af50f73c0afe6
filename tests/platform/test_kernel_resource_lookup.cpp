// Resource lookup through the per-module index, and values made once from a
// resource's bytes (StvDerivedResource): kept while the module is loaded,
// made afresh for a resource registered in its place and for a library
// loaded again.
#include "win32/module_table.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace kernel_resource_lookup_test {

namespace {

// Counts the runs of MakeSize. A test that checks it sets it to zero first, so its numbers do not
// depend on which tests ran before it in the same process.
int g_made = 0;

// The value is the resource's size, so a test can tell which bytes it came from.
std::shared_ptr<const void> MakeSize(const BYTE*, SIZE_T size)
{
    ++g_made;
    // Each call allocates a new object, so two values that are alive together have different
    // addresses even when the sizes are equal. The tests rely on this when they compare pointers
    // to tell a kept value from a new one.
    return std::make_shared<SIZE_T>(size);
}

// Undoes the type erasure of the shared pointer. It is valid only for a value made by MakeSize and
// does not check for null, so the tests assert that the pointer is set before they call it.
SIZE_T SizeIn(const std::shared_ptr<const void>& value)
{
    return *static_cast<const SIZE_T*>(value.get());
}

}  // namespace

TEST(KernelResourceLookup, EveryEntryIsFoundByItsNameAndByItsHandle)
{
    const StvModuleResourceEntry* table = StvModuleResources();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->name, nullptr);
    int entries = 0;
    // The table ends at an entry whose name is null. `entries` counts the named ones, so `table +
    // entries` is the address of that end marker afterwards.
    for (const StvModuleResourceEntry* entry = table; entry->name; ++entry, ++entries) {
        SCOPED_TRACE(entry->name);
        // By name: the first entry of that name in the table.
        const StvModuleResourceEntry* first = table;
        // The walk needs no check for the end of the table, because it stops at `entry` itself at
        // the latest.
        while (std::strcmp(first->name, entry->name) != 0)
            ++first;
        SIZE_T size = 0;
        // Names may repeat in the table. The pointer is compared, not the bytes, so a later entry
        // with equal contents would not pass for the first one.
        EXPECT_EQ(StvFindModuleResource(nullptr, entry->name, &size), first->data);
        EXPECT_EQ(size, first->size);
        // By handle: each entry's own data and size.
        HRSRC handle = reinterpret_cast<HRSRC>(const_cast<StvModuleResourceEntry*>(entry));
        // A handle is simply the address of an entry, so it also reaches an entry that a lookup by
        // name would pass over for an earlier one of the same name.
        EXPECT_EQ(LoadResource(nullptr, handle), static_cast<const void*>(entry->data));
        EXPECT_EQ(SizeofResource(nullptr, handle), DWORD(entry->size));
    }
    // Past the last entry (its end marker), and inside an entry, is no handle.
    HRSRC end = reinterpret_cast<HRSRC>(const_cast<StvModuleResourceEntry*>(table + entries));
    // Cleared first, so that the code read below has to come from the refused call.
    SetLastError(0);
    EXPECT_EQ(LoadResource(nullptr, end), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // One byte into the first entry lies within the table's address range but not at the start of
    // an entry. A check of the range alone would accept it.
    HRSRC inside = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(const_cast<StvModuleResourceEntry*>(table)) + 1);
    EXPECT_EQ(LoadResource(nullptr, inside), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, inside), 0u);
    // One whole entry below the table is a multiple of the entry size away from its start, so here
    // it is the lower bound that has to refuse it.
    HRSRC before = reinterpret_cast<HRSRC>(const_cast<StvModuleResourceEntry*>(table) - 1);
    EXPECT_EQ(LoadResource(nullptr, before), nullptr);
}

TEST(KernelResourceLookup, ANameInAnotherCaseFindsTheEntry)
{
    const StvModuleResourceEntry* table = StvModuleResources();
    ASSERT_NE(table, nullptr);
    SIZE_T size = 0;
    const BYTE* exact = StvFindModuleResource(nullptr, "strings", &size);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(StvFindModuleResource(nullptr, "STRINGS", &size), exact);
    // The size is optional: a null pointer for it must not disturb the lookup.
    EXPECT_EQ(StvFindModuleResource(nullptr, "Strings", nullptr), exact);
    SetLastError(0);
    // `size` still holds the length of "strings" here, so the zero below shows that a failed
    // lookup overwrites it.
    EXPECT_EQ(StvFindModuleResource(nullptr, "no/such-resource", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(KernelResourceLookup, AValueIsMadeOncePerResourceAndKind)
{
    // The address of each variable is the kind, not its value, which is zero for both. Being
    // static, they keep their addresses as long as the program runs, so a kept value cannot be
    // matched by some later object at the same place.
    static const char kKind = 0, kOtherKind = 0;
    g_made = 0;
    SIZE_T size = 0;
    ASSERT_NE(StvFindModuleResource(nullptr, "strings", &size), nullptr);
    const auto first = StvDerivedResource(nullptr, "strings", &kKind, MakeSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SizeIn(first), size);
    // Null and the program's own module handle mean the same module, so they must share one kept
    // value.
    EXPECT_EQ(StvDerivedResource(GetModuleHandleA(nullptr), "strings", &kKind, MakeSize), first);
    EXPECT_EQ(StvDerivedResource(nullptr, "STRINGS", &kKind, MakeSize), first) << "the same entry";
    EXPECT_EQ(g_made, 1);
    // The bytes are the same but the kind differs, so MakeSize runs a second time. `first` is
    // still held, so the new object cannot have its address.
    const auto other = StvDerivedResource(nullptr, "strings", &kOtherKind, MakeSize);
    EXPECT_NE(other, first);
    EXPECT_EQ(g_made, 2);

    SetLastError(0);
    // A failed lookup returns null without calling MakeSize, and a null name does the same. The
    // count therefore stays at 2.
    EXPECT_EQ(StvDerivedResource(nullptr, "no/such-resource", &kKind, MakeSize), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(StvDerivedResource(nullptr, nullptr, &kKind, MakeSize), nullptr);
    EXPECT_EQ(g_made, 2);
}

TEST(KernelResourceLookup, ARegisteredResourceGetsItsOwnValueAndRemovalRestoresTheModulesOwn)
{
    static const char kKind = 0;
    g_made = 0;
    // Held until the end of the test, so the last comparison is with an object that is still alive
    // and whose address cannot have been used again.
    const auto own = StvDerivedResource(nullptr, "strings", &kKind, MakeSize);
    ASSERT_NE(own, nullptr);
    // The later counts are relative to this one, so they hold whether `own` was made just now or
    // had been kept from before.
    const int madeBefore = g_made;

    const char replacement[] = "1\tone\n";
    // The size leaves out the literal's closing NUL: "1", tab, "one" and the newline make 6 bytes.
    StvRegisterResourceData(nullptr, "strings", replacement, sizeof replacement - 1);
    const auto registered = StvDerivedResource(nullptr, "strings", &kKind, MakeSize);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(SizeIn(registered), sizeof replacement - 1);
    EXPECT_EQ(g_made, madeBefore + 1);

    // Registered again with other bytes: a new resource, a new value.
    const char longer[] = "1\tone\n2\ttwo\n";
    // These are 12 bytes against the 6 before, so the size alone tells whether the value came from
    // the new registration.
    StvRegisterResourceData(nullptr, "strings", longer, sizeof longer - 1);
    const auto again = StvDerivedResource(nullptr, "strings", &kKind, MakeSize);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SizeIn(again), sizeof longer - 1);
    EXPECT_EQ(g_made, madeBefore + 2);

    // Null data with size 0 takes the registration away. The module's own value was only hidden
    // meanwhile, so the same pointer comes back and MakeSize does not run again.
    StvRegisterResourceData(nullptr, "strings", nullptr, 0);
    EXPECT_EQ(StvDerivedResource(nullptr, "strings", &kKind, MakeSize), own);
    EXPECT_EQ(g_made, madeBefore + 2);
}

TEST(KernelResourceLookup, AResourceLibraryLoadedAgainMakesItsValuesAfresh)
{
    static const char kKind = 0;
    HMODULE library = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(library, nullptr);
    g_made = 0;
    SIZE_T size = 0;
    ASSERT_NE(StvFindModuleResource(library, "strings", &size), nullptr);
    const auto first = StvDerivedResource(library, "strings", &kKind, MakeSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SizeIn(first), size);
    EXPECT_EQ(StvDerivedResource(library, "strings", &kKind, MakeSize), first);
    EXPECT_EQ(g_made, 1);
    // `first` still shares ownership of the old value after the library is gone. What the unload
    // has to end is the table's hold on it, which the count shows after the next load.
    EXPECT_TRUE(FreeLibrary(library));

    library = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(library, nullptr);
    const auto reloaded = StvDerivedResource(library, "strings", &kKind, MakeSize);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(SizeIn(reloaded), size);
    EXPECT_EQ(g_made, 2) << "the unloaded library's value went with it";
    // Its strings and resources answer as before.
    char text[64];
    EXPECT_EQ(LoadStringA(library, 7936, text, 64), 13);
    EXPECT_STREQ(text, "Stavio Vistel");
    FreeLibrary(library);
}

TEST(KernelResourceLookup, AnsiAndWideStringsAgreeForOverrides)
{
    // The override is given as UTF-8, where the last three visible characters after "Caf" take 2,
    // 3 and 3 bytes. Both calls must count characters instead: C, a, f, é, space, €, space and 一
    // make 8.
    StvRegisterStringOverride(2132, "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\x80");
    char ansi[64];
    EXPECT_EQ(LoadStringA(nullptr, 2132, ansi, 64), 8);
    // In Windows-1252 é is E9 and € is 80. The last character has no place in that code page and
    // becomes one question mark.
    EXPECT_STREQ(ansi, "Caf\xE9 \x80 ?");
    WCHAR wide[64];
    EXPECT_EQ(LoadStringW(nullptr, 2132, wide, 64), 8);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00e9 \u20ac \u4e00");
    // A second registration replaces the first. Reading it as ANSI again shows that no converted
    // form of the older text is left behind.
    StvRegisterStringOverride(2132, "short");
    EXPECT_EQ(LoadStringA(nullptr, 2132, ansi, 64), 5);
    EXPECT_STREQ(ansi, "short");
    // Null removes the override and uncovers the table's own text. Other tests in this program
    // expect that text for id 2132, so the override must not outlive this test.
    StvRegisterStringOverride(2132, nullptr);
    EXPECT_EQ(LoadStringA(nullptr, 2132, ansi, 64), 13);
    EXPECT_STREQ(ansi, "Stavio Vistel");
}

}  // namespace kernel_resource_lookup_test
