// ChooseFontA over fontconfig's families with scripted answers.
#include "win32/choosefont.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "win32/commdlg.h"
#include "win32/gdi_font_internal.h"

namespace {

struct Answer {
    bool cancel = true;
    std::string family;
    int pointSize = 12;
};

struct ChooseFontState {
    std::mutex lock;
    std::deque<Answer> script;
    std::vector<std::string> requests;
};

ChooseFontState& State()
{
    static ChooseFontState state;
    return state;
}

// Whether fontconfig lists the family under one of its names; false when
// fontconfig cannot be used.
bool FamilyInstalled(const char* family)
{
    // The program's own fonts are families too.
    if (!family || !*family || !stvgdi::ReadyFontconfig())
        return false;
    bool found = false;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects) {
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcChar8* name = nullptr;
                for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
                    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) {
                        found = true;
                        break;
                    }
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}

}  // namespace

extern "C" {

BOOL WINAPI ChooseFontA(LPCHOOSEFONTA info)
{
    if (!info || info->lStructSize != sizeof(CHOOSEFONTA) || !info->lpLogFont) {
        SetLastError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    Answer answer;
    {
        ChooseFontState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.requests.emplace_back((info->Flags & CF_INITTOLOGFONTSTRUCT) ? info->lpLogFont->lfFaceName : "");
        if (!state.script.empty()) {
            answer = state.script.front();
            state.script.pop_front();
        }
    }
    if (answer.cancel)
        return FALSE;
    if (!FamilyInstalled(answer.family.c_str())) {
        SetLastError(CFERR_NOFONTS);
        return FALSE;
    }
    LOGFONTA& font = *info->lpLogFont;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, answer.family.c_str(), sizeof font.lfFaceName - 1);
    font.lfHeight = -answer.pointSize;
    info->iPointSize = answer.pointSize * 10;
    return TRUE;
}

void StvPushChooseFontAnswer(const char* family, int pointSize)
{
    Answer answer;
    answer.cancel = family == nullptr;
    if (family)
        answer.family = family;
    answer.pointSize = pointSize > 0 ? pointSize : 12;
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script.push_back(answer);
}

void StvClearChooseFontScript()
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script.clear();
    state.requests.clear();
}

int StvChooseFontRequestCount()
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return int(state.requests.size());
}

const char* StvChooseFontRequestFace(int index)
{
    ChooseFontState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (index < 0 || index >= int(state.requests.size()))
        return "";
    return state.requests[size_t(index)].c_str();
}

BOOL StvIsFontFamilyInstalled(const char* family) { return FamilyInstalled(family) ? TRUE : FALSE; }
}
