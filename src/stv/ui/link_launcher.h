// Two commands that open an outside target (a document or an address)
// through the shell. A small settings file in the program's settings folder
// may name another target; without it, or without the key, the built-in
// target of the resource library opens. UI thread only.
#pragma once

#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

constexpr int kLinkSettingsFileStringId = IDS_LINK_SETTINGS_FILE;
constexpr int kLinkSectionStringId = IDS_LINK_SECTION;
constexpr int kFirstLinkKeyStringId = IDS_FIRST_LINK_KEY;
constexpr int kFirstLinkDefaultStringId = IDS_FIRST_LINK_DEFAULT;
constexpr int kSecondLinkKeyStringId = IDS_SECOND_LINK_KEY;
constexpr int kSecondLinkDefaultStringId = IDS_SECOND_LINK_DEFAULT;
// The settings folder the file is looked for in.
constexpr int kLinkSettingsFolderKind = 13;

class LinkLauncher {
public:
    // The target of the link and then the shell's opening of it; false when
    // the shell could not open it (reported).
    bool Open(int keyStringId, int defaultStringId);
    // The target alone, as Open decides it.
    zaLib::CharString ResolveTarget(int keyStringId, int defaultStringId);
    const zaLib::CharString& GetTarget() const { return target; }

private:
    zaLib::CharString target;
    zaLib::CharString section;
    zaLib::CharString key;
    zaLib::CharString defaultTarget;
};

bool OpenFirstLink();
bool OpenSecondLink();
