// Writes the tests' sine bank (one looped 440 Hz sample on key 69, preset 0
// of bank 0) to the file named on the command line, for tests of programs
// that load a bank from disk but do not link the bank writer.
#include <cstdio>

#include "support/sound_font_builder.h"
#include "zalib/za_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BANK.sf2\n", argv[0]);
        return 2;
    }
    zaLib::zaFile file(argv[1]);
    if (!file.Create()) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    sound_font_builder::WriteBank(file, sound_font_builder::SineBank());
    return file.Close() ? 0 : 1;
}
