// Keys from a screen: X keysyms as the virtual keys and characters that the
// window procedures expect.
#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/keysymdef.h>

#include "screen/screen.h"
#include "win32/winuser.h"

UINT StvVirtualKeyOfKeysym(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return UINT('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return UINT('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return UINT('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return UINT(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return UINT(VK_NUMPAD0 + (keysym - XK_KP_0));
    struct Pair {
        unsigned long keysym;
        UINT vk;
    };
    static constexpr Pair kKeys[] = {
        {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},        {XK_Delete, VK_DELETE},     {XK_KP_Delete, VK_DELETE},
        {XK_Insert, VK_INSERT},      {XK_KP_Insert, VK_INSERT},  {XK_Home, VK_HOME},
        {XK_KP_Home, VK_HOME},       {XK_End, VK_END},           {XK_KP_End, VK_END},
        {XK_Page_Up, VK_PRIOR},      {XK_KP_Page_Up, VK_PRIOR},  {XK_Page_Down, VK_NEXT},
        {XK_KP_Page_Down, VK_NEXT},  {XK_Left, VK_LEFT},         {XK_KP_Left, VK_LEFT},
        {XK_Right, VK_RIGHT},        {XK_KP_Right, VK_RIGHT},    {XK_Up, VK_UP},
        {XK_KP_Up, VK_UP},           {XK_Down, VK_DOWN},         {XK_KP_Down, VK_DOWN},
        {XK_Shift_L, VK_SHIFT},      {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL},  {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
        {XK_Caps_Lock, VK_CAPITAL},  {XK_Pause, VK_PAUSE},       {XK_KP_Multiply, VK_MULTIPLY},
        {XK_KP_Add, VK_ADD},         {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
        {XK_KP_Divide, VK_DIVIDE},   {XK_semicolon, VK_OEM_1},   {XK_colon, VK_OEM_1},
        {XK_equal, VK_OEM_PLUS},     {XK_plus, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},
        {XK_less, VK_OEM_COMMA},     {XK_minus, VK_OEM_MINUS},   {XK_underscore, VK_OEM_MINUS},
        {XK_period, VK_OEM_PERIOD},  {XK_greater, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
        {XK_question, VK_OEM_2},     {XK_grave, VK_OEM_3},       {XK_asciitilde, VK_OEM_3},
        {XK_bracketleft, VK_OEM_4},  {XK_braceleft, VK_OEM_4},   {XK_backslash, VK_OEM_5},
        {XK_bar, VK_OEM_5},          {XK_bracketright, VK_OEM_6}, {XK_braceright, VK_OEM_6},
        {XK_apostrophe, VK_OEM_7},   {XK_quotedbl, VK_OEM_7},    {XK_exclam, '1'},
        {XK_at, '2'},                {XK_numbersign, '3'},       {XK_dollar, '4'},
        {XK_percent, '5'},           {XK_asciicircum, '6'},      {XK_ampersand, '7'},
        {XK_asterisk, '8'},          {XK_parenleft, '9'},        {XK_parenright, '0'},
    };
    for (const Pair& pair : kKeys)
        if (pair.keysym == keysym)
            return pair.vk;
    return 0;
}

WCHAR StvCharOfKeysym(unsigned long keysym)
{
    // Latin-1 keysyms are their characters; keysyms 0x01000000 + n carry
    // Unicode character n.
    if (keysym >= 0xA0 && keysym <= 0xFF)
        return WCHAR(keysym);
    if ((keysym & 0xFF000000UL) == 0x01000000UL && (keysym & 0xFFFFFF) <= 0xFFFF)
        return WCHAR(keysym & 0xFFFF);
    return 0;
}
