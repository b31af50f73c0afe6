// A print service of a test's own: cupsd with a private configuration
// folder (seen by it, in a mount namespace of its own, as /etc/cups, so that
// the cups-pdf backend reads its settings there), a local socket, and
// Debian's cups-pdf queue, the default, writing its PDF files into the
// service's "out" folder. Nothing of the system's own print service is used
// or changed. Start() says why when the machine cannot run one (no cupsd, no
// cups-pdf, no mount namespace).
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/outside_tools.h"
#include "support/spawned_program.h"

namespace stvtest {

class PrivatePrintService {
public:
    static constexpr const char* kQueue = "CambrelPDF";
    static constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

    PrivatePrintService() = default;
    PrivatePrintService(const PrivatePrintService&) = delete;
    PrivatePrintService& operator=(const PrivatePrintService&) = delete;
    ~PrivatePrintService() { Stop(); }

    // Why no service can run here; empty when one can.
    static std::string Unavailable()
    {
        if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists(kCupsPdfPpd))
            return "cupsd and printer-driver-cups-pdf are needed (scripts/deps)";
        if (CommandOutput("unshare -m true 2>/dev/null && echo yes").empty())
            return "a mount namespace is needed for a private print service";
        return "";
    }

    // Starts the service in a new folder under `base` with its queue on
    // `media` (an IPP media name) as the default; answers what went wrong,
    // empty when the queue accepts jobs.
    std::string Start(const std::filesystem::path& base, const std::string& media = "iso_a4_210x297mm")
    {
        namespace fs = std::filesystem;
        std::string pattern = (base / "print-service-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return "no folder for the print service";
        root_ = pattern;
        for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"})
            fs::create_directories(root_ / folder);
        // The filters run as the service's own user, who must reach the
        // folder and write in its temporary folder (else they fail and the
        // queue writes an empty page).
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec, ignored);
        fs::permissions(root_ / "spool" / "tmp", fs::perms::all | fs::perms::sticky_bit, ignored);
        const std::string r = root_.string();
        std::ofstream(root_ / "cups-files.conf")
            << "ServerRoot " << r << "/etc\nRequestRoot " << r << "/spool\nTempDir " << r << "/spool/tmp\n"
            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\nServerBin /usr/lib/cups\n"
            << "DataDir /usr/share/cups\nAccessLog " << r << "/log/access_log\nErrorLog " << r
            << "/log/error_log\nPageLog " << r << "/log/page_log\nFileDevice No\nSandboxing Relaxed\n"
            << "SystemGroup root\n";
        socket_ = root_ / "cups.sock";
        std::ofstream(root_ / "cupsd.conf")
            << "Listen " << socket_.string() << "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(root_ / "etc" / "cups-pdf.conf")
            << "Out " << r << "/out\nAnonDirName " << r << "/out\nGrp root\n";
        service_ = SpawnProgram("unshare",
                                {"-m", "sh", "-c",
                                 "mount --bind '" + r + "/etc' /etc/cups && exec /usr/sbin/cupsd -f -c '" + r +
                                     "/cupsd.conf' -s '" + r + "/cups-files.conf'"},
                                EnvironmentWithout({}), root_);
        if (service_.pid <= 0)
            return "cupsd did not start";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(socket_) && std::chrono::steady_clock::now() < deadline)
            usleep(20000);
        if (!fs::exists(socket_))
            return "cupsd did not open its socket";
        const std::string admin = "CUPS_SERVER='" + socket_.string() + "' ";
        CommandOutput(admin + "lpadmin -p " + kQueue + " -E -v cups-pdf:/ -P " + kCupsPdfPpd + " -o media-default=" +
                      media + " 2>&1");
        if (CommandOutput(admin + "lpadmin -d " + kQueue + " && echo ok").empty())
            return "the queue could not be made the default";
        // The service takes a moment to settle after its queue changed.
        const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CommandOutput(admin + "lpstat -a " + kQueue + " 2>/dev/null").find("accepting") == std::string::npos) {
            if (std::chrono::steady_clock::now() >= ready)
                return "the queue does not accept jobs";
            usleep(50000);
        }
        usleep(500000);
        return "";
    }

    void Stop()
    {
        EndSpawnedProgram(service_);
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
        root_.clear();
    }

    const std::filesystem::path& Socket() const { return socket_; }
    std::filesystem::path OutFolder() const { return root_ / "out"; }

    // Empties the folder the queue writes into.
    void ClearOut() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(OutFolder(), ignored))
            std::filesystem::remove(entry.path(), ignored);
    }

    // The PDF the queue wrote, once it is whole (pdfinfo reads it); empty
    // when none came within `seconds`.
    std::filesystem::path ArrivedPdf(int seconds = 60) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(OutFolder(), ignored))
                if (entry.path().extension() == ".pdf" && std::filesystem::file_size(entry.path(), ignored) > 0 &&
                    !CommandOutput("pdfinfo '" + entry.path().string() + "' 2>/dev/null").empty())
                    return entry.path();
            usleep(50000);
        }
        return {};
    }

private:
    std::filesystem::path root_;
    std::filesystem::path socket_;
    SpawnedProgram service_;
};

}  // namespace stvtest
