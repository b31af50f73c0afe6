// Substituting the fonts this machine lacks: each missing name is asked for
// once, every number of that name takes the substitute, the references
// follow, and the command keeps its undo step only when something changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stv/datacheck/font_substitution.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/ui/font_dialog_fields.h"
#include "stv/ui/font_installed.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace font_substitution_test {

namespace {

// Runs the font substitution on a new document that defines one installed family and one made-up
// name, with ChooseSubstitute answering in place of the font dialog. SetUp builds the document and
// registers the chooser. The tests steer it through Answer, read what it was asked from Asked,
// then look at the font table and the default fonts. TearDown takes the chooser out again, closes
// the document and returns to the one that was current.
constexpr const char* kMissing = "Nowhere Sans Stavio";
constexpr int16_t kInstalledFont = 20;

std::vector<std::string> Asked;
// Either the font number to hand back or a sentinel: -1 refuses as Cancel would, -2 accepts and
// leaves the number alone. SetUp resets it, so a test sets it in its own body.
int16_t Answer = kInstalledFont;

bool ChooseSubstitute(HWND, int16_t* font, int16_t*, uint16_t*, int32_t)
{
    char name[130] = "";
    FontNumToName(*font, name, int32_t(sizeof name), nullptr);
    Asked.push_back(name);
    // Any other name is refused, so a font of the new document that this machine happens to lack
    // does not affect the results.
    if (std::strcmp(name, kMissing) != 0 || Answer == -1)
        return false;
    // -2: OK with the font the dialog was opened on.
    if (Answer != -2)
        *font = Answer;
    return true;
}

// The first family of a few common ones that this machine has.
const char* AnInstalledFamily()
{
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "DejaVu Serif"})
        if (StvFontFamilyInstalled(family))
            return family;
    return nullptr;
}

class FontSubstitution : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        installed = AnInstalledFamily();
        // The skip leaves before a document exists. TearDown still runs, which is why it tests the
        // document number first.
        if (!installed) {
            GTEST_SKIP() << "no common font family is installed";
        }
        kept = CurrentDocumentNumber;
        document = NewDocument();
        ASSERT_GT(document, 0);
        InitNewDocumentContent();
        DefineFont(kInstalledFont, installed);
        // One name under three numbers: a single answer has to cover 21, 22 and 23. The default
        // fonts below refer to 22 and 23.
        for (const int16_t font : {21, 22, 23})
            DefineFont(font, kMissing);
        DefaultFonts[5] = FONTSPEC{22, 12, 0};
        DefaultFonts[6] = FONTSPEC{23, 10, 0};
        // The tests call LoadDocumentOptions before they read DefaultFonts again, so the two
        // entries set above have to be stored first.
        SaveDefaultFontsRecord();
        SaveDocumentOptions();
        Asked.clear();
        Answer = kInstalledFont;
        SetFontDialogChooser(ChooseSubstitute);
    }
    void TearDown() override
    {
        SetFontDialogChooser(nullptr);
        if (document > 0)
            CloseDocument(int16_t(document));
        if (kept > 0)
            SetCurrentDocument(kept);
    }

    static int AskedForMissing()
    {
        // Asked may also hold other missing names, so its size alone would not do.
        int count = 0;
        for (const std::string& name : Asked)
            count += name == kMissing ? 1 : 0;
        return count;
    }

    const char* installed = nullptr;
    int32_t document = 0;
    int16_t kept = 0;
};

}  // namespace

TEST_F(FontSubstitution, AnInstalledFamilyIsInstalledAndAMadeUpNameIsNot)
{
    EXPECT_TRUE(IsFontInstalled(kInstalledFont)) << installed;
    EXPECT_FALSE(IsFontInstalled(21));
    EXPECT_FALSE(IsFontInstalled(200)) << "a number without a definition";
}

TEST_F(FontSubstitution, AMissingFontUnderThreeNumbersIsAskedForOnceAndAllTakeTheSubstitute)
{
    EXPECT_TRUE(DoSubstituteMissingFontsCommand(nullptr));
    EXPECT_EQ(AskedForMissing(), 1);
    for (const int16_t font : {21, 22, 23}) {
        EXPECT_FALSE(FontExists(font)) << font;
    }
    EXPECT_TRUE(FontExists(kInstalledFont));
    // Reloading makes the checks see what the command stored: entry 5 goes from 22 to 20 and entry
    // 6 from 23 to 20.
    LoadDocumentOptions();
    EXPECT_EQ(DefaultFonts[5].fontId, kInstalledFont);
    EXPECT_EQ(DefaultFonts[6].fontId, kInstalledFont);
    EXPECT_EQ(DefaultFonts[6].size, 10) << "only the font number changes";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(FontSubstitution, ACancelledChoiceLeavesTheMissingFontAndTheCommandKeepsNoStep)
{
    Answer = -1;
    EXPECT_FALSE(DoSubstituteMissingFontsCommand(nullptr));
    // A refusal settles nothing for the name, so 21, 22 and 23 each bring a question, where an
    // accepted answer needs just one.
    EXPECT_EQ(AskedForMissing(), 3) << "fonts later in the table are still offered";
    EXPECT_TRUE(FontExists(21));
    LoadDocumentOptions();
    EXPECT_EQ(DefaultFonts[5].fontId, 22);
}

TEST_F(FontSubstitution, ChoosingTheMissingFontItselfChangesNothing)
{
    // The chooser returns true with the number it was given, so an accepted dialog alone must not
    // count as a substitution.
    Answer = -2;
    EXPECT_FALSE(DoSubstituteMissingFontsCommand(nullptr));
    for (const int16_t font : {21, 22, 23}) {
        EXPECT_TRUE(FontExists(font)) << font;
    }
    LoadDocumentOptions();
    EXPECT_EQ(DefaultFonts[5].fontId, 22);
}

TEST_F(FontSubstitution, AButtonOfTheDialogStopsTheSearch)
{
    struct Hook {
        static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam)
        {
            const auto* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
            // Child windows are passed over, since the click is meant for the dialog. It is posted
            // because the window is still being created here, and waits in the queue until
            // messages are dispatched.
            if (code == HCBT_CREATEWND && cbt && cbt->lpcs && (cbt->lpcs->style & WS_CHILD) == 0)
                PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    HHOOK hook = SetWindowsHookExA(WH_CBT, Hook::Created, nullptr, GetCurrentThreadId());
    const bool substituted = SubstituteMissingFonts(nullptr);
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(substituted);
    EXPECT_TRUE(Asked.empty()) << "the search stops before the first font";
    EXPECT_TRUE(FontExists(21));
}

}  // namespace font_substitution_test
