#include "stv/shell/forwarded_command_line.h"

void SplitForwardedCommandLine(const std::string& text, CCommandLineInfo& info)
{
    size_t at = 0;
    const size_t size = text.size();
    while (at < size && text[at] == ' ')
        ++at;
    while (at < size) {
        bool isSwitch = text[at] == '-' || text[at] == '/';
        size_t end = at;
        if (text[at] == '"') {
            const size_t closing = text.find('"', at + 1);
            end = closing == std::string::npos ? size : text.find(' ', closing + 1);
        } else {
            end = text.find(' ', at);
        }
        if (end == std::string::npos)
            end = size;
        std::string item = text.substr(at, end - at);
        at = end;
        while (at < size && text[at] == ' ')
            ++at;
        // A POSIX path starts with '/' too: it is a switch only when no
        // further '/' follows. The quotes stay: the file list takes them off.
        if (item[0] == '/' && item.find('/', 1) != std::string::npos)
            isSwitch = false;
        if (isSwitch)
            item.erase(0, 1);
        info.ParseParam(item.c_str(), isSwitch ? TRUE : FALSE, at >= size ? TRUE : FALSE);
    }
}
