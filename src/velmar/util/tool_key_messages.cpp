#include "velmar/util/tool_key_messages.h"

#include "win32/winuser.h"

namespace {

bool HeldMetaKeyIsDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

uint32_t GetHeldMetaKey()
{
    for (int key = '0'; key <= '9'; ++key)
        if (HeldMetaKeyIsDown(key))
            return uint32_t(key);
    for (int pad = 0; pad <= 9; ++pad)
        if (HeldMetaKeyIsDown(VK_NUMPAD0 + pad))
            return uint32_t('0' + pad);
    for (int key = 'A'; key <= 'Z'; ++key)
        if (HeldMetaKeyIsDown(key))
            return uint32_t(key);
    return 0;
}
