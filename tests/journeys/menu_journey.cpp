// Menus, tooltips and help as a person at the keyboard and the mouse meets
// them: an item chosen by its menu's and its own underlined letters, the
// menu bar walked with F10, Alt alone and the arrows; a submenu opened and
// closed by keys beside its item; a popup as wide as its widest item; a
// toolbar button's and the page bar's layer and page buttons' tooltips
// under the resting pointer; no Developer menu unless the developer setting
// asks for it; a tool's own menu on the bar of each score opened while the
// tool is chosen; Help > Getting Started and Help > Help Topics handing the page the
// program ships to the desktop's opener (the user's $BROWSER, reached
// straight or through the desktop's handler of the file's type) at its
// topic, a page that says what the README's "Using it" says.
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "screen/screen.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace menu_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr const char kPopupClass[] = "StvScreenPopupMenu";
constexpr int kPrintCommand = 10028;
constexpr int kFirstLayerButton = 10633;

std::vector<const ReportLine*> Popups(const Report& report)
{
    return report.All("top", {{"class", kPopupClass}});
}

// The bar title's index on the menu bar, -1 when it is not there.
int TitleIndex(const Report& report, const std::string& title)
{
    for (const ReportLine* line : report.All("menubar"))
        if (journey::PlainMenuText(line->Get("text")) == title)
            return line->Int("index", -1);
    return -1;
}

// The items of a popup (by its path, "De&veloper") that keys stop at, in
// order: no separators (the report has none) and nothing greyed.
std::vector<std::string> Selectable(const Report& report, const std::string& parent)
{
    std::vector<std::string> items;
    for (const ReportLine* line : report.All("menuitem")) {
        const std::string path = line->Get("path");
        if (path.compare(0, parent.size() + 1, parent + "/") != 0)
            continue;
        const std::string rest = path.substr(parent.size() + 1);
        if (rest.find('/') == std::string::npos && line->Int("grayed") == 0)
            items.push_back(journey::PlainMenuText(rest));
    }
    return items;
}

int IndexOf(const std::vector<std::string>& items, const std::string& item)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return int(i);
    return -1;
}

// A text's width as the screen's menus measure it (the same fonts and the
// same text layout as the program).
int TextWidth(const std::u16string& text)
{
    HDC dc = GetDC(nullptr);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    ReleaseDC(nullptr, dc);
    return int(r.right - r.left);
}

std::string FileText(const journey::fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MenuJourney : public journey::JourneyOnBothDesktops {
protected:
    // Waits until `count` popups show.
    Report PopupsShown(size_t count, const std::string& what)
    {
        return WaitFor(what, [count](const Report& r) { return Popups(r).size() == count; });
    }
    Report DialogGone()
    {
        return WaitFor("the dialog closed", [](const Report& r) { return r.OtherTopWindows().empty(); });
    }
    // The developer's own setting in the settings folder, as a developer
    // writes it before starting the program.
    void AskForTheDeveloperMenu()
    {
        std::ofstream(WorkFolder() / "config" / "VistelDebug.ini") << "[DebugOpts]\nShowDeveloperMenu=1\n";
    }
};

TEST_P(MenuJourney, AnItemIsChosenByTheLettersOfItsMenuAndItself)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    // Alt+O, then P: Options > Preferences.
    Menu({"Options", "Preferences..."});
    const ReportLine sheet = WaitForDialog("Preferences");
    ASSERT_FALSE(sheet.kind.empty());
    Screenshot("preferences-by-mnemonics");
    Key("Escape");
    ASSERT_FALSE(DialogGone().Empty());
    EXPECT_TRUE(Popups(CurrentReport()).empty());
    // Two items of Edit share N (Nudge Options, Convert Note Types): N
    // highlights the first, N again the second, Enter chooses it.
    Menu({"Edit", "Convert Note Types..."});
    ASSERT_FALSE(WaitForDialog("Convert Note Types").kind.empty());
    Key("Escape");
    ASSERT_FALSE(DialogGone().Empty());
}

TEST_P(MenuJourney, F10AndAltAloneWalkTheBarWithTheArrows)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report start = CurrentReport();
    const int options = TitleIndex(start, "Options");
    const int staff = TitleIndex(start, "Staff");
    ASSERT_GT(options, 0);
    ASSERT_EQ(staff, options - 1);

    // F10 highlights the first title; Right along to Options, Down opens it
    // on its first item, and its item's letter chooses.
    Key("F10");
    for (int i = 0; i < options; ++i)
        Key("Right");
    Key("Down");
    const Report open = PopupsShown(1, "the Options menu open");
    ASSERT_FALSE(open.Empty());
    const ReportLine* main = open.MainWindow();
    ASSERT_NE(main, nullptr);
    const ReportLine* title = open.First("menubar", {{"index", std::to_string(options)}});
    ASSERT_NE(title, nullptr);
    // The popup hangs below its title.
    const Rect popup = Popups(open).front()->Place();
    EXPECT_EQ(popup.left, main->Place().left + title->Place().left);
    Key("p");
    ASSERT_FALSE(WaitForDialog("Preferences").kind.empty());
    Key("Escape");
    ASSERT_FALSE(DialogGone().Empty());

    // Alt pressed alone, then a title's letter; Left goes on to the
    // neighbouring menu; Escape twice leaves the bar.
    Key("alt");
    Key("o");
    ASSERT_FALSE(PopupsShown(1, "the Options menu open by Alt and its letter").Empty());
    Key("Left");
    const Report left = WaitFor("the Staff menu open beside it", [&](const Report& r) {
        const std::vector<const ReportLine*> shown = Popups(r);
        const ReportLine* staffTitle = r.First("menubar", {{"index", std::to_string(staff)}});
        return shown.size() == 1 && staffTitle && r.MainWindow() &&
               shown.front()->Place().left == r.MainWindow()->Place().left + staffTitle->Place().left;
    });
    ASSERT_FALSE(left.Empty());
    Screenshot("staff-menu-after-left");
    Key("Escape");
    ASSERT_FALSE(PopupsShown(0, "the popup closed by Escape").Empty());
    Key("Escape");
    // The keys are the score window's again: Ctrl+2 zooms to 200 %.
    Key("ctrl+2");
    EXPECT_FALSE(WaitFor("the view at 200 %", [](const Report& r) {
                     const ReportLine* view = r.First("view");
                     return view && view->Get("zoom") == "200";
                 }).Empty());
}

TEST_P(MenuJourney, ThePointerOpensEachMenuItPassesAlongTheBar)
{
    // Under openbox the menu under the pointer does not always follow it
    // along the bar yet (the open popup keeps the first menu now and then).
    if (WindowManagerRuns())
        GTEST_SKIP() << "the pointer's walk along the bar is not yet reliable under a window manager";
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report start = CurrentReport();
    const ReportLine* main = start.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string hwnd = main->Get("hwnd");
    const ReportLine* edit = start.First("menubar", {{"index", std::to_string(TitleIndex(start, "Edit"))}});
    const ReportLine* options = start.First("menubar", {{"index", std::to_string(TitleIndex(start, "Options"))}});
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(options, nullptr);
    auto hangsBelow = [&](const ReportLine* title) {
        return [title, this](const Report& r) {
            const std::vector<const ReportLine*> shown = Popups(r);
            return shown.size() == 1 && r.MainWindow() &&
                   shown.front()->Place().left == r.MainWindow()->Place().left + title->Place().left;
        };
    };
    ClickAt(hwnd, edit->Place().CentreX(), edit->Place().CentreY());
    ASSERT_FALSE(WaitFor("the Edit menu open by a click", hangsBelow(edit)).Empty());
    MoveTo(hwnd, options->Place().CentreX(), options->Place().CentreY());
    ASSERT_FALSE(WaitFor("the Options menu open under the pointer", hangsBelow(options)).Empty());
    Screenshot("options-under-the-pointer");
    // A click on the open menu's own title closes it (a little aside from
    // where the pointer rests: xdotool waits for a move to the same place).
    ClickAt(hwnd, options->Place().CentreX() + 3, options->Place().CentreY());
    EXPECT_FALSE(PopupsShown(0, "the menu closed by its title").Empty());
}

TEST_P(MenuJourney, ASubmenuOpensByKeysBesideItsItemAndClosesWithLeft)
{
    AskForTheDeveloperMenu();
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    ASSERT_GE(TitleIndex(CurrentReport(), "Developer"), 0) << "the developer setting shows the Developer menu";
    Key("alt+v");
    const Report open = PopupsShown(1, "the Developer menu open");
    ASSERT_FALSE(open.Empty());
    const int asserts = IndexOf(Selectable(open, "De&veloper"), "Asserts");
    ASSERT_GT(asserts, 0);
    // Opened by a key, the popup's first item is highlighted: Down to the
    // submenu's item, Right opens it.
    for (int i = 0; i < asserts; ++i)
        Key("Down");
    Key("Right");
    const Report both = PopupsShown(2, "the Asserts submenu open");
    ASSERT_FALSE(both.Empty());
    Screenshot("asserts-submenu");
    const std::vector<const ReportLine*> shown = Popups(both);
    const Rect outer = shown[0]->Place().left <= shown[1]->Place().left ? shown[0]->Place() : shown[1]->Place();
    const Rect inner = shown[0]->Place().left <= shown[1]->Place().left ? shown[1]->Place() : shown[0]->Place();
    EXPECT_GE(inner.left, outer.right - 8) << "beside its parent, not over it";
    EXPECT_GT(inner.top, outer.top) << "level with its item, below the popup's top";
    Key("Left");
    ASSERT_FALSE(PopupsShown(1, "the submenu closed by Left").Empty());
    Key("Right");
    const Report again = PopupsShown(2, "the submenu open again");
    ASSERT_FALSE(again.Empty());
    const int none = IndexOf(Selectable(again, "De&veloper/Asserts"), "Show None");
    ASSERT_GT(none, 0);
    for (int i = 0; i < none; ++i)
        Key("Down");
    Key("Return");
    ASSERT_FALSE(PopupsShown(0, "the menus closed by the choice").Empty());
    // Opened again, the submenu shows the choice ticked.
    Key("alt+v");
    const Report ticked = WaitFor("Show None ticked", [](const Report& r) {
        const ReportLine* item = r.MenuItem({"Developer", "Asserts", "Show None"});
        return Popups(r).size() == 1 && item && item->Int("checked") == 1;
    });
    EXPECT_FALSE(ticked.Empty());
    Key("Escape");
    Key("Escape");
}

TEST_P(MenuJourney, NoDeveloperMenuUnlessTheDeveloperSettingAsksForIt)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report report = CurrentReport();
    for (const char* title : {"File", "Edit", "Options", "Window", "Help"})
        EXPECT_GE(TitleIndex(report, title), 0) << title;
    EXPECT_EQ(TitleIndex(report, "Developer"), -1);
    EXPECT_EQ(report.MenuItem({"Developer", "Developer Menu"}), nullptr);
    // The switch waits in the developer settings file, off.
    const auto debugFile = WorkFolder() / "config" / "VistelDebug.ini";
    EXPECT_FALSE(WaitFor("the developer setting written", [&](const Report&) {
                     return FileText(debugFile).find("ShowDeveloperMenu=0") != std::string::npos;
                 }).Empty());
}

// A tool's own menu stands on the bar of every score window while the tool
// is chosen: the Lyrics tool chosen, a second score opened beside the first
// and closed again, then the last one closed and the first opened again;
// the Lyrics menu is there once each time a score shows, gone while none
// does, and its items still reach the tool.
TEST_P(MenuJourney, AToolsOwnMenuComesBackWithEveryScoreOpenedWhileTheToolIsChosen)
{
    constexpr int kLyricTool = 33015;
    const auto first = CopyOfSampleScore("first.stv");
    const auto second = CopyOfSampleScore("second.stv");
    ASSERT_TRUE(StartProgram({first.string()}));
    ChooseTool("Lyrics", kLyricTool);
    auto lyricsTitles = [](const Report& r) {
        int titles = 0;
        for (const ReportLine* line : r.All("menubar"))
            titles += journey::PlainMenuText(line->Get("text")) == "Lyrics" ? 1 : 0;
        return titles;
    };
    auto scoreShown = [](const Report& r, const std::string& name) {
        const ReportLine* main = r.MainWindow();
        return main && main->Get("text").find(name) != std::string::npos && r.First("cell") &&
               r.OtherTopWindows().empty();
    };
    ASSERT_FALSE(WaitFor("the Lyrics menu", [&](const Report& r) { return lyricsTitles(r) == 1; }).Empty());
    auto open = [&](const journey::fs::path& score) {
        Key("ctrl+o");
        ASSERT_FALSE(WaitForDialog("Open").kind.empty()) << ProgramOutput();
        Type(score.string());
        Key("Return");
    };

    open(second);
    const Report beside = WaitFor("the second score with the Lyrics menu", [&](const Report& r) {
        return scoreShown(r, "second.stv") && lyricsTitles(r) == 1;
    });
    ASSERT_FALSE(beside.Empty()) << "Lyrics titles: " << lyricsTitles(CurrentReport());
    Screenshot("second-score-with-its-lyrics-menu");
    Menu({"File", "Close"});
    ASSERT_FALSE(WaitFor("the first score again with the Lyrics menu", [&](const Report& r) {
        return scoreShown(r, "first.stv") && lyricsTitles(r) == 1;
    }).Empty());
    Menu({"File", "Close"});
    ASSERT_FALSE(WaitFor("no score and no Lyrics menu", [&](const Report& r) {
        return r.MainWindow() && !r.First("cell") && lyricsTitles(r) == 0;
    }).Empty());

    open(first);
    const Report again = WaitFor("the first score opened again with the Lyrics menu", [&](const Report& r) {
        return scoreShown(r, "first.stv") && lyricsTitles(r) == 1;
    });
    ASSERT_FALSE(again.Empty()) << "Lyrics titles: " << lyricsTitles(CurrentReport());
    EXPECT_EQ(again.CurrentTool(), kLyricTool);
    Screenshot("reopened-score-with-its-lyrics-menu");
    // The menu's items reach the tool: Edit Lyrics shows the lyric window.
    Menu({"Lyrics", "Edit Lyrics..."});
    EXPECT_FALSE(WaitForDialog("Lyrics").kind.empty()) << ProgramOutput();
}

TEST_P(MenuJourney, ThePopupIsWideEnoughForItsWidestItem)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    Key("alt+e");
    const Report open = PopupsShown(1, "the Edit menu open");
    ASSERT_FALSE(open.Empty());
    Screenshot("edit-menu");
    const Rect popup = Popups(open).front()->Place();
    ASSERT_NE(open.MenuItem({"Edit", "Apply Articulation to Selection..."}), nullptr);
    // The longest label with the room for the check mark before it and the
    // submenu arrow after it.
    const int widest = TextWidth(u"Apply Articulation to Selection...");
    EXPECT_GE(popup.Width(), widest + 40) << "the popup is " << popup.Width() << " wide";
    Key("Escape");
    Key("Escape");
}

TEST_P(MenuJourney, AToolbarButtonShowsItsTooltipWhileThePointerRestsOnIt)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report report = CurrentReport();
    const ReportLine* main = report.MainWindow();
    const ReportLine* print = report.Button(kPrintCommand);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(print, nullptr) << "the File toolbar's Print button";
    const Rect button = print->Place();
    MoveTo(main->Get("hwnd"), button.CentreX(), button.CentreY());
    const Report tipped = WaitFor("the Print tooltip", [](const Report& r) {
        return r.First("top", {{"class", "tooltips_class32"}, {"text", "Print"}}) != nullptr;
    });
    ASSERT_FALSE(tipped.Empty());
    const ReportLine* tipLine = tipped.First("top", {{"class", "tooltips_class32"}, {"text", "Print"}});
    const Rect tip = tipLine->Place();
    EXPECT_GT(tip.top, main->Place().top + button.CentreY()) << "below the pointer";
    // What the screen shows there: the tip's pale ground with its text.
    const unsigned long xid = std::strtoul(tipLine->Get("xid").c_str(), nullptr, 10);
    const uint32_t ground = StvRgbOfColorref(GetSysColor(COLOR_INFOBK));
    EXPECT_FALSE(WaitFor("the tooltip drawn on the screen", [&](const Report&) {
                     StvScreenImage picture;
                     if (!StvCaptureXWindow(display_.c_str(), xid, &picture) || picture.width < 10)
                         return false;
                     // Inside its black frame: mostly ground, some ink.
                     const RECT inner{2, 2, picture.width - 2, picture.height - 2};
                     const int area = (picture.width - 4) * (picture.height - 4);
                     const int pale = picture.CountColour(inner, ground);
                     return pale > area / 2 && pale < area - 5;
                 }).Empty());
    Screenshot("print-tooltip");
    // Off the toolbar the tip goes.
    Rect cell;
    ASSERT_TRUE(report.CellPlace(1, 1, &cell));
    MoveTo(main->Get("hwnd"), cell.CentreX(), cell.CentreY());
    EXPECT_FALSE(WaitFor("the tooltip gone", [](const Report& r) {
                     return r.First("top", {{"class", "tooltips_class32"}}) == nullptr;
                 }).Empty());
}

TEST_P(MenuJourney, ThePageBarsLayerButtonsShowTheirTooltipsWhileThePointerRestsOnThem)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    WaitForNoDialog();
    // The bar lies at the window's foot: where it is once a window manager
    // has sized the window.
    const Report report = WaitFor("the main window placed", [this](const Report& r) { return MainWindowPlaced(r); });
    const ReportLine* main = report.MainWindow();
    ASSERT_NE(main, nullptr);
    for (int layer = 1; layer <= 4; ++layer) {
        const std::string text = "Layer " + std::to_string(layer);
        const ReportLine* button = report.First("child", {{"top", main->Get("hwnd")},
                                                          {"id", std::to_string(kFirstLayerButton + layer - 1)},
                                                          {"class", "BUTTON"}});
        ASSERT_NE(button, nullptr) << "the page bar's button " << layer;
        const Rect place = button->Place();
        MoveTo(main->Get("hwnd"), place.CentreX(), place.CentreY());
        const Report tipped = WaitFor("the " + text + " tooltip", [&text](const Report& r) {
            return r.First("top", {{"class", "tooltips_class32"}, {"text", text}}) != nullptr;
        });
        ASSERT_FALSE(tipped.Empty());
        EXPECT_GT(tipped.First("top", {{"class", "tooltips_class32"}, {"text", text}})->Place().top,
                  main->Place().top + place.CentreY())
            << "below the pointer";
    }
    Screenshot("layer-4-tooltip");
    Rect cell;
    ASSERT_TRUE(report.CellPlace(1, 1, &cell));
    MoveTo(main->Get("hwnd"), cell.CentreX(), cell.CentreY());
    EXPECT_FALSE(WaitFor("the tooltip gone", [](const Report& r) {
                     return r.First("top", {{"class", "tooltips_class32"}}) == nullptr;
                 }).Empty());
}

TEST_P(MenuJourney, ThePageBarsPageButtonsShowTheirTooltipsWhileThePointerRestsOnThem)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    WaitForNoDialog();
    const Report report = WaitFor("the main window placed", [this](const Report& r) { return MainWindowPlaced(r); });
    const ReportLine* main = report.MainWindow();
    ASSERT_NE(main, nullptr);
    struct PageButton {
        int id;
        const char* label;
        const char* tip;
    };
    const PageButton buttons[] = {
        {120, "|<", "First Page"}, {1016, "<", "Previous Page"}, {1017, ">", "Next Page"}, {1018, ">|", "Last Page"}};
    for (const PageButton& b : buttons) {
        const std::string text = b.tip;
        const ReportLine* button =
            report.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(b.id)}, {"class", "BUTTON"}});
        ASSERT_NE(button, nullptr) << "the page bar's " << b.label << " button";
        const Rect place = button->Place();
        MoveTo(main->Get("hwnd"), place.CentreX(), place.CentreY());
        const Report tipped = WaitFor("the " + text + " tooltip", [&text](const Report& r) {
            return r.First("top", {{"class", "tooltips_class32"}, {"text", text}}) != nullptr;
        });
        ASSERT_FALSE(tipped.Empty()) << b.label;
        EXPECT_GT(tipped.First("top", {{"class", "tooltips_class32"}, {"text", text}})->Place().top,
                  main->Place().top + place.CentreY())
            << "below the pointer";
    }
    Screenshot("last-page-tooltip");
}

// The user's own browser setting, which the desktop's opener honours: a
// small script that notes what it was asked to show. The address it was
// handed, once the help command has run.
class HelpPageJourney : public journey::JourneyOnBothDesktops {
protected:
    void SetUp() override
    {
        JourneyOnBothDesktops::SetUp();
        const auto browser = WorkFolder() / "browser.sh";
        asked_ = WorkFolder() / "browser-asked.txt";
        std::ofstream(browser) << "#!/bin/sh\necho \"$@\" > \"" << asked_.string() << "\"\n";
        journey::fs::permissions(browser, journey::fs::perms::owner_all);
        extraEnvironment_.push_back("BROWSER=" + browser.string());
    }

    std::string AddressShown()
    {
        if (WaitFor("the browser asked", [&](const Report&) {
                return FileText(asked_).find('\n') != std::string::npos;
            }).Empty())
            return "";
        std::string address = FileText(asked_);
        address.erase(address.find('\n'));
        return address;
    }

    // The page beside the program at the topic, reached from what the
    // browser was handed as a browser gets there: an address is read as the
    // file it names and its "#topic"; a bare path (an opener that chose the
    // browser by the file's type hands on no more) as the file alone; a page
    // that refreshes at once is followed to where it sends the browser, and
    // its plain link goes there too. Empty when the topic is not reached.
    journey::fs::path PageAt(const std::string& handed, const std::string& topic)
    {
        std::string address = handed;
        journey::fs::path file;
        std::string anchor;
        for (int hops = 0; hops < 3; ++hops) {
            const bool isAddress = address.rfind("file://", 0) == 0;
            const size_t hash = isAddress ? address.find('#') : std::string::npos;
            file = isAddress ? Unescaped(address.substr(7, hash == std::string::npos ? hash : hash - 7)) : address;
            anchor = hash == std::string::npos ? "" : address.substr(hash + 1);
            const std::string html = FileText(file);
            const std::string refresh = Attribute(html, "<meta http-equiv=\"refresh\" content=\"0; url=");
            if (refresh.empty())
                break;
            EXPECT_NE(file.parent_path(), ProgramPath().parent_path() / "Help") << "a page of ours beside the help page";
            EXPECT_EQ(Attribute(html, "<a href=\""), refresh) << html;
            address = refresh;
        }
        EXPECT_EQ(file, ProgramPath().parent_path() / "Help" / "Vistel_CSH.htm") << handed;
        EXPECT_EQ(anchor, topic) << "handed " << handed << ", reached " << address;
        if (file != ProgramPath().parent_path() / "Help" / "Vistel_CSH.htm" || anchor != topic)
            return {};
        return file;
    }

    // An address's path with its "%XX" read back.
    static std::string Unescaped(const std::string& path)
    {
        std::string plain;
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '%' && i + 2 < path.size()) {
                plain += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                plain += path[i];
            }
        }
        return plain;
    }

    // The quoted attribute after `before` in the page, its "&amp;" read back.
    static std::string Attribute(const std::string& html, const std::string& before)
    {
        const size_t start = html.find(before);
        if (start == std::string::npos)
            return "";
        std::string text = html.substr(start + before.size(), html.find('"', start + before.size()) - start - before.size());
        for (size_t at; (at = text.find("&amp;")) != std::string::npos;)
            text.replace(at, 5, "&");
        return text;
    }

    journey::fs::path asked_;
};

// The text with each run of white space one space.
std::string OneSpaced(const std::string& text)
{
    std::string plain;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space)
            plain += c;
        else if (!plain.empty() && plain.back() != ' ')
            plain += ' ';
    }
    return plain;
}

// What a reader sees of a page: the text without its tags and entities,
// each run of white space one space.
std::string ReadableText(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), character);
    return OneSpaced(text);
}

// The paragraphs and list items of the README's section "Using it", as a
// reader sees them: without the marks of `code`, each run of white space one
// space.
std::vector<std::string> UsingItParagraphs(const std::string& readme)
{
    std::vector<std::string> paragraphs;
    const size_t start = readme.find("\n## Using it\n");
    if (start == std::string::npos)
        return paragraphs;
    const size_t end = readme.find("\n## ", start + 1);
    std::istringstream lines(readme.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    std::string current;
    const auto finish = [&] {
        std::string paragraph = OneSpaced(current);
        while (!paragraph.empty() && paragraph.back() == ' ')
            paragraph.pop_back();
        if (!paragraph.empty())
            paragraphs.push_back(paragraph);
        current.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("- ", 0) == 0)
            finish();
        if (line.empty() || line[0] == '#')
            continue;
        std::string plain = line.rfind("- ", 0) == 0 ? line.substr(2) : line;
        plain.erase(std::remove(plain.begin(), plain.end(), '`'), plain.end());
        current += plain + "\n";
    }
    finish();
    return paragraphs;
}

TEST_P(HelpPageJourney, GettingStartedHandsTheShippedHelpPageToTheDesktopsOpener)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    Menu({"Help", "Getting Started"});
    const std::string address = AddressShown();
    ASSERT_FALSE(address.empty());
    // The page beside the program, at the getting-started topic: the start
    // of what the README says about using the program.
    const journey::fs::path page = PageAt(address, "2");
    ASSERT_FALSE(page.empty());
    const std::string html = FileText(page);
    EXPECT_NE(html.find("id=\"2\">Using it"), std::string::npos);
    const journey::Report now = CurrentReport();
    EXPECT_TRUE(now.OtherTopWindows().empty()) << "no message box: the page was handed on";
}

TEST_P(HelpPageJourney, HelpTopicsShowsWhatTheReadmeSaysAboutUsingTheProgram)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    Menu({"Help", "Help Topics"});
    const std::string address = AddressShown();
    ASSERT_FALSE(address.empty());
    const journey::fs::path page = PageAt(address, "0");
    ASSERT_FALSE(page.empty());
    const std::string shown = ReadableText(FileText(page));
    const std::vector<std::string> paragraphs = UsingItParagraphs(FileText(SourceFolder() / "README.md"));
    ASSERT_FALSE(paragraphs.empty()) << "the README has no section \"Using it\"";
    EXPECT_NE(shown.find("Everything you do to the music goes through the current tool."), std::string::npos) << shown;
    for (const std::string& paragraph : paragraphs)
        EXPECT_NE(shown.find(paragraph), std::string::npos) << "not on the help page: " << paragraph;
    // Nothing of the README's other sections.
    EXPECT_EQ(shown.find("What it does not do"), std::string::npos);
    EXPECT_EQ(shown.find("scripts/test"), std::string::npos);
    const journey::Report now = CurrentReport();
    EXPECT_TRUE(now.OtherTopWindows().empty()) << "no message box: the page was handed on";
}

// The welcome window's Quick Start Guide: no guide document ships beside
// the program, so the help's getting started page is handed to the browser
// (it said that the guide could not be found "beside the program or on the
// drives").
TEST_P(HelpPageJourney, TheWelcomeWindowsQuickStartGuideShowsTheGettingStartedPage)
{
    ASSERT_TRUE(StartProgram());
    const journey::ReportLine welcome = WaitForDialog("Welcome");
    ASSERT_FALSE(welcome.kind.empty());
    const std::string hwnd = welcome.Get("hwnd");
    const journey::Report shown = WaitFor("the Quick Start Guide button", [&](const journey::Report& r) {
        return r.First("child", {{"top", hwnd}, {"text", "Quick Start Guide"}}) != nullptr;
    });
    const journey::Rect button = shown.First("child", {{"top", hwnd}, {"text", "Quick Start Guide"}})->Place();
    ClickAt(hwnd, button.CentreX(), button.CentreY());
    const std::string address = AddressShown();
    ASSERT_FALSE(address.empty()) << ProgramOutput();
    const journey::fs::path page = PageAt(address, "2");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(FileText(page).find("id=\"2\">Using it"), std::string::npos);
    EXPECT_EQ(ProgramOutput().find("could not be found"), std::string::npos) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(HelpPageJourney);

// A desktop whose opener finds no program to show web pages (it says so by
// its exit, as the desktop's opener does): Help > Help Topics tells the user
// in a message box, instead of nothing happening, and the opener's own lines
// stay off the program's standard error.
class HelpWithoutABrowserJourney : public journey::JourneyOnBothDesktops {
protected:
    void SetUp() override
    {
        JourneyOnBothDesktops::SetUp();
        const auto bin = WorkFolder() / "desktop-bin";
        journey::fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        journey::fs::permissions(bin / "xdg-open", journey::fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        extraEnvironment_.push_back("PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    }
};

TEST_P(HelpWithoutABrowserJourney, HelpTopicsSaysThatNoProgramShowsWebPages)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    Menu({"Help", "Help Topics"});
    const std::string said = "The help could not be opened: no program is set up to show web pages.";
    const journey::Report shown = WaitFor("the message box", [&](const journey::Report& r) {
        for (const journey::ReportLine* top : r.OtherTopWindows())
            if (top->Get("class") == "StvScreenMessageBox")
                for (const journey::ReportLine* child : r.All("child", {{"top", top->Get("hwnd")}}))
                    if (child->Get("text") == said)
                        return true;
        return false;
    });
    ASSERT_FALSE(shown.Empty()) << ProgramOutput();
    Screenshot("no browser");
    EXPECT_EQ(ProgramOutput().find("no method available"), std::string::npos) << ProgramOutput();
    Key("Return");
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_EQ(Quit(false), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(HelpWithoutABrowserJourney);

JOURNEY_ON_BOTH_DESKTOPS(MenuJourney);

}  // namespace menu_journey
