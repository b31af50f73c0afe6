// The tips file of the tip of the day on any bytes: the first tip read at
// construction, then steps forward and back round the file. Every tip is one
// line of at most 999 characters, and every step ends, whatever the file
// holds (no tip at all, no line break, only comments, long lines).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stv/dialogs/sc_stv_tip_dlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (stv_fuzz::WriteInputFile("tips.txt", data, size).empty())
        return 0;
    SCStvTipDlg::SetTipsFolder(stv_fuzz::ProcessFolder().c_str());
    {
        SCStvTipDlg dialog;
        // Steps chosen by the first bytes: bit set steps forward.
        const uint8_t pattern = size > 0 ? data[0] : 0x5A;
        for (int step = 0; step < 12; ++step) {
            if ((pattern >> (step % 8)) & 1)
                dialog.ShowNextTip();
            else
                dialog.ShowPreviousTip();
            if (dialog.GetTipText().size() >= size_t(kTipLineSize))
                __builtin_trap();
        }
    }
    SCStvTipDlg::SetTipsFolder(nullptr);
    return 0;
}
