// Flat beams on a staff as a user asks for them: Staff > Staff Attributes on
// the sample score (D major), only "Flat beams" ticked, OK. The saved staff
// record carries the flat-beam flag and no other flag moved, so the staff
// keeps its key (D major, not read as C) and its notes; printing the score
// gives the page with every note still there.
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "velmar/records/staff_flags.h"

namespace flat_beams_journey {

using journey::ReportLine;
namespace fs = std::filesystem;

class FlatBeamsJourney : public journey::JourneyOnBothDesktops {};

// The staff record's flag words, as 16-bit words of the stored record.
constexpr int kFlagWordA = 10 / 2;
constexpr int kFlagWordB = 22 / 2;
constexpr int kDMajor = 2;
constexpr int kSampleMeasures = 8;

TEST_P(FlatBeamsJourney, OnlyFlatBeamsTickedKeepsTheKeyAndTheNotes)
{
    const fs::path score = CopyOfSampleScore();
    std::vector<uint16_t> wordsBefore;
    std::vector<int> notesBefore;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        ASSERT_EQ(sample.KeyAt(1, 1), kDMajor);
        wordsBefore = sample.StaffRecordWords(1);
        for (int measure = 1; measure <= kSampleMeasures; ++measure)
            notesBefore.push_back(sample.NoteCount(1, measure));
    }
    ASSERT_GT(wordsBefore.size(), size_t(kFlagWordB));
    ASSERT_EQ(wordsBefore[kFlagWordA] & kStaffAFlatBeams, 0) << "the sample's beams follow the notes";
    const size_t printedBefore = journey::PrintedMusicGlyphs(PrintHeadless(score)).size();

    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Staff", "Staff Attributes..."});
    const ReportLine dialog = WaitForDialog("Staff Attributes");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    ASSERT_TRUE(PressButton(hwnd, "Flat beams"));
    Screenshot("flat-beams-ticked");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    Screenshot("score-with-flat-beams");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);

    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened());
        const std::vector<uint16_t> words = saved.StaffRecordWords(1);
        ASSERT_EQ(words.size(), wordsBefore.size());
        EXPECT_NE(words[kFlagWordA] & kStaffAFlatBeams, 0) << "the staff's beams are flat";
        EXPECT_EQ(words[kFlagWordA] & ~kStaffAFlatBeams, wordsBefore[kFlagWordA] & ~kStaffAFlatBeams)
            << "no other flag of word A moved";
        EXPECT_EQ(words[kFlagWordB], wordsBefore[kFlagWordB]) << "no flag of word B moved";
        EXPECT_EQ(words[kFlagWordB] & kStaffBIgnoreKey, 0);
        EXPECT_EQ(saved.KeyAt(1, 1), kDMajor) << "the staff keeps D major";
        for (int measure = 1; measure <= kSampleMeasures; ++measure)
            EXPECT_EQ(saved.NoteCount(1, measure), notesBefore[size_t(measure - 1)]) << "measure " << measure;
    }
    // The printed page keeps every note head, flag, accidental and clef.
    const fs::path pdf = PrintHeadless(score);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(journey::PrintedMusicGlyphs(pdf).size(), printedBefore);
    fs::copy_file(pdf, OutputFolder() / "flat-beams.pdf", fs::copy_options::overwrite_existing);
}

JOURNEY_ON_BOTH_DESKTOPS(FlatBeamsJourney);

}  // namespace flat_beams_journey
