// Libraries saved from one document and opened into another: the kinds
// dialog, the runs of packets each kind writes, the section's length, the
// percussion maps and instrument lists, the groups an import passes to its
// importers, and an import that aborts leaving nothing of itself behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stv/library/library_open.h"
#include "stv/library/library_option_kinds.h"
#include "stv/library/library_save.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/libpacket.h"
#include "velmar/library/library_record_upgrade.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/db/record_access_text.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "stv/clip/clip_smart_shapes.h"
#include "stv/library/staff_style_groups.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/chords/fret_style.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/options/page_format.h"
#include "velmar/options/page_layout_options_record.h"
#include "velmar/records/font_table.h"
#include "velmar/records/play_specs.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"
#include "velmar/options/default_fonts.h"

namespace library_files_test {

namespace {

// The suffix, fretboard style and instrument play numbers do double duty: a test passes them to
// Write as kinds and finds them again as the type of the packets and as the tag of the document's
// records.
constexpr uint16_t kSuffixTag = 125;
constexpr uint16_t kFretStyle = 151;
constexpr uint16_t kInstrumentPlay = 185;
constexpr uint16_t kInstrumentName = 186;
constexpr uint16_t kChordTag = 1047;

// One packet of a written library: its type and its record number (cmp1
// for details, the map id for maps).
struct Packet {
    uint16_t type;
    uint16_t id;
    // Compares type and number together, so a whole stream can be checked against a list of
    // packets in the order they were written.
    bool operator==(const Packet&) const = default;
};

// Reads the file back with the library's own reader and lists its packets in stream order, end
// packets included. A file that cannot be opened and one without a library block both give an
// empty list. The loop ends at the first read that fails or leaves no packet in the cursor.
std::vector<Packet> ReadPackets(const std::string& path)
{
    std::vector<Packet> out;
    LIBFILE file(path.c_str());
    if (OpenLibraryFile(file, kFileKindLibrary) != 0)
        return out;
    int32_t length = 0;
    if (FindDocumentBlock(file, kLibraryBlockType, &length) == 0) {
        while (ReadNextLibPacket(file.cursor) == 0 && file.cursor.packet) {
            const LIBPACKET* packet = file.cursor.packet;
            // Stays 0 for a packet of none of the three classes below, which is why an end packet
            // is listed as {0, 0}.
            uint16_t id = 0;
            if (const auto* other = dynamic_cast<const OTLIB*>(packet))
                id = other->recordNumber;
            else if (const auto* detail = dynamic_cast<const DTLIB*>(packet))
                id = detail->cmp1;
            else if (const auto* map = dynamic_cast<const DRUMMAPLIB*>(packet))
                id = map->mapId;
            out.push_back({packet->packetType, id});
        }
    }
    file.Close();
    return out;
}

int32_t CountOf(const std::vector<Packet>& packets, uint16_t type)
{
    int32_t n = 0;
    for (const Packet& p : packets)
        n += p.type == type;
    return n;
}

// Walks the maps by handing the last id found back to the search, starting from 0, until no
// further map is found.
std::vector<uint16_t> MapIds()
{
    std::vector<uint16_t> ids;
    uint16_t id = 0;
    while (NextPercussionMapId(&id))
        ids.push_back(id);
    return ids;
}

// Builds a map of two notes with consecutive types, so firstType 10 gives notes 10 and 11 on
// levels 4 and 6. The second Add reuses the same note, so both share the note head 0xCF. Two maps
// built with the same firstType differ in nothing but their name, which the merging tests rely on.
PercussionMap TwoNoteMap(const char* name, uint16_t firstType)
{
    PercussionMap map;
    map.SetName(name);
    PercussionNoteInfo note;
    note.percNoteType = firstType;
    note.hLev = 4;
    note.closedNoteHead = 0xCF;
    map.notes.Add(note);
    note.percNoteType = uint16_t(firstType + 1);
    note.hLev = 6;
    map.notes.Add(note);
    return map;
}

// The status line, kept while a test runs.
std::string& StatusLine()
{
    // Lives in a function so that the lambdas below, which must turn into plain function pointers
    // and so cannot capture, can still reach it.
    static std::string text;
    return text;
}

// The entries are matched by position. The first two store and return the status text, a null text
// being kept as an empty one; the rest ignore what they are told or give back a fixed or unchanged
// value. A pointer got from the second entry holds only until the next text is set.
const ProgressServices kStatusServices = {
    [](const char* text) { StatusLine() = text ? text : ""; },
    []() -> const char* { return StatusLine().c_str(); },
    [](int32_t) {},
    [](int32_t) {},
    []() -> int32_t { return 0; },
    []() -> int32_t { return 0; },
    [](int16_t phase) -> int16_t { return phase; },
};

// SetUp replaces process-wide state (progress services, main window, undo recording, standard font
// numbers) and TearDown puts it back. In between, a test typically fills one document, writes a
// library to path, opens a second document and imports into it.
class LibraryFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptServices = &GetProgressServices();
        SetProgressServices(&kStatusServices);
        keptMainWindow = MainWindowHandle;
        // A real window for code that needs an owner, made without WS_VISIBLE so it does not
        // appear. STATIC is a system class and needs no registering.
        mainWindow = CreateWindowExA(0, "STATIC", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        MainWindowHandle = mainWindow;
        // Recording is on for every test of the fixture; the aborting import below expects records
        // it had already stored to be undone.
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        // The fresh documents take no font number of a score set up before.
        keptStandardFonts = StandardFontNumbers();
        StandardFontNumbers::Forget();
        // The log outlives a test, so it is emptied before the test as well as after; the counts
        // of message boxes then cover this test alone.
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StatusLine().clear();
        // Tests run side by side in one folder: each has a file of its own.
        path = std::string("library-files-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lib";
    }
    void TearDown() override
    {
        // Documents are closed first, while the services, main window and undo recording are still
        // the ones the test ran with.
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        // The result is ignored, since a test that wrote no library has no file to delete.
        std::remove(path.c_str());
        // The driver may hold the address of an answer that was a local of the test body, which is
        // gone by now, so it must not stay set for a later dialog.
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxLog();
        UndoRecordingState = keptRecording;
        // The global goes back to the kept window before the test's own is destroyed, so it does
        // not name a dead window.
        MainWindowHandle = keptMainWindow;
        DestroyWindow(mainWindow);
        SetProgressServices(keptServices);
        keptStandardFonts.PutBack();
    }
    StandardFontNumbers keptStandardFonts;

    // Opens a document that becomes the current one: records saved, libraries written and imports
    // made after this call work on it until the next call. Its number is kept for TearDown to
    // close.
    int32_t NewDocumentOpened()
    {
        const int32_t document = NewDocument();
        EXPECT_GT(document, 0);
        opened.push_back(document);
        GetDocumentList().ClearAllUndoHistories();
        return document;
    }

    // Writes the groups of the current document in the order of the kinds given. As in the other
    // writing helpers, a failing ASSERT leaves the helper but not the test that called it, so the
    // checks that follow still run.
    void Write(const std::vector<uint16_t>& kinds)
    {
        LIBFILE file(path.c_str());
        ASSERT_EQ(WriteLibraryFile(file, kinds), 0);
    }

    // A library of the given version holding one group of the packets
    // and its end packet, cut after `keep` bytes of the stream when not -1.
    void WriteRaw(uint32_t version, const std::vector<const LIBPACKET*>& packets, int32_t keep = -1)
    {
        LIBFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        ASSERT_EQ(header.WriteNew(file, version), 0);
        // The position of the block header is kept for two uses: finishing the file needs it, and
        // a cut is measured from it.
        int32_t block = 0;
        ASSERT_EQ(file.GetPosition(&block), 0);
        ASSERT_EQ(WriteDocumentBlockHeader(file, block, kLibraryBlockType, 0, false), 0);
        for (const LIBPACKET* packet : packets)
            ASSERT_EQ(packet->Write(file), 0);
        // Closes the last group. To write several groups, a test puts further end packets between
        // the others, as in {&refused, &end, &style}, which makes two.
        const NULLPACKET end;
        ASSERT_EQ(end.Write(file), 0);
        ASSERT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
        // The cut is made on the finished file, so nothing in it accounts for the lost bytes. The
        // count starts behind the block header: keep 0 would leave the header and no stream at
        // all.
        if (keep >= 0) {
            LIBFILE cut(path.c_str());
            ASSERT_EQ(cut.Open(kFileOpenReadWrite), 0);
            ASSERT_EQ(cut.Truncate(block + kDocumentBlockHeaderSize + keep), 0);
            cut.Close();
        }
    }

    // A library of the current version whose stream the writer fills, then
    // one end packet.
    void WriteWith(const std::function<void(LIBFILE&)>& writer)
    {
        LIBFILE file(path.c_str());
        file.version = kCurrentFileVersion;
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        ASSERT_EQ(header.WriteNew(file, kCurrentFileVersion), 0);
        int32_t block = 0;
        ASSERT_EQ(file.GetPosition(&block), 0);
        ASSERT_EQ(WriteDocumentBlockHeader(file, block, kLibraryBlockType, 0, false), 0);
        // The writers passed in here write single groups without WriteLibraryFile around them, so
        // the list of used records is set up by hand. It belongs to this helper, which deletes it
        // after the writer has run and clears the pointer so that the file keeps no dangling one.
        file.usedRecords = new LIBRUSEDFILE();
        ASSERT_TRUE(file.usedRecords->ResizeStorage(16, true));
        writer(file);
        delete file.usedRecords;
        file.usedRecords = nullptr;
        const NULLPACKET end;
        ASSERT_EQ(end.Write(file), 0);
        ASSERT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
    }

    // A true result says little about what arrived: it is also expected for a library that is too
    // old, one with a refused record, one that aborts and one the user cancels. Tests therefore
    // look at the records, the boxes and the status line. With report false the error box for a
    // refused record is left out, but the box about a version that is too old still appears.
    bool Import(bool report = true)
    {
        LIBFILE file(path.c_str());
        return ImportLibraryFile(file, report);
    }

    // Message boxes whose text holds the words.
    static int32_t BoxesSaying(const char* words)
    {
        // Counts boxes, not matches: a box whose text holds the words twice adds one. The
        // comparison is case sensitive.
        int32_t n = 0;
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            if (StvGetMessageBoxLog(i, &box) && std::strstr(box.text, words))
                ++n;
        }
        return n;
    }

    std::vector<int32_t> opened;
    std::string path;

private:
    const ProgressServices* keptServices = nullptr;
    HWND keptMainWindow = nullptr;
    HWND mainWindow = nullptr;
    int32_t keptRecording = 0;
};

// Checks boxes of the kinds dialog, or only reports which are checked, then
// presses OK.
struct KindsAnswer {
    std::vector<int> check;
    // Filled before the answer touches the boxes, so it shows the state in which the dialog
    // opened.
    std::vector<int> seenChecked;
    // The boxes are still checked as asked, then Cancel is pressed, so a test can show that such a
    // choice is not taken.
    bool cancel = false;
};

// Called for a modal dialog with the KindsAnswer as user pointer. Dialogs of other templates are
// left alone.
void AnswerKinds(HWND dialog, int templateId, void* user)
{
    if (templateId != kLibraryKindsDialogId)
        return;
    auto* answer = static_cast<KindsAnswer*>(user);
    answer->seenChecked.clear();
    for (int item = 5; item <= 24; ++item)
        if (IsDlgButtonChecked(dialog, item) == BST_CHECKED)
            answer->seenChecked.push_back(item);
    // The dialog can open with an earlier choice already checked. Without this pass a new answer
    // would only add to it: after {6, 11, 16}, an empty answer would leave three boxes checked and
    // OK would not count as nothing chosen.
    for (int item = 5; item <= 24; ++item)
        CheckDlgButton(dialog, item, BST_UNCHECKED);
    for (const int item : answer->check)
        CheckDlgButton(dialog, item, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, WPARAM(answer->cancel ? IDCANCEL : IDOK), 0);
}

}  // namespace

TEST(LibraryKinds, TheBoxesAndTheKindsAnswerEachOther)
{
    const struct {
        int item;
        uint16_t kind;
    } table[] = {{6, 125}, {7, 109}, {11, 151}, {12, 185}, {16, 131}};
    // Both directions are checked on the same row, so a change to one lookup without the other
    // shows up here.
    for (const auto& row : table) {
        EXPECT_EQ(LibraryKindOfItem(row.item), row.kind);
        EXPECT_EQ(LibraryItemOfKind(row.kind), row.item);
    }
    // 0 stands for no match in both directions: items 5 and 24, the ends of the range the dialog
    // tests walk, have no kind, and kind 15 has no box.
    EXPECT_EQ(LibraryKindOfItem(5), 0);
    EXPECT_EQ(LibraryKindOfItem(24), 0);
    EXPECT_EQ(LibraryItemOfKind(15), 0);
}

TEST_F(LibraryFiles, TheKindsDialogRemembersItsChoiceAndOkWithNothingIsCancel)
{
    KindsAnswer answer;
    StvSetModalDialogDriver(AnswerKinds, &answer);
    std::vector<uint16_t> kinds;
    // Deliberately out of order. The kinds come back by item number: 6, 11, 16 give 125, 151, 131.
    answer.check = {16, 6, 11};
    ASSERT_TRUE(ChooseLibraryKinds(nullptr, 0, &kinds));
    EXPECT_EQ(kinds, (std::vector<uint16_t>{125, 151, 131})) << "in box order";

    answer.check = {};
    EXPECT_FALSE(ChooseLibraryKinds(nullptr, 0, &kinds)) << "OK with nothing checked";
    EXPECT_EQ(answer.seenChecked, (std::vector<int>{6, 11, 16})) << "the last confirmed choice";
    answer.check = {12};
    answer.cancel = true;
    EXPECT_FALSE(ChooseLibraryKinds(nullptr, 0, &kinds));
    answer.cancel = false;
    // The last confirmed choice was still 6, 11 and 16, so an empty dialog here is due to the mode
    // and not to an empty memory. Box 12 then gives kind 185.
    EXPECT_TRUE(ChooseLibraryKinds(nullptr, kLibraryKindsFreshMode, &kinds));
    EXPECT_TRUE(answer.seenChecked.empty()) << "the fresh mode starts with nothing checked";
    EXPECT_EQ(kinds, (std::vector<uint16_t>{185}));
}

TEST_F(LibraryFiles, OnlyEmptyKindsWriteOneEndPacketEachAndTheSectionLengthIsTheStream)
{
    NewDocumentOpened();
    Write({151, 185, 131});
    EXPECT_EQ(ReadPackets(path), (std::vector<Packet>{{0, 0}, {0, 0}, {0, 0}}));
    LIBFILE file(path.c_str());
    ASSERT_EQ(OpenLibraryFile(file, kFileKindLibrary), 0);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(file, kLibraryBlockType, &length), 0);
    // Once the block has been found the file stands right behind the block header, so size minus
    // this position is the length of the stream.
    const int32_t start = file.Tell();
    int32_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    file.Close();
    EXPECT_EQ(length, size - start) << "the bytes after the block header";
    // Three empty kinds leave three end packets of 2 bytes each.
    EXPECT_EQ(length, 6);
}

TEST_F(LibraryFiles, SuffixesAreAllTriedAndFretboardStylesStopAtTheFirstGap)
{
    NewDocumentOpened();
    const int16_t suffix[6] = {1, 2, 0, 0, 5, 6};
    // The holes are the point: the suffix search must get past the missing 2 and the long run up
    // to 32766. For the styles below, the missing 3 ends the search, so style 4 is not written
    // although it exists.
    for (const uint16_t id : {1, 3, 32766})
        ASSERT_TRUE(SaveOtherRecord(kSuffixTag, id, 0, suffix));
    const int16_t style[6] = {0, 0, 0, 0, 0, 0};
    for (const uint16_t id : {1, 2, 4})
        ASSERT_TRUE(SaveOtherRecord(kFretStyle, id, 0, style));
    Write({125, 151});
    const std::vector<Packet> packets = ReadPackets(path);
    std::vector<uint16_t> suffixes;
    std::vector<uint16_t> styles;
    // Packets of other types are skipped here, so the two lists depend only on the order within
    // their own type.
    for (const Packet& p : packets) {
        if (p.type == kSuffixTag)
            suffixes.push_back(p.id);
        if (p.type == kFretStyle)
            styles.push_back(p.id);
    }
    EXPECT_EQ(suffixes, (std::vector<uint16_t>{1, 3, 32766, 0xFFFD, 0xFFFE})) << "the special ones last";
    EXPECT_EQ(styles, (std::vector<uint16_t>{1, 2}));
    // One end packet for each of the two kinds.
    EXPECT_EQ(CountOf(packets, 0), 2);
    EXPECT_FALSE(OtherRecordExists(kSuffixTag, 0xFFFD, 0)) << "the stand-in record went again";
}

TEST_F(LibraryFiles, AnInstrumentWithoutANameIsNotWritten)
{
    NewDocumentOpened();
    const int16_t play[6] = {3, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kInstrumentPlay, 1, 0, play));
    // Instrument 2 has both play data and a name; instrument 1 has the same play data and no name,
    // so its number must not turn up among the play packets.
    ASSERT_TRUE(SaveOtherRecord(kInstrumentPlay, 2, 0, play));
    SaveOtherString(kInstrumentName, 2, 0, "Flute");
    Write({185});
    const std::vector<Packet> packets = ReadPackets(path);
    EXPECT_EQ(packets.front(), (Packet{kInstrumentPlay, 2}));
    EXPECT_EQ(CountOf(packets, kInstrumentPlay), 1);
    // How many packets a name takes is left open; at least one must follow the play data.
    EXPECT_GE(CountOf(packets, kInstrumentName), 1);
}

TEST_F(LibraryFiles, AnImportedInstrumentListSendsEveryStaffToTheInstrumentWhoseNameSortsFirst)
{
    NewDocumentOpened();
    // Word 3 names percussion map 7 for both instruments. The import has to clear it, which the
    // end of the test checks on instrument 4.
    const int16_t play[6] = {0, 0, 0, 7, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kInstrumentPlay, 4, 0, play));
    ASSERT_TRUE(SaveOtherRecord(kInstrumentPlay, 2, 0, play));
    SaveOtherString(kInstrumentName, 4, 0, "Piano");
    // The lower-case b matters: compared byte by byte, P (0x50) would come before b (0x62) and
    // Piano would win. The expected result needs an order that ignores case.
    SaveOtherString(kInstrumentName, 2, 0, "bass");
    Write({185});

    NewDocumentOpened();
    SC_StaffPlaySpec spec;
    spec.SetRouteId(kStaffSelectorPrimary, 5);
    // Two entries get channels other than the expected one, and the second also has its playing
    // turned off, so the checks can tell a reset from a value left alone. Entry 1 is not set at
    // all.
    spec.SetRouteId(0, 9);
    spec.SetPlay(0, false);
    ASSERT_TRUE(spec.Save(1));
    EXPECT_TRUE(Import());
    SC_StaffPlaySpec after;
    ASSERT_TRUE(after.Load(1));
    // The entry holds one less than the instrument's number, so instrument 2 appears as 1.
    EXPECT_EQ(after.GetRouteId(kStaffSelectorPrimary), 1) << "bass (2) sorts before Piano";
    EXPECT_EQ(after.GetRouteId(0), 1);
    EXPECT_TRUE(after.GetPlay(0));
    EXPECT_EQ(after.GetRouteId(1), -1) << "an entry without a channel stays without";
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kInstrumentPlay, 4, 0, words, nullptr));
    EXPECT_EQ(words[3], 0) << "no instrument keeps a percussion map";
    EXPECT_EQ(BoxesSaying(""), 0);
}

TEST_F(LibraryFiles, PercussionMapsTravelAndAMapEqualToOneInTheDocumentLeavesOne)
{
    NewDocumentOpened();
    ASSERT_TRUE(TwoNoteMap("Kit", 10).Save(1));
    ASSERT_TRUE(TwoNoteMap("Toms", 20).Save(2));
    Write({131});
    EXPECT_EQ(CountOf(ReadPackets(path), kDrumMapLibType), 2);

    NewDocumentOpened();
    // Holds the same notes as Kit under another name, so the two count as equal by their notes.
    // Kit merges into map 1 and Toms takes id 2; without the merge there would be three maps.
    ASSERT_TRUE(TwoNoteMap("Mine", 10).Save(1));
    EXPECT_TRUE(Import());
    EXPECT_EQ(MapIds(), (std::vector<uint16_t>{1, 2})) << "the equal map merged into the document's";
    const PercussionMap toms(2);
    EXPECT_STREQ(toms.GetName(), "Toms");
    EXPECT_TRUE(toms == TwoNoteMap("", 20));
}

TEST_F(LibraryFiles, APercussionMapLibraryOfAnOlderVersionIsRefused)
{
    const PercussionMap map = TwoNoteMap("Kit", 10);
    DRUMMAPLIB packet;
    packet.mapId = 1;
    std::strcpy(packet.name, "Kit");
    // A packet carries each note as six words, so the first 12 bytes of the note are copied as
    // they lie in memory.
    for (int32_t i = 0; i < map.CountNotes(); ++i) {
        std::array<int16_t, 6> words{};
        std::memcpy(words.data(), &map.notes.GetItems()[i], sizeof words);
        packet.notes.push_back(words);
    }
    // A file of an older version is refused as its maps are read.
    NewDocumentOpened();
    // The last version number below 0x06000000. The import still returns true, and the refusal
    // shows only in the box and in the missing map.
    WriteRaw(0x05FFFFFF, {&packet});
    EXPECT_TRUE(Import(false));
    EXPECT_TRUE(MapIds().empty());
    EXPECT_EQ(BoxesSaying("too old"), 1);
    // The importer draws the line itself, too.
    for (const uint32_t version : {0x05FFFFFFu, 0x06000000u}) {
        SCOPED_TRACE(version);
        NewDocumentOpened();
        StvClearMessageBoxLog();
        LIBFILE file(path.c_str());
        file.version = version;
        // The file is not opened; the importer is handed its first packet directly in the cursor.
        // It gets a clone because the local packet is needed again for the next version and must
        // not be given away.
        file.cursor.packet = packet.Clone();
        file.ImportPercussionMaps();
        // 0x05FFFFFF falls on the refused side and 0x06000000 on the accepted one, so the limit
        // itself is still allowed.
        const bool refused = version < 0x06000000u;
        // The accepted file is not open: reading on after the map fails.
        EXPECT_EQ(file.status == -15, refused);
        EXPECT_EQ(BoxesSaying("too old"), refused ? 1 : 0);
        EXPECT_EQ(MapIds().size(), refused ? 0u : 1u);
        if (!refused) {
            EXPECT_TRUE(OtherRecordExists(kPercussionMapMidiRefTag, MapIds().front(), 0))
                << "a map of a file before 0x0F000000 gets its MIDI map reference";
        }
    }
}

TEST_F(LibraryFiles, ALibraryOfEndPacketsOnlyImportsNothingAndSaysItWasOpened)
{
    NewDocumentOpened();
    Write({151, 131});
    NewDocumentOpened();
    const uint32_t before = GetDocumentList().GetLastUndoTransactionNumber();
    EXPECT_TRUE(Import());
    EXPECT_TRUE(MapIds().empty());
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the word.
    EXPECT_EQ(StatusLine().rfind("Library ", 0), 0u) << StatusLine();
    EXPECT_NE(StatusLine().find(path), std::string::npos);
    EXPECT_EQ(BoxesSaying(""), 0);
    // An import that stores nothing may use up one undo transaction at most.
    EXPECT_LE(GetDocumentList().GetLastUndoTransactionNumber(), before + 1);
}

TEST_F(LibraryFiles, ARefusedRecordEndsItsGroupWithMinus18AndTheNextGroupIsImported)
{
    NewDocumentOpened();
    const int16_t words[6] = {1, 0, 0, 0, 0, 0};
    // A group beginning with a record of type 193 is one the import refuses. The end packet after
    // it puts the style in a group of its own, and WriteRaw closes that second group.
    const OTLIB refused(193, 1, words);
    const NULLPACKET end;
    const OTLIB style(kFretStyle, 1, words);
    WriteRaw(kCurrentFileVersion, {&refused, &end, &style});
    EXPECT_TRUE(Import(true));
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "the -18 is reported";
    EXPECT_TRUE(OtherRecordExists(kFretStyle, 1, 0)) << "the next group went on";
    EXPECT_FALSE(OtherRecordExists(193, 1, 0));
    StvClearMessageBoxLog();
    // The same file again with reporting off. The record is refused as before, but no box may
    // appear.
    EXPECT_TRUE(Import(false));
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "not reported when not asked";
}

TEST_F(LibraryFiles, AnAbortingImporterLeavesNothingOfTheLibrary)
{
    NewDocumentOpened();
    const int16_t words[6] = {1, 0, 0, 0, 0, 0};
    const OTLIB style(kFretStyle, 1, words);
    const NULLPACKET end;
    const OTLIB shape(214, 1, words);
    // A record packet takes 16 bytes (2 for the type, 14 for the rest) and an end packet 2. The
    // cut at 37 bytes therefore keeps the style (to 16), the end packet (to 18), the shape (to 34)
    // and 3 bytes of this record, so reading on within the second group fails.
    const OTLIB more(214, 2, words);
    // The stream is cut inside the shape group: the shape cannot be read.
    WriteRaw(kCurrentFileVersion, {&style, &end, &shape, &more}, 2 + 14 + 2 + 2 + 14 + 3);
    // The first group is complete and its style could be stored before the failure, so its absence
    // afterwards shows that the whole import is taken back, not just the group that broke.
    EXPECT_TRUE(Import(false));
    EXPECT_FALSE(OtherRecordExists(kFretStyle, 1, 0)) << "the style of the first group was undone too";
}

TEST_F(LibraryFiles, ChordsFollowTheirSuffixesWhenTheLibrarysSuffixIdsHaveGaps)
{
    NewDocumentOpened();
    const int16_t first[6] = {11, 0, 0, 0, 1, 0};
    const int16_t third[6] = {33, 0, 0, 0, 3, 0};
    ASSERT_TRUE(SaveOtherRecord(kSuffixTag, 1, 0, first));
    ASSERT_TRUE(SaveOtherRecord(kSuffixTag, 3, 0, third));
    // Word 2 of the chord's first incident holds the number of its suffix, here 3. That suffix is
    // the second one in the library, so translating by position instead of by number would go
    // wrong.
    const uint16_t chord[5] = {0, 0, 3, 0, 0};
    const uint16_t chordTail[5] = {0, 0, 0, 0, 0};
    ASSERT_GE(CreateDetailRecord(kChordTag, 1, 1, chord), 0);
    ASSERT_GE(CreateDetailRecord(kChordTag, 1, 1, chordTail), 0);
    Write({125});

    NewDocumentOpened();
    const int16_t own[6] = {99, 0, 0, 0, 9, 0};
    // Takes number 1, so the library's suffix 1 cannot simply keep its own.
    ASSERT_TRUE(SaveOtherRecord(kSuffixTag, 1, 0, own));
    EXPECT_TRUE(Import());
    uint16_t landed[5] = {};
    ASSERT_TRUE(LoadDetailRecord(kChordTag, 1, 1, 0, landed, nullptr));
    int16_t suffixWords[6] = {};
    // The new number is read from the chord instead of being fixed in the test. What counts is
    // that it leads to the suffix whose first word is 33, whichever number that got.
    ASSERT_TRUE(LoadOtherRecord(kSuffixTag, landed[2], 0, suffixWords, nullptr));
    EXPECT_EQ(suffixWords[0], 33) << "the chord names the suffix it was written with";
    int16_t ownWords[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kSuffixTag, 1, 0, ownWords, nullptr));
    EXPECT_EQ(ownWords[0], 99);
}

TEST_F(LibraryFiles, AClefLibraryCarriesOption162WithEveryClefAndLeavesEighteenIncidentsOfEach)
{
    NewDocumentOpened();
    ASSERT_TRUE(SaveDocumentOptions());
    const int16_t set[6] = {1, 2, 3, 4, 5, 6};
    // One incident under each of the two numbers is enough: the library repeats it once per clef,
    // which makes 18 packets of each.
    ASSERT_TRUE(SaveOtherRecord(162, 0, 0, set));
    ASSERT_TRUE(SaveOtherRecord(162, 1, 0, set));
    Write({109});
    const std::vector<Packet> packets = ReadPackets(path);
    int32_t first = 0;
    int32_t second = 0;
    for (const Packet& p : packets) {
        first += p.type == 162 && p.id == 0;
        second += p.type == 162 && p.id == 1;
    }
    EXPECT_EQ(first, 18);
    EXPECT_EQ(second, 18);
    // 18 clefs of 9 words are 162 words, or 324 bytes, and 324 / 12 = 27 packets.
    EXPECT_EQ(CountOf(packets, 109), 27) << "324 bytes in 12-byte incidents";

    NewDocumentOpened();
    EXPECT_TRUE(Import());
    // The count must come out at one incident per clef, neither piling up nor falling short.
    EXPECT_EQ(CountOtherIncidents(162, 0), 18);
    EXPECT_EQ(CountOtherIncidents(162, 1), 18);
    EXPECT_EQ(BoxesSaying(""), 0);
}

TEST_F(LibraryFiles, AnOlderClefLibraryReplacesTheDetailsOfSixteenClefsOnly)
{
    struct Case {
        uint32_t version;
        bool lastTwoKept;
    };
    // The two versions lie on either side of the change. Up to 0x08000105 clefs 0 to 15 lose their
    // details and 16 and 17 keep theirs; from 0x08000106 on, all 18 are cleared.
    for (const Case c : {Case{0x08000105, true}, Case{0x08000106, false}}) {
        SCOPED_TRACE(c.version);
        NewDocumentOpened();
        const uint16_t detail[5] = {1, 2, 3, 4, 5};
        for (uint16_t clef = 0; clef < 18; ++clef)
            ASSERT_GE(CreateDetailRecord(1032, 0, clef, detail), 0);
        LIBFILE file(path.c_str());
        file.version = c.version;
        // With an end packet as the first packet the group brings no clefs of its own, so what the
        // test sees afterwards is the clearing alone.
        file.cursor.packet = NULLPACKET().Clone();
        ImportClefDefinitions(file);
        EXPECT_FALSE(DetailRecordExists(1032, 0, 15, 0));
        EXPECT_EQ(DetailRecordExists(1032, 0, 16, 0), c.lastTwoKept);
        EXPECT_EQ(DetailRecordExists(1032, 0, 17, 0), c.lastTwoKept);
    }
}

TEST_F(LibraryFiles, AClefGroupClearsEveryClefDetailOfBothTagsAndSetsAndNoOther)
{
    // Details in both tags and both sets, several to a clef and scattered
    // among the clefs, so that one delete follows another in the same pass;
    // and details beyond the clefs the group covers, which stay.
    NewDocumentOpened();
    const uint16_t detail[5] = {7, 6, 5, 4, 3};
    struct Place {
        uint16_t tag, set, clef;
        int16_t count;
    };
    // Each row is tag, set, clef and number of incidents. Together the rows cover both tags, sets
    // 0 and 1, and the first and last clef of the range, 0 and 17.
    const Place cleared[] = {{1032, 0, 0, 3}, {1033, 0, 0, 1}, {1033, 1, 0, 2}, {1032, 1, 5, 1},
                             {1032, 0, 6, 2}, {1033, 1, 6, 1}, {1032, 1, 17, 4}, {1033, 0, 17, 1}};
    // The first two lie beyond clef 17. The third has a clef within the range but belongs to set
    // 2, so it shows that the set is checked as well as the clef.
    const Place kept[] = {{1032, 0, 18, 2}, {1033, 1, 40, 1}, {1032, 2, 3, 1}};
    for (const Place& p : cleared)
        for (int16_t n = 0; n < p.count; ++n)
            ASSERT_GE(CreateDetailRecord(p.tag, p.set, p.clef, detail), 0);
    for (const Place& p : kept)
        for (int16_t n = 0; n < p.count; ++n)
            ASSERT_GE(CreateDetailRecord(p.tag, p.set, p.clef, detail), 0);
    LIBFILE file(path.c_str());
    file.version = kLibraryCurrentVersion;
    file.cursor.packet = NULLPACKET().Clone();
    ImportClefDefinitions(file);
    for (const Place& p : cleared)
        EXPECT_EQ(CountDetailIncidents(p.tag, p.set, p.clef), 0) << p.tag << " " << p.set << " " << p.clef;
    for (const Place& p : kept)
        EXPECT_EQ(CountDetailIncidents(p.tag, p.set, p.clef), p.count) << p.tag << " " << p.set << " " << p.clef;
}

TEST_F(LibraryFiles, ClefFontsThatSwapNumbersLandRight)
{
    NewDocumentOpened();
    // A font takes two entries under its number: the font record in part 0 and its name in part 1.
    const auto addFont = [](uint16_t number, const char* name) {
        FONTINFO info;
        SaveOtherRecord(kFontTableTag, number, 0, &info);
        SaveOtherString(kFontTableTag, number, 1, name);
    };
    // In this document Alpha is font 5 and Beta font 3.
    addFont(5, "Alpha");
    addFont(3, "Beta");
    // 18 clefs of 9 words each. Word 8 holds the flags, where 2 marks a clef with a font of its
    // own, word 5 the font number and word 6 its size.
    int16_t table[18 * 9] = {};
    const auto clef = [&](int index, int16_t flags, int16_t font) {
        table[index * 9 + 8] = flags;
        table[index * 9 + 5] = font;
        table[index * 9 + 6] = 24;
    };
    clef(0, 2, 3);  // the library's font 3 is Alpha
    clef(1, 2, 5);  // and its font 5 is Beta
    clef(2, 0, 3);  // drawn without a font of its own
    // The table is cut into 27 records of 12 bytes, without regard to where one clef ends and the
    // next begins.
    std::vector<OTLIB> records;
    for (int i = 0; i < 27; ++i)
        records.emplace_back(109, uint16_t(0xFFFE), reinterpret_cast<const uint8_t*>(table) + 12 * i);
    FONTNAMELIB alpha(3);
    std::strcpy(alpha.name, "Alpha");
    alpha.nameLength = 5;
    FONTNAMELIB beta(5);
    std::strcpy(beta.name, "Beta");
    beta.nameLength = 4;
    // The addresses are collected only after the records are complete, since a vector that still
    // grows can move its elements.
    std::vector<const LIBPACKET*> packets;
    for (const OTLIB& record : records)
        packets.push_back(&record);
    packets.push_back(&alpha);
    packets.push_back(&beta);
    WriteRaw(kCurrentFileVersion, packets);
    EXPECT_TRUE(Import());
    int16_t landed[18 * 9] = {};
    LoadOtherArrayData(109, 0xFFFE, 0, landed, int32_t(sizeof landed), nullptr);
    // Clef 0 goes from 3 by way of Alpha to 5, and clef 1 from 5 by way of Beta to 3. Replacing
    // one font after the other in the same table would turn clef 0 into 5 and then back into 3,
    // leaving both clefs on 3.
    EXPECT_EQ(landed[0 * 9 + 5], 5);
    EXPECT_EQ(landed[1 * 9 + 5], 3);
    EXPECT_EQ(landed[0 * 9 + 6], 24) << "size as read";
    EXPECT_EQ(landed[2 * 9 + 5], 3) << "a clef without its own font keeps the word";
}

TEST_F(LibraryFiles, ADocumentOptionsGroupWritesBackOnlyTheTablesItCarried)
{
    NewDocumentOpened();
    // 45 fonts of 3 words each. Font i gets the number i + 1, so every entry can be recognised
    // after the import.
    int16_t fonts[45 * 3] = {};
    for (int i = 0; i < 45; ++i) {
        fonts[i * 3] = int16_t(i + 1);
        fonts[i * 3 + 1] = 12;
    }
    // The document's font table, in memory and in its record.
    FONTSPEC kept[kDefaultFontCount];
    std::memcpy(kept, DefaultFonts, sizeof kept);
    std::memcpy(DefaultFonts, fonts, sizeof fonts);
    ASSERT_GT(SaveOtherArrayData(38, 0xFFFE, 0, fonts, int32_t(sizeof fonts), true), 0);
    int16_t multiRest[12] = {};
    // The document's own value, which the import has to overwrite with 40. Option 38 is not in the
    // library, so the fonts above must come through untouched.
    multiRest[0] = 77;
    ASSERT_GT(SaveOtherArrayData(39, 0xFFFE, 0, multiRest, int32_t(sizeof multiRest), true), 0);
    const int16_t option15[6] = {5, 6, 7, 8, 9, 10};
    const int16_t option39[6] = {40, 41, 42, 0, 0, 0};
    const OTLIB first(15, 0xFFFE, option15);
    const OTLIB rest(39, 0xFFFE, option39);
    const int16_t layer[6] = {3, 3, 3, 3, 3, 3};
    const OTLIB layerOptions(163, 2, layer);
    WriteRaw(kCurrentFileVersion, {&first, &rest, &layerOptions});
    EXPECT_TRUE(Import());
    int16_t landed15[6] = {};
    ASSERT_TRUE(LoadOtherRecord(15, 0xFFFE, 0, landed15, nullptr));
    EXPECT_EQ(landed15[0], 5);
    int16_t landed38[45 * 3] = {};
    LoadOtherArrayData(38, 0xFFFE, 0, landed38, int32_t(sizeof landed38), nullptr);
    std::memcpy(DefaultFonts, kept, sizeof kept);
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(landed38[i * 3], i + 1) << "default font " << i << " is the document's own";
    int16_t landed39[12] = {};
    LoadOtherArrayData(39, 0xFFFE, 0, landed39, int32_t(sizeof landed39), nullptr);
    EXPECT_EQ(landed39[0], 40) << "the group carried option 39";
    int16_t landedLayer[6] = {};
    ASSERT_TRUE(LoadOtherRecord(163, 2, 0, landedLayer, nullptr));
    EXPECT_EQ(landedLayer[0], 3);
}

namespace {

void CancelMissingFont(HWND dialog, int templateId, void*)
{
    if (templateId == 57342)
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

}  // namespace

TEST_F(LibraryFiles, ACancelledFontQuestionIsToldByTheStatusLineAndNoErrorBox)
{
    NewDocumentOpened();
    const int16_t clefs[6] = {0, 0, 0, 0, 0, 0};
    const OTLIB clef(109, 0xFFFE, clefs);
    FONTNAMELIB missing(3);
    std::strcpy(missing.name, "Nowhere Installed Face");
    missing.nameLength = uint16_t(std::strlen(missing.name));
    WriteRaw(kCurrentFileVersion, {&clef, &missing});
    StvSetModalDialogDriver(CancelMissingFont, nullptr);
    EXPECT_TRUE(Import(true));
    // The import was asked to report errors, yet a cancel is not treated as one: it gets this text
    // and no box.
    EXPECT_EQ(StatusLine(), "Opening the library was cancelled.");
    EXPECT_EQ(BoxesSaying(""), 0);
}

TEST_F(LibraryFiles, ALibrarySavedFromOneDocumentGivesAnEmptyDocumentEqualDefinitions)
{
    NewDocumentOpened();
    const int16_t major[6] = {11, 0, 0, 0, 1, 0};
    const int16_t minor[6] = {22, 0, 0, 0, 2, 0};
    ASSERT_TRUE(SaveOtherRecord(kSuffixTag, 1, 0, major));
    ASSERT_TRUE(SaveOtherRecord(kSuffixTag, 2, 0, minor));
    ASSERT_TRUE(TwoNoteMap("Kit", 10).Save(1));
    ASSERT_TRUE(TwoNoteMap("Toms", 30).Save(2));
    const int16_t style[6] = {4, 4, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kFretStyle, 1, 0, style));
    // Replaces the name SetUp chose. TearDown deletes whatever path names at the end, so this file
    // is removed as well.
    path = "a.lib";
    Write({125, 151, 131});

    NewDocumentOpened();
    EXPECT_TRUE(Import());
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kSuffixTag, 1, 0, words, nullptr));
    EXPECT_EQ(words[0], 11);
    ASSERT_TRUE(LoadOtherRecord(kSuffixTag, 2, 0, words, nullptr));
    EXPECT_EQ(words[0], 22);
    EXPECT_FALSE(OtherRecordExists(kSuffixTag, 3, 0)) << "the special suffixes were merged away";
    ASSERT_TRUE(LoadOtherRecord(kFretStyle, 1, 0, words, nullptr));
    EXPECT_EQ(words[0], 4);
    EXPECT_EQ(MapIds(), (std::vector<uint16_t>{1, 2}));
    EXPECT_TRUE(PercussionMap(1) == TwoNoteMap("", 10));
    EXPECT_TRUE(PercussionMap(2) == TwoNoteMap("", 30));
    EXPECT_EQ(BoxesSaying(""), 0);
}

TEST_F(LibraryFiles, ALayoutLibraryWithoutLayoutOptionsSetsTheirFlagAndKeepsTheRest)
{
    NewDocumentOpened();
    uint8_t form[45] = {};
    form[0] = 9;
    // Bytes 0 and 35 are markers that have to survive. Byte 22 starts at 0 and is the one the
    // import sets to 1 when the group brings no layout options.
    form[35] = 4;
    ASSERT_TRUE(SavePageLayoutOptionsRecord(form));
    const int16_t words[6] = {1, 2, 3, 4, 5, 6};
    const OTLIB layout(134, 3, words);
    WriteRaw(kCurrentFileVersion, {&layout});
    EXPECT_TRUE(Import());
    uint8_t landed[45] = {};
    ASSERT_TRUE(LoadPageLayoutOptionsForm(landed));
    EXPECT_EQ(landed[22], 1);
    EXPECT_EQ(landed[0], 9);
    EXPECT_EQ(landed[35], 4);
    EXPECT_TRUE(OtherRecordExists(134, 3, 0));
}

TEST_F(LibraryFiles, APageFormatLibraryWithOneSecondPacketSetsOnlyTheScoresWords)
{
    NewDocumentOpened();
    // The page formats are globals outside the document, so they are reset before the test and
    // again at its end.
    ResetLayoutOptions();
    PAGEFORMATLIB format;
    format.longs[0] = 3000;
    format.longs[1] = 2000;
    format.words[0] = 90;
    PAGEFORMATLIB2 second;
    // The first packet supplies height, width and page percent, this one system percent and staff
    // height. Being the only one of its type, it applies to the score, and the same two values for
    // the parts must stay as they were.
    second.words[0] = 80;
    second.words[1] = 1200;
    WriteRaw(kCurrentFileVersion, {&format, &second});
    const PartsPAGEFORMAT partsBefore = PartsPageFormat;
    EXPECT_TRUE(Import());
    // Fetches the formats from the document's records again, so the checks cover what was stored
    // and not merely what the import left in memory.
    LoadLayoutOptions();
    EXPECT_EQ(ScorePageFormat.PageHeight, 3000);
    EXPECT_EQ(ScorePageFormat.PageWidth, 2000);
    EXPECT_EQ(ScorePageFormat.PagePercent, 90);
    EXPECT_EQ(ScorePageFormat.SystemPercent, 80);
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1200);
    EXPECT_EQ(PartsPageFormat.format.SystemPercent, partsBefore.format.SystemPercent);
    EXPECT_EQ(PartsPageFormat.format.StaffHeight, partsBefore.format.StaffHeight);
    ResetLayoutOptions();
}

TEST_F(LibraryFiles, AFretboardStyleEqualToOneInTheDocumentLeavesOne)
{
    NewDocumentOpened();
    FretStyle narrow;
    narrow.SetDefaults();
    narrow.SetName("Narrow");
    ASSERT_TRUE(narrow.SaveAs(1, true));
    FretStyle wide;
    wide.SetDefaults();
    wide.SetName("Wide");
    wide.SetDefNumFrets(6);
    ASSERT_TRUE(wide.SaveAs(2, true));
    Write({151});

    NewDocumentOpened();
    // The same style as the library's first, so of the library's two only Wide may be added. It is
    // expected under 2, and a style 3 would mean that the equal one had stayed as a copy.
    ASSERT_TRUE(narrow.SaveAs(1, true));
    EXPECT_TRUE(Import());
    EXPECT_TRUE(FretStyleExists(2)) << "the other style came";
    EXPECT_FALSE(FretStyleExists(3)) << "the equal one merged into the document's";
    char name[48] = {};
    ASSERT_TRUE(FretStyle(2).GetName(name, sizeof name));
    EXPECT_STREQ(name, "Wide");
}

TEST(OptionFontSnapshotTest, EveryReplacementMatchesTheTableAsRead)
{
    OptionFontSnapshot snapshot;
    snapshot.asRead38[0] = 3;
    snapshot.asRead38[3] = 5;
    snapshot.asRead54[6] = 3;
    snapshot.asRead92[5] = 5;
    snapshot.asRead91[45] = 3;
    // Only the working copy of table 38 is filled. In the other tables the replacement must still
    // land, because the entry to change is found in the table as read.
    std::memcpy(snapshot.working38, snapshot.asRead38, sizeof snapshot.working38);
    snapshot.ReplaceFont(38, 3, 5);
    // Entry 0 now holds 5 in the working table but still 3 as read, so this second call passes it
    // over and changes entry 3 alone. Matching on the working table would turn entry 0 back into
    // 3.
    snapshot.ReplaceFont(38, 5, 3);
    EXPECT_EQ(snapshot.working38[0], 5);
    EXPECT_EQ(snapshot.working38[3], 3);
    snapshot.ReplaceFont(54, 3, 9);
    EXPECT_EQ(snapshot.working54[6], 9);
    snapshot.ReplaceFont(92, 5, 8);
    EXPECT_EQ(snapshot.working92[5], 8);
    snapshot.ReplaceFont(91, 3, 7);
    EXPECT_EQ(snapshot.working91[45], 7);
    // A number the snapshot has no table for. The call has no result to check and just has to
    // return without harm.
    snapshot.ReplaceFont(77, 3, 7);
}

}  // namespace library_files_test

namespace library_files_test {

namespace {

// The ids of the document's custom lines.
std::vector<uint16_t> LineIds()
{
    std::vector<uint16_t> ids;
    uint16_t id = 0;
    while (FindCustomLine(&id))
        ids.push_back(id);
    return ids;
}

// Font 7 is a number of the library's own; whether it is translated depends on the font packets
// that follow the line. The start text is given by its number in the library, and the lines made
// without a text pass 0.
CustomLine CharacterLine(int16_t character, uint16_t startText)
{
    CustomLine line;
    CharacterLineInfo info;
    info.character = character;
    info.fontId = 7;
    info.fontSize = 24;
    line.SetCharacter(info);
    line.SetTextRef(0, startText);
    return line;
}

}  // namespace

TEST_F(LibraryFiles, CustomLinesTakeNewIdsWithTheirTextsAndALineWithoutAFontPacketDrawsWithFontOne)
{
    NewDocumentOpened();
    // The document already has a solid line under the library's first id.
    CustomLine solid;
    // Takes id 1, so the library's first line has to move to 2. The library's second line equals
    // this one and merges into it, which leaves two lines instead of three.
    solid.Save(1);
    SSLINESTYLELIB first;
    first.lineId = 1;
    first.line = CharacterLine(0x7E, 3);
    SSLINESTYLE_TEXT_LIB text;
    text.number = 3;
    // 7 bytes: six characters and the closing null.
    text.SetText("gliss.", 7);
    SSLINESTYLELIB second;
    second.lineId = 2;
    second.line = solid;
    WriteRaw(kCurrentFileVersion, {&first, &text, &second});

    EXPECT_TRUE(Import());
    EXPECT_EQ(BoxesSaying(""), 0);
    EXPECT_EQ(LineIds(), (std::vector<uint16_t>{1, 2})) << "the solid line merged into the document's";
    const CustomLine imported(2);
    EXPECT_EQ(imported.lineType, kCustomLineCharacter);
    EXPECT_EQ(imported.GetCharacter().character, 0x7E);
    EXPECT_EQ(imported.GetCharacter().fontId, 1) << "no font packet followed the line";
    const uint16_t textId = imported.GetTextRef(0);
    ASSERT_NE(textId, 0);
    ASSERT_NE(GetTextData(kCustomLineRawTextKind, textId), nullptr);
    EXPECT_STREQ(GetTextData(kCustomLineRawTextKind, textId), "gliss.");
}

// A library cannot hold one line twice; in a file that does (a damaged or
// made-up one) the repeat ends its group like a line without an id, and the
// import goes on with the packets after it.
TEST_F(LibraryFiles, ALineMetTwiceEndsItsGroupInsteadOfHoldingTheImport)
{
    SSLINESTYLELIB wavy;
    wavy.lineId = 5;
    wavy.line = CharacterLine(0x7E, 0);
    SSLINESTYLELIB dotted;
    dotted.lineId = 6;
    dotted.line = CharacterLine(0x2E, 0);
    // The pass without the repeat shows the normal result, ids 5 and 6 becoming 1 and 2. The pass
    // with it must end the same way, including the dotted line that comes after the repeat.
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice);
        if (twice)
            WriteRaw(kCurrentFileVersion, {&wavy, &wavy, &dotted});
        else
            WriteRaw(kCurrentFileVersion, {&wavy, &dotted});
        NewDocumentOpened();
        EXPECT_TRUE(Import());
        EXPECT_EQ(BoxesSaying(""), 0);
        // The repeat is passed over: each line comes once.
        EXPECT_EQ(LineIds(), (std::vector<uint16_t>{1, 2}));
        EXPECT_EQ(CustomLine(1).GetCharacter().character, 0x7E);
        EXPECT_EQ(CustomLine(2).GetCharacter().character, 0x2E);
    }
}

TEST_F(LibraryFiles, StaffStylesAreImportedWithTheirGroupsUnderNewIds)
{
    NewDocumentOpened();
    StaffStyleRecord style;
    StoreStaffStyleName(style.name, "Slash");
    ASSERT_TRUE(style.Save(4));
    // Writes style 4 with its own group writer, so the library holds this style and not a whole
    // kind.
    WriteWith([](LIBFILE& file) { WriteStaffStyleGroup(file, 4); });

    NewDocumentOpened();
    // A style of the document's own under the library's id stays.
    StaffStyleRecord own;
    StoreStaffStyleName(own.name, "Own");
    ASSERT_TRUE(own.Save(4));
    EXPECT_TRUE(Import());
    EXPECT_EQ(BoxesSaying(""), 0);
    std::vector<std::string> names;
    uint16_t id = 0;
    while (NextStaffStyleId(&id))
        names.push_back(StaffStyleRecord(id).name);
    // Sorted because the id the imported style gets is not part of the test; it must only be a
    // different one from 4, which the last check confirms.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Own", "Slash"}));
    EXPECT_STREQ(StaffStyleRecord(4).name, "Own");
}

TEST_F(LibraryFiles, AnOlderLibrarysOptionsAreBroughtUpToDateAndACurrentOnesAreLeftAsTheyAre)
{
    // Before 0x07000103 word 5 of option 73 belonged to option 64, words 1
    // and 3.
    const int16_t words73[6] = {1, 2, 3, 4, 5, 77};
    for (const uint32_t version : {uint32_t(0x06000000), kCurrentFileVersion}) {
        SCOPED_TRACE(version);
        NewDocumentOpened();
        const int16_t none[6] = {};
        // Option 15 comes first and opens the document options group, so option 73 is read as part
        // of it.
        const OTLIB options(15, kOptionRecordCmper, none);
        const OTLIB option73(73, kOptionRecordCmper, words73);
        WriteRaw(version, {&options, &option73});
        EXPECT_TRUE(Import());
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(73, kOptionRecordCmper, 0, words, nullptr));
        EXPECT_EQ(words[4], 5);
        int16_t moved[6] = {};
        // The result is not checked, because a current library carries no option 64. If the load
        // finds nothing, the words stay 0 and still differ from 77.
        LoadOtherRecord(64, kOptionRecordCmper, 0, moved, nullptr);
        // For the older file the 77 moves: word 5 of option 73 becomes 0 and words 1 and 3 of
        // option 64 take the value. Word 4 stays 5 either way, so nothing else in the record
        // shifts.
        if (version < kLibraryCurrentVersion) {
            EXPECT_EQ(words[5], 0);
            EXPECT_EQ(moved[1], 77);
            EXPECT_EQ(moved[3], 77);
        } else {
            EXPECT_EQ(words[5], 77);
            EXPECT_NE(moved[1], 77);
        }
    }
}

}  // namespace library_files_test

namespace library_files_test {

namespace {

// A global because the display callback is a plain function pointer without a user argument. The
// test sets it to 0 before each import.
int ResultsShown = 0;

void CountResults(const FileConversionState&)
{
    ++ResultsShown;
}

}  // namespace

TEST_F(LibraryFiles, ALibraryLastWrittenOnTheOtherPlatformShowsItsConversionResultsWhenAsked)
{
    if (!IsMacRomanCodePageInstalled())
        GTEST_SKIP() << "no code page to convert the texts with";
    const int16_t words[6] = {1, 0, 0, 0, 0, 0};
    const OTLIB style(kFretStyle, 1, words);
    WriteRaw(kCurrentFileVersion, {&style});
    {
        // The last writer was on the other platform: stamp 1 (byte 140 of
        // the head) names it at its offset 14.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.good());
        // The stamp is overwritten in place; opening for both reading and writing does not empty
        // the file. 140 + 14 puts the write at byte 154, and the 4 bytes include the closing null.
        // The surrounding block closes the stream before the import opens the file.
        file.seekp(140 + 14);
        file.write("MAC", 4);
        ASSERT_TRUE(file.good());
    }
    // Both settings are process-wide and not covered by the fixture, so the test keeps them and
    // puts them back at its end.
    const bool kept = GetShowConversionResultsPref();
    const ConversionResultsDisplay keptDisplay = GetConversionResultsDisplay();
    SetConversionResultsDisplay(&CountResults);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        NewDocumentOpened();
        SetShowConversionResultsPref(asked);
        ResultsShown = 0;
        EXPECT_TRUE(Import());
        // The record has to arrive in both passes: the preference decides about showing the
        // results, not about converting.
        EXPECT_TRUE(OtherRecordExists(kFretStyle, 1, 0));
        EXPECT_EQ(ResultsShown, asked ? 1 : 0);
    }
    SetShowConversionResultsPref(kept);
    SetConversionResultsDisplay(keptDisplay);
}

}  // namespace library_files_test

namespace library_files_test {

namespace {

// A shape that draws one character of font 0.
void AddShape(uint16_t number, char character)
{
    // The order is fixed: setting the font is instruction 0 and drawing the character instruction
    // 1, where ShapeCharacter looks for it.
    SHAPEDEF shape;
    shape.AddSetFont(0, 12, 0);
    shape.AddDrawChar(character);
    shape.AppendEnd();
    ASSERT_EQ(shape.Save(number), number);
}

// The character the shape draws, -1 for none.
int32_t ShapeCharacter(uint16_t number)
{
    SHAPEDEF shape;
    if (!shape.Load(number) || shape.CountInstructions() < 2)
        return -1;
    // An instruction does not hold its values itself but the offset of its first one in the
    // shape's data.
    return shape.GetData()[shape.GetInstructions()[1].dataOff].l;
}

}  // namespace

TEST_F(LibraryFiles, ACustomLinesEndShapeComesWithItUnderANewNumber)
{
    NewDocumentOpened();
    AddShape(5, 'a');
    CustomLine arrow;
    arrow.SetEndPointStyle(false, kCustomLineEndShapeArrow);
    arrow.SetEndPointData(false, 5);
    arrow.Save(3);
    WriteWith([](LIBFILE& file) { WriteLineStylePackets(file, 3); });

    NewDocumentOpened();
    // Fills numbers 1 to 5, so the library's shape cannot keep its 5 and no lower number is free.
    // The different character tells the document's shapes from the imported one.
    for (uint16_t n = 1; n <= 5; ++n)
        AddShape(n, 'z');
    EXPECT_TRUE(Import());
    EXPECT_EQ(BoxesSaying(""), 0);
    ASSERT_EQ(LineIds(), (std::vector<uint16_t>{1}));
    // The end point must name the number the shape got on import. Had the line kept 5, it would
    // draw the document's z instead of the a it was saved with.
    const uint16_t end = CustomLine(1).GetArrowheadShape(false);
    ASSERT_NE(end, 0);
    EXPECT_NE(end, 5) << "the document's own shape 5 stays its own";
    EXPECT_EQ(ShapeCharacter(end), 'a');
    EXPECT_EQ(ShapeCharacter(5), 'z');
}

}  // namespace library_files_test
