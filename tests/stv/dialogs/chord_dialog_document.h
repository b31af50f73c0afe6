// A chord document for the chord dialogs: the program's document table
// started afresh (so edits land in an undo history), a layout document on a
// memory surface for drawing and measuring suffixes, the suffix font entry
// set to the test's music font, the resource library loaded and a modal
// driver that runs the test's steps per dialog template.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "velmar/chords/chord_surface_document.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/options/default_fonts.h"
#include "win32/windows.h"

namespace chord_dialog_document {

// Steps per template id, run when a dialog of that template is shown.
inline std::map<int, std::function<void(HWND)>>& ChordDialogSteps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

inline void RunChordDialogSteps(HWND dialog, int templateId, void*)
{
    auto& steps = ChordDialogSteps();
    if (auto it = steps.find(templateId); it != steps.end() && it->second)
        it->second(dialog);
}

inline void ClickChordDialogItem(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// A real click on a button: check boxes and radios change their state first.
inline void PressChordDialogButton(HWND dialog, int item)
{
    SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

inline void LeaveChordDialogField(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

inline std::string ChordDialogItemText(HWND dialog, int item)
{
    char text[128] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

constexpr int16_t kChordDialogFont = 40;

class ChordDialogDocument : public ChordSurfaceDocument {
protected:
    ChordDialogDocument() : ChordSurfaceDocument(kChordDialogFont) {}
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        ChordSurfaceDocument::SetUp();
        GetDefaultFontSpec(14, &keptSuffixFont.fontId, &keptSuffixFont.size, &keptSuffixFont.effects);
        SetDefaultFontSpec(14, kChordDialogFont, 24, 0);
        ChordDialogSteps().clear();
        StvSetModalDialogDriver(RunChordDialogSteps, nullptr);
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        ChordDialogSteps().clear();
        StvClearMessageBoxScript();
        SetDefaultFontSpec(14, keptSuffixFont.fontId, keptSuffixFont.size, keptSuffixFont.effects);
        ChordSurfaceDocument::TearDown();
        CloseFreshDocuments({1});
    }
    // The numbers of the history's transactions, oldest first.
    static std::vector<uint32_t> UndoSteps()
    {
        std::vector<uint32_t> out;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
            out.push_back(n);
        return out;
    }
    static std::vector<int> DialogsRun()
    {
        std::vector<int> out;
        for (int i = 0; i < StvModalDialogLogCount(); ++i) {
            StvModalDialogRecord record{};
            StvGetModalDialogLog(i, &record);
            out.push_back(record.templateId);
        }
        return out;
    }

    FONTSPEC keptSuffixFont{0, 0, 0};
};

}  // namespace chord_dialog_document
