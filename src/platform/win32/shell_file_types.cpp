// File types published to the desktop: with $STV_REGISTER_DESKTOP=1 a file
// type that the program claims also becomes a MIME type (a shared-mime-info
// package) and a desktop entry that opens it with the running program, both
// under $XDG_DATA_HOME (else ~/.local/share). Without it nothing leaves the
// registry stand-in, so that tests and trial runs leave the desktop alone.
#include "win32/path_map.h"
#include "win32/replacing_file.h"
#include "win32/shellapi.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Writes two files that tell the desktop about a file type: a MIME package naming the type and its
// file pattern, and a desktop entry that opens the type with the running program.
// StvPublishFileType derives one name from the identifier and uses it for the MIME type and both
// file names, which is what ties the two together. Each text is made safe for its own format
// before it is put in, and WriteText then replaces the target as a whole.
std::string DataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, and the folder under HOME is used instead.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.local/share";
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each character of the input is looked at once, so the ampersand of an inserted "&lt;" is
        // not escaped again.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A desktop entry value holds no line break.
std::string EntryText(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

std::string RunningProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no closing null, so the string is built from the returned length; a failure
    // gives an empty string.
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

bool WriteText(const std::string& path, const std::string& text)
{
    // The temporary file is made beside the target, so the folder has to exist before the
    // replacement starts.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !StvMakeFolders(path.substr(0, slash)))
        return false;
    return stvgdi::ReplaceFileWith(path, text.data(), text.size());
}

}  // namespace

BOOL StvPublishFileType(LPCSTR extension, LPCSTR identifier, LPCSTR description)
{
    const char* publish = std::getenv("STV_REGISTER_DESKTOP");
    // Publishing that was not asked for counts as success, and the arguments are not even checked
    // then.
    if (!publish || std::string(publish) != "1")
        return TRUE;
    if (!extension || extension[0] != '.' || !extension[1] || !identifier || !identifier[0])
        return FALSE;
    std::string name;
    // Anything but a letter or digit becomes a dash, so "My.File" gives "my-file" and no slash can
    // reach the file names below.
    for (const char* c = identifier; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? char(std::tolower(static_cast<unsigned char>(*c))) : '-';
    std::string glob = "*";
    for (const char* c = extension; *c; ++c)
        glob += char(std::tolower(static_cast<unsigned char>(*c)));
    const std::string mimeType = "application/x-" + name;
    const std::string comment = description ? description : identifier;
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mimeType + "\">\n"
        "    <comment>" + XmlText(comment) + "</comment>\n"
        "    <glob pattern=\"" + XmlText(glob) + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    std::string program = RunningProgram();
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '\\' || c == '`' || c == '$')
            quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + EntryText(comment) + "\n"
                              "Exec=" + EntryText(quoted) + " %f\n"
                              "MimeType=" + mimeType + ";\n"
                              "NoDisplay=true\n";
    const std::string base = DataHome();
    // The package goes first, and if it cannot be written the desktop entry is not tried.
    const bool wrote = WriteText(base + "/mime/packages/" + name + ".xml", package) &&
                       WriteText(base + "/applications/" + name + ".desktop", entry);
    return wrote ? TRUE : FALSE;
}
