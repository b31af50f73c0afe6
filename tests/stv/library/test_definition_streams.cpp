// Definitions written into a library stream with what they refer to, and
// read back into a document under new numbers, their references rewritten
// and their fonts mapped (asking about fonts that are not installed).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stv/library/definition_readers.h"
#include "stv/library/definition_writers.h"
#include "stv/library/missing_font_dialog.h"
#include "support/scratch_folder.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/font_table.h"
#include "win32/choosefont.h"
#include "win32/winuser.h"

namespace definition_streams_test {

// Buttons 1 and 2 are IDOK and IDCANCEL, the commands the functions below send. The other ids have
// to agree with the item constants that DriveDialog and ChooseAnother use.
constexpr const char* kMissingFontTemplate =
    "DIALOG 0 0 420 170 Missing Font\n"
    "30 STATIC 0x50000000 140 16 260 20 \"\"\n"
    "10 BUTTON 0x50010003 16 88 388 20 Keep the font by its name\n"
    "1 BUTTON 0x50010001 180 126 110 26 OK\n"
    "2 BUTTON 0x50010000 300 126 110 26 Cancel\n";
// The name must belong to no installed family, or the dialog whose runs are counted would not come
// up.
constexpr const char* kAbsentFont = "Qwertzuiop Nowhere Sans";

// What the missing-font dialog runs do, one step per run; counted.
struct DialogScript {
    std::vector<std::function<void(HWND)>> steps;
    std::vector<std::string> names;
    int runs = 0;
};
// The dialog driver is a plain function without access to the fixture, so it finds the running
// test's script here. While this is null, the driver does nothing.
DialogScript* g_script = nullptr;

void DriveDialog(HWND dialog, int templateId, void*)
{
    if (templateId != kMissingFontDialog || !g_script)
        return;
    char name[128] = {};
    GetDlgItemTextA(dialog, kMissingFontNameItem, name, int(sizeof name));
    // The name and the run are recorded before a step is looked up, so a dialog that comes up more
    // often than the script expects is still counted. With one step, a second run makes runs 2 and
    // presses nothing.
    g_script->names.emplace_back(name);
    const int run = g_script->runs++;
    if (run < int(g_script->steps.size()))
        g_script->steps[size_t(run)](dialog);
}

void PressCancel(HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }
// Taking the check off before OK asks for another font, which leads on to the font chooser and its
// prepared answers.
void ChooseAnother(HWND dialog)
{
    CheckDlgButton(dialog, kMissingFontAddByName, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}
// OK alone keeps the name, because the dialog starts with its box checked.
void KeepByName(HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); }

// The fields that a packet's class does not offer stay 0: a font name packet has a number but no
// word0, and other kinds have only their type.
struct Packet {
    uint16_t type;
    uint16_t number;
    int16_t word0;
};

class DefinitionStreams : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        UnrecordedDocumentTest::SetUp();
        StvRegisterDialogTemplate(nullptr, kMissingFontDialog, kMissingFontTemplate);
        StvSetModalDialogDriver(DriveDialog, nullptr);
        StvClearChooseFontScript();
        // The script is a member of the fixture, so the pointer is good only until TearDown, which
        // sets it back to null first.
        g_script = &script;
    }
    void TearDown() override
    {
        g_script = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kMissingFontDialog, nullptr);
        StvClearChooseFontScript();
        UnrecordedDocumentTest::TearDown();
    }
    // The libraries a test writes live in a folder of its own, removed with it.
    std::string Path(const char* name) const
    {
        return scratch_ / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name);
    }
    stvtest::ScratchFolder scratch_{"stv_library"};
    // Writes a library whose packets the function writes, then the end packet.
    bool Write(const std::string& path, const std::function<bool(LIBFILE&)>& body)
    {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        file.usedRecords = &used;
        int32_t block = 0;
        EXPECT_EQ(BeginLibraryFileWrite(file, kLibraryBlockType, &block), 0);
        // The body's answer is kept and the library is finished either way, so a test can read the
        // file even when the writer refused.
        const bool answer = body(file);
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
        // The list is a local that is destroyed before the file object, so the file must not keep
        // pointing to it.
        file.usedRecords = nullptr;
        return answer;
    }
    // Every packet before the end packet.
    std::vector<Packet> Packets(const std::string& path)
    {
        std::vector<Packet> packets;
        LIBFILE file(path.c_str());
        Open(file);
        // Type 0 is the end packet that Write adds, so the loop stops there without storing it.
        while (file.cursor.packet && file.cursor.packet->packetType != 0) {
            Packet p{file.cursor.packet->packetType, 0, 0};
            if (auto* record = dynamic_cast<OTLIB*>(file.cursor.packet)) {
                p.number = record->recordNumber;
                // The payload is raw bytes; copying two of them gives the first word without
                // reading through a pointer of another type.
                std::memcpy(&p.word0, record->payload, 2);
            } else if (auto* font = dynamic_cast<FONTNAMELIB*>(file.cursor.packet)) {
                p.number = font->fontNumber;
            }
            packets.push_back(p);
            if (ReadNextLibPacket(file.cursor) != 0)
                break;
        }
        file.Close();
        return packets;
    }
    // The order matters: the file is opened, the cursor is set on the library block, and the first
    // packet is read. The import functions start from the packet already in the cursor, so without
    // the last step they would have nothing to look at.
    static void Open(LIBFILE& file)
    {
        ASSERT_EQ(OpenLibraryFile(file, kFileKindLibrary), 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(file, kLibraryBlockType, &length), 0);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }
    static std::vector<uint16_t> Types(const std::vector<Packet>& packets)
    {
        std::vector<uint16_t> types;
        for (const Packet& p : packets)
            types.push_back(p.type);
        return types;
    }
    // Clearing the document between writing and reading means that whatever is found afterwards
    // came from the library.
    void EmptyDocument() { GetDocumentList().ClearDocument(kDocument); }
    // Takes at most six values, the length of a record, and fills the rest with 0. Another call
    // with the same tag and id adds the next incident instead of changing the first.
    static void Record(uint16_t tag, uint16_t id, std::initializer_list<int16_t> values)
    {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        ASSERT_GE(CreateOtherRecord(tag, id, words), 0);
    }
    static int16_t Word(uint16_t tag, uint16_t id, int16_t incident, int word)
    {
        int16_t words[6] = {};
        EXPECT_TRUE(LoadOtherRecord(tag, id, incident, words, nullptr)) << tag << " " << id << " " << incident;
        return words[word];
    }
    // Each font in the list becomes an instruction of its own, even when repeated. An empty list
    // gives a shape without fonts, so no font packets or questions get into the test.
    static void LineShape(uint16_t number, std::initializer_list<int32_t> fonts)
    {
        SHAPEDEF shape;
        for (int32_t font : fonts)
            shape.AddSetFont(font, 12, 0);
        shape.AddRelLine(100, 0);
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    static std::vector<int32_t> ShapeFonts(uint16_t number)
    {
        std::vector<int32_t> fonts;
        SHAPEDEF shape;
        EXPECT_TRUE(shape.Load(number));
        for (int32_t i = 0; i < shape.CountInstructions(); ++i)
            if (shape.GetInstructions()[i].tag == 0x7366)
                fonts.push_back(shape.GetData()[shape.GetInstructions()[i].dataOff].l);
        return fonts;
    }

    DialogScript script;
};

TEST_F(DefinitionStreams, ARefusedTagWritesNothingAndAnswersFalse)
{
    Record(216, 1, {1, 2, 3, 4, 5, 6});
    Record(121, 1, {1, 0x0C05});
    const std::string path = Path("refused.lib");
    Write(path, [](LIBFILE& file) {
        // Tag 216 is refused by both writers, but 121 only by the one that follows references,
        // which is why it can be written plainly below.
        EXPECT_FALSE(WriteRecordWithReferences(file, 216, 1, false));
        EXPECT_FALSE(WriteOtherRecordPackets(file, 216, 1));
        EXPECT_FALSE(WriteRecordWithReferences(file, 121, 1, false));
        return true;
    });
    EXPECT_TRUE(Packets(path).empty());
    // The plain writer takes articulation records: one record packet (code,
    // number, 12 bytes), which the stream's reader takes for an
    // articulation packet, so only its bytes are counted here.
    const std::string plain = Path("plain.lib");
    EXPECT_TRUE(Write(plain, [](LIBFILE& file) { return WriteOtherRecordPackets(file, 121, 1); }));
    // The refused library holds just its frame and the end packet, so the difference is the one
    // record: 2 bytes of code, 2 of number and 12 of data make 16.
    EXPECT_EQ(std::filesystem::file_size(plain), std::filesystem::file_size(path) + 16);
}

TEST_F(DefinitionStreams, AShapeHeaderWritesOneIncidentAndAReferenceWordZeroWritesNothing)
{
    // Shape 2 has two records, but just the first is its header, so one 214 packet is expected and
    // not two.
    Record(214, 2, {0, 0, 1});
    Record(214, 2, {0, 0, 2});
    // All of its shape words are 0, which means no shape, so the style is written without a shape
    // packet after it.
    Record(151, 1, {});
    const std::string path = Path("one.lib");
    Write(path, [](LIBFILE& file) {
        EXPECT_TRUE(WriteRecordWithReferences(file, 214, 2, false));
        EXPECT_TRUE(WriteRecordWithReferences(file, 151, 1, false));
        return true;
    });
    EXPECT_EQ(Types(Packets(path)), std::vector<uint16_t>({214, 151}));
}

TEST_F(DefinitionStreams, AShapeReferencedTwiceIsWrittenTwiceAndAFretInstrumentOnce)
{
    LineShape(2, {});
    // Words 3 and 4 both name shape 2. Each word gets its own copy of the shape, while instrument
    // 3, named by both diagrams below, is written just once.
    Record(151, 1, {0, 0, 0, 2, 2});
    Record(149, 3, {6, 0, 0, 0, 0, 0});
    Record(148, 1, {3, 11});
    Record(148, 2, {3, 12});
    const std::string path = Path("twice.lib");
    Write(path, [](LIBFILE& file) {
        EXPECT_TRUE(WriteRecordWithReferences(file, 151, 1, false));
        EXPECT_TRUE(WriteRecordWithReferences(file, 148, 1, false));
        EXPECT_TRUE(WriteRecordWithReferences(file, 148, 2, false));
        return true;
    });
    int shapes = 0, instruments = 0;
    for (const Packet& p : Packets(path)) {
        shapes += p.type == 214;
        instruments += p.type == 149;
    }
    EXPECT_EQ(shapes, 2);
    EXPECT_EQ(instruments, 1);

    // Read into an empty document: the instrument is created once, and the
    // second diagram takes the first one's new instrument id.
    EmptyDocument();
    LIBFILE file(path.c_str());
    Open(file);
    // Reading needs a list of its own. The second diagram has no instrument packet behind it, so
    // its old number 3 can be turned into the new one only if the first diagram's import was
    // remembered.
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    bool abort = false;
    uint16_t style = 1;
    int16_t count = 0;
    // Each call takes one incident and answers false when the cursor's packet is not a further one
    // of this record. The empty body is enough, as the work is done in the condition.
    while (ImportRecordWithReferences(file, 151, 1, false, true, &style, &count, false, true, &abort, nullptr)) {
    }
    for (uint16_t diagram : {1, 2}) {
        uint16_t id = 1;
        count = 0;
        while (ImportRecordWithReferences(file, 148, diagram, false, true, &id, &count, false, true, &abort, nullptr)) {
        }
        EXPECT_EQ(count, 1);
    }
    EXPECT_FALSE(abort);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    // A single instrument for two diagrams: a second one here would mean that the remembered
    // number was not used.
    EXPECT_EQ(CountOtherCmpers(149, 0, false), 1);
    const int16_t instrument = Word(148, 1, 0, 0);
    EXPECT_TRUE(OtherRecordExists(149, uint16_t(instrument), 0));
    EXPECT_EQ(Word(148, 2, 0, 0), instrument);
    EXPECT_EQ(Word(148, 2, 0, 1), 12);
    // The style's two shape words name the two shapes read.
    EXPECT_NE(Word(151, 1, 0, 3), 0);
    // The shape was written twice and is created twice, so the two words that were equal in the
    // library now differ.
    EXPECT_NE(Word(151, 1, 0, 4), Word(151, 1, 0, 3));
    EXPECT_TRUE(OtherRecordExists(214, uint16_t(Word(151, 1, 0, 3)), 0));
    file.usedRecords = nullptr;
    file.Close();
}

TEST_F(DefinitionStreams, AChordSuffixDiagramIsWrittenIncidentByIncidentAndComesBackWhole)
{
    // Incidents 1-4 hold the diagram's data; their first words are no
    // instrument numbers.
    Record(149, 3, {6});
    // Incidents 0 and 5 name instrument 3. Incidents 1 to 4 start with 0x0103 to 0x0106, and word
    // 1 is 40 to 45, so each incident can be told apart after the import.
    for (int16_t i = 0; i < 6; ++i)
        Record(148, 5, {int16_t(i == 0 || i == 5 ? 3 : 0x0102 + i), int16_t(40 + i)});
    const std::string path = Path("diagram.lib");
    EXPECT_TRUE(Write(path, [](LIBFILE& file) { return WriteChordFretboard(file, 5); }));
    // The instrument follows the first incident that names it. Incident 5 names it again and adds
    // no second 149 packet.
    EXPECT_EQ(Types(Packets(path)), std::vector<uint16_t>({148, 149, 148, 148, 148, 148, 148}));

    EmptyDocument();
    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    bool abort = false;
    uint16_t id = 1;
    int16_t count = 0;
    while (ImportRecordWithReferences(file, 148, 5, false, true, &id, &count, false, true, &abort, nullptr)) {
    }
    EXPECT_EQ(count, 6);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    EXPECT_EQ(CountOtherIncidents(148, id), 6);
    // These words come back unchanged; taken for instrument numbers, they would have been looked
    // up and rewritten.
    for (int16_t i = 1; i < 5; ++i)
        EXPECT_EQ(Word(148, id, i, 0), 0x0102 + i);
    for (int16_t i = 0; i < 6; ++i)
        EXPECT_EQ(Word(148, id, i, 1), 40 + i);
    EXPECT_TRUE(OtherRecordExists(149, uint16_t(Word(148, id, 0, 0)), 0));
    // Incident 5 must follow incident 0 to the new number, or the diagram would name two
    // instruments.
    EXPECT_EQ(Word(148, id, 5, 0), Word(148, id, 0, 0));
    file.usedRecords = nullptr;
    file.Close();
}

TEST_F(DefinitionStreams, KeyFormatsZeroAndOneKeepTheirNumbersAndHigherOnesMoveUp)
{
    Record(160, 0, {100});
    Record(154, 0, {101});
    Record(160, 70, {700});
    Record(154, 70, {701});
    const std::string path = Path("keys.lib");
    Write(path, [](LIBFILE& file) { return WriteKeyFormat(file, 0) && WriteKeyFormat(file, 70); });
    EXPECT_EQ(Types(Packets(path)), std::vector<uint16_t>({160, 154, 160, 154}));

    EmptyDocument();
    // The document already has a record for format 0, to show that the import adds to it and does
    // not replace it.
    Record(160, 0, {5});
    LIBFILE file(path.c_str());
    Open(file);
    uint16_t k = 0;
    ASSERT_TRUE(ImportKeyFormat(file, &k, true));
    EXPECT_EQ(k, 0);
    // The 5 stays as incident 0 and the 100 read from the library becomes incident 1.
    EXPECT_EQ(CountOtherIncidents(160, 0), 2);
    EXPECT_EQ(Word(160, 0, 1, 0), 100);
    ASSERT_TRUE(ImportKeyFormat(file, &k, true));
    // Format 70 does not keep its number. With no higher format in the document it gets 16384, and
    // its 154 record moves with it, so the pair stays together.
    EXPECT_EQ(k, 16384);
    EXPECT_EQ(Word(160, 16384, 0, 0), 700);
    EXPECT_EQ(Word(154, 16384, 0, 0), 701);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();
}

TEST_F(DefinitionStreams, ALibraryFontMatchingByNameAndEncodingAsksNothing)
{
    DefineFont(3, "Cambrel");
    FONTNAMELIB packet(3);
    ASSERT_TRUE(packet.Fill());
    LIBFILE file;
    // Starts as true, so that the check below shows the function clearing it and not just leaving
    // it alone.
    bool cancelled = true;
    EXPECT_EQ(MapLibraryFont(file, packet.definition, "Cambrel", &cancelled), 3);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(script.runs, 0);
    EXPECT_EQ(StvChooseFontRequestCount(), 0);
}

TEST_F(DefinitionStreams, AMissingFontMetTwiceIsAskedAboutOnceWhenASubstituteWasChosen)
{
    // The substitute has to be installed itself; otherwise the result would depend on the machine
    // and not on the mapping.
    ASSERT_TRUE(StvIsFontFamilyInstalled("Cambrel"));
    script.steps = {ChooseAnother};
    StvPushChooseFontAnswer("Cambrel", 14);
    LIBFILE file;
    const int16_t definition[6] = {};
    bool cancelled = false;
    const int16_t first = MapLibraryFont(file, definition, kAbsentFont, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_GE(first, 0);
    char name[kFontNameBufferSize] = {};
    ASSERT_TRUE(FontNumToName(first, name, int32_t(sizeof name), nullptr));
    EXPECT_STREQ(name, "Cambrel");
    // The same name in other letter case finds the remembered substitute. There is no second step
    // or chooser answer, and the counts below stay at 1.
    EXPECT_EQ(MapLibraryFont(file, definition, "QWERTZUIOP nowhere sans", &cancelled), first);
    EXPECT_EQ(script.runs, 1);
    ASSERT_EQ(script.names.size(), 1u);
    EXPECT_EQ(script.names[0], kAbsentFont);
    EXPECT_EQ(StvChooseFontRequestCount(), 1);
}

TEST_F(DefinitionStreams, ACancelledFontChooserAsksAgainAndKeepingTheNameAddsTheFont)
{
    script.steps = {ChooseAnother, KeepByName};
    // A null name stands for a cancelled chooser. That does not cancel the import: the first
    // dialog comes up again, and its second run takes the other step.
    StvPushChooseFontAnswer(nullptr, 0);
    LIBFILE file;
    const int16_t definition[6] = {};
    bool cancelled = false;
    const int16_t font = MapLibraryFont(file, definition, kAbsentFont, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(script.runs, 2);
    char name[kFontNameBufferSize] = {};
    ASSERT_TRUE(FontNumToName(font, name, int32_t(sizeof name), nullptr));
    EXPECT_STREQ(name, kAbsentFont);
    // Kept by its name, not substituted: nothing was remembered.
    EXPECT_EQ(file.fontSubstitutions.FindName(kAbsentFont), nullptr);
}

TEST_F(DefinitionStreams, ACancelledFontQuestionStopsTheShapeImportWithMinus28)
{
    DefineFont(7, kAbsentFont);
    LineShape(1, {7});
    const std::string path = Path("cancel.lib");
    Write(path, [](LIBFILE& file) { return WriteShape(file, 1); });
    // This drops font 7 as well, so the name in the library matches nothing and the question has
    // to be asked.
    EmptyDocument();
    script.steps = {PressCancel};
    LIBFILE file(path.c_str());
    Open(file);
    uint16_t library = 0, number = 0;
    EXPECT_FALSE(ImportShape(file, &library, &number, true));
    // ImportShape answers only false; the status is what tells a cancelled question from other
    // failures.
    EXPECT_EQ(file.status, kLibErrorFontCancelled);
    EXPECT_EQ(script.runs, 1);
    file.Close();
}

TEST_F(DefinitionStreams, ImportingAShapeWithoutCreateLeavesNoShape)
{
    LineShape(1, {});
    const std::string path = Path("nocreate.lib");
    Write(path, [](LIBFILE& file) { return WriteShape(file, 1); });
    EmptyDocument();
    LIBFILE file(path.c_str());
    Open(file);
    uint16_t library = 0, number = 0;
    // Without create the shape's packets are still read and the library number is still reported.
    // The cursor has to pass them, or the next import would start in the middle of this shape.
    EXPECT_TRUE(ImportShape(file, &library, &number, false));
    EXPECT_EQ(library, 1);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    EXPECT_EQ(CountOtherCmpers(214, 0, false), 0);
    EXPECT_EQ(CountOtherCmpers(215, 0, false), 0);
    EXPECT_EQ(CountOtherCmpers(213, 0, false), 0);
    file.Close();
}

TEST_F(DefinitionStreams, AShapeSettingOneFontTwiceWritesAndConsumesTwoFontPackets)
{
    DefineFont(4, "Cambrel");
    LineShape(9, {4, 4});
    const std::string path = Path("twofonts.lib");
    Write(path, [](LIBFILE& file) { return WriteShape(file, 9); });
    int fonts = 0;
    for (const Packet& p : Packets(path))
        fonts += p.type == kFontNameLibType;
    // There is a packet for each instruction that sets a font, not for each different font. The
    // reader has to take as many, or the cursor would stop at the second font packet and not at
    // the end.
    EXPECT_EQ(fonts, 2);

    EmptyDocument();
    // The same name has number 2 here, so both instructions change from 4 to 2 without a question.
    // The shape gets number 1, the first in an empty document, and not its old 9.
    DefineFont(2, "Cambrel");
    LIBFILE file(path.c_str());
    Open(file);
    uint16_t library = 0, number = 0;
    ASSERT_TRUE(ImportShape(file, &library, &number, true));
    EXPECT_EQ(library, 9);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    EXPECT_EQ(ShapeFonts(number), std::vector<int32_t>({2, 2}));
    EXPECT_EQ(script.runs, 0);
    file.Close();
}

TEST_F(DefinitionStreams, AFontNameAcrossTwoFullPacketsIsReadWholeAndTheCursorStopsAtTheNextFont)
{
    const std::string path = Path("names.lib");
    Write(path, [](LIBFILE& file) {
        const int16_t definition[6] = {0, 0, 0, 0, 0, 0};
        OTLIB head(144, 5, definition);
        EXPECT_EQ(head.Write(file), 0);
        const char* name = "ABCDEFGHIJKLMNOPQRSTUVWX";
        // A payload is 12 bytes, so A to L and M to X fill both packets with no room for an ending
        // zero. The reader cannot count on a zero in the packets and has to end the name itself.
        OTLIB first(144, 5, name);
        OTLIB second(144, 5, name + 12);
        EXPECT_EQ(first.Write(file), 0);
        EXPECT_EQ(second.Write(file), 0);
        OTLIB other(144, 6, definition);
        EXPECT_EQ(other.Write(file), 0);
        return true;
    });
    LIBFILE file(path.c_str());
    Open(file);
    file.version = 0x09000000;
    int16_t definition[6] = {};
    char name[kFontNameBufferSize] = {};
    int16_t libraryFont = 0;
    ASSERT_TRUE(ReadFontDefinitionPackets(file, definition, name, int32_t(sizeof name), &libraryFont));
    EXPECT_EQ(libraryFont, 5);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // The packet with number 6 ends the name of font 5. It has been read but not used up, so it
    // must stay in the cursor for the next import.
    auto* next = dynamic_cast<OTLIB*>(file.cursor.packet);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->recordNumber, 6);
    file.Close();
}

TEST_F(DefinitionStreams, ATextRepeatDefinitionTravelsWithItsFontEnclosureAndText)
{
    DefineFont(6, "Cambrel");
    // Font 6, flag 0x0800: it has an enclosure.
    Record(244, 4, {0, 0, 6, 12, 0, 0x0800});
    Record(245, 4, {1, 2, 3});
    Record(246, 4, {'D', 'a'});
    Record(246, 4, {'C', 'a'});
    const std::string path = Path("repeat.lib");
    EXPECT_TRUE(Write(path, [](LIBFILE& file) { return WriteTextRepeatDef(file, 4); }));
    // The order is fixed, since the import reads it back the same way: definition, font,
    // enclosure, then a packet for each text incident. The enclosure is there because of the flag.
    EXPECT_EQ(Types(Packets(path)), std::vector<uint16_t>({244, kFontNameLibType, 245, 246, 246}));
    EXPECT_FALSE(Write(Path("missing.lib"), [](LIBFILE& file) { return WriteTextRepeatDef(file, 9); }));

    EmptyDocument();
    DefineFont(2, "Cambrel");
    // Number 1 is taken, so the imported definition becomes 2. Its enclosure and text have to be
    // stored under 2 as well.
    Record(244, 1, {0, 0, 0, 10});
    LIBFILE file(path.c_str());
    Open(file);
    uint16_t library = 0, number = 0;
    ASSERT_TRUE(ImportTextRepeatDef(file, &library, &number, true));
    EXPECT_EQ(library, 4);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    // Word 2 is the font: the library's 6 becomes the document's 2, matched by name. The size in
    // word 3 is not a reference and stays 12.
    EXPECT_EQ(Word(244, 2, 0, 2), 2);
    EXPECT_EQ(Word(244, 2, 0, 3), 12);
    EXPECT_EQ(Word(245, 2, 0, 2), 3);
    EXPECT_EQ(CountOtherIncidents(246, 2), 2);
    EXPECT_EQ(Word(246, 2, 1, 0), 'C');
    file.Close();
}

TEST_F(DefinitionStreams, EveryDetailRecordOfATagIsWrittenInKeyOrder)
{
    const int16_t payload[5] = {7, 0, 0, 0, 0};
    // Created out of order and with one key twice: the writer has to sort by both keys, giving 1/5
    // before 3/2, and to write both records that share a key.
    ASSERT_GE(CreateDetailRecord(1046, 3, 2, payload), 0);
    ASSERT_GE(CreateDetailRecord(1046, 1, 5, payload), 0);
    ASSERT_GE(CreateDetailRecord(1046, 1, 5, payload), 0);
    const std::string path = Path("details.lib");
    EXPECT_TRUE(Write(path, [](LIBFILE& file) { return WriteDetailRecordsOfTag(file, 1046); }));
    // A tag without records answers false, so a caller can tell that nothing was written.
    EXPECT_FALSE(Write(Path("none.lib"), [](LIBFILE& file) { return WriteDetailRecordsOfTag(file, 1047); }));
    LIBFILE file(path.c_str());
    Open(file);
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    // The end packet is no DTLIB, so the cast gives null there and ends the loop.
    while (auto* detail = dynamic_cast<DTLIB*>(file.cursor.packet)) {
        keys.emplace_back(detail->cmp1, detail->cmp2);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<uint16_t, uint16_t>>{{1, 5}, {1, 5}, {3, 2}}));
    file.Close();
}

TEST_F(DefinitionStreams, APasteWithEveryEntryItemKindOffStillTakesDefinitionRecords)
{
    // The item selection of a paste names kinds of entry details; a detail
    // or other record of a definition belongs to none and is always taken.
    const int16_t payload[6] = {4, 0, 0, 0, 0, 0};
    const std::string path = Path("paste.lib");
    EXPECT_TRUE(Write(path, [&payload](LIBFILE& file) {
        return DTLIB(1046, 3, 1, payload).Write(file) == 0 && OTLIB(7, 2, payload).Write(file) == 0;
    }));
    ItemSelectionFlags& active = *GetActiveItemSelectionFlags();
    // The flags are reached through a reference to the active selection, so they are copied here
    // and put back after the loop. The checks in between do not return early.
    const ItemSelectionFlags kept = active;
    for (const bool paste : {true, false}) {
        // Each pass starts empty; otherwise the second would find the first one's detail and count
        // 2.
        EmptyDocument();
        std::memset(active.entryDetailFlags, 0, sizeof active.entryDetailFlags);
        LIBFILE file(path.c_str());
        Open(file);
        uint16_t cmp1 = 3;
        int16_t count = 0;
        EXPECT_TRUE(ImportDetailRecordPlain(file, 1046, 3, 1, paste, false, &cmp1, &count, true));
        uint16_t id = 2;
        count = 0;
        EXPECT_TRUE(ImportOtherRecordPlain(file, 7, 2, paste, false, &id, &count, true));
        file.Close();
        EXPECT_EQ(CountDetailIncidents(1046, 3, 1), 1) << paste;
        int16_t words[6] = {};
        EXPECT_TRUE(LoadOtherRecord(7, 2, 0, words, nullptr)) << paste;
        EXPECT_EQ(words[0], 4);
    }
    active = kept;
}

}  // namespace definition_streams_test
