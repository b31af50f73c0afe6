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
#include <sstream>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "stv/shell/menu_file_items.h"

namespace every_menu_command_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct MenuFileItem {
    unsigned id = 0;
    // The submenus on the way from the popup of the bar, then the item.
    std::vector<std::string> submenus;
    std::string text;
};
struct MenuFilePopup {
    std::string title;
    std::vector<MenuFileItem> items;
};

// The popups of menu resource 129 as the resource file lists them, each
// with the items of its submenus.
std::vector<MenuFilePopup> MenuFilePopups()
{
    std::vector<MenuFilePopup> popups;
    for (const MenuLine& line : MenuFileItems()) {
        // The popup path names the popup of the bar, then its submenus.
        std::vector<std::string> path;
        for (size_t at = 0;;) {
            const size_t next = line.popup.find(" > ", at);
            path.push_back(line.popup.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos)
                break;
            at = next + 3;
        }
        if (popups.empty() || popups.back().title != path.front())
            popups.push_back({path.front(), {}});
        popups.back().items.push_back({unsigned(line.id), {path.begin() + 1, path.end()}, line.text});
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
    // The popup of the bar the steps work in: the journey's own, or File
    // for the end.
    std::string top_ = GetParam();

    std::vector<const ReportLine*> OpenedWindows(const Report& report) const
    {
        std::vector<const ReportLine*> opened;
        for (const ReportLine* top : report.All("top"))
            if (!baseline_.count(top->Get("hwnd")) && !IsPopupMenu(top))
                opened.push_back(top);
        return opened;
    }
    static int PopupsShown(const Report& report)
    {
        int shown = 0;
        for (const ReportLine* top : report.All("top"))
            shown += IsPopupMenu(top) ? 1 : 0;
        return shown;
    }
    static bool PopupShown(const Report& report) { return PopupsShown(report) > 0; }
    // How many menu commands the main frame has finished handling.
    static unsigned CommandsHandled(const Report& report)
    {
        const ReportLine* line = report.First("command");
        return line ? unsigned(std::strtoul(line->Get("handled").c_str(), nullptr, 10)) : 0;
    }
    // Waits until `ready` holds, or the time is up; the report either way
    // (no failure: the caller decides).
    Report WaitUpTo(int milliseconds, const std::function<bool(const Report&)>& ready)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        return WaitFor("a settled screen", [&](const Report& r) { return ready(r) || Clock::now() >= deadline; },
                       milliseconds + kWaitMs);
    }
    char TitleLetter()
    {
        const Report report = CurrentReport();
        for (const ReportLine* bar : report.All("menubar"))
            if (journey::PlainMenuText(bar->Get("text")) == journey::PlainMenuText(top_))
                return journey::Mnemonic(bar->Get("text"));
        return 0;
    }
    std::string Name(const MenuFileItem& item) const
    {
        std::string name = std::to_string(item.id) + " " + journey::PlainMenuText(GetParam());
        for (const std::string& submenu : item.submenus)
            name += " > " + journey::PlainMenuText(submenu);
        return name + " > " + journey::PlainMenuText(item.text);
    }

    // Opens the popup of the bar; false, with a failure named after
    // `after`, when the program does not answer with it. A window left open
    // goes first unless `dismissFirst` is false (its item is to close it).
    bool OpenPopup(const std::string& after, bool dismissFirst = true)
    {
        const char letter = TitleLetter();
        if (!letter) {
            ADD_FAILURE() << "the menu bar has no \"" << top_ << "\" with a letter";
            return false;
        }
        // A window the command before opened after its wait (a long check
        // that ends in a message) has the keyboard: it goes first.
        if (dismissFirst && !OpenedWindows(CurrentReport()).empty() && !Dismiss(after, nullptr))
            return false;
        const size_t opened = OpenedWindows(CurrentReport()).size();
        Key(std::string("alt+") + letter);
        const Report report =
            WaitUpTo(kWaitMs, [&](const Report& r) { return PopupShown(r) || OpenedWindows(r).size() > opened; });
        if (PopupShown(report))
            return true;
        // A window that came up late (the command before was still on its
        // way to it) took the keys: it is dismissed and the popup asked again.
        if (OpenedWindows(report).size() > opened && Dismiss(after, nullptr)) {
            Key(std::string("alt+") + letter);
            if (PopupShown(WaitUpTo(kWaitMs, PopupShown)))
                return true;
        }
        ADD_FAILURE() << "after " << after << " the " << top_ << " menu did not open: the program "
                      << (ProgramRuns() ? "does not answer" : "ended") << " (screenshot "
                      << Screenshot("no-popup").string() << ")\n"
                      << ProgramOutput();
        return false;
    }
    void ClosePopups()
    {
        for (int i = 0; i < 4 && PopupShown(CurrentReport()); ++i) {
            // Counted before the key: read after it, a popup already gone
            // would leave nothing to wait for.
            const int shown = PopupsShown(CurrentReport());
            Key("Escape");
            WaitUpTo(5000, [&](const Report& r) { return PopupsShown(r) < shown; });
        }
        // The menu bar keeps the keyboard after its popup: one more Escape
        // gives it back to the window.
        Key("Escape");
    }

    // The keys that take an entry of the open popup at `parents` (the
    // submenus below the popup of the bar): its letter when no other entry
    // of that popup has it, else Home, the arrow down past the entries that
    // can be taken before it, and Enter.
    std::vector<std::string> KeysFor(const Report& report, const std::vector<std::string>& parents,
                                     const std::string& text)
    {
        std::vector<std::string> prefix{journey::PlainMenuText(top_)};
        for (const std::string& parent : parents)
            prefix.push_back(journey::PlainMenuText(parent));
        std::vector<std::pair<const ReportLine*, std::string>> entries;
        for (const ReportLine* item : report.All("menuitem")) {
            std::vector<std::string> parts;
            std::stringstream whole(item->Get("path"));
            for (std::string part; std::getline(whole, part, '/');)
                parts.push_back(part);
            if (parts.size() != prefix.size() + 1)
                continue;
            bool inside = true;
            for (size_t i = 0; i < prefix.size(); ++i)
                inside = inside && journey::PlainMenuText(parts[i]) == prefix[i];
            if (inside)
                entries.push_back({item, parts.back()});
        }
        const std::pair<const ReportLine*, std::string>* target = nullptr;
        for (const auto& entry : entries)
            if (journey::PlainMenuText(entry.second) == journey::PlainMenuText(text))
                target = &entry;
        if (!target)
            return {};
        const char letter = journey::Mnemonic(target->second);
        int sharing = 0;
        for (const auto& entry : entries)
            sharing += letter && journey::Mnemonic(entry.second) == letter ? 1 : 0;
        if (letter && sharing == 1)
            return {std::string(1, letter)};
        std::vector<std::string> keys{"Home"};
        for (const auto& entry : entries) {
            if (&entry == target)
                break;
            if (entry.first->Get("grayed") != "1")
                keys.push_back("Down");
        }
        keys.push_back("Return");
        return keys;
    }

    // With the popup of the bar open, opens the item's submenus; false
    // when one does not open.
    bool OpenSubmenus(const MenuFileItem& item)
    {
        std::vector<std::string> parents;
        for (const std::string& submenu : item.submenus) {
            const int shown = PopupsShown(CurrentReport());
            for (const std::string& key : KeysFor(CurrentReport(), parents, submenu))
                Key(key);
            if (PopupsShown(WaitUpTo(kWaitMs, [&](const Report& r) { return PopupsShown(r) > shown; })) <= shown) {
                ADD_FAILURE() << "the submenu " << submenu << " of " << GetParam() << " did not open (screenshot "
                              << Screenshot("no-submenu").string() << ")";
                return false;
            }
            parents.push_back(submenu);
        }
        return true;
    }
    std::vector<std::string> PathOf(const MenuFileItem& item) const
    {
        std::vector<std::string> path{GetParam()};
        path.insert(path.end(), item.submenus.begin(), item.submenus.end());
        path.push_back(item.text);
        return path;
    }

    static bool IsMessageBox(const ReportLine* top) { return top->Get("class") == "StvScreenMessageBox"; }

    // Escape; for a message box then No, then its OK; else its Cancel
    // button; and last the item again (for a window it switches on): until
    // the windows that opened are gone.
    bool Dismiss(const std::string& what, const MenuFileItem* item)
    {
        int tried = 0;  // ways tried since a window last went
        bool itemAgain = false;
        for (int step = 0; step < 16; ++step) {
            const Report report = CurrentReport();
            const std::vector<const ReportLine*> opened = OpenedWindows(report);
            if (opened.empty())
                return true;
            const size_t before = opened.size();
            // A key that a window does not take is given up on soon; the
            // item chosen again surely closes it, so it is waited for.
            int wait = 3000;
            const bool box = IsMessageBox(opened.back());
            const ReportLine* cancel = nullptr;
            for (const ReportLine* child : report.All("child", {{"top", opened.back()->Get("hwnd")}, {"id", "2"}}))
                cancel = child;
            if (tried == 0) {
                Key("Escape");
            } else if (box && tried == 1) {
                Key("n");
            } else if (box && tried == 2) {
                Key("Return");
            } else if (!box && cancel && tried == 1) {
                const journey::Rect place = cancel->Place();
                ClickAt(cancel->Get("top"), place.CentreX(), place.CentreY());
            } else if (item && !itemAgain) {
                itemAgain = true;
                wait = kWaitMs;
                // The main window takes the keyboard back at a click on its
                // status bar, and its menu switches the window off again.
                if (const ReportLine* main = report.MainWindow()) {
                    const journey::Rect place = main->Place();
                    const std::string hwnd = main->Get("hwnd");
                    ClickAt(hwnd, place.Width() / 2, place.Height() - 8);
                    WaitUpTo(5000, [&](const Report& r) {
                        const ReportLine* focus = r.First("focus");
                        return focus && focus->Get("active") == hwnd;
                    });
                }
                // The window stays open: its item closes it.
                if (!OpenPopup(what, false) || !OpenSubmenus(*item))
                    return false;
                for (const std::string& key : KeysFor(CurrentReport(), item->submenus, item->text))
                    Key(key);
            } else {
                break;
            }
            const Report after =
                WaitUpTo(wait, [&](const Report& r) { return OpenedWindows(r).size() < before || !ProgramRuns(); });
            if (!ProgramRuns())
                return false;
            tried = OpenedWindows(after).size() < before ? 0 : tried + 1;
        }
        const bool gone = OpenedWindows(CurrentReport()).empty();
        if (!gone)
            ADD_FAILURE() << "what " << what << " opened does not go away (screenshot "
                          << Screenshot("stays").string() << ")";
        return gone;
    }

    // File > Exit: a question about the changed score is answered No.
    // The exit code; -1 when the program did not end.
    int QuitWithoutSaving()
    {
        top_ = "&File";
        if (!OpenPopup("the last item"))
            return -1;
        for (const std::string& key : KeysFor(CurrentReport(), {}, "Exit"))
            Key(key);
        for (int question = 0; question < 3 && ProgramRuns(); ++question) {
            const Report report =
                WaitUpTo(kWaitMs, [&](const Report& r) { return !ProgramRuns() || !OpenedWindows(r).empty(); });
            if (!ProgramRuns())
                break;
            const std::vector<const ReportLine*> opened = OpenedWindows(report);
            if (!opened.empty() && IsMessageBox(opened.back()))
                Key("n");
            WaitUpTo(5000, [&](const Report& r) { return !ProgramRuns() || OpenedWindows(r).size() < opened.size(); });
        }
        return WaitForProgramExit();
    }

    // Chooses one item; a greyed one is only looked at. False when the
    // program is gone or no longer answers.
    bool Choose(const MenuFileItem& item, std::vector<std::string>* greyed)
    {
        const std::string name = Name(item);
        if (!OpenPopup("the item before " + name) || !OpenSubmenus(item))
            return false;
        const Report open = CurrentReport();
        const ReportLine* line = open.MenuItem(PathOf(item));
        if (!line) {
            // An item the program puts in place of its placeholder when the
            // popup opens (the developer commands) is there no more.
            ClosePopups();
            return true;
        }
        if (line->Get("grayed") == "1") {
            greyed->push_back(name);
            ClosePopups();
            return true;
        }
        const unsigned handledBefore = CommandsHandled(open);
        for (const std::string& key : KeysFor(open, item.submenus, item.text))
            Key(key);
        // The command runs once its popup is gone; a window it opens shows
        // then, or the frame says it has handled it.
        WaitUpTo(kWaitMs, [](const Report& r) { return !PopupShown(r); });
        WaitUpTo(5000, [&](const Report& r) {
            return !OpenedWindows(r).empty() || CommandsHandled(r) > handledBefore || !ProgramRuns();
        });
        if (!ProgramRuns()) {
            ADD_FAILURE() << name << " ended the program: " << ProgramOutput();
            return false;
        }
        if (!OpenedWindows(CurrentReport()).empty())
            Screenshot(std::to_string(item.id));
        return Dismiss(name, &item);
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
    // The Developer menu is on the bar for a developer who asked for it in
    // the settings folder before starting the program.
    if (journey::PlainMenuText(GetParam()) == "Developer")
        std::ofstream(WorkFolder() / "config" / "VistelDebug.ini") << "[DebugOpts]\nShowDeveloperMenu=1\n";
    ASSERT_TRUE(StartProgram({score.string()}));
    const journey::Report now = CurrentReport();
    for (const ReportLine* top : now.All("top"))
        baseline_.insert(top->Get("hwnd"));

    std::vector<std::string> greyed;
    std::vector<MenuFileItem> last;
    for (const MenuFileItem& item : items) {
        if (kLast.count(item.id)) {
            last.push_back(item);
            continue;
        }
        ASSERT_TRUE(Choose(item, &greyed)) << Name(item);
        // A new score window takes the others' place: it goes again, its
        // changes not kept.
        if (item.id == 57600) {
            ASSERT_TRUE(OpenPopup("New"));
            for (const std::string& key : KeysFor(CurrentReport(), {}, "Close"))
                Key(key);
            WaitUpTo(kWaitMs, [](const Report& r) { return !PopupShown(r); });
            ASSERT_TRUE(Dismiss("closing the new score", nullptr));
        }
    }
    // The program still answers: its menu opens and closes.
    ASSERT_TRUE(OpenPopup("the last item"));
    ClosePopups();
    for (const std::string& name : greyed)
        std::printf("  greyed: %s\n", name.c_str());
    for (const MenuFileItem& item : last) {
        if (item.id == 57665)
            break;
        ASSERT_TRUE(Choose(item, &greyed)) << Name(item);
    }
    EXPECT_EQ(QuitWithoutSaving(), 0) << ProgramOutput();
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
