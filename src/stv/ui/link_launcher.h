// Two commands that open an outside target (a document or an address)
// through the shell. A small settings file in the program's settings folder
// may name another target; without it, or without the key, the built-in
// target of the resource library opens. UI thread only.
#pragma once

#include "velmar/util/zalib/char_string.h"

constexpr int kLinkSettingsFileStringId = 65130;
constexpr int kLinkSectionStringId = 65131;
constexpr int kFirstLinkKeyStringId = 65132;
constexpr int kFirstLinkDefaultStringId = 7901;
constexpr int kSecondLinkKeyStringId = 65133;
constexpr int kSecondLinkDefaultStringId = 65134;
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
