// The README tells a user where each command is: every menu path it names in
// `code` ("File > Export Audio File...") is a path through the menus of the
// resource library, every option it names (`--export-midi`, `-p`) is one the
// program's --help lists, and its command-line section shows that --help
// text as the program prints it. So a renamed menu item or option fails here
// instead of leaving the README (and the help page built from it) wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace readme_test {

namespace fs = std::filesystem;

const fs::path kReadme = STV_README;
const fs::path kMenusFolder = STV_MENUS_DIR;
const std::string kProgram = STV_PROGRAM;

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One item of a menu as the user sees it: the mnemonic's '&' gone and the
// key after the tab (written as a real tab or as "\t") left off.
std::string ShownName(std::string text)
{
    for (const char* tab : {"\\t", "\t"})
        if (const size_t at = text.find(tab); at != std::string::npos)
            text.erase(at);
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A menu of the resource text: its items and submenus by shown name.
struct Menu {
    std::string name;
    std::vector<std::string> items;
    std::vector<Menu> popups;
};

// The popups of one menu file ("POPUP &File", "57600 &New...\tCtrl+N",
// submenus indented by two spaces a level, '#' lines are comments).
std::vector<Menu> ParseMenus(const std::string& text)
{
    std::vector<Menu> top;
    std::vector<Menu*> open;  // open[level]: the popup that items at that depth go to
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#')
            continue;
        const size_t level = indent / 2;
        const std::string body = line.substr(indent);
        if (body == "MENU" || body == "SEPARATOR")
            continue;
        if (body.rfind("POPUP ", 0) == 0) {
            Menu popup{ShownName(body.substr(6)), {}, {}};
            if (level == 0 || open.size() < level) {
                top.push_back(popup);
                open.assign(1, &top.back());
            } else {
                open.resize(level);
                open.back()->popups.push_back(popup);
                open.push_back(&open.back()->popups.back());
            }
            continue;
        }
        const size_t space = body.find(' ');
        if (space == std::string::npos || open.empty())
            continue;
        open.resize(std::min(open.size(), level + 1));
        open.back()->items.push_back(ShownName(body.substr(space + 1)));
    }
    return top;
}

// Whether `path` ("Tools", "Smart Shape Lines", "Slur") leads through one
// of the top-level popups to an item or a submenu.
bool HasPath(const std::vector<Menu>& menus, const std::vector<std::string>& path)
{
    for (const Menu& menu : menus) {
        if (path.empty() || menu.name != path[0])
            continue;
        const Menu* at = &menu;
        bool found = true;
        for (size_t i = 1; i < path.size() && found; ++i) {
            const bool last = i + 1 == path.size();
            const auto sub = std::find_if(at->popups.begin(), at->popups.end(),
                                          [&](const Menu& m) { return m.name == path[i]; });
            if (sub != at->popups.end()) {
                at = &*sub;
            } else {
                found = last && std::find(at->items.begin(), at->items.end(), path[i]) != at->items.end();
            }
        }
        if (found)
            return true;
    }
    return false;
}

std::vector<Menu> AllMenus()
{
    std::vector<Menu> all;
    for (const fs::directory_entry& entry : fs::directory_iterator(kMenusFolder)) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::vector<Menu> menus = ParseMenus(FileText(entry.path()));
        all.insert(all.end(), menus.begin(), menus.end());
    }
    return all;
}

// The README's `code` spans, outside its fenced blocks.
std::vector<std::string> CodeSpans(const std::string& text)
{
    std::vector<std::string> spans;
    std::istringstream lines(text);
    bool fenced = false;
    std::string prose;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            prose += line + "\n";
    }
    // A span may run over a line break; it is one span with a space there.
    static const std::regex span("`([^`]+)`");
    for (auto it = std::sregex_iterator(prose.begin(), prose.end(), span); it != std::sregex_iterator(); ++it) {
        std::string code = (*it)[1].str();
        std::replace(code.begin(), code.end(), '\n', ' ');
        spans.push_back(code);
    }
    return spans;
}

std::vector<std::string> MenuPath(const std::string& span)
{
    std::vector<std::string> path;
    size_t from = 0;
    for (size_t at; (at = span.find(" > ", from)) != std::string::npos; from = at + 3)
        path.push_back(span.substr(from, at - from));
    path.push_back(span.substr(from));
    return path;
}

// What the program prints for --help, without a display.
std::string HelpText()
{
    const std::string command = "STV_HEADLESS=1 '" + kProgram + "' --help 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), got);
    return out;
}

// Whether the help text lists the option: at a line's start or after a
// space or a comma, and followed by a space, a comma or the line's end.
bool ListsOption(const std::string& help, const std::string& option)
{
    const auto apart = [](char c) { return c == ' ' || c == ',' || c == '\n'; };
    for (size_t at = help.find(option); at != std::string::npos; at = help.find(option, at + 1)) {
        const size_t after = at + option.size();
        if ((at == 0 || apart(help[at - 1])) && (after == help.size() || apart(help[after])))
            return true;
    }
    return false;
}

// The first fenced block after the heading.
std::string BlockAfter(const std::string& text, const std::string& heading)
{
    const size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return "";
    const size_t open = text.find("\n```", at);
    const size_t start = text.find('\n', open + 1);
    const size_t close = text.find("\n```", start);
    if (open == std::string::npos || start == std::string::npos || close == std::string::npos)
        return "";
    return text.substr(start + 1, close - start);
}

TEST(ReadmeMenuPaths, AMenuPathIsFoundOnlyWhenEachStepIsThere)
{
    const std::vector<Menu> menus = ParseMenus("MENU\n"
                                               "POPUP &File\n"
                                               "57601 &Open...\\tCtrl+O\n"
                                               "SEPARATOR\n"
                                               "POPUP &Tools\n"
                                               "# a comment\n"
                                               "33000 &Selection\n"
                                               "  POPUP Smart Shape &Lines\n"
                                               "  33200 &Slur\n"
                                               "33011 Art&iculation\n");
    struct Case {
        std::vector<std::string> path;
        bool found;
    };
    const Case cases[] = {
        {{"File", "Open..."}, true},
        {{"File"}, true},
        {{"Tools", "Smart Shape Lines", "Slur"}, true},
        {{"Tools", "Smart Shape Lines"}, true},
        {{"Tools", "Articulation"}, true},  // after the submenu, back in Tools
        {{"Tools", "Slur"}, false},         // only inside its submenu
        {{"File", "Open"}, false},          // the name as shown, dots and all
        {{"Edit", "Undo"}, false},
        {{"Tools", "Smart Shape Lines", "Slur", "More"}, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& step : c.path)
            shown += (shown.empty() ? "" : " > ") + step;
        EXPECT_EQ(HasPath(menus, c.path), c.found) << shown;
    }
}

TEST(ReadmeMenuPaths, EveryMenuPathTheReadmeNamesIsInTheMenus)
{
    const std::vector<Menu> menus = AllMenus();
    ASSERT_FALSE(menus.empty()) << kMenusFolder;
    int named = 0;
    for (const std::string& span : CodeSpans(FileText(kReadme))) {
        if (span.find(" > ") == std::string::npos)
            continue;
        ++named;
        EXPECT_TRUE(HasPath(menus, MenuPath(span))) << "the README names \"" << span << "\", which no menu holds";
    }
    EXPECT_GT(named, 0) << "the README names no menu path at all";
}

TEST(ReadmeOptions, EveryOptionTheReadmeNamesIsInTheHelpText)
{
    const std::string help = HelpText();
    ASSERT_NE(help.find("Usage: StavioVistel"), std::string::npos) << help;
    int named = 0;
    for (const std::string& span : CodeSpans(FileText(kReadme))) {
        std::istringstream words(span);
        for (std::string word; words >> word;) {
            if (word.size() < 2 || word[0] != '-' || !std::isalpha(static_cast<unsigned char>(word.back())))
                continue;
            ++named;
            EXPECT_TRUE(ListsOption(help, word)) << "the README names " << word << ", which --help does not list";
        }
    }
    EXPECT_GT(named, 0) << "the README names no option at all";
}

TEST(ReadmeOptions, TheCommandLineSectionShowsTheHelpTextAsPrinted)
{
    const std::string shown = BlockAfter(FileText(kReadme), "## The command line");
    ASSERT_FALSE(shown.empty()) << "no --help block under \"## The command line\"";
    EXPECT_EQ(shown, HelpText());
}

}  // namespace readme_test
