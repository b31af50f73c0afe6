// Resources: strings by id from the program's and the resource library's
// tables, and resources by type and name.
#include "win32/module_table.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kernel_resources_test {

namespace {

// The resource library, loaded for one test.
class ResourceLibrary : public testing::Test {
protected:
    // Each test takes its own load of the library and TearDown gives it back, so the loads stay
    // balanced. When the assertion here fails, the test body does not run.
    void SetUp() override
    {
        library_ = LoadLibraryA("VISTELRES.DLL");
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even after a failed SetUp, so the handle can still be null here.
        if (library_)
            FreeLibrary(library_);
    }
    HMODULE library_ = nullptr;
};

}  // namespace

TEST(KernelStrings, ProgramStringLoadsAsWideAndAsAnsiText)
{
    // Null and the handle of the main module both name the program, so each check runs once for
    // either form.
    for (HMODULE program : {HMODULE(nullptr), GetModuleHandleA(nullptr)}) {
        WCHAR wide[64];
        // The result counts characters without the closing NUL: 6 for "Stavio", 1 for the space
        // and 6 for "Vistel".
        EXPECT_EQ(LoadStringW(program, 2132, wide, 64), 13);
        EXPECT_EQ(std::u16string(wide), u"Stavio Vistel");
        char ansi[64];
        EXPECT_EQ(LoadStringA(program, 2132, ansi, 64), 13);
        EXPECT_STREQ(ansi, "Stavio Vistel");
    }
}

TEST_F(ResourceLibrary, LibraryStringsComeFromItsOwnTable)
{
    char text[64];
    EXPECT_EQ(LoadStringA(library_, 7936, text, 64), 13);
    EXPECT_STREQ(text, "Stavio Vistel");
    EXPECT_EQ(LoadStringA(library_, 7937, text, 64), 3);
    EXPECT_STREQ(text, "1.0");
    WCHAR wide[64];
    EXPECT_EQ(LoadStringW(library_, 7937, wide, 64), 3);
    EXPECT_EQ(std::u16string(wide), u"1.0");

    // Each module answers for its own ids only.
    EXPECT_EQ(LoadStringA(library_, 2132, text, 64), 0);
    // Null stands for the program alone. It is not a search through the loaded modules, or this id
    // would be found in the library.
    EXPECT_EQ(LoadStringA(nullptr, 7936, text, 64), 0);
}

TEST_F(ResourceLibrary, MissingStringGivesZeroAndAnEmptyBuffer)
{
    // Both buffers start with text in them, so the empty strings below must have been written by
    // the calls.
    char text[8] = "garbage";
    WCHAR wide[8] = u"garbage";
    SetLastError(0);
    EXPECT_EQ(LoadStringA(library_, 4001, text, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(text[0], 0);
    // This is the largest id that fits in 16 bits, asked for here as another missing one.
    EXPECT_EQ(LoadStringW(library_, 65535, wide, 8), 0);
    EXPECT_EQ(wide[0], 0);
}

TEST_F(ResourceLibrary, TextIsCutToTheBufferSize)
{
    // `size` includes room for the NUL and `copied` does not, so `copied` is the smaller of size -
    // 1 and 13. A size of 7 leaves room for 6 characters, "Stavio", and 14 is the first size that
    // holds the whole text.
    struct Case {
        int size;
        int copied;
        const char* text;
    };
    const Case cases[] = {{1, 0, ""}, {2, 1, "S"}, {7, 6, "Stavio"}, {13, 12, "Stavio Viste"},
                          {14, 13, "Stavio Vistel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char text[32];
        // The fill contains no NUL, so the comparison below can only end at one that the call
        // wrote itself.
        std::memset(text, 'x', sizeof(text));
        EXPECT_EQ(LoadStringA(library_, 7936, text, c.size), c.copied);
        EXPECT_STREQ(text, c.text);
        WCHAR wide[32];
        EXPECT_EQ(LoadStringW(library_, 7936, wide, c.size), c.copied);
        // The string is built up to the first NUL, so its length also shows that the wide text was
        // terminated at the cut.
        EXPECT_EQ(std::u16string(wide).size(), size_t(c.copied));
    }
}

TEST_F(ResourceLibrary, WideSizeZeroHandsOutAPointerToTheText)
{
    const WCHAR* text = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer to fill in, hence the
    // cast. The return value is the length of the text, as no copy is cut.
    EXPECT_EQ(LoadStringW(library_, 7936, reinterpret_cast<LPWSTR>(&text), 0), 13);
    ASSERT_NE(text, nullptr);
    // The length is passed explicitly, so the check does not rely on a NUL after the text.
    EXPECT_EQ(std::u16string(text, 13), u"Stavio Vistel");
    // The same text again: the table is parsed once and stays in place.
    const WCHAR* again = nullptr;
    LoadStringW(library_, 7936, reinterpret_cast<LPWSTR>(&again), 0);
    EXPECT_EQ(again, text);

    // Starts as a valid pointer, so that the null below shows a failed call clearing it rather
    // than leaving it alone.
    const WCHAR* missing = text;
    EXPECT_EQ(LoadStringW(library_, 4001, reinterpret_cast<LPWSTR>(&missing), 0), 0);
    EXPECT_EQ(missing, nullptr);
}

TEST(KernelStrings, BadArgumentsAreRefused)
{
    char text[8] = "keep";
    EXPECT_EQ(LoadStringA(nullptr, 2132, nullptr, 8), 0);
    // Only the wide function gives size 0 a meaning. The ANSI one refuses it like a negative size
    // and leaves the buffer untouched, without even a closing NUL.
    EXPECT_EQ(LoadStringA(nullptr, 2132, text, 0), 0);
    EXPECT_EQ(LoadStringA(nullptr, 2132, text, -1), 0);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(LoadStringW(nullptr, 2132, nullptr, 8), 0);
}

TEST(KernelResources, ModuleTableIsReadByResourceName)
{
    SIZE_T size = 0;
    const BYTE* strings = StvFindModuleResource(nullptr, "strings", &size);
    ASSERT_NE(strings, nullptr);
    ASSERT_GT(size, 0u);
    // Built with the explicit size, so the search covers exactly the resource's bytes.
    const std::string text(reinterpret_cast<const char*>(strings), size);
    // The raw bytes are lines of id, tab and text. This is the line that LoadString answers for id
    // 2132.
    EXPECT_NE(text.find("2132\tStavio Vistel"), std::string::npos);
    EXPECT_EQ(strings[size], 0);  // one zero byte follows the data

    // Any value but zero would do: the failed lookup has to set it to 0.
    size = 7;
    SetLastError(0);
    EXPECT_EQ(StvFindModuleResource(nullptr, "rcdata/1", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(StvFindModuleResource(nullptr, nullptr, &size), nullptr);
}

TEST(KernelResources, TypeAndNameMapOntoTheTableName)
{
    // A predefined type turns into its lower-case word, and a number without one stays decimal, as
    // in "23/5". A "#" string is read as a number first, so "#10" is the same type as RT_RCDATA.
    // Other strings keep their case.
    struct Case {
        LPCSTR type;
        LPCSTR name;
        const char* expected;
    };
    const Case cases[] = {
        {RT_RCDATA, MAKEINTRESOURCEA(1000), "rcdata/1000"},
        {RT_DIALOG, MAKEINTRESOURCEA(1577), "dialog/1577"},
        {RT_MENU, MAKEINTRESOURCEA(128), "menu/128"},
        {RT_RCDATA, "#12", "rcdata/12"},
        {"#10", MAKEINTRESOURCEA(5), "rcdata/5"},
        {RT_MENU, "MAINMENU", "menu/MAINMENU"},
        {"PNG", "LOGO", "PNG/LOGO"},
        {MAKEINTRESOURCEA(23), MAKEINTRESOURCEA(5), "23/5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StvResourceEntryName(c.type, c.name), c.expected);
}

TEST(KernelResources, LoadedResourceIsTheTableEntrysData)
{
    // FindResourceA answers a table entry; take the program's first one directly.
    const StvModuleResourceEntry* entry = StvModuleResources();
    ASSERT_NE(entry->name, nullptr);
    // The address of the entry serves as the handle. The cast drops const only because HRSRC is
    // not a pointer to const, and the entry is not written to.
    HRSRC resource = reinterpret_cast<HRSRC>(const_cast<StvModuleResourceEntry*>(entry));
    HGLOBAL data = LoadResource(nullptr, resource);
    EXPECT_EQ(LockResource(data), static_cast<const void*>(entry->data));
    EXPECT_EQ(SizeofResource(GetModuleHandleA(nullptr), resource), entry->size);
    // An entry of the program is not one of the resource library's.
    HMODULE library = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(library, nullptr);
    // The handle is a valid entry, but of the program's table. LoadResource must check it against
    // the module that is passed in, not against all known tables.
    EXPECT_EQ(LoadResource(library, resource), nullptr);
    FreeLibrary(library);
}

TEST(KernelResources, MissingResourcesAndForeignHandlesAreRefused)
{
    SetLastError(0);
    // FindResourceA takes the name before the type, the reverse of StvResourceEntryName above.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1000), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(nullptr, nullptr, RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), nullptr), nullptr);

    // The address of a local variable is readable memory but no table entry. It has to be refused
    // by its address, without reading an entry's fields from it.
    int notAResource = 0;
    HRSRC bogus = reinterpret_cast<HRSRC>(&notAResource);
    SetLastError(0);
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(KernelResources, RegisteredDataIsFoundBeforeTheModulesOwnAndCanBeRemoved)
{
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    // Asked before the registration, so the hit that follows can come only from the registered
    // data.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(9901), RT_RCDATA), nullptr);
    // The registration uses the joined form that FindResourceA arrives at from its two arguments:
    // RT_RCDATA and 9901 give "rcdata/9901".
    StvRegisterResourceData(nullptr, "rcdata/9901", bytes, sizeof bytes);
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(9901), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), DWORD(sizeof bytes));
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);
    // `bytes` has five elements and none of them is zero, so the zero at index 5 has to be
    // supplied by the registration.
    EXPECT_EQ(data[sizeof bytes], 0) << "followed by a zero byte like every resource";
    StvRegisterResourceData(nullptr, "rcdata/9901", nullptr, 0);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(9901), RT_RCDATA), nullptr);
    EXPECT_EQ(LoadResource(nullptr, found), nullptr) << "a removed registration is no resource any more";
}

}  // namespace kernel_resources_test
