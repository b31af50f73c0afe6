// What the tests of the fretboard dialogs share: a fresh document with undo
// recording on, the resource library as the dialogs' resources, a modal
// driver that runs the steps a test gives for each dialog template (nested
// dialogs included), and small helpers that play the user on dialog items.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "mfc/afxwin.h"
#include "velmar/options/chord_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/undo_transaction.h"
#include "support/fake_midi_input.h"
#include "velmar/playback/velmar_midi_player.h"
#include "win32/windows.h"

namespace fret_dialog_fixture {

// Steps per template id; a template without steps is left to the default
// action (OK).
inline std::map<int, std::function<void(HWND)>>& FretDialogSteps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

inline void RunFretDialogSteps(HWND dialog, int templateId, void*)
{
    auto found = FretDialogSteps().find(templateId);
    if (found != FretDialogSteps().end() && found->second)
        found->second(dialog);
}

inline void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

inline void Notify(HWND dialog, int item, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), LPARAM(GetDlgItem(dialog, item)));
}

// Types the text into the field and leaves it.
inline void TypeAndLeave(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    Notify(dialog, item, EN_KILLFOCUS);
}

inline void SetCheck(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, item);
}

inline std::string ItemText(HWND dialog, int item)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

inline bool ItemShown(HWND dialog, int item)
{
    HWND window = GetDlgItem(dialog, item);
    return window && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The combo item whose data is the value: selected, with the change
// notification the user's choice sends.
inline void ChooseComboValue(HWND dialog, int combo, LPARAM value)
{
    HWND box = GetDlgItem(dialog, combo);
    const int count = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0) == value) {
            SendMessageA(box, CB_SETCURSEL, WPARAM(i), 0);
            Notify(dialog, combo, CBN_SELCHANGE);
            return;
        }
    }
    ADD_FAILURE() << "no item of value " << value;
}

inline std::vector<std::string> ComboTexts(HWND dialog, int combo)
{
    HWND box = GetDlgItem(dialog, combo);
    std::vector<std::string> texts;
    const int count = int(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(box, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        texts.push_back(text);
    }
    return texts;
}

class FretDialogDocument : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        ResetChordOptions();
        FretDialogSteps().clear();
        StvSetModalDialogDriver(RunFretDialogSteps, nullptr);
        StvClearModalDialogLog();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        // A driver stand-in records what the dialogs' player sends.
        fake_midi_input::AttachFakeMidiDriver();
        fake_midi_procs::SentPackets().clear();
    }
    void TearDown() override
    {
        VelmarMidiPlayer::DestroyInstance();
        fake_midi_input::DetachFakeMidiDriver();
        fake_midi_procs::SentPackets().clear();
        StvSetModalDialogDriver(nullptr, nullptr);
        FretDialogSteps().clear();
        StvClearMessageBoxScript();
        ResetChordOptions();
        AfxSetResourceHandle(keptResources);
        FreeResourceLibrary();
        UndoEditDocument::TearDown();
    }
    // The notes the player sounded, one entry per run of note-ons sent
    // together: the channel and the (key, velocity) pairs.
    struct SoundedChord {
        int16_t channel = 0;
        std::vector<std::pair<int, int>> notes;
    };
    static std::vector<SoundedChord> SoundedChords()
    {
        std::vector<SoundedChord> chords;
        bool inRun = false;
        for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets()) {
            const bool noteOn = sent.queue == kImmediatePlayerQueue && (sent.packet.status & 0xF0) == 0x90;
            if (noteOn) {
                if (!inRun)
                    chords.push_back(SoundedChord{int16_t(sent.packet.virtChannel), {}});
                chords.back().notes.emplace_back(sent.packet.data[0], sent.packet.data[1]);
            }
            inRun = noteOn;
        }
        return chords;
    }
    // Program changes sent at once (the channels' patches).
    static int CountPatchChanges()
    {
        return int(std::count_if(fake_midi_procs::SentPackets().begin(), fake_midi_procs::SentPackets().end(),
                                 [](const fake_midi_procs::FakeMidiSent& sent) {
                                     return (sent.packet.status & 0xF0) == 0xC0;
                                 }));
    }
    // The undo texts of the history's steps, oldest first.
    static std::vector<int32_t> UndoSteps()
    {
        std::vector<int32_t> ids;
        for (uint32_t n : History())
            ids.push_back(DocUndoInfo(n).undoId);
        return ids;
    }
    // Steps taken from here on are what NewUndoSteps answers.
    void MarkUndoHistory() { undoMark = History().size(); }
    std::vector<int32_t> NewUndoSteps() const
    {
        const std::vector<int32_t> all = UndoSteps();
        return std::vector<int32_t>(all.begin() + std::min(undoMark, all.size()), all.end());
    }
    static INT_PTR LastResultOf(int templateId)
    {
        INT_PTR result = -99;
        for (int i = 0; i < StvModalDialogLogCount(); ++i) {
            StvModalDialogRecord record{};
            if (StvGetModalDialogLog(i, &record) && record.templateId == templateId)
                result = record.result;
        }
        return result;
    }

    HINSTANCE keptResources = nullptr;
    size_t undoMark = 0;
};

}  // namespace fret_dialog_fixture
