// Staff styles written into a packet stream with what they name (music
// font, name blocks, noteheads or percussion setting and map, name
// positions, fretted instrument) and read back into the document under
// fresh ids.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "stv/library/staff_style_groups.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"

namespace staff_style_groups_test {

namespace {

// Bits of a style's maskA. While a bit is clear the style leaves that attribute alone, whatever
// value its record holds for it.
constexpr uint16_t kSetsFont = 0x0001;
constexpr uint16_t kSetsNotation = 0x0004;
// Bits of a style's maskB: which names the style sets and, in the two higher bits, which name
// positions.
constexpr uint16_t kFullName = 0x0001;
constexpr uint16_t kAbbrevName = 0x0002;
constexpr uint16_t kFullNamePos = 0x0400;
constexpr uint16_t kAbbrevNamePos = 0x0800;
// A bit of the record's flagsA, not of a mask. For a standard style kSetsFont alone is not enough:
// without this bit the file gets font 0 and no font packet.
constexpr uint16_t kOwnFont = 0x0020;

// Each test puts a stream on disk through Write and then opens it afresh for each question: Types
// gives the packet order, WrittenStyle the style as stored, Import the result of reading it into
// the document. Tests that must show that data came from the file clear the document between
// writing and importing.
class StaffStyleGroups : public document_fixture::UnrecordedDocumentTest {
protected:
    void TearDown() override
    {
        for (const std::string& path : written)
            std::remove(path.c_str());
        document_fixture::UnrecordedDocumentTest::TearDown();
    }
    std::string Path(const char* name)
    {
        // The running test's name keeps the files of different tests apart. Within one test the
        // name must differ for each file, since an equal name gives the same path and the file
        // would be written over.
        written.push_back(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name +
                          ".lib");
        return written.back();
    }
    // Filled when a path is handed out, not when the file is created, so TearDown also removes the
    // file of a test that stopped at a failed assertion.
    std::vector<std::string> written;
    // Frames the packets of the body as one library block. The value that the begin call puts in
    // block must reach the end call unchanged, and the null packet has to be written after the
    // body and before the block is ended.
    void Write(const std::string& path, const std::function<void(LIBFILE&)>& body)
    {
        LIBFILE file(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kLibraryBlockType, &block), 0);
        body(file);
        // The bodies that call WriteStaffStyleGroup look at no result themselves, so a write error
        // in them is looked for here, in the file's status.
        EXPECT_EQ(file.status, 0);
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
    }
    // With a version, the packets are read as a writer of that version
    // laid them out.
    static void Open(LIBFILE& file, uint32_t version = 0)
    {
        // Leaves the first packet in file.cursor, which is where Types, WrittenStyle and Import
        // begin. The steps depend on each other: open, find the library block, set the version,
        // read.
        ASSERT_EQ(OpenLibraryFile(file, kFileKindLibrary), 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(file, kLibraryBlockType, &length), 0);
        // Set after opening, so that it replaces the file's own version, and before the first
        // packet is read, so that even that packet is read in the older layout. Zero keeps the
        // version of the file.
        if (version != 0)
            file.version = version;
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }
    std::vector<uint16_t> Types(const std::string& path)
    {
        std::vector<uint16_t> types;
        LIBFILE file(path.c_str());
        Open(file);
        // Ends at the packet of type 0, at a missing packet or at a failed read. The closing
        // packet is therefore not in the list, and an expected list names only the group's own
        // packets.
        while (file.cursor.packet && file.cursor.packet->packetType != 0) {
            types.push_back(file.cursor.packet->packetType);
            if (ReadNextLibPacket(file.cursor) != 0)
                break;
        }
        file.Close();
        return types;
    }
    // The first staff style packet of the file, as written.
    StaffStyleRecord WrittenStyle(const std::string& path)
    {
        LIBFILE file(path.c_str());
        Open(file);
        StaffStyleRecord out;
        // When the first packet is not a staff style, the default record is returned without a
        // failure, so callers check the type list first.
        if (const auto* packet = dynamic_cast<const STAFFSTYLELIB*>(file.cursor.packet))
            out = packet->record;
        file.Close();
        return out;
    }
    // Reads every group of the file; the new ids.
    std::vector<uint16_t> Import(const std::string& path, uint32_t version = 0)
    {
        std::vector<uint16_t> ids;
        LIBFILE file(path.c_str());
        Open(file, version);
        // The loop never reads a packet itself: ImportStaffStyleGroup has to leave the cursor on
        // the packet after its group. A packet left behind by a group is no style and ends the
        // loop early, which shows as too few ids. A group that could not be stored appears as id
        // 0.
        while (dynamic_cast<const STAFFSTYLELIB*>(file.cursor.packet) != nullptr)
            ids.push_back(ImportStaffStyleGroup(file));
        file.Close();
        return ids;
    }
    // A font is two entries under one number: a default FONTINFO at 0 and the name at 1. Tests
    // define it again after clearing the document, because an imported font is matched by its
    // name.
    static void DefineFont(int16_t font, const char* name)
    {
        FONTINFO info;
        SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }
    // Stores the raw text first and then a block that refers to it. The value returned is the id
    // of the block, which is what a style's name fields hold, and not the number of the text.
    static uint16_t NameBlock(const char* text)
    {
        const uint16_t number = GetFreeTextNumber(kTextBlockTextTag);
        EXPECT_TRUE(SaveText(kTextBlockTextTag, number, text));
        TEXTBLOCK block(number, kTextBlockTextTag);
        return block.Save(0);
    }
    static StaffStyleRecord Style(int16_t notation, uint16_t maskA, uint16_t maskB)
    {
        StaffStyleRecord style;
        style.Reset();
        // The notation is set on a spec made from the style, so the record has to be copied back.
        // Without that copy the style would keep the notation that Reset gave it.
        StaffSpec spec = style.AsSpec();
        spec.SetNotationStyleFlags(notation);
        style.record = spec.record;
        style.maskA = maskA;
        style.maskB = maskB;
        style.SetStyleName("Style");
        return style;
    }
    static uint16_t TabInstrument()
    {
        FretInstrument instrument;
        instrument.SetName("Six strings");
        instrument.SetNumStrings(6);
        // Strings count from 1, and the pitches rise by five: 45 for string 1, 50 for string 2, up
        // to 70 for string 6.
        for (int k = 1; k <= 6; ++k)
            instrument.SetStringPitch(k, uint8_t(40 + 5 * k));
        EXPECT_TRUE(instrument.SaveAs(1, true));
        return 1;
    }
};

}  // namespace

TEST_F(StaffStyleGroups, AStandardStyleWithItsOwnFontAndBothNamesWritesFontThenTwoBlocks)
{
    DefineFont(3, "Cambrel");
    struct Case {
        uint16_t positions;
        std::vector<uint16_t> expected;
    };
    // The test stores no name positions itself; setting the two position bits is what adds the two
    // packets. They follow both text blocks, the full name's position first.
    const Case cases[] = {
        {0, {kStaffStyleLibType, kFontNameLibType, kTextBlockLibType, kTextBlockLibType}},
        {kFullNamePos | kAbbrevNamePos,
         {kStaffStyleLibType, kFontNameLibType, kTextBlockLibType, kTextBlockLibType, kNamePosLastType,
          kNamePosFirstType + 1}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Uses both halves of the font condition, kSetsFont here and kOwnFont on the next line;
        // with either case the font packet comes directly after the style.
        StaffStyleRecord style = Style(kNotationStyleStandard, kSetsFont, uint16_t(kFullName | kAbbrevName | c.positions));
        style.record.flagsA = uint16_t(style.record.flagsA | kOwnFont);
        style.record.fontId = 3;
        style.record.fullNameId = NameBlock("Violin");
        style.record.abbrevNameId = NameBlock("Vln.");
        ASSERT_TRUE(style.Save(1));
        const std::string path = Path(std::to_string(n++).c_str());
        Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 1); });
        EXPECT_EQ(Types(path), c.expected);
    }
}

// The record says percussion, but maskA is 0, so the style does not set its notation. A setting
// and a map are stored for it all the same, so a single packet in the file proves that the writer
// went by the mask and not by what it could find.
TEST_F(StaffStyleGroups, AStyleThatLeavesTheNotationAloneIsWrittenAsStandard)
{
    StaffStyleRecord style = Style(kNotationStylePercussion, 0, 0);
    ASSERT_TRUE(style.Save(2));
    DrumStaffRec setting;
    setting.whichDrumLib = 1;
    // With true the number is that of a staff style, here the 2 under which the style was saved.
    // The setting points at map 1, stored below.
    ASSERT_TRUE(setting.Save(true, 2));
    PercussionMap map;
    map.SetName("Kit");
    // One default note keeps the map from being empty, so that emptiness cannot be the reason for
    // its absence from the file.
    map.notes.Add(PercussionNoteInfo());
    ASSERT_TRUE(map.Save(1));
    const std::string path = Path("style");
    Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 2); });
    EXPECT_EQ(Types(path), std::vector<uint16_t>{kStaffStyleLibType});
    const StaffStyleRecord written = WrittenStyle(path);
    EXPECT_EQ(written.AsSpec().GetNotationStyle(), kNotationStyleStandard);
}

// Font 3 is defined and named by the record in both passes, so the 0 in the file comes from the
// style's settings and not from a font that could not be found.
TEST_F(StaffStyleGroups, AStyleWithoutItsOwnFontIsWrittenAndReadWithFontZero)
{
    DefineFont(3, "Cambrel");
    // Mode 2 (the font is not set) and mode 0 (set, but the document's).
    for (const uint16_t maskA : {uint16_t(0), kSetsFont}) {
        // Each pass starts from an empty document, which also drops the font, hence the second
        // DefineFont.
        GetDocumentList().ClearDocument(kDocument);
        DefineFont(3, "Cambrel");
        StaffStyleRecord style = Style(kNotationStyleStandard, maskA, 0);
        style.record.fontId = 3;
        ASSERT_TRUE(style.Save(1));
        const std::string path = Path(std::to_string(maskA).c_str());
        Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 1); });
        EXPECT_EQ(Types(path), std::vector<uint16_t>{kStaffStyleLibType});
        EXPECT_EQ(WrittenStyle(path).record.fontId, 0);
        const std::vector<uint16_t> ids = Import(path);
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_NE(ids[0], 0);
        // The style is read back under the id from Import, because style 1 is still in the
        // document and was saved with font 3.
        EXPECT_EQ(StaffStyleRecord(ids[0]).record.fontId, 0);
    }
}

// Only kSetsNotation is set, with neither kSetsFont nor kOwnFont. A standard style would lose its
// font here, while a tablature style still writes it, between the style and the instrument.
TEST_F(StaffStyleGroups, ATablatureStyleCarriesItsFontAlwaysAndItsInstrumentLast)
{
    DefineFont(4, "Cambrel");
    StaffStyleRecord style = Style(kNotationStyleTablature, kSetsNotation, 0);
    style.record.fontId = 4;
    style.record.fretInstId = TabInstrument();
    ASSERT_TRUE(style.Save(1));
    const std::string path = Path("tab");
    Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 1); });
    EXPECT_EQ(Types(path), (std::vector<uint16_t>{kStaffStyleLibType, kFontNameLibType, kFretInstLibType}));
}

TEST_F(StaffStyleGroups, TheSameTablatureStyleReadTwiceGivesTwoStylesAndOneInstrument)
{
    DefineFont(4, "Cambrel");
    StaffStyleRecord style = Style(kNotationStyleTablature, kSetsNotation, 0);
    style.record.fontId = 4;
    style.record.fretInstId = TabInstrument();
    ASSERT_TRUE(style.Save(1));
    const std::string path = Path("twice");
    // The stream holds two complete groups, so the second brings its own copies of the font and
    // the instrument, and the reader has to recognise them.
    Write(path, [](LIBFILE& file) {
        WriteStaffStyleGroup(file, 1);
        WriteStaffStyleGroup(file, 1);
    });
    // In the empty document new styles are numbered from 1, which allows the exact ids 1 and 2
    // below. The font goes back under 4 so that a match by name can be told from a newly added
    // font.
    GetDocumentList().ClearDocument(kDocument);
    DefineFont(4, "Cambrel");
    const std::vector<uint16_t> ids = Import(path);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    uint16_t instrument = 0;
    int instruments = 0;
    // Starting from 0, each call moves the number on to the next stored instrument and returns
    // false after the last one.
    while (FindFretInstrument(instrument))
        ++instruments;
    EXPECT_EQ(instruments, 1);
    EXPECT_EQ(StaffStyleRecord(1).record.fretInstId, StaffStyleRecord(2).record.fretInstId);
    EXPECT_EQ(StaffStyleRecord(2).record.fontId, 4) << "the font is found again by its name";

    // The library kind joins the two equal styles.
    GetDocumentList().ClearDocument(kDocument);
    DefineFont(4, "Cambrel");
    LIBFILE file(path.c_str());
    Open(file);
    // Reads the same two groups through the library import instead of group by group. Style 1
    // exists and style 2 does not, so the equal second style was not stored again.
    ImportStaffStyles(file);
    file.Close();
    EXPECT_TRUE(StaffStyleExists(1));
    EXPECT_FALSE(StaffStyleExists(2));
}

TEST_F(StaffStyleGroups, ANameFlagWithBlockZeroTakesOneBlockAndClearsTheFlag)
{
    // Both name flags are set, but only the abbreviated name has a block. The file still gets two
    // text blocks, which keeps the blocks in step with the flags: the first is used up by the
    // empty full name and "Vc." goes to the abbreviated one.
    StaffStyleRecord style = Style(kNotationStyleStandard, 0, uint16_t(kFullName | kAbbrevName));
    style.record.fullNameId = 0;
    style.record.abbrevNameId = NameBlock("Vc.");
    ASSERT_TRUE(style.Save(1));
    const std::string path = Path("names");
    Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 1); });
    ASSERT_EQ(Types(path), (std::vector<uint16_t>{kStaffStyleLibType, kTextBlockLibType, kTextBlockLibType}));
    GetDocumentList().ClearDocument(kDocument);
    const std::vector<uint16_t> ids = Import(path);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_NE(ids[0], 0);
    const StaffStyleRecord read(ids[0]);
    // The flag has to go together with the id: a style read back with kFullName set and block 0
    // would still claim to set a full name.
    EXPECT_EQ(read.maskB & kFullName, 0);
    EXPECT_EQ(read.record.fullNameId, 0);
    ASSERT_NE(read.maskB & kAbbrevName, 0);
    ASSERT_NE(read.record.abbrevNameId, 0);
    EXPECT_EQ(TEXTBLOCK(read.record.abbrevNameId).GetRawText(), "Vc.");
}

TEST_F(StaffStyleGroups, ASecondNameIsTakenOnlyFromATextBlockPacket)
{
    // Both name flags, but only the full name's block in the stream: the
    // name position after it is no text block and stays for its own step.
    const std::string path = Path("short");
    Write(path, [](LIBFILE& file) {
        STAFFSTYLELIB packet;
        packet.styleId = 1;
        // Built packet by packet, because the stream must promise more than it holds: the flags
        // ask for two names and ids 5 and 6 are given, but only block 5 follows.
        packet.record = Style(kNotationStyleStandard, 0, uint16_t(kFullName | kAbbrevName | kFullNamePos));
        packet.record.record.fullNameId = 5;
        packet.record.record.abbrevNameId = 6;
        ASSERT_EQ(packet.Write(file), 0);
        TEXTBLOCKLIB block;
        block.id = 5;
        block.SetText("Flute");
        ASSERT_EQ(block.Write(file), 0);
        NAMEPOSLIB position(kNamePosLastType, 1);
        // A recognisable value. If the step for the second name took this packet, 77 could not
        // come back as horizAdjust at the end of the test.
        position.position[0] = 77;
        ASSERT_EQ(position.Write(file), 0);
    });
    const std::vector<uint16_t> ids = Import(path);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_NE(ids[0], 0);
    NAMEPOS position;
    ASSERT_TRUE(position.LoadFullAlt(int16_t(ids[0])));
    EXPECT_EQ(position.payload.horizAdjust, 77);
}

TEST_F(StaffStyleGroups, APercussionMapWithoutNotesStoresNoSetting)
{
    const std::string path = Path("empty");
    Write(path, [](LIBFILE& file) {
        STAFFSTYLELIB packet;
        packet.styleId = 1;
        packet.record = Style(kNotationStylePercussion, kSetsNotation, 0);
        ASSERT_EQ(packet.Write(file), 0);
        DRUMSTAFFLIB drums(kDrumStaffLibType);
        drums.id = 1;
        // The setting names map 3, and the map packet below carries that id but no notes. The
        // style itself must still be imported.
        drums.setting[0] = 3;
        ASSERT_EQ(drums.Write(file), 0);
        DRUMMAPLIB map;
        map.mapId = 3;
        ASSERT_EQ(map.Write(file), 0);
    });
    const std::vector<uint16_t> ids = Import(path);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_NE(ids[0], 0);
    EXPECT_FALSE(DrumStaffRecExists(true, ids[0]));
    // The first free map id is still 1, so the empty map was not stored either.
    EXPECT_EQ(FindFreePercussionMapId(), 1);
}

TEST_F(StaffStyleGroups, AMapFromAnOlderFileGetsItsZeroExtraRecord)
{
    const struct {
        // The two versions lie on either side of the change: 0x0EFFFFFF is the last value below
        // 0x0F000000. Only the older one should leave the extra record.
        uint32_t version;
        bool extra;
    } cases[] = {{0x0EFFFFFF, true}, {0x0F000000, false}};
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        const std::string path = Path(std::to_string(c.version).c_str());
        // The style and the setting in the layouts of the version's writer:
        // 132 style bytes, a 24- or a 12-byte setting.
        const bool older = c.version < 0x0F000000;
        Write(path, [&](LIBFILE& file) {
            // The four bytes before the style's data: the packet type and style id 1.
            const uint16_t styleHead[2] = {kStaffStyleLibType, 1};
            ASSERT_EQ(file.Write(styleHead, 4), 0);
            const StaffStyleRecord style = Style(kNotationStylePercussion, kSetsNotation, 0);
            if (c.version < kStaffStyleFullLayoutVersion) {
                const uint8_t zeros[132] = {};
                ASSERT_EQ(file.Write(zeros, 132), 0);
            } else {
                ASSERT_EQ(file.Write(&style, 144), 0);
            }
            int16_t setting[13] = {kDrumStaffLibType, 1, 3};
            ASSERT_EQ(file.Write(setting, older ? 2 + 2 + 24 : 2 + 2 + 12), 0);
            DRUMMAPLIB map;
            map.mapId = 3;
            std::snprintf(map.name, sizeof(map.name), "Kit");
            if (!older) {
                // The same note as in the older branch, note type 40 and then 1, here in the
                // current layout and written by the packet class.
                map.notes.push_back({40, 1, 0, 0, 0, 0});
                ASSERT_EQ(map.Write(file), 0);
                return;
            }
            // An older note takes 61 bytes, its note type in the last ten.
            map.notes.clear();
            // Only the first three words are written, 6 bytes: the type, map id 3 and the 4 bytes
            // of name that follow, "Kit" with its closing zero.
            const uint16_t head[4] = {kDrumMapLibType, 3, 4, 0};
            ASSERT_EQ(file.Write(head, 6), 0);
            ASSERT_EQ(file.Write("Kit", 4), 0);
            const uint32_t count = 1;
            ASSERT_EQ(file.Write(&count, 4), 0);
            uint8_t note[61] = {};
            // The last ten of 61 bytes begin at 51, so 40 is the low byte of the note type and the
            // 1 at offset 53 belongs to the next 16-bit field.
            note[51] = 40;
            note[53] = 1;
            ASSERT_EQ(file.Write(note, 61), 0);
        });
        const std::vector<uint16_t> ids = Import(path, c.version);
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_NE(ids[0], 0) << std::hex << c.version;
        // The map is looked up through the imported style's setting, since the document may give
        // it another id than the 3 in the file.
        const uint16_t mapId = GetDrumStaffMap(true, ids[0]);
        ASSERT_NE(mapId, 0);
        PercussionMap read;
        EXPECT_TRUE(read.Load(mapId));
        EXPECT_EQ(read.CountNotes(), 1);
        uint8_t record[12] = {};
        // Only the presence of the record is compared, with the flag of the case; its bytes are
        // not looked at.
        EXPECT_EQ(LoadOtherRecord(321, mapId, 0, record, nullptr), c.extra) << std::hex << c.version;
    }
}

TEST_F(StaffStyleGroups, ANoteheadStyleCarriesItsWholeListAndReadsItBack)
{
    StaffStyleRecord style = Style(kNotationStyleNoteShapes, kSetsNotation, 0);
    ASSERT_TRUE(style.Save(1));
    // The list is loaded and then changed at one place, so the other entries stay as Load gave
    // them.
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStyleNoteShapeTag, 1));
    list.SetQuarterChar(5, 0x41);
    ASSERT_TRUE(list.Save(kStyleNoteShapeTag, 1));
    const std::string path = Path("heads");
    Write(path, [](LIBFILE& file) { WriteStaffStyleGroup(file, 1); });
    const std::vector<uint16_t> types = Types(path);
    // One style and 101 notehead packets, although a single entry was changed: the list is written
    // whole.
    ASSERT_EQ(types.size(), 1u + 101u);
    EXPECT_EQ(types[1], kNoteShapeLibType);
    GetDocumentList().ClearDocument(kDocument);
    const std::vector<uint16_t> ids = Import(path);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_NE(ids[0], 0);
    NOTESHAPES_LIST read;
    // Looked up under the new style's id. The document was cleared before, so the 0x41 can only
    // come from the file.
    ASSERT_TRUE(read.Load(kStyleNoteShapeTag, ids[0]));
    EXPECT_EQ(read.GetQuarterChar(5), 0x41);
}

}  // namespace staff_style_groups_test
