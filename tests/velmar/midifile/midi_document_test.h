// A MIDI file of the test's working folder opened as a document, as File >
// Open and the command line open it, into a fresh document with the
// import's default options and the program's percussion note types; and
// the text of the last message shown.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "midi_bytes.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/docload/document_open.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace midi_bytes {

inline std::string LastMessageText()
{
    StvMessageBoxRecord box{};
    const int count = StvMessageBoxLogCount();
    return count > 0 && StvGetMessageBoxLog(count - 1, &box) ? std::string(box.text) : std::string();
}

class MidiDocumentTest : public WorkingFileTest {
protected:
    static constexpr int16_t kDocument = 1;
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        StvClearMessageBoxLog();
        // The program reads its percussion note types at start and makes
        // the default MIDI map of drum keys from them.
        ASSERT_TRUE(LoadPercussionLibraryFile());
        ResetPercussionMIDIMaps();
    }
    void TearDown() override
    {
        ClearPercussionLibraryLists();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }
    // The engine status of the open.
    int32_t OpenAsDocument()
    {
        VELMARFILE file(path.c_str());
        int32_t kind = 0;
        return OpenDocumentFile(nullptr, file, &kind, false, false, true);
    }
};

}  // namespace midi_bytes
