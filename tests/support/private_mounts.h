// Folders with the faults of real disks, for tests of what a save does on
// them: a child process of the test with a mount namespace of its own, in
// which a folder becomes a tiny disk of its own or a read-only view of
// itself. Nothing is mounted outside the child; its mounts go with it. The
// tests run as root, who may write in any folder whatever its permissions,
// so only a mount makes a folder truly unwritable.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace stvtest {

// What InPrivateMounts answers when the machine gives no mount namespace.
constexpr int kNoPrivateMounts = 77;

// Runs `body` in a child process with a private mount namespace and answers
// its result (0..76), kNoPrivateMounts when no namespace can be made, or
// -1 when the child did not end normally.
inline int InPrivateMounts(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNoPrivateMounts);
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Inside InPrivateMounts: the folder becomes a disk of `bytes` of its own.
inline bool MountSmallDisk(const std::string& folder, long bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

// Inside InPrivateMounts: the folder, with what it holds, can no longer be
// written.
inline bool MakeReadOnly(const std::string& folder)
{
    return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Fills the disk that holds the folder: a file in it grows until no byte
// more fits. True when the disk is full.
inline bool FillDisk(const std::string& folder)
{
    FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
    if (!filler)
        return false;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
    }
    // The last pieces that still fit, one byte at a time.
    while (std::fwrite(block, 1, 1, filler) == 1) {
    }
    const bool full = errno == ENOSPC;
    std::fclose(filler);
    return full;
}

}  // namespace stvtest
