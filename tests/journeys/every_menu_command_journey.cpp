// Every item of the score window's menu chosen once through the real
// window, as a person would: the popup opened with Alt and its letter, the
// item taken by its letter (or, where letters repeat or are missing, by the
// arrow keys and Enter), whatever opens dismissed with Escape (else its
// Cancel button, else the same item again for a window it switches on), and
// the program still there and answering the keyboard before the next item.
// A greyed item is left alone. The items come from the menu file at test
// time, so what other menus add is chosen too; each popup runs as a journey
// of its own, side by side with the others.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace every_menu_command_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct MenuFileItem {
    unsigned id = 0;
    std::string text;
};
struct MenuFilePopup {
    std::string title;
    std::vector<MenuFileItem> items;
};

// The popups of menu resource 129 as the resource file lists them.
std::vector<MenuFilePopup> MenuFilePopups()
{
    std::vector<MenuFilePopup> popups;
    std::ifstream file(fs::path(STV_SOURCE_DIR) / "src" / "resources" / "menus" / "129.txt");
    std::string line;
    // Nested popups are chosen through their parents' titles.
    std::vector<std::string> open;
    while (std::getline(file, line)) {
        size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        const std::string body = line.substr(indent);
        if (body.empty() || body[0] == '#' || body == "MENU" || body == "SEPARATOR")
            continue;
        if (body.rfind("POPUP ", 0) == 0) {
            if (indent == 0) {
                popups.push_back({body.substr(6), {}});
                open.assign(1, body.substr(6));
            }
            continue;
        }
        if (body == "END")
            continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(body.c_str(), &end, 10);
        if (end != body.c_str() && id != 0 && !popups.empty() && indent == 0)
            popups.back().items.push_back({unsigned(id), std::string(end + 1)});
    }
    return popups;
}

std::vector<std::string> PopupTitles()
{
    std::vector<std::string> titles;
    for (const MenuFilePopup& popup : MenuFilePopups())
        titles.push_back(popup.title);
    return titles;
}

// The commands that end or replace the window the others work in: they
// come last in their popup.
const std::set<unsigned> kLast = {57602, 57665};

bool IsPopupMenu(const ReportLine* top)
{
    return top->Get("class") == "StvScreenPopupMenu";
}

class EveryMenuCommandJourney : public journey::Journey, public ::testing::WithParamInterface<std::string> {
protected:
    // The top-level windows that show with the score and stay (the main
    // window and its bars).
    std::set<std::string> baseline_;

    std::vector<const ReportLine*> OpenedWindows(const Report& report) const
    {
        std::vector<const ReportLine*> opened;
        for (const ReportLine* top : report.All("top"))
            if (!baseline_.count(top->Get("hwnd")) && !IsPopupMenu(top))
                opened.push_back(top);
        return opened;
    }
    static bool PopupShown(const Report& report)
    {
        for (const ReportLine* top : report.All("top"))
            if (IsPopupMenu(top))
                return true;
        return false;
    }
    // Waits until `ready` holds, or the time is up; the report either way
    // (no failure: the caller decides).
    Report WaitUpTo(int milliseconds, const std::function<bool(const Report&)>& ready)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        return WaitFor("a settled screen", [&](const Report& r) { return ready(r) || Clock::now() >= deadline; },
                       milliseconds + kWaitMs);
    }
    char TitleLetter() const
    {
        const Report report = const_cast<EveryMenuCommandJourney*>(this)->CurrentReport();
        for (const ReportLine* bar : report.All("menubar"))
            if (journey::PlainMenuText(bar->Get("text")) == journey::PlainMenuText(GetParam()))
                return journey::Mnemonic(bar->Get("text"));
        return 0;
    }

    // Opens the popup; false, with a failure named after `after`, when
    // the program does not answer with it.
    bool OpenPopup(const std::string& after)
    {
        const char letter = TitleLetter();
        if (!letter) {
            ADD_FAILURE() << "the menu bar has no \"" << GetParam() << "\" with a letter";
            return false;
        }
        Key(std::string("alt+") + letter);
        const Report report = WaitUpTo(kWaitMs, [&](const Report& r) { return PopupShown(r) || !OpenedWindows(r).empty(); });
        if (PopupShown(report))
            return true;
        // A window that came up late (the command before was still on its
        // way to it) took the keys: it is dismissed and the popup asked again.
        if (!OpenedWindows(report).empty() && Dismiss(after, "")) {
            Key(std::string("alt+") + letter);
            if (PopupShown(WaitUpTo(kWaitMs, PopupShown)))
                return true;
        }
        ADD_FAILURE() << "after " << after << " the " << GetParam() << " menu did not open: the program "
                      << (ProgramRuns() ? "does not answer" : "ended") << " (screenshot "
                      << Screenshot("no-popup").string() << ")\n" << ProgramOutput();
        return false;
    }
    void ClosePopup()
    {
        for (int i = 0; i < 3 && PopupShown(CurrentReport()); ++i) {
            Key("Escape");
            WaitUpTo(5000, [](const Report& r) { return !PopupShown(r); });
        }
        // The menu bar keeps the keyboard after the popup: one more Escape
        // gives it back to the window.
        Key("Escape");
    }

    // The keys that take the item of the open popup: its letter when no
    // other item has it, else Home, the arrow down past the items that can
    // be chosen before it, and Enter.
    std::vector<std::string> KeysFor(const Report& report, const std::string& text)
    {
        std::vector<const ReportLine*> items;
        for (const ReportLine* item : report.All("menuitem")) {
            const std::string path = item->Get("path");
            const size_t slash = path.find('/');
            if (slash == std::string::npos || path.find('/', slash + 1) != std::string::npos)
                continue;
            if (journey::PlainMenuText(path.substr(0, slash)) == journey::PlainMenuText(GetParam()))
                items.push_back(item);
        }
        const auto textOf = [](const ReportLine* item) {
            const std::string path = item->Get("path");
            return path.substr(path.find('/') + 1);
        };
        const ReportLine* target = nullptr;
        for (const ReportLine* item : items)
            if (journey::PlainMenuText(textOf(item)) == journey::PlainMenuText(text))
                target = item;
        if (!target)
            return {};
        const char letter = journey::Mnemonic(textOf(target));
        int sharing = 0;
        for (const ReportLine* item : items)
            sharing += letter && journey::Mnemonic(textOf(item)) == letter ? 1 : 0;
        if (letter && sharing == 1)
            return {std::string(1, letter)};
        std::vector<std::string> keys{"Home"};
        for (const ReportLine* item : items) {
            if (item == target)
                break;
            if (item->Get("grayed") == "0" && item->Get("submenu") != "1")
                keys.push_back("Down");
        }
        keys.push_back("Return");
        return keys;
    }

    // Escape, then Cancel, then `again` (the keys that choose the item that
    // switched the window on) until the windows that opened are gone.
    bool Dismiss(const std::string& what, const std::string& againText)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            Report report = CurrentReport();
            const std::vector<const ReportLine*> opened = OpenedWindows(report);
            if (opened.empty())
                return true;
            const size_t before = opened.size();
            if (const ReportLine* f = report.First("focus"))
            {
                const ReportLine* fc = report.First("child", {{"hwnd", f->Get("hwnd")}});
                const std::vector<std::string> xf = Xdotool({"getwindowfocus"});
                std::printf("DEBUG %s attempt %d focus %s (%s id %s) active %s opened %s xid %s xfocus %s\n", what.c_str(), attempt, f->Get("hwnd").c_str(), fc ? fc->Get("class").c_str() : "-", fc ? fc->Get("id").c_str() : "-", f->Get("active").c_str(), opened[0]->Get("hwnd").c_str(), opened[0]->Get("xid").c_str(), xf.empty() ? "?" : xf[0].c_str());
            }
            if (attempt < 4) {
                Key("Escape");
            } else if (attempt < 6) {
                // Cancel, where the window has one.
                const ReportLine* cancel = nullptr;
                for (const ReportLine* window : opened)
                    for (const ReportLine* child : report.All("child", {{"top", window->Get("hwnd")}, {"id", "2"}}))
                        cancel = child;
                if (cancel) {
                    const journey::Rect place = cancel->Place();
                    ClickAt(cancel->Get("top"), place.CentreX(), place.CentreY());
                } else {
                    Key("Escape");
                }
            } else if (!againText.empty()) {
                if (!OpenPopup(what))
                    return false;
                for (const std::string& key : KeysFor(CurrentReport(), againText))
                    Key(key);
            }
            WaitUpTo(5000, [&](const Report& r) { return OpenedWindows(r).size() < before || !ProgramRuns(); });
            if (!ProgramRuns())
                return false;
        }
        const Report left = CurrentReport();
        const bool gone = OpenedWindows(left).empty();
        if (!gone) {
            const ReportLine* focus = left.First("focus");
            ADD_FAILURE() << "what " << what << " opened does not go away (the focus on "
                          << (focus ? focus->Get("hwnd") + " in " + focus->Get("active") : std::string("nothing"))
                          << "; screenshot " << Screenshot("stays").string() << ")";
        }
        return gone;
    }

    // Chooses one item; a greyed one is only looked at. False when the
    // program is gone or no longer answers.
    bool Choose(const MenuFileItem& item, std::vector<std::string>* greyed)
    {
        const std::string name = std::to_string(item.id) + " " + GetParam() + " > " + item.text;
        if (!OpenPopup("the item before " + name))
            return false;
        const Report open = CurrentReport();
        const ReportLine* line = open.MenuItem({GetParam(), item.text});
        if (!line) {
            // An item the program puts in place of its placeholder when the
            // popup opens (the developer commands) is there no more.
            ClosePopup();
            return true;
        }
        if (line->Get("grayed") == "1") {
            greyed->push_back(name);
            ClosePopup();
            return true;
        }
        const std::vector<std::string> keys = KeysFor(open, item.text);
        for (const std::string& key : keys)
            Key(key);
        // The command runs once its popup is gone; a window it opens shows
        // then, or the program comes back to its window.
        WaitUpTo(kWaitMs, [](const Report& r) { return !PopupShown(r); });
        WaitUpTo(2000, [&](const Report& r) { return !OpenedWindows(r).empty() || !ProgramRuns(); });
        if (!ProgramRuns()) {
            ADD_FAILURE() << name << " ended the program: " << ProgramOutput();
            return false;
        }
        if (!OpenedWindows(CurrentReport()).empty())
            Screenshot(std::to_string(item.id));
        return Dismiss(name, item.text);
    }
};

TEST_P(EveryMenuCommandJourney, EachItemOfThePopupIsChosenOnceAndTheProgramGoesOn)
{
    std::vector<MenuFileItem> items;
    for (const MenuFilePopup& popup : MenuFilePopups())
        if (popup.title == GetParam())
            items = popup.items;
    ASSERT_FALSE(items.empty());
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    for (const ReportLine* top : CurrentReport().All("top"))
        baseline_.insert(top->Get("hwnd"));

    std::vector<std::string> greyed;
    std::vector<MenuFileItem> last;
    for (const MenuFileItem& item : items) {
        if (kLast.count(item.id)) {
            last.push_back(item);
            continue;
        }
        ASSERT_TRUE(Choose(item, &greyed)) << item.id << " " << item.text;
        // A new score window takes the others' place: it goes again, its
        // changes not kept.
        if (item.id == 57600) {
            ASSERT_TRUE(OpenPopup("New"));
            for (const std::string& key : KeysFor(CurrentReport(), "Close"))
                Key(key);
            WaitUpTo(kWaitMs, [](const Report& r) { return !PopupShown(r); });
            WaitUpTo(2000, [&](const Report& r) { return !OpenedWindows(r).empty(); });
            if (!OpenedWindows(CurrentReport()).empty())
                Key("n");
            ASSERT_TRUE(Dismiss("closing the new score", ""));
        }
    }
    // The program still answers: its menu opens and closes.
    ASSERT_TRUE(OpenPopup("the last item"));
    ClosePopup();
    for (const MenuFileItem& item : last) {
        if (item.id == 57665) {
            EXPECT_EQ(Quit(), 0) << ProgramOutput();
            return;
        }
        ASSERT_TRUE(Choose(item, &greyed)) << item.id << " " << item.text;
    }
    for (const std::string& name : greyed)
        std::printf("  greyed: %s\n", name.c_str());
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

std::string PopupName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : journey::PlainMenuText(info.param))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Popups, EveryMenuCommandJourney, ::testing::ValuesIn(PopupTitles()), PopupName);

}  // namespace every_menu_command_journey
