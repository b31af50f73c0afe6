// End to end: a flute-and-piano score (a MIDI file of three tracks, flute on
// channel 1 and the piano's hands on channels 2 and 3, opened as the program
// opens one) with a linked flute part and a linked piano part. The
// practice-file wizard, run by messages, practises the flute part with the
// flute and keeps the piano as accompaniment; the document stores the
// practice settings and the practice mark. Exported in the practice form
// (its chunk names read as the standard ones) and read by an independent
// reader (mido, through the system's python3), the flute's track names the
// practised part that mutes it. Saved and reopened, the score keeps the
// answers and, exported as a standard MIDI file and read by mido, the
// accompaniment staves play on their own channels and the flute on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../velmar/midifile/midi_bytes.h"
#include "practice_fixture.h"
#include "stv/wizards/practice_wizard.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "velmar/db/current_state.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/records/mspec.h"
#include "velmar/docload/document_open.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/velmarfile.h"

namespace practice_file_end_to_end_test {

using namespace practice_fixture;
using fret_dialog_fixture::Click;
using fret_dialog_fixture::FretDialogSteps;

namespace {

constexpr int16_t kDocument = 1;

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// What mido reads of each track: the channels of its notes and its texts.
struct TrackReading {
    std::map<int, int> notesByChannel;
    std::vector<std::string> texts;
};

std::map<int, TrackReading> ReadTracks(const std::string& file)
{
    static constexpr const char* kScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
for i, track in enumerate(f.tracks):
    for m in track:
        if m.type == 'note_on' and m.velocity > 0:
            print('note', i, m.channel)
        elif m.type == 'text':
            print('text', i, m.text.replace(' ', '_'))
)";
    const std::string script = file + ".py";
    std::ofstream(script) << kScript;
    const std::string output = CommandOutput(MidoPython() + " '" + script + "' '" + file + "'");
    std::remove(script.c_str());
    std::map<int, TrackReading> tracks;
    std::istringstream lines(output);
    std::string word;
    while (lines >> word) {
        int track = 0;
        lines >> track;
        if (word == "note") {
            int channel = 0;
            lines >> channel;
            ++tracks[track].notesByChannel[channel];
        } else if (word == "text") {
            std::string text;
            lines >> text;
            tracks[track].texts.push_back(text);
        }
    }
    return tracks;
}

// The practice form keeps the standard layout under chunk names of its
// own; read as the standard names, a standard reader takes it.
bool CopyAsStandardChunks(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 14 || bytes.compare(0, 4, "txph") != 0)
        return false;
    bytes.replace(0, 4, "MThd");
    for (size_t at = 8 + 6; at + 8 <= bytes.size();) {
        if (bytes.compare(at, 4, "txpt") != 0)
            return false;
        bytes.replace(at, 4, "MTrk");
        const uint32_t length = (uint32_t(uint8_t(bytes[at + 4])) << 24) | (uint32_t(uint8_t(bytes[at + 5])) << 16) |
                                (uint32_t(uint8_t(bytes[at + 6])) << 8) | uint32_t(uint8_t(bytes[at + 7]));
        at += 8 + length;
    }
    std::ofstream(to, std::ios::binary) << bytes;
    return true;
}

}  // namespace

class PracticeFileEndToEnd : public PracticeDocument {};

TEST_F(PracticeFileEndToEnd, TheWizardsAnswersSurviveASaveAndTheAccompanimentPlaysOnItsChannels)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    using namespace midi_bytes;
    const std::string source = (folder / "duet.mid").string();
    const auto track = [](const char* name, std::initializer_list<int> bar, uint8_t channel) {
        Bytes notes;
        for (int m = 0; m < 4; ++m) {
            const Bytes one = Notes(bar, channel);
            notes.insert(notes.end(), one.begin(), one.end());
        }
        return Chunk("MTrk", Join({Meta(0x03, name), notes, EndOfTrack()}));
    };
    {
        const Bytes file = Join({Header(1, 3, 96), track("Flute", {79, 81, 83, 81}, 0),
                                 track("Upper", {67, 64, 67, 64}, 1), track("Lower", {48, 43, 48, 43}, 2)});
        std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                      std::streamsize(file.size()));
    }
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings() = QuantizeSettings();
    MidiFile score(source.c_str());
    ASSERT_EQ(score.Read(), 1);
    const IULIST slots(kScoreIUList);
    ASSERT_EQ(slots.GetCount(), 3);
    const int16_t fluteStaff = slots.GetInstFromSlot(1);
    const int16_t upper = slots.GetInstFromSlot(2);
    const int16_t lower = slots.GetInstFromSlot(3);
    // The piano: a treble and a bass staff without names of their own under
    // a brace; the flute keeps its name.
    for (int16_t staff : {upper, lower}) {
        StaffRecord record;
        ASSERT_TRUE(record.Load(staff));
        record.fullNameId = 0;
        record.clefWord = staff == lower ? 3 : 0;
        record.transposition = 0;
        ASSERT_TRUE(record.Save(staff));
    }
    const int16_t brace = AddGroup(upper, lower, kGrandStaffBracket, "Piano");
    std::map<int16_t, int> channelOfStaff;
    for (int16_t staff : {fluteStaff, upper, lower}) {
        SC_StaffPlaySpec play;
        ASSERT_TRUE(play.Load(staff));
        OUTPUTCHANNEL instrument;
        ASSERT_TRUE(LoadInstPlayRecord(&instrument, play.GetRouteId(kStaffSelectorPrimary) + 1));
        channelOfStaff[staff] = instrument.channel % 16;
    }
    ASSERT_NE(channelOfStaff[upper], channelOfStaff[fluteStaff]);
    ASSERT_NE(channelOfStaff[lower], channelOfStaff[fluteStaff]);
    const int16_t flutePart = MakePart({fluteStaff}, 0);
    const int16_t pianoPart = MakePart({upper, lower}, 0, kGrandStaffBracket);

    // The wizard: assessed parts, the flute part with the flute, the piano
    // as accompaniment, a title.
    TXPWizardDialog wizard;
    std::vector<UINT> visited;
    std::vector<int16_t> accompanimentRows;
    INT_PTR result = 0;
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [&](HWND sheet) {
        Pump();
        const auto page = [&] { return HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); };
        const auto next = [&] {
            Click(sheet, ID_WIZNEXT);
            Pump();
            visited.push_back(wizard.GetActivePage()->GetTemplateId());
        };
        next();
        SCAssessPartsTable& parts = wizard.partsPage.table;
        ASSERT_EQ(parts.GetRowCount(), 3);
        ASSERT_EQ(parts.GetRowPartID(1), flutePart);
        HWND list = GetDlgItem(page(), kPracticePartsTable);
        // The user ticks the flute row's box, then picks the flute.
        const LPARAM box = MAKELPARAM(4, STV_LISTVIEW_ROW_HEIGHT + 4);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, box);
        SendMessageA(list, WM_LBUTTONUP, 0, box);
        parts.SelectRow(1);
        HWND popup = GetDlgItem(page(), kPracticePartsInstrumentPopup);
        const LRESULT flute = SendMessageA(popup, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Flute"));
        ASSERT_GE(flute, 0);
        SendMessageA(popup, CB_SETCURSEL, WPARAM(flute), 0);
        fret_dialog_fixture::Notify(page(), kPracticePartsInstrumentPopup, CBN_SELCHANGE);
        next();
        TXPAccompTable& accompaniment = wizard.accompaniment.table;
        for (int row = 1; row < accompaniment.GetRowCount(); ++row) {
            accompanimentRows.push_back(accompaniment.GetRowValue(row));
        }
        next();
        SetDlgItemTextA(page(), kFileInfoTitleItem, "Duet");
        Click(sheet, ID_WIZFINISH);
    };
    result = wizard.DoModal();
    ASSERT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(visited, (std::vector<UINT>{kPracticePartsTemplate, kPracticeAccompTemplate,
                                          kPracticeFileInfoTemplate}));
    EXPECT_EQ(accompanimentRows, std::vector<int16_t>{int16_t(-brace)}) << "the piano as one row, no flute";

    const auto expectStored = [&](const char* when) {
        SCOPED_TRACE(when);
        TXPSettings settings;
        ASSERT_TRUE(settings.Load());
        EXPECT_EQ(settings.words.AssessMode, 1);
        EXPECT_EQ(settings.words.SoloMode, 0);
        EXPECT_EQ(settings.words.MultipleParts, 0);
        EXPECT_EQ(settings.words.ChosenPart, flutePart);
        EXPECT_EQ(settings.words.SoloInstrument, 74);
        EXPECT_EQ((std::vector<int16_t>(settings.begin(), settings.end())), (std::vector<int16_t>{upper, lower}));
        EXPECT_STREQ(settings.InstrumentLabel.GetText(), "Flute:74");
        EXPECT_STREQ(settings.Title.GetText(), "Duet");
        EXPECT_EQ(SCPartDefinition(flutePart).flags & kPartInPracticeFile, kPartInPracticeFile);
        EXPECT_EQ(SCPartDefinition(flutePart).practiceInstrument, 74);
        EXPECT_EQ(SCPartDefinition(pianoPart).flags & kPartInPracticeFile, 0);
        EXPECT_EQ(SCPartDefinition(pianoPart).practiceInstrument, kGrandStaffInstrument);
    };
    expectStored("as the wizard left it");

    // The practice form: the flute's track names the practised part that
    // mutes it; the accompaniment's tracks play for every part. (A linked
    // part's own staff list does not travel with a saved file yet, so this
    // is read before the save.)
    const std::string practice = (folder / "duet-practice.mid").string();
    const std::string readable = (folder / "duet-practice-standard.mid").string();
    ASSERT_EQ(ExportMidiFile(practice.c_str(), kMidiExportPractice, nullptr, 0, 0), 0);
    ASSERT_TRUE(CopyAsStandardChunks(practice, readable));
    std::map<int, TrackReading> tracks = ReadTracks(readable);
    const std::string mute = "MuteForParts=" + std::to_string(flutePart);
    ASSERT_FALSE(tracks[1].texts.empty());
    EXPECT_NE(tracks[1].texts[0].find(mute), std::string::npos) << tracks[1].texts[0];
    for (int trackIndex : {2, 3}) {
        ASSERT_FALSE(tracks[trackIndex].texts.empty()) << trackIndex;
        EXPECT_EQ(tracks[trackIndex].texts[0].find("MuteForParts"), std::string::npos) << tracks[trackIndex].texts[0];
        EXPECT_EQ(tracks[trackIndex].notesByChannel.count(channelOfStaff[trackIndex == 2 ? upper : lower]), 1u);
    }

    // Saved and reopened.
    const std::string document = (folder / "duet.stv").string();
    ASSERT_EQ(WriteBinaryDocumentToPath(document.c_str(), nullptr), 0);
    // A fresh document in its place reads it back.
    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    ASSERT_EQ(GetMeasureCount(), 0);
    {
        VELMARFILE file(document.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
        file.Close();
    }
    expectStored("reopened");

    // The standard export: every staff's notes on its own channel.
    const std::string standard = (folder / "duet-export.mid").string();
    ASSERT_EQ(ExportMidiFile(standard.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    tracks = ReadTracks(standard);
    const std::vector<int16_t> staves{fluteStaff, upper, lower};
    for (size_t i = 0; i < staves.size(); ++i) {
        const int trackIndex = int(i) + 1;
        SCOPED_TRACE(trackIndex);
        const std::map<int, int>& channels = tracks[trackIndex].notesByChannel;
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels.begin()->first, channelOfStaff[staves[i]]);
        EXPECT_EQ(channels.begin()->second, 16) << "four measures of quarters";
    }
}

}  // namespace practice_file_end_to_end_test
