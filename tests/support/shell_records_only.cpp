// No test process starts programs through the shell: requests are logged
// with the command that would carry them out, and nothing runs (no browser,
// no mail program, no file manager opens while the tests run).
#include <cstdlib>

namespace {

struct ShellRecordsOnly {
    ShellRecordsOnly() { setenv("STV_SHELL_EXECUTE", "record", 1); }
};

const ShellRecordsOnly shellRecordsOnly;

}  // namespace
