// The common base of the new-document wizards' file-information pages: six
// texts (title, composer, copyright, lyricist, arranger, subtitle) shown in
// their items whenever the page becomes active and read back whenever it is
// left. The derived page stores them in the document once its wizard ends.
#pragma once

#include <cstdint>

#include "stv/wizards/wizard_page.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

enum : int {
    kFileInfoTitleItem = 63581,
    kFileInfoComposerItem = 63566,
    kFileInfoCopyrightItem = 10,
    kFileInfoLyricistItem = 11,
    kFileInfoArrangerItem = 9,
    kFileInfoSubtitleItem = 7,
};
// The string holding the decimal code of the copyright text's first character.
constexpr int kCopyrightSignCodeString = IDS_COPYRIGHT_SIGN_CODE;
constexpr int kFileInfoTextLimit = 4096;

class WizardFileInfoPage : public SCWizardPage {
public:
    WizardFileInfoPage(UINT templateId, uint8_t subclassFlag);
    ~WizardFileInfoPage() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // The copyright text a page starts with: the single character whose
    // code string 9766 holds.
    static Tutorix::CharString InitialCopyright();

    Tutorix::CharString title;
    Tutorix::CharString composer;
    Tutorix::CharString copyright;
    Tutorix::CharString lyricist;
    Tutorix::CharString arranger;
    Tutorix::CharString subtitle;
    uint8_t subclassFlag;

private:
    struct Binding {
        int item;
        Tutorix::CharString WizardFileInfoPage::*text;
    };
    static const Binding kBindings[6];
};
