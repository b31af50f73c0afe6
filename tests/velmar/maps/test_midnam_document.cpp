// MIDI name documents: note name lists read into percussion MIDI maps, new
// documents made in the map folder, and a map stored into a document that
// is rewritten in the program's layout beside the old file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/outside_tools.h"
#include "velmar/maps/midnam_document.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/temp_folder.h"
#include "zalib/za_file.h"

namespace midnam_document_test {

namespace {

// Builds one map entry. With the name left out the entry has an empty one, which a written
// document shows as a Note element without a Name attribute.
PercussionMIDIMapItem Item(uint16_t code, uint8_t key, const char16_t* name = u"")
{
    PercussionMIDIMapItem item;
    item.code = code;
    item.key = key;
    item.name = name;
    return item;
}

// Gives gtest plain bytes to compare and print. toUTF8String appends to its target, so the string
// has to start out empty.
std::string Utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Serves both as the exact text expected of a newly made document and as the source for the append
// test, so tabs and the last newline count.
const char* const kSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<StavioNameDocument>\n"
    "\t<Author>Tessitron</Author>\n"
    "\t<MasterDeviceNames>\n"
    "\t\t<Manufacturer></Manufacturer>\n"
    "\t\t<Model></Model>\n"
    "\t</MasterDeviceNames>\n"
    "</StavioNameDocument>\n";

// Gives each test its own temporary folder with a Maps folder in it, and points the program's
// global map folder path there. Tests drive the program through Import and Update, which put the
// given bytes into a real file, run the program on it and hand back what came out.
class MidNamDocument : public TempFolderTest {
protected:
    MidNamDocument() : TempFolderTest("midnam_document") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The whole buffer is copied, not just the text up to the terminator, so TearDown can put
        // back exactly what was there.
        std::memcpy(keptMapFolder, UserSubfolderPath, sizeof keptMapFolder);
        std::filesystem::create_directories(root_ / "Maps");
        // The path is bounded by the size of the global array and is terminated even if it had to
        // be cut.
        std::snprintf(UserSubfolderPath, sizeof UserSubfolderPath, "%s", WinPath("Maps").c_str());
    }
    void TearDown() override
    {
        // The map folder path is a global, so without this the next test in the process would
        // start with a path into this test's folder.
        std::memcpy(UserSubfolderPath, keptMapFolder, sizeof keptMapFolder);
        TempFolderTest::TearDown();
    }
    // Starts from an empty list, so the result holds only what this document gave. No success flag
    // is looked at, which lets the tests see what a broken document still yields.
    std::vector<PercussionMIDIMap> Import(const std::string& bytes)
    {
        WriteFile("in.midnam", bytes);
        std::vector<PercussionMIDIMap> maps;
        ImportPercussionMIDIMaps(WinPath("in.midnam").c_str(), maps);
        return maps;
    }
    // Stores the map into a document holding `bytes`; the bytes after.
    std::string Update(const std::string& bytes, bool append, const icu::UnicodeString& listName,
                       const PercussionMIDIMap& map, bool* written = nullptr)
    {
        // The file is written anew on each call, so nothing carries over from an earlier Update in
        // the same test.
        WriteFile("doc.midnam", bytes);
        zaLib::zaFile document(WinPath("doc.midnam").c_str());
        const bool done = UpdateMidNamDocument(document, append, listName, map);
        // The flag is optional. Tests that pass it usually preset it to the opposite of what they
        // expect, so that a value left unset would show.
        if (written)
            *written = done;
        return FileText("doc.midnam");
    }
    // The echo runs only when xmllint exits with 0, and its error output is folded into the same
    // stream. The answer is therefore exactly "ok" and a newline for a well-formed file without
    // messages; a complaint, or xmllint not being there, makes it false.
    bool XmllintAccepts(const std::string& name)
    {
        const std::string command = "xmllint --noout '" + PosixPath(name) + "' 2>&1 && echo ok";
        return CommandOutput(command) == "ok\n";
    }

    // Sized from the global itself, so both copies, out in SetUp and back in TearDown, have the
    // same length.
    char keptMapFolder[sizeof UserSubfolderPath] = {};
};

// Holds one named and one nameless entry, so both forms of a written Note are covered. Code and
// key differ in each: type 5 on key 36 must come out as Number 36 and PercNoteType 5, and a swap
// of the two would show.
PercussionMIDIMap KitMap()
{
    PercussionMIDIMap map;
    map.name = u"Kit";
    map.displayName = u"Kit";
    map.AddItem(Item(5, 36, u"Kick"));
    map.AddItem(Item(12, 38));
    return map;
}

}  // namespace

// ---- Reading ----

struct ImportCase {
    // Printed when a check fails, to tell which row of the table it was.
    const char* what;
    const char* document;
    std::vector<std::string> names;         // name|display name of each map
    std::vector<std::string> itemsOfFirst;  // code:key:name of the first map's items
    // A negative value skips the key name check; 0 is a real key and is checked. The value is not
    // used when no map was read.
    int keyNameKey;                         // a key of the first map and its name
    // An empty string here expects the key to have no name.
    const char* keyName;
};

// The fixture already derives from a gtest test class, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class MidNamImportTable : public MidNamDocument, public testing::WithParamInterface<ImportCase> {};

TEST_P(MidNamImportTable, ReadsMapsFromNoteLists)
{
    const ImportCase& c = GetParam();
    const std::vector<PercussionMIDIMap> maps = Import(c.document);
    std::vector<std::string> names;
    for (const PercussionMIDIMap& map : maps)
        names.push_back(Utf8(map.name) + "|" + Utf8(map.displayName));
    EXPECT_EQ(names, c.names) << c.what;
    // Everything below reads maps[0]. The comparison of names above does not stop the test, so a
    // row that expected maps and got none has already failed by the time this returns.
    if (maps.empty()) {
        return;
    }
    std::vector<std::string> items;
    // Only the first map's entries are compared, in the order the map holds them. Joining code,
    // key and name into one string makes a mismatch readable in the output.
    for (const PercussionMIDIMapItem& item : maps[0].items)
        items.push_back(std::to_string(item.code) + ":" + std::to_string(item.key) + ":" + Utf8(item.name));
    EXPECT_EQ(items, c.itemsOfFirst) << c.what;
    if (c.keyNameKey >= 0) {
        EXPECT_EQ(Utf8(maps[0].keyName[c.keyNameKey]), c.keyName) << c.what;
    }
    // A map read from a document does not carry the document's path.
    EXPECT_TRUE(maps[0].path.empty());
}

// Some rows rest on their numbers. Type 5 occurs on keys 36 and 35: the entry stays 5:36, yet key
// 35 is still named "Kick 2". Number " 36abc" reads as 36, "+5x" as 5 and "none" as 0, so that
// note lands on key 0. Key 200 must not wrap round: 200 - 128 = 72, and key 72 is checked to be
// nameless. The stray note on key 40 leaves neither an entry nor a key name.
INSTANTIATE_TEST_SUITE_P(
    Documents, MidNamImportTable,
    testing::Values(
        ImportCase{"display names from Name when absent or empty",
                   "<StavioNameDocument><MasterDeviceNames>"
                   "<NoteNameList Name=\"A\"/><NoteNameList Name=\"B\" DisplayName=\"\"/>"
                   "<NoteNameList Name=\"C\" DisplayName=\"Cee\"/>"
                   "</MasterDeviceNames></StavioNameDocument>",
                   {"A|A", "B|B", "C|Cee"},
                   {},
                   -1,
                   ""},
        ImportCase{"the first note of a type wins, every note names its key",
                   "<X><NoteNameList Name=\"K\">"
                   "<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick\"/>"
                   "<Note Number=\"35\" PercNoteType=\"5\" Name=\"Kick 2\"/>"
                   "<Note Number=\"38\" PercNoteType=\"12\"/>"
                   "</NoteNameList></X>",
                   {"K|K"},
                   {"5:36:Kick", "12:38:"},
                   35,
                   "Kick 2"},
        ImportCase{"a note outside a list is ignored",
                   "<X><Note Number=\"40\" PercNoteType=\"7\" Name=\"Stray\"/>"
                   "<NoteNameList Name=\"K\"><Note Number=\"41\" PercNoteType=\"8\" Name=\"Tom\"/></NoteNameList>"
                   "<Note Number=\"42\" PercNoteType=\"9\"/></X>",
                   {"K|K"},
                   {"8:41:Tom"},
                   40,
                   ""},
        ImportCase{"an umlaut in a key name arrives intact",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><X><NoteNameList Name=\"Schlagwerk\">"
                   "<Note Number=\"49\" PercNoteType=\"20\" Name=\"Becken \xC3\xBC\"/></NoteNameList></X>",
                   {"Schlagwerk|Schlagwerk"},
                   {"20:49:Becken \xC3\xBC"},
                   49,
                   "Becken \xC3\xBC"},
        ImportCase{"an XML error keeps what came before it",
                   "<X><NoteNameList Name=\"K\"><Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick\"/>"
                   "<Note Number=<broken",
                   {"K|K"},
                   {"5:36:Kick"},
                   36,
                   "Kick"},
        ImportCase{"numbers read up to the first other character, none give 0",
                   "<X><NoteNameList Name=\"K\"><Note Number=\" 36abc\" PercNoteType=\"+5x\"/>"
                   "<Note Number=\"none\" PercNoteType=\"6\" Name=\"Zero\"/></NoteNameList></X>",
                   {"K|K"},
                   {"5:36:", "6:0:Zero"},
                   0,
                   "Zero"},
        ImportCase{"a key of 128 or more names no key and the map refuses it",
                   "<X><NoteNameList Name=\"K\"><Note Number=\"200\" PercNoteType=\"5\" Name=\"High\"/>"
                   "</NoteNameList></X>",
                   {"K|K"},
                   {},
                   72,
                   ""},
        ImportCase{"an empty file has no lists", "", {}, {}, -1, ""}));

TEST_F(MidNamDocument, ImportAppendsToTheCallersListAndSkipsAMissingFile)
{
    // One map is in the list beforehand, so a call that cleared or replaced the list would show.
    // The missing file leaves the size at 1; the two lists then make it 3, with B last at index 2.
    std::vector<PercussionMIDIMap> maps(1);
    ImportPercussionMIDIMaps(WinPath("missing.midnam").c_str(), maps);
    EXPECT_EQ(maps.size(), 1u);
    WriteFile("two.midnam", "<X><NoteNameList Name=\"A\"/><NoteNameList Name=\"B\"/></X>");
    ImportPercussionMIDIMaps(WinPath("two.midnam").c_str(), maps);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(Utf8(maps[2].name), "B");
}

TEST_F(MidNamDocument, AFileCutShortAtAChunkBoundaryIsAnError)
{
    // Exactly two chunks, the root element never closed.
    std::string bytes = "<X><NoteNameList Name=\"K\">";
    // The opening text is 26 bytes long, so the filling is two chunks less 26 blanks. Blanks are
    // legal content of an open element, which leaves the missing end tags as the only error.
    bytes.append(size_t(2 * kMidNamChunkSize) - bytes.size(), ' ');
    // The length has to be an exact multiple: the file then ends on a full chunk, with no shorter
    // one to mark the end. If the text above were changed without the filling, the test would no
    // longer cover this.
    ASSERT_EQ(bytes.size() % size_t(kMidNamChunkSize), 0u);
    WriteFile("cut.midnam", bytes);
    MidNamNoteListParser parser;
    zaLib::zaFile file(WinPath("cut.midnam").c_str());
    bool opened = false;
    // Two results are kept apart: the file could be opened, but its contents did not parse.
    EXPECT_FALSE(ParseMidNamFile(&parser, file, &opened));
    EXPECT_TRUE(opened);
    // The list is there although its end tag never came, so lists are added when they start, not
    // when they are complete.
    EXPECT_EQ(parser.lists.size(), 1u);

    // Whole, a document of exactly one chunk parses.
    std::string whole = "<X></X>";
    // Newlines after the root's end tag are allowed in XML, so the filling keeps the document well
    // formed while bringing it to exactly one chunk.
    whole.append(size_t(kMidNamChunkSize) - whole.size(), '\n');
    WriteFile("whole.midnam", whole);
    // A fresh parser is used, so the result owes nothing to the failed run before.
    MidNamNoteListParser again;
    zaLib::zaFile wholeFile(WinPath("whole.midnam").c_str());
    EXPECT_TRUE(ParseMidNamFile(&again, wholeFile));

    // And the cut file is never rewritten.
    EXPECT_EQ(Update(bytes, true, u"K", KitMap()), bytes);
}

// ---- Writing ----

TEST(MidNamEscapes, FiveSpecialCharactersBecomeEntitiesAmpersandFirst)
{
    // Were the ampersand replaced last, the one in a finished "&lt;" would be escaped again and
    // give "&amp;lt;".
    EXPECT_EQ(EscapeXmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // The input is taken as plain text, so something that already looks like an entity is escaped
    // once more. Escaping the same text twice therefore changes it.
    EXPECT_EQ(EscapeXmlText("&amp;"), "&amp;amp;");
    // U+00FC becomes the two bytes C3 BC and passes through as it is; only the ampersand turns
    // into an entity.
    EXPECT_EQ(UnicodeToEscapedUtf8(u"\u00FC&"), "\xC3\xBC&amp;");
}

TEST_F(MidNamDocument, NewDocumentTwoFoldersBelowTheMapFolderGetsTheSkeleton)
{
    // SetUp made Maps only, so Drums and Rock have to be created by the call.
    EXPECT_TRUE(CreateMidNamDocument(WinPath("Maps\\Drums\\Rock\\kit.midnam").c_str()));
    EXPECT_EQ(FileText("Maps/Drums/Rock/kit.midnam"), kSkeleton);
    EXPECT_TRUE(XmllintAccepts("Maps/Drums/Rock/kit.midnam"));
}

TEST_F(MidNamDocument, NewDocumentOutsideTheMapFolderIsNotMade)
{
    // Each path leaves the map folder in another way: a file beside it, a sibling folder whose
    // name merely begins with "Maps", a climb out through "..", and an empty folder name between
    // two backslashes. The second one would pass a bare comparison of leading characters.
    for (const char* path : {"elsewhere.midnam", "MapsOther\\kit.midnam", "Maps\\..\\kit.midnam", "Maps\\a\\\\b.midnam"}) {
        EXPECT_FALSE(CreateMidNamDocument(WinPath(path).c_str())) << path;
    }
    // A refusal must leave nothing behind, folders included. The kit.midnam in the root is where
    // the path with ".." would have landed.
    EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere.midnam"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "kit.midnam"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "MapsOther"));
    // Here the path does lie below the map folder, but that folder does not exist. Missing folders
    // below it are created, the map folder itself is not.
    std::snprintf(UserSubfolderPath, sizeof UserSubfolderPath, "%s", WinPath("NoSuchFolder").c_str());
    EXPECT_FALSE(CreateMidNamDocument(WinPath("NoSuchFolder\\kit.midnam").c_str()));
    EXPECT_FALSE(std::filesystem::exists(root_ / "NoSuchFolder"));
}

TEST_F(MidNamDocument, AppendingToTheSkeletonAddsAListInsideMasterDeviceNames)
{
    bool written = false;
    // The skeleton has no list named Kit, so nothing is replaced and the map is only added, just
    // before the end tag of MasterDeviceNames. An added list gets a DisplayName even when it
    // equals the Name, and the nameless entry gets no Name attribute.
    const std::string out = Update(kSkeleton, true, u"Kit", KitMap(), &written);
    EXPECT_TRUE(written);
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<StavioNameDocument>\n"
              "\t<Author>Tessitron</Author>\n"
              "\t<MasterDeviceNames>\n"
              "\t\t<Manufacturer></Manufacturer>\n"
              "\t\t<Model></Model>\n"
              "\t\t<NoteNameList Name=\"Kit\" DisplayName=\"Kit\">\n"
              "\t\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick\" />\n"
              "\t\t\t<Note Number=\"38\" PercNoteType=\"12\" />\n"
              "\t\t</NoteNameList>\n"
              "\t</MasterDeviceNames>\n"
              "</StavioNameDocument>\n");
    EXPECT_TRUE(XmllintAccepts("doc.midnam"));
    // What was written reads back as the same map.
    const std::vector<PercussionMIDIMap> maps = Import(out);
    // The checks below index the first map, so a different count has to stop the test here.
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].items.size(), 2u);
    EXPECT_EQ(Utf8(maps[0].keyName[36]), "Kick");
}

struct ReplaceCase {
    const char* what;
    const char* source;
    // When true, the map is added as a new list in addition to replacing lists that already have
    // its name.
    bool append;
    // Goes into the map, whose own name is Kit in each row. The rows vary it to show when a
    // replaced list gets, keeps or lacks the DisplayName attribute.
    const char16_t* displayName;
    const char* expected;
};

class MidNamReplaceTable : public MidNamDocument, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(MidNamReplaceTable, RewritesTheDocumentInTheProgramsLayout)
{
    const ReplaceCase& c = GetParam();
    PercussionMIDIMap map;
    map.name = u"Kit";
    map.displayName = c.displayName;
    // The name contains an ampersand and angle brackets, so each row that writes this note also
    // checks the escaping.
    map.AddItem(Item(5, 36, u"Kick & <Bass>"));
    bool written = false;
    EXPECT_EQ(Update(c.source, c.append, u"Kit", map, &written), c.expected) << c.what;
    EXPECT_TRUE(written);
    EXPECT_TRUE(XmllintAccepts("doc.midnam")) << c.what;
}

// A replaced list keeps its attributes and their order, and gains a DisplayName only when the
// map's differs from the Name. In the nested row, the end of list "In" must not count as the end
// of "Kit": note 9 after it is still dropped, and Tail is copied. In the last row nothing is
// called Kit and nothing is added, yet the document is still rewritten in the new layout and
// counts as written.
INSTANTIATE_TEST_SUITE_P(
    Documents, MidNamReplaceTable,
    testing::Values(
        ReplaceCase{"same display name: none written; old notes dropped",
                    "<R><NoteNameList Name=\"Kit\" Extra=\"1\">\n  <Note Number=\"1\" PercNoteType=\"2\"/>\n"
                    "</NoteNameList></R>",
                    false, u"Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<NoteNameList Name=\"Kit\" Extra=\"1\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n</R>\n"},
        ReplaceCase{"another display name is added after the attributes",
                    "<R><NoteNameList Name=\"Kit\" Extra=\"1\"/></R>", false, u"Rock Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<NoteNameList Name=\"Kit\" Extra=\"1\" DisplayName=\"Rock Kit\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n</R>\n"},
        ReplaceCase{"an existing display name takes the map's",
                    "<R><NoteNameList DisplayName=\"Old\" Name=\"Kit\"></NoteNameList></R>", false, u"New",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<NoteNameList DisplayName=\"New\" Name=\"Kit\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n</R>\n"},
        ReplaceCase{"both lists of the name are replaced, others copied",
                    "<R><NoteNameList Name=\"Kit\"/><NoteNameList Name='Other'><Note Number='3' "
                    "PercNoteType='4' Name='a&amp;b'/></NoteNameList><NoteNameList Name=\"Kit\"/></R>",
                    false, u"Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<NoteNameList Name=\"Kit\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n"
                    "\t<NoteNameList Name=\"Other\">\n"
                    "\t\t<Note Number=\"3\" PercNoteType=\"4\" Name=\"a&amp;b\" />\n"
                    "\t</NoteNameList>\n"
                    "\t<NoteNameList Name=\"Kit\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n</R>\n"},
        ReplaceCase{"append and replace: the list replaced and the map added",
                    "<R><MasterDeviceNames><NoteNameList Name=\"Kit\"/><Model>M1</Model></MasterDeviceNames></R>",
                    true, u"Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<MasterDeviceNames>\n"
                    "\t\t<NoteNameList Name=\"Kit\">\n"
                    "\t\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t\t</NoteNameList>\n"
                    "\t\t<Model>M1</Model>\n"
                    "\t\t<NoteNameList Name=\"Kit\" DisplayName=\"Kit\">\n"
                    "\t\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t\t</NoteNameList>\n"
                    "\t</MasterDeviceNames>\n</R>\n"},
        ReplaceCase{"a list nested in the replaced one does not end the replacement",
                    "<R><NoteNameList Name=\"Kit\"><NoteNameList Name=\"In\"/><Note Number=\"9\"/></NoteNameList>"
                    "<Tail/></R>",
                    false, u"Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<NoteNameList Name=\"Kit\">\n"
                    "\t\t<Note Number=\"36\" PercNoteType=\"5\" Name=\"Kick &amp; &lt;Bass&gt;\" />\n"
                    "\t</NoteNameList>\n"
                    "\t<Tail>\t</Tail>\n</R>\n"},
        ReplaceCase{"a note holding text keeps it inside a whole element",
                    "<R><Note Number=\"1\">x&lt;y</Note></R>", false, u"Kit",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n"
                    "\t<Note Number=\"1\">x&lt;y</Note>\n</R>\n"}));

TEST_F(MidNamDocument, ADocumentWithASyntaxErrorKeepsItsBytes)
{
    // The end tag of R comes while NoteNameList is still open, so the error appears only after the
    // list to be replaced has been seen.
    const std::string broken = "<R><NoteNameList Name=\"Kit\"></R>";
    // Starts as true, so that the false expected below can only come from the call.
    bool written = true;
    EXPECT_EQ(Update(broken, true, u"Kit", KitMap(), &written), broken);
    EXPECT_FALSE(written);
    // Nothing is left beside it either.
    int entries = 0;
    // Maps was made by SetUp and is left out of the count. What remains must be doc.midnam alone;
    // a half-written file beside it would make the count 2.
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        entries += entry.path().filename() == "Maps" ? 0 : 1;
    }
    EXPECT_EQ(entries, 1);
}

// The source itself parses, so the refusal comes from the rewritten text. This shows that the new
// text has to parse before it takes the old file's place. In the literal, the hex escape ends at
// B5 because y is not a hex digit.
TEST_F(MidNamDocument, ARewriteThatWouldNotReadBackLeavesTheDocument)
{
    // In ISO-8859-1 expat takes the micro sign in a name, in UTF-8 it does not.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><NoteNameList Name=\"Kit\" "
                              "Displ\xB5y=\"\"/></R>";
    bool written = true;
    EXPECT_EQ(Update(latin, true, u"Kit", KitMap(), &written), latin);
    EXPECT_FALSE(written);
}

TEST_F(MidNamDocument, AMissingDocumentIsNotMade)
{
    zaLib::zaFile document(WinPath("none.midnam").c_str());
    // Appending is asked for, yet a missing document is still refused. The check on the disk also
    // catches an empty file left behind by merely opening it.
    EXPECT_FALSE(UpdateMidNamDocument(document, true, u"Kit", KitMap()));
    EXPECT_FALSE(std::filesystem::exists(root_ / "none.midnam"));
}

}  // namespace midnam_document_test
