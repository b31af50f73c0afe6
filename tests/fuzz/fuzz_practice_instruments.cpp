// The practice-instrument list ("txpsoloinst.txt") on any bytes, read from
// the practice data folder: the drop-down list filled for either mode with
// or without the special ids, every item selected and looked up again to
// the same name, every listed id selected and named, and the mode test
// answered for every section name, all without reading past a text.
// Byte 0 bit 0: the solo key instead of "Assess"; bit 1: special ids left
// out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "stv/wizards/practice_instruments.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace {

constexpr int kComboItem = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1 || size > (1u << 18))
        return 0;
    const uint8_t options = data[0];
    if (stv_fuzz::WriteInputFile(kPracticeInstrumentsFileName, data + 1, size - 1).empty())
        return 0;
    char kept[sizeof ProgramSubfolder] = {};
    std::memcpy(kept, ProgramSubfolder, sizeof kept);
    std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", stv_fuzz::ProcessFolder().c_str());
    ReleasePracticeInstrumentFile();

    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, dialog,
                                 HMENU(INT_PTR(kComboItem)), nullptr, nullptr);
    {
        TXPInstrumentPopup popup((options & 1) ? kSoloInstrumentKey : kAssessInstrumentKey);
        popup.SkipSpecial = (options & 2) != 0;
        if (!popup.Fill(dialog, kComboItem, -1))
            __builtin_trap();
        const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count && i < 64; ++i) {
            SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            char text[256] = {};
            const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
            if (length >= 0 && length < LRESULT(sizeof text))
                SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            // Any id a section names can come back, -1 among them.
            int16_t id = 0;
            const zaLib::CharString name = popup.GetSelectedInstrument(id);
            if (id != -1 && length < LRESULT(sizeof text) && std::strcmp(name.GetText(), text) != 0)
                __builtin_trap();
            if (id != -1) {
                popup.SelectInstrument(id);
                if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0)
                    __builtin_trap();
                popup.GetInstrumentName(id);
                IsInstrumentAllowed(id, true);
                IsInstrumentAllowed(id, false);
            }
        }
        for (int16_t id : {int16_t(-1), int16_t(0), kSpecialPracticeInstrument, kGrandStaffInstrument}) {
            popup.SelectInstrument(id);
            if (count > 0 && SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0)
                __builtin_trap();
        }
    }
    DestroyWindow(dialog);
    ReleasePracticeInstrumentFile();
    std::memcpy(ProgramSubfolder, kept, sizeof kept);
    return 0;
}
