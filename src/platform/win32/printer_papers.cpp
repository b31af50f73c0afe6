// Papers: the named sizes every printer knows and the system's default
// paper, read as the paper library of the desktop reads it.
#include "win32/commdlg.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr short kIsoB4 = 42;
// Two sizes within this much of each other (0.1 mm) are one paper.
constexpr LONG kSizeTolerance = 20;

const StvPaper kStandardPapers[] = {
    {"Letter", "", 2159, 2794}, {"Legal", "", 2159, 3556}, {"A4", "", 2100, 2970},     {"A3", "", 2970, 4200},
    {"A5", "", 1480, 2100},     {"B4", "", 2500, 3530},    {"B5", "", 1820, 2570},     {"Tabloid", "", 2794, 4318},
    {"Executive", "", 1841, 2667},
};

const short kStandardPaperIds[] = {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A4,      DMPAPER_A3,       DMPAPER_A5,
                                   kIsoB4,         DMPAPER_B5,    DMPAPER_TABLOID, DMPAPER_EXECUTIVE};
static_assert(sizeof kStandardPapers / sizeof kStandardPapers[0] ==
              sizeof kStandardPaperIds / sizeof kStandardPaperIds[0]);

bool Near(LONG a, LONG b)
{
    return a - b <= kSizeTolerance && b - a <= kSizeTolerance;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

// The first line of a papersize file that is not a comment.
std::string PaperNameInFile(const std::string& path)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (!line.empty() && line[0] != '#')
            return line;
    }
    return {};
}

// A paper name as the papersize files and $PAPERSIZE spell it ("a4",
// "letter", "11x17").
bool PaperForSpelling(std::string name, StvPaper* paper)
{
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "11x17" || name == "ledger")
        name = "tabloid";
    for (const StvPaper& each : kStandardPapers) {
        std::string own = each.name;
        for (char& c : own)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (own == name) {
            *paper = each;
            return true;
        }
    }
    return false;
}

// The paper of the locale the user chose for papers, when one is chosen.
bool LocalePaper(StvPaper* paper)
{
    const char* chosen = nullptr;
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0 ||
        std::strncmp(chosen, "C.", 2) == 0)
        return false;
    locale_t locale = newlocale(LC_PAPER_MASK, chosen, static_cast<locale_t>(nullptr));
    if (!locale)
        return false;
    // glibc answers the paper's size in millimetres as the pointer's value.
    const LONG height = LONG(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale))) * 10;
    const LONG width = LONG(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale))) * 10;
    freelocale(locale);
    for (const StvPaper& each : kStandardPapers)
        if (Near(each.width, width) && Near(each.height, height)) {
            *paper = each;
            return true;
        }
    return false;
}

}  // namespace

extern "C" {

const StvPaper* StvStandardPapers(int* count)
{
    if (count)
        *count = int(sizeof kStandardPapers / sizeof kStandardPapers[0]);
    return kStandardPapers;
}

BOOL StvFindPaperByName(const char* name, StvPaper* paper)
{
    return name && paper && PaperForSpelling(name, paper) ? TRUE : FALSE;
}

short StvPaperIdForSize(LONG width, LONG height)
{
    for (size_t i = 0; i < sizeof kStandardPapers / sizeof kStandardPapers[0]; ++i)
        if (Near(kStandardPapers[i].width, width) && Near(kStandardPapers[i].height, height))
            return kStandardPaperIds[i];
    return DMPAPER_USER;
}

BOOL StvGetSystemPaper(StvPaper* paper)
{
    if (!paper)
        return FALSE;
    if (const char* named = std::getenv("PAPERSIZE"); named && PaperForSpelling(Trimmed(named), paper))
        return TRUE;
    std::string userFile;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        userFile = std::string(config) + "/papersize";
    else if (const char* home = std::getenv("HOME"); home && *home)
        userFile = std::string(home) + "/.config/papersize";
    const char* systemFile = std::getenv("PAPERCONF");
    for (const std::string& file : {userFile, std::string(systemFile && *systemFile ? systemFile : "/etc/papersize")})
        if (!file.empty() && PaperForSpelling(PaperNameInFile(file), paper))
            return TRUE;
    if (LocalePaper(paper))
        return TRUE;
    // Most of the world prints on A4.
    return PaperForSpelling("a4", paper) ? TRUE : FALSE;
}

}  // extern "C"
