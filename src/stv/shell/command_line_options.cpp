/*
 * Sorts the program's arguments into export paths and plain items, and holds the texts the command
 * line answers with. ReadCommandLineOptions walks the arguments once, left to right, and returns
 * early through Answer or UsageError, so the first decisive argument settles the outcome.
 * CheckExportScores runs later, because it needs the counts from the framework's parse of the
 * items. Both go through the one table of file options, where an empty path field means that the
 * option was not given.
 */
#include "stv/shell/command_line_options.h"

#include "stv/shell/command_line_info.h"
#include "velmar/util/version_names.h"

namespace {

// Long options that take a file: "--name FILE" or "--name=FILE".
struct FileOption {
    // Holds the leading dashes too, since it is compared with everything before the '='.
    const char* name;
    // A pointer to member lets the reader and the score check reach the right path field by table
    // row, without a branch for each option.
    std::string CommandLineOptions::*path;
};
// A new row needs its own path field in CommandLineOptions; the help text names the options
// separately and must be extended by hand.
constexpr FileOption kFileOptions[] = {
    {"--export-midi", &CommandLineOptions::exportMidiPath},
    {"--export-audio", &CommandLineOptions::exportAudioPath},
    {"--export-pages", &CommandLineOptions::exportPagesPath},
};

// Starts from fresh options, so paths and items read before the error are dropped.
CommandLineOptions UsageError(std::string error)
{
    CommandLineOptions options;
    options.action = CommandLineAction::kUsageError;
    options.error = std::move(error);
    return options;
}

// Like UsageError, carries nothing over from the arguments already read.
CommandLineOptions Answer(CommandLineAction action)
{
    CommandLineOptions options;
    options.action = action;
    return options;
}

}  // namespace

// The order of the tests matters: "--" must be seen before the long options, and the plain --help
// and --version before the split at '='.
CommandLineOptions ReadCommandLineOptions(const std::vector<std::string>& arguments)
{
    CommandLineOptions options;
    bool onlyScores = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyScores) {
            // An empty argument is allowed here: index 0 of an empty string reads as a zero
            // character, so it passes unchanged. After "--", "-n" becomes "./-n".
            options.items.push_back(argument[0] == '-' ? "./" + argument : argument);
            continue;
        }
        if (argument == "--") {
            onlyScores = true;
            continue;
        }
        // Returns at once, so "--help --bogus" shows the help, while "--bogus --help" fails on the
        // unknown option first.
        if (argument == "-h" || argument == "--help")
            return Answer(CommandLineAction::kHelp);
        if (argument == "--version")
            return Answer(CommandLineAction::kVersion);
        // A shorter argument compares as unequal, so "-", "-p2" and an empty string all go to the
        // framework as items.
        if (argument.compare(0, 2, "--") != 0) {
            options.items.push_back(argument);
            continue;
        }
        // Without '=' find returns npos and substr takes the whole argument as the name. Only the
        // first '=' splits: "--export-midi=a=b.mid" gives the path "a=b.mid".
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // The plain forms have returned above, so a match here means that a value was attached, as
        // in "--help=x".
        if (name == "--help" || name == "--version")
            return UsageError("option '" + name + "' takes no value");
        const FileOption* option = nullptr;
        for (const FileOption& known : kFileOptions)
            if (name == known.name)
                option = &known;
        if (!option)
            return UsageError("unknown option '" + name + "'");
        // With the two-argument form the next argument is taken as the file whatever it looks
        // like, even if it starts with '-'. The ++i steps over it so that the loop does not read
        // it again as an item.
        std::string path;
        if (equals != std::string::npos)
            path = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            path = arguments[++i];
        // Catches three cases: the option is the last argument, nothing follows the '=', or the
        // next argument is an empty string.
        if (path.empty())
            return UsageError("option '" + name + "' needs the file to write");
        // The path field itself serves as the mark for "given"; that works because an empty path
        // was refused just above.
        if (!(options.*(option->path)).empty())
            return UsageError("option '" + name + "' is given twice");
        options.*(option->path) = path;
    }
    return options;
}

// Reports the first problem in table order, not in the order in which the options were typed.
std::string CheckExportScores(const CommandLineOptions& options, const SCCommandLineInfo& info)
{
    for (const FileOption& option : kFileOptions) {
        if ((options.*(option.path)).empty())
            continue;
        // Tested before the count, so that -x is named as the cause rather than the number of
        // scores.
        if (info.m_skipFiles)
            return std::string("option '") + option.name + "' exports its score, which -x would leave unopened";
        // A name that matched nothing still counts as a score given: one missing file makes 1 and
        // passes here, while a wildcard matching two files plus one missing name makes 3 and is
        // refused.
        const int32_t scores = info.CountFileNames() + info.CountMissingFiles();
        if (scores == 0)
            return std::string("option '") + option.name + "' needs the score to export";
        if (scores > 1)
            return std::string("option '") + option.name + "' writes one file: give one score";
    }
    // Without an export option the loop skips every row, so the number of scores is not limited.
    return {};
}

const char* CommandLineUsageLine()
{
    return "Usage: StavioVistel [OPTION]... [SCORE]...";
}

std::string CommandLineHelpText()
{
    // The adjacent literals join into one before the +, so a line added here needs its own "\n"
    // but no operator.
    return std::string(CommandLineUsageLine()) +
           "\n"
           "Opens each SCORE (a file name; wildcards allowed) in a window of its own.\n"
           "Without a display (DISPLAY unset, or STV_HEADLESS=1) it reports each score it\n"
           "opened and ends; with -p it prints them.\n"
           "\n"
           "  -h, --help           show this text and exit\n"
           "      --version        show the program's version and exit\n"
           "      --export-midi OUT\n"
           "                       write the performance of the one SCORE given as the\n"
           "                       standard MIDI file OUT (format 1) and exit\n"
           "      --export-audio OUT\n"
           "                       render the performance of the one SCORE given (or\n"
           "                       a standard MIDI file as it stands) on the SoundFont\n"
           "                       synthesiser into the audio file OUT (.wav, .aif or\n"
           "                       .mp3: 44100 Hz, 16 bits, stereo) and exit; exits 0\n"
           "                       only when OUT was written whole\n"
           "      --export-pages OUT\n"
           "                       write each page of the one SCORE given as a picture\n"
           "                       file (.eps, .png, .tif or .jpg; images at 300 dots\n"
           "                       per inch) and exit; a '#' in OUT, or with several\n"
           "                       pages the place before OUT's extension, takes the\n"
           "                       page number (song001.png, song002.png ...)\n"
           "      --               every argument after this one is a SCORE\n"
           "\n"
           "One-letter switches (several may share one argument, as in -np; a '/'\n"
           "may stand for the '-', as in /np):\n"
           "  -p, -pN              print each SCORE (with N: its Nth linked part) to a\n"
           "                       PDF file named after it (.pdf for its extension), in\n"
           "                       STV_PRINT_DIR (else beside SCORE), say where it went\n"
           "                       and exit;\n"
           "                       the MIDI driver and the plug-in folder are not started\n"
           "  -s                   print without the print dialog (the default)\n"
           "  -n                   start without the MIDI driver\n"
           "  -z                   start without the plug-ins of the plug-in folder\n"
           "  -q                   show the Open dialog for scores first (once per q)\n"
           "  -x                   open no SCORE: run on as the single instance, to which\n"
           "                       later starts hand their scores (also without a display)\n"
           "  -iPATH               use the settings file PATH instead of Vistel.ini in the\n"
           "                       settings folder\n"
           "  -f, -t, -u           developer switches: -f starts the timing run, -t and -u\n"
           "                       switch the built-in unit tests off and on (none are\n"
           "                       built: -u ends the start)\n"
           "\n"
           "A start while the program runs hands its scores and switches to the running\n"
           "one and ends. Without a display and without a SCORE the program has nothing\n"
           "to do and exits 2, unless -x asks it to run on.\n"
           "\n"
           "Exit status: 0 done; 1 a SCORE was missing or did not open, print or export,\n"
           "or was cut short (what could be read of it is still printed or exported);\n"
           "2 a usage error, or nothing to do without a display.\n";
}

std::string CommandLineVersionText()
{
    // Twice the least size for a version name, to leave room for the build that is added to it.
    char version[kVersionNameMinSize * 2] = {};
    // If formatting fails, the answer is the program's name alone, not an error.
    if (!FormatVersionNameWithBuild(kProgramVersionWord, kVersionFamilyCurrent, kProgramProductKind, version,
                                    int(sizeof version)))
        return "StavioVistel";
    return std::string("StavioVistel ") + version;
}
