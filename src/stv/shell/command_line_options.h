// The GNU forms the program takes beside its one-letter switches: --help,
// -h, --version, --export-midi OUT, --export-audio OUT, --export-pages OUT
// and "--". They are
// read from the arguments before the framework sees them; every other item
// (the one-letter switches, "-p2", "/np", the scores) is left in order for
// the framework's parse into SCCommandLineInfo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SCCommandLineInfo;

enum class CommandLineAction {
    kRun,         // start the program with the items left
    kHelp,        // print the usage text, exit 0
    kVersion,     // print the version, exit 0
    kUsageError,  // print the error and the usage line, exit 2
};

struct CommandLineOptions {
    CommandLineAction action = CommandLineAction::kRun;
    // What was wrong, for kUsageError ("unknown option '--export-wav'").
    std::string error;
    std::string exportMidiPath;
    std::string exportAudioPath;
    std::string exportPagesPath;
    // The items for the framework, in their order.
    std::vector<std::string> items;
};

// Reads the arguments after the program's name. --help and --version answer
// at once; an unknown long option, an option without its file, a value given
// to an option that takes none or an option given twice is a usage error.
// After "--" every argument is a score: one starting with '-' is handed on
// as "./-name" so that the framework does not read it as switches.
CommandLineOptions ReadCommandLineOptions(const std::vector<std::string>& arguments);

// The export options need exactly one score, as the framework's parse of the
// items found it (files matched plus patterns that matched nothing), and no
// -x, which would leave it unopened. Empty when the options are fine, else
// the usage error.
std::string CheckExportScores(const CommandLineOptions& options, const SCCommandLineInfo& info);

// "Usage: StavioVistel [OPTION]... [SCORE]..."
const char* CommandLineUsageLine();
// The whole usage text: the usage line, what the program does with its
// scores, every option and switch, the print folder and the exit codes.
std::string CommandLineHelpText();
// "StavioVistel 2011" and the like.
std::string CommandLineVersionText();
