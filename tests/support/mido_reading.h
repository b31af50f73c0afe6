// Reading a standard MIDI file with mido (through the system's python3),
// an independent reader of what the program exports: the note-on
// velocities of each track and the set_tempo changes, with their ticks, the
// note-ons of each channel and the control changes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "support/outside_tools.h"

struct MidoReading {
    std::map<int, std::vector<int>> velocities;  // by track, in time order, notes before `untilTick`
    std::vector<std::pair<int, int>> tempi;      // (tick, microseconds a beat)
    std::map<int, int> notesByChannel;           // note-ons counted by MIDI channel (0-15)
    struct Control {
        int channel;
        int control;
        int value;
    };
    std::vector<Control> controls;               // control changes in file order
    struct Program {
        int track;
        int tick;
        int channel;
        int program;
    };
    std::vector<Program> programs;               // program changes in file order
    std::map<int, int> trackEnds;                // by track, the tick of its end
    struct Pitch {
        int track;
        int tick;
        int key;
        int channel;
    };
    std::vector<Pitch> pitches;                  // sounding note-ons in file order
    std::string text;                            // what the reader printed
};

inline std::string MidoPython()
{
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline bool MidoAvailable()
{
    return CommandOutput(MidoPython() + " -c 'import mido' 2>&1 && echo ok").find("ok") != std::string::npos;
}

// The script is written into the working folder for the run and removed.
inline MidoReading ReadWithMido(const std::string& file, int untilTick)
{
    static constexpr const char* kScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
for i, track in enumerate(f.tracks):
    t = 0
    for m in track:
        t += m.time
        if m.type == 'set_tempo':
            print('tempo', t, m.tempo)
        elif m.type == 'note_on' and m.velocity > 0:
            print('note', i, t, m.velocity, m.channel)
            print('pitch', i, t, m.note, m.channel)
        elif m.type == 'control_change':
            print('control', m.channel, m.control, m.value)
        elif m.type == 'program_change':
            print('program', i, t, m.channel, m.program)
        elif m.type == 'end_of_track':
            print('end', i, t)
)";
    MidoReading out;
    // A script of this process's own: tests running side by side in one
    // folder must not write over or remove each other's.
    static int serial = 0;
    const std::string script = (std::filesystem::current_path() / ("mido_check_" + std::to_string(getpid()) + "_" +
                                                                    std::to_string(++serial) + ".py"))
                                   .string();
    std::ofstream(script) << kScript;
    out.text = CommandOutput(MidoPython() + " " + script + " '" + file + "'");
    std::remove(script.c_str());
    std::istringstream lines(out.text);
    std::string word;
    while (lines >> word) {
        if (word == "tempo") {
            int at = 0, tempo = 0;
            lines >> at >> tempo;
            out.tempi.push_back({at, tempo});
        } else if (word == "note") {
            int track = 0, at = 0, velocity = 0, channel = 0;
            lines >> track >> at >> velocity >> channel;
            if (at < untilTick)
                out.velocities[track].push_back(velocity);
            ++out.notesByChannel[channel];
        } else if (word == "control") {
            MidoReading::Control control{};
            lines >> control.channel >> control.control >> control.value;
            out.controls.push_back(control);
        } else if (word == "program") {
            MidoReading::Program program{};
            lines >> program.track >> program.tick >> program.channel >> program.program;
            out.programs.push_back(program);
        } else if (word == "pitch") {
            MidoReading::Pitch pitch{};
            lines >> pitch.track >> pitch.tick >> pitch.key >> pitch.channel;
            out.pitches.push_back(pitch);
        } else if (word == "end") {
            int track = 0, at = 0;
            lines >> track >> at;
            out.trackEnds[track] = at;
        }
    }
    return out;
}

// Every message of every track as mido prints it ("track 1: note_on channel=0
// note=62 velocity=80 time=0"), one a line: two files that play alike list
// alike.
inline std::string MidoListing(const std::string& file)
{
    static constexpr const char* kScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'ticks', f.ticks_per_beat, 'tracks', len(f.tracks))
for i, track in enumerate(f.tracks):
    for m in track:
        print('track %d: %s' % (i, m))
)";
    static int serial = 0;
    const std::string script = (std::filesystem::current_path() / ("mido_listing_" + std::to_string(getpid()) + "_" +
                                                                    std::to_string(++serial) + ".py"))
                                   .string();
    std::ofstream(script) << kScript;
    const std::string text = CommandOutput(MidoPython() + " " + script + " '" + file + "'");
    std::remove(script.c_str());
    return text;
}
