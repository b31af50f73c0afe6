// The words around the measure range of the Key Signature dialog, as a person
// reads them: each label's text ends inside its label, none is cut at its
// right edge.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "journeys/journey.h"
#include "platform/screen/screen.h"

namespace range_labels_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr int kKeySignatureTool = 33002;

class RangeLabelsJourney : public journey::JourneyOnBothDesktops {};

// The pixels of text in an area, black or greyed (the range is greyed while
// the whole piece is chosen): darker than the dialog's face.
int TextPixels(const StvScreenImage& picture, const Rect& area)
{
    int ink = 0;
    for (int y = std::max(0, area.top); y < area.bottom && y < picture.height; ++y)
        for (int x = std::max(0, area.left); x < area.right && x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0xB0 ? 1 : 0;
        }
    return ink;
}

TEST_P(RangeLabelsJourney, TheKeySignatureDialogShowsItsRangeWordsWhole)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Key Signature", kKeySignatureTool);
    const ReportLine dialog = WaitForDialog("Key Signature");
    ASSERT_FALSE(dialog.kind.empty());
    Screenshot("key signature");
    const std::set<std::string> words = {"to", "to the next key change", "through", "the end of the piece"};
    const auto labels = [&](const Report& r) {
        std::vector<const ReportLine*> found;
        for (const ReportLine* child : r.All("child", {{"top", dialog.Get("hwnd")}, {"class", "STATIC"}}))
            if (words.count(child->Get("text")))
                found.push_back(child);
        return found;
    };
    // Each label with ink on the screen, and none in its last columns.
    std::string cut;
    const Report read = WaitFor("the range labels drawn whole", [&](const Report& r) {
        const auto found = labels(r);
        StvScreenImage picture;
        if (found.size() != words.size() ||
            !StvCaptureXWindow(display_.c_str(), std::strtoul(dialog.Get("xid").c_str(), nullptr, 10), &picture))
            return false;
        cut.clear();
        for (const ReportLine* label : found) {
            const Rect box = label->Place();
            if (TextPixels(picture, box) < 10)
                return false;  // not painted yet
            if (TextPixels(picture, Rect{box.right - 2, box.top, box.right, box.bottom}) > 0)
                cut += " \"" + label->Get("text") + "\"";
        }
        return cut.empty();
    });
    EXPECT_FALSE(read.Empty()) << "cut at the right edge:" << cut;
    Key("Escape");
    WaitForNoDialog();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(RangeLabelsJourney);

}  // namespace range_labels_journey
