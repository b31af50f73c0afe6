/*
 * Opens a copy of the sample score, drives the menus by keystrokes and writes the journey report
 * to text files, once with the Document Count dialog up and once after it closes.
 */
#include "journeys/journey.h"
#include <fstream>
namespace zz_probe_journey {
class Probe : public journey::Journey {};
std::string Dump(const journey::Report& rr) { std::string s; for (auto& l : rr.Lines()) { if (l.kind=="top"||l.kind=="focus"||(l.kind=="child" && l.Get("top")!="10003")) { s += l.kind; for (auto& f : l.fields) s += " " + f.first + "=" + f.second; s += "\n";} } return s; }
TEST_F(Probe, Look)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // PROBE_KEYS=ab goes through the popup menu twice, picking with a and then b; when unset, the
    // loop is skipped.
    std::string keys = std::getenv("PROBE_KEYS") ? std::getenv("PROBE_KEYS") : "";
    for (char kc : keys) {
        const std::string first(1, kc);
        Key("alt+d");
        WaitFor("popup0", [](const journey::Report& rep) { for (auto* t : rep.All("top")) if (t->Get("class")=="StvScreenPopupMenu") return true; return false; }, 5000);
        Key(first);
        // An open dialog shows here as the Stavio window being disabled; the wait after Escape
        // needs it enabled again before the next alt+d.
        WaitFor("dialog0", [](const journey::Report& rep) { return rep.First("top", {{"enabled","0"}, {"class", "Stavio"}}) != nullptr; }, 5000);
        Key("Escape");
        WaitFor("back0", [](const journey::Report& rep) { return rep.First("top", {{"enabled","1"}, {"class", "Stavio"}}) != nullptr; }, 5000);
    }
    Key("alt+d");
    WaitFor("popup", [](const journey::Report& rep) { for (auto* t : rep.All("top")) if (t->Get("class")=="StvScreenPopupMenu") return true; return false; }, 5000);
    Key("c");
    WaitFor("count done", [](const journey::Report& rep) { return rep.First("top", {{"text","Document Count"}}) && rep.First("child", {{"id","1"}}); }, 5000);
    // std::ofstream creates no folders, so /tmp/jx must exist beforehand.
    std::ofstream("/tmp/jx/report2.txt") << Dump(CurrentReport());
    Key("Escape");
    WaitForNoDialog(3000);
    std::ofstream("/tmp/jx/report3.txt") << Dump(CurrentReport());
}
}
