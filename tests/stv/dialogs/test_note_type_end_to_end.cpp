// End to end: a percussion MIDI map written as a MIDI name document (checked
// by xmllint) and read back into the library is the target of command 53189
// for a score whose percussion map draws its snare on the bottom line. The
// map's entry and the notes take the type the new map plays on the snare's
// key, in one undo step, and the printed page still shows the notes on the
// bottom line; undo gives the snares back, printed alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/note_type_dialogs.h"
#include "stv/percussion/percussion_menus.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/maps/midnam_document.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/layout/layout_update.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"
#include "zalib/za_file.h"

namespace note_type_end_to_end_test {

namespace {

// Builds a percussion score record by record, runs the note type conversion on it through a
// scripted dialog and compares three printings of its first page. The fixture replaces global
// fonts, annotations and undo recording, puts them back afterwards, and keeps its files in a
// temporary folder. The MIDI map library has to be filled before BuildScore runs, because
// BuildScore links the score's map to a library entry. The result is judged in two ways: by the
// note types stored for the entries, and by counts of dark pixels on the printed page.
const std::string kAnnotation = std::string(STV_SOURCE_DIR) + "/fonts/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kMeasures = 4;
// These are note type codes, not MIDI keys. The snare's code equals the key 38 used in the test,
// but the tom is type 40 and the target map plays it on key 38.
constexpr uint16_t kSnare = 38;
constexpr uint16_t kTom = 40;

// googletest makes a new fixture object for each test, so the fields start fresh, while the
// globals they keep copies of outlive the object and have to be put back in TearDown.
class NoteTypeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library may already be loaded when this runs; the load is then skipped.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // Fonts and annotations are copied before the next calls change them, since TearDown can
        // restore only what was taken here.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        keptUndoState = UndoRecordingState;
        // Recording has to be on before the command runs, or the undo at the end of the test would
        // have no step to take back.
        UndoRecordingState = kUndoRecordingOn;
        // mkdtemp writes the final name into its argument, so the template has to be a writable
        // array and not a string literal.
        char folderTemplate[] = "/tmp/note_type_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        // Codes 38 and 40 in these lines are kSnare and kTom. The type menu is built after the
        // parse, when both types are known.
        const std::string types = "0\nGroup:1,1,Drums\n38,38,Snare,0,38,1\n40,40,Tom,0,41,1\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        BuildPercussionNoteTypeMenu();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        // The documents are closed first, while the fonts and annotations they were made with are
        // still in place.
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        ResetPercussionMapCache();
        // rmdir removes only an empty folder, so a new output file of the test has to be added to
        // this list as well.
        for (const char* name : {"/kit.midnam", "/before.pdf", "/before.png", "/after.pdf", "/after.png",
                                 "/undone.pdf", "/undone.png"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    }

    // A percussion staff of quarter snares over four measures; map 1 draws
    // the snare on the bottom line and is linked to library map `linked`.
    void BuildScore(int32_t linked)
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        // Noted as soon as it exists, so that TearDown closes the document even when a later step
        // fails.
        opened.push_back(document);
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        StaffRecord record;
        ASSERT_TRUE(record.Load(1));
        // Loading the staff and saving it back with one more flag keeps the other settings
        // AddStaffToScore gave it.
        record.flagsA |= kStaffFlagPercussion;
        ASSERT_TRUE(record.Save(1));
        DrumStaffRec drums;
        drums.whichDrumLib = 1;
        ASSERT_TRUE(drums.Save(false, 1));
        PercussionMap map;
        {
            // The snare is the map's only note. The tom has no entry of its own, so the conversion
            // has to retype this one and keep its position and noteheads.
            PercussionNoteInfo info;
            info.percNoteType = kSnare;
            info.hLev = 2;
            info.closedNoteHead = 207;
            info.halfNoteHead = 250;
            info.wholeNoteHead = 119;
            info.dWholeNoteHead = 87;
            map.notes.Add(info);
        }
        ASSERT_TRUE(map.Save(1));
        ASSERT_TRUE(SavePercussionMapName(1, "Rock"));
        OTHERBLOCK link{};
        // The record holds the number AssignPercussionMap returns for the library map, not the
        // library index passed in.
        link.words[0] = int16_t(AssignPercussionMap(0, linked));
        ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 1, 0, &link));
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 450;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            // The measures of a new document are numbered from 1, so the returned number also
            // proves that none existed before.
            ASSERT_EQ(spec.Append(), m);
            StoreScoreLayer(1, m, {{kQuarter, {{0}}}, {kQuarter, {{0}}}, {kQuarter, {{0}}}, {kQuarter, {{0}}}});
            // Note codes are saved by entry number, so the layer just stored is loaded back to
            // learn the numbers of its four entries.
            TGRAF frame;
            frame.LoadLayerFrame(1, uint16_t(m), 0, true, nullptr, false, false, nullptr);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                PercNoteCode code(1);
                code.noteType = kSnare;
                ASSERT_GE(SavePercNoteCode(code, frame.GetEntry(i)->entryNumber), 0);
            }
        }
        ResetPercussionMapCache();
        // The measures and entries were written straight to the records, so the layout is brought
        // up to date before a page is printed.
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }
    // Prints page 1 as a PDF, has pdftoppm turn it into a PNG and reads that. The checks are
    // EXPECT because ASSERT can be used only in a function that returns void.
    PageImage PrintPage(const std::string& name)
    {
        // Drops the cached maps, so that the page is drawn from the map as it is stored now, after
        // a conversion or an undo.
        ResetPercussionMapCache();
        const std::string pdf = folder + "/" + name + ".pdf";
        EXPECT_TRUE(PrintPagesToPdf(pdf, 1, 1));
        EXPECT_EQ(PdfPageCount(pdf), 1);
        // The echo runs only if pdftoppm succeeds, so empty output means failure. With -singlefile
        // the image gets no page number in its name, which the read below relies on.
        EXPECT_FALSE(
            CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/" + name + "' && echo ok")
                .empty());
        return ReadPngPage(folder + "/" + name + ".png");
    }
    // Ink in the band of one staff height above the top staff line and in
    // the staff's lower half, staff lines left out.
    static std::pair<int, int> InkAboveAndLow(const PageImage& page)
    {
        const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
        const std::vector<int> lines = PageStaffLineRows(page.width, page.height, dark);
        const auto staves = PageStaves(lines);
        // The pair -1, -1 means that no staff was found, which a count of pixels cannot give.
        if (staves.empty())
            return {-1, -1};
        const int top = staves.front().first;
        const int bottom = staves.front().second;
        const int height = bottom - top;
        int above = 0;
        int low = 0;
        // With the top line at row 100 and the bottom line at 132, the height is 32 and rows 68 to
        // 133 are visited. Rows 68 to 97 count as above and rows 117 to 133 as low; rows 98 to 116
        // belong to neither.
        for (int y = std::max(0, top - height); y < bottom + 2 && y < page.height; ++y) {
            if (std::find(lines.begin(), lines.end(), y) != lines.end())
                continue;
            for (int x = 0; x < page.width; ++x) {
                if (!page.Dark(x, y))
                    continue;
                if (y < top - 2)
                    ++above;
                else if (y > top + height / 2)
                    ++low;
            }
        }
        return {above, low};
    }
    // Loads the layer anew and reads the stored code of note 1 of each entry, so the answer comes
    // from the records and not from a frame held since before the command.
    static std::vector<uint16_t> NoteTypesOfMeasure(int16_t measure)
    {
        TGRAF frame;
        frame.LoadLayerFrame(1, uint16_t(measure), 0, true, nullptr, false, false, nullptr);
        std::vector<uint16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(PercNoteCode(frame.GetEntry(i)->entryNumber, 1).noteType);
        return out;
    }

    std::string folder;
    std::vector<int32_t> opened;
    int32_t keptUndoState = 0;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(NoteTypeEndToEnd, ConvertingToTheMapOfAWrittenDocumentRetypesThePrintedNotesAndUndoGivesThemBack)
{
    // The target map, written as a MIDI name document and read back as the
    // library map it becomes: key 38 plays the tom there.
    const std::string path = folder + "/kit.midnam";
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StavioNameDocument>\n\t<MasterDeviceNames>\n"
                   "\t</MasterDeviceNames>\n</StavioNameDocument>\n",
                   out);
        // Closing writes the buffered text out; the file has to be complete before
        // UpdateMidNamDocument works on it.
        std::fclose(out);
    }
    PercussionMIDIMap kit;
    kit.name = u"Kit";
    kit.displayName = u"Kit";
    PercussionMIDIMapItem tom;
    tom.code = kTom;
    tom.key = 38;
    kit.AddItem(tom);
    zaLib::zaFile document(path.c_str());
    ASSERT_TRUE(UpdateMidNamDocument(document, true, u"Kit", kit));
    // Messages of xmllint are joined to the output, so a mere warning breaks the exact match and
    // is shown in the failure.
    EXPECT_EQ(CommandOutput("xmllint --noout '" + path + "' 2>&1 && echo ok"), "ok\n");
    // Both maps use key 38, and that key carries the conversion: type 38 is on key 38 in Old, key
    // 38 is type 40 in Kit, so the snares become toms.
    PercussionMIDIMap old;
    old.name = u"Old";
    old.displayName = u"Old";
    PercussionMIDIMapItem snare;
    snare.code = kSnare;
    snare.key = 38;
    old.AddItem(snare);
    PercussionMIDIMapLibrary().push_back(old);
    ImportPercussionMIDIMaps(path.c_str(), PercussionMIDIMapLibrary());
    // One map is in the library from the start, so Old is index 1, the one BuildScore links to,
    // and Kit is index 2.
    ASSERT_EQ(PercussionMIDIMapLibrary().size(), 3u);
    InvalidatePercMapRefIndex();

    BuildScore(1);
    const auto before = InkAboveAndLow(PrintPage("before"));
    // Without this check, pages with no staff would give -1, -1 every time and pass the
    // comparisons below.
    ASSERT_GE(before.first, 0);

    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The script is queued before the command, which opens the dialog. Inside it the menu answer
    // is pushed before the click, because the click is handled, menu included, before
    // SendDlgItemMessageA returns.
    dialogs.Then([](HWND dialog) {
        StvPushPopupMenuAnswer(3);  // library map 2, "Kit"
        SendDlgItemMessageA(dialog, kConvertMidiMapMenu, BM_CLICK, 0, 0);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    RunConvertNoteTypesCommand();
    // Measure 2 serves as the sample; its four quarters give four codes.
    EXPECT_EQ(NoteTypesOfMeasure(2), std::vector<uint16_t>(4, kTom));
    EXPECT_EQ(PercussionMap(1).notes.GetItems()[0].percNoteType, kTom);
    const auto after = InkAboveAndLow(PrintPage("after"));
    // Noteheads on the bottom line (barlines alone give a few hundred), none
    // above the staff.
    EXPECT_GT(before.second, 800);
    EXPECT_LT(before.first, 200);
    // Both counts have to match exactly, so a notehead that moved or changed its shape would
    // normally show up here.
    EXPECT_EQ(after, before) << "the tom takes the snare's layout";

    // This one call has to bring back the notes and the map entry together.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(NoteTypesOfMeasure(2), std::vector<uint16_t>(4, kSnare));
    EXPECT_EQ(PercussionMap(1).notes.GetItems()[0].percNoteType, kSnare);
    const auto undone = InkAboveAndLow(PrintPage("undone"));
    EXPECT_EQ(undone, before);
}

}  // namespace note_type_end_to_end_test
