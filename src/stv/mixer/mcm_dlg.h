// The track strip of a score frame in studio view: 17 strip slots like the
// mixer window's (slot 16 the master strip), each a TrackView owning the
// controls made for it. The frame holds one, hides it and destroys it; no
// operation of this program makes the strip's window, so it shows no strip.
// UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"
#include "stv/mixer/track_layout.h"

class MCMDlg : public CDialogBar {
public:
    static constexpr int32_t kSlotCount = 17;
    static constexpr int32_t kMasterSlot = 16;

    MCMDlg() = default;
    ~MCMDlg() override;
    MCMDlg(const MCMDlg&) = delete;
    MCMDlg& operator=(const MCMDlg&) = delete;

    TrackView& GetSlot(int32_t slot) { return m_slots[slot < 0 || slot >= kSlotCount ? kMasterSlot : slot]; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    int32_t GetFirstRow() const { return m_firstRow; }
    void SetFirstRow(int32_t row) { m_firstRow = row < 0 ? 0 : row; }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    int32_t GetRowCount() const { return m_rowCount; }
    // The frame says how high the MIDI tool's data window is (0 without one)
    // before the strip paints.
    void SetMidiDataHeight(int32_t height) { m_midiDataHeight = height; }
    int32_t GetMidiDataHeight() const { return m_midiDataHeight; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TrackView m_slots[kSlotCount];
    bool m_shown = false;
    int32_t m_firstRow = 0;
    int32_t m_visibleCount = 0;
    int32_t m_rowCount = 0;
    int32_t m_midiDataHeight = 0;
};
