// Running the outside readers tests check files with (pdfinfo, pdffonts,
// Ghostscript, pdftoppm) and reading what they say.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// What a shell command writes on its standard output; empty when it fails.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    return pclose(pipe) == 0 ? out : std::string();
}

// The pages of a PDF file as pdfinfo counts them; -1 when it cannot tell.
inline int PdfPageCount(const std::string& path)
{
    const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}
