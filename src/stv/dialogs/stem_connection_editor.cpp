#include "stv/dialogs/stem_connection_editor.h"

#include <algorithm>
#include <memory>
#include <new>

#include "stv/dialogs/stem_connection_table.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/font_dialog_fields.h"
#include "stv/ui/spin_control.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/fontspec.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace {

// The edited entry's font with the size and effects of the first default
// font (the document's music font).
FONTSPEC EntryFont(const StemConnection& entry)
{
    FONTSPEC font{};
    font.SetFromDefault(0);
    if (entry.font != 0)
        font.fontId = entry.font;
    return font;
}

struct StemConnectionEditor {
    HWND dialog = nullptr;
    StemConnection entries[kStemConnectionCount] = {};
    int16_t index = 0;
    int32_t requestedIndex = 0;
    bool isNew = false;
    bool closing = false;
    USpinControl spin;

    StemConnection& Entry() { return entries[index]; }

    void ShowFont() const
    {
        char text[160] = {};
        const FONTSPEC font = EntryFont(entries[index]);
        font.Describe(text, int32_t(sizeof text), true, true);
        SetDlgItemTextA(dialog, kStemEditorFontText, text);
    }

    void ShowEntry() const
    {
        const StemConnection& entry = entries[index];
        const int32_t unit = GetMeasurementUnit();
        SetDlgItemInt(dialog, kStemEditorIndex, UINT(index + 1), FALSE);
        SetDlgItemCharByte(dialog, kStemEditorCharacter, uint8_t(entry.character & 0xFF));
        SetDlgItemMeasurementFixed(dialog, kStemEditorUpVertical, entry.values[0], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorDownVertical, entry.values[1], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorUpHorizontal, entry.values[2], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorDownHorizontal, entry.values[3], unit);
        ShowFont();
    }

    void StoreEntry()
    {
        StemConnection& entry = entries[index];
        const int32_t unit = GetMeasurementUnit();
        uint8_t character[2] = {};
        entry.character = GetDlgItemChar(dialog, kStemEditorCharacter, character);
        entry.values[0] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorUpVertical, unit);
        entry.values[1] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorDownVertical, unit);
        entry.values[2] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorUpHorizontal, unit);
        entry.values[3] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorDownHorizontal, unit);
    }

    // The entry the spin value names becomes the edited one.
    void SwitchToSpinValue()
    {
        StoreEntry();
        index = int16_t(std::clamp(spin.GetValue() - 1, 0, kStemConnectionCount - 1));
        ShowEntry();
    }

    void Init()
    {
        std::copy(std::begin(GetMusicCharsPrefs().stemConnections), std::end(GetMusicCharsPrefs().stemConnections),
                  entries);
        index = int16_t(requestedIndex >= 0 && requestedIndex < kStemConnectionCount ? requestedIndex : 0);
        if (isNew)
            entries[index] = StemConnection{0, kNewStemConnectionCharacter, {0, 0, 0, 0}};
        ShowEntry();
        const int32_t count = StemConnectionCount(entries, kStemConnectionCount);
        spin.Attach(dialog, kStemEditorIndexSpin, 1, std::max(count, index + 1), index + 1);
    }

    void IndexTyped()
    {
        BOOL read = FALSE;
        const UINT typed = GetDlgItemInt(dialog, kStemEditorIndex, &read, FALSE);
        const bool moved = spin.SetValue(read ? int32_t(std::min<UINT>(typed, 0x7FFF)) : spin.GetValue());
        SetDlgItemInt(dialog, kStemEditorIndex, UINT(spin.GetValue()), FALSE);
        if (moved || spin.GetValue() - 1 != index)
            SwitchToSpinValue();
    }

    void ChooseCharacter()
    {
        StoreEntry();
        const FONTSPEC font = EntryFont(Entry());
        uint32_t character = Entry().character & 0xFF;
        if (!DoSymbolSelectDialogFont(dialog, &character, font.fontId, font.size, font.effects))
            return;
        Entry().character = uint16_t(character & 0xFF);
        SetDlgItemCharByte(dialog, kStemEditorCharacter, uint8_t(Entry().character));
    }

    void ChooseFont()
    {
        StoreEntry();
        FONTSPEC font = EntryFont(Entry());
        if (!RunFontDialogFields(dialog, &font.fontId, &font.size, &font.effects, nullptr, false, false))
            return;
        // Only the font is the entry's: the size and effects are the
        // document's music font's.
        Entry().font = font.fontId;
        ShowFont();
    }

    INT_PTR Command(int id, int code)
    {
        switch (id) {
        case IDOK:
            StoreEntry();
            std::copy(std::begin(entries), std::end(entries), GetMusicCharsPrefs().stemConnections);
            closing = true;
            EndDialogBool(dialog, 1);
            return TRUE;
        case IDCANCEL:
            closing = true;
            EndDialogBool(dialog, 0);
            return TRUE;
        case kStemEditorIndex:
            if (code == EN_KILLFOCUS && !closing)
                IndexTyped();
            return TRUE;
        case kStemEditorCharacterButton:
            if (code == BN_CLICKED)
                ChooseCharacter();
            return TRUE;
        case kStemEditorFontButton:
            if (code == BN_CLICKED)
                ChooseFont();
            return TRUE;
        case kStemEditorCharacter:
        case kStemEditorUpHorizontal:
        case kStemEditorUpVertical:
        case kStemEditorDownHorizontal:
        case kStemEditorDownVertical:
            if (code == EN_KILLFOCUS && !closing)
                StoreEntry();
            return TRUE;
        case kStemEditorReset:
            if (code == BN_CLICKED) {
                StoreEntry();
                ClearStemConnectionOffsets(Entry());
                ShowEntry();
            }
            return TRUE;
        default: return FALSE;
        }
    }
};

INT_PTR StemConnectionEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* editor = static_cast<StemConnectionEditor*>(userData);
    if (!editor)
        return FALSE;
    if (message == WM_INITDIALOG) {
        editor->dialog = dialog;
        editor->Init();
        return TRUE;
    }
    if (message == WM_COMMAND)
        return editor->Command(LOWORD(wParam), HIWORD(wParam));
    switch (editor->spin.HandleMessage(dialog, message, wParam, lParam)) {
    case kSpinConsumed: return TRUE;
    case kSpinValueMoved: editor->SwitchToSpinValue(); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool RunStemConnectionEditor(HWND parent, int32_t index, bool isNew)
{
    std::unique_ptr<StemConnectionEditor> editor(new (std::nothrow) StemConnectionEditor);
    if (!editor)
        return false;
    editor->requestedIndex = index;
    editor->isNew = isNew;
    MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const uint8_t keptFlag = prefs.stemConnectionsOn;
    prefs.stemConnectionsOn = 1;
    const bool ok = RunDialogBoxBool(kStemConnectionEditorDialog, StemConnectionEditorProc, parent, editor.get(),
                                     nullptr);
    prefs.stemConnectionsOn = keptFlag;
    return ok;
}
