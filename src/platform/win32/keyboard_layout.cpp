/*
 * Finds the key that types a character by searching a fixed US layout, with no query of the real
 * keyboard. Both exported calls pass an unsigned code to one shared search, which tries letters,
 * digits, shifted digits, the table of other keys and last the Ctrl codes.
 */
#include "win32/keyboard_layout.h"

#include "win32/winuser.h"

namespace {

struct LayoutKey {
    UINT vk;
    char plain;
    char shifted;
};

// The keys other than letters and digits that type a character.
constexpr LayoutKey kLayoutKeys[] = {
    {VK_SPACE, ' ', 0},        {VK_RETURN, '\r', 0},     {VK_BACK, '\b', 0},       {VK_TAB, '\t', 0},
    {VK_ESCAPE, 0x1B, 0},      {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};

constexpr const char* kShiftedDigits = ")!@#$%^&*(";

SHORT Scan(unsigned c)
{
    if (c >= 'a' && c <= 'z')
        return SHORT(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return SHORT(0x100 | c);
    if (c >= '0' && c <= '9')
        return SHORT(c);
    for (int d = 0; d < 10; ++d)
        if (c == static_cast<unsigned char>(kShiftedDigits[d]))
            return SHORT(0x100 | ('0' + d));
    for (const LayoutKey& key : kLayoutKeys) {
        if (c == static_cast<unsigned char>(key.plain))
            return SHORT(key.vk);
        // A shifted value of 0 means none; without this test character 0 would match the space
        // entry.
        if (key.shifted && c == static_cast<unsigned char>(key.shifted))
            return SHORT(0x100 | key.vk);
    }
    // Tab (9) has already matched the table, while 3 gets here and gives 0x243, Ctrl with C.
    if (c >= 1 && c <= 26)  // Ctrl with a letter
        return SHORT(0x200 | ('A' + c - 1));
    return -1;
}

}  // namespace

SHORT WINAPI VkKeyScanA(char character)
{
    return Scan(static_cast<unsigned char>(character));
}

SHORT WINAPI VkKeyScanW(WCHAR character)
{
    return character > 0x7F ? SHORT(-1) : Scan(character);
}
