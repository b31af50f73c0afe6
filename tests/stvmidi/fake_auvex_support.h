// Helpers of the tests that run the driver against the fake Auvex library.
#pragma once

#include <string>

#include "stvmidi/fake_auvex/fake_auvex_script.h"

namespace fake_auvex {

Script& TestScript();
void ResetScript();
// The folder holding the fake library.
std::string FakeLibraryFolder();
// Whether a load by bare file name finds the fake library.
void FindFakeLibraryByName(bool found);
int CountScriptCalls(const std::string& call);
// The index of the first such call at or after `from`; -1 when none.
int IndexOfCall(const std::string& call, int from = 0);

}  // namespace fake_auvex
