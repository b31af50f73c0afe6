// User-level copies of program folders. A program folder (named by its folder
// id) may exist twice: the shared copy that the installation fills under the
// all-users data folder, and the user's own copy under the per-user data
// folder, each named by the folder's name string. The user's copy is made
// when missing and filled from the shared one.
#pragma once

#include <cstdint>
#include <string>
#include "resources/resource_ids.h"

// The maker's folder name: folder creation never climbs above a parent
// whose path no longer contains it.
constexpr int kMakerFolderStringId = IDS_MAKER_FOLDER;

// The resource text that names a folder kind's default subfolder; -1 for a
// kind without one.
int GetStandardFolderNameId(int32_t folderId);
// The default user-level path of a folder: the per-user data folder, "\",
// the folder's name. Empty when either is unknown.
std::string GetUserLevelFolderPath(int32_t folderId);
// The shared copy of a folder name when it is an existing folder, else empty.
std::string FindSharedFolder(const char* folderName);

// Makes sure the user-level copy of the folder exists. A folder setting that
// points elsewhere is left alone (true); without a user data folder there is
// no copy to make (false). A missing copy is created, and
// filled from the shared copy, when there is a shared copy or
// createWithoutSource is set (true); otherwise false. An existing copy is
// topped up from the shared one (entries it lacks) when refresh is set.
bool EnsureUserLevelFolder(int32_t folderId, bool createWithoutSource, bool refresh);
// Creates the folder with its missing parents (as far up as the maker's
// name reaches), then copies `source` into `destination` when both are
// given. False when a folder could not be made (nothing is copied).
bool CreateUserLevelFolder(const std::string& folder, int markerStringId, const std::string& source,
                           const std::string& destination);
// Copies a folder tree, overwriting; with skipExisting an entry that exists
// in the destination is left out whole. Single failures are passed over.
// Links are copied as links and never descended through.
void CopyFolderContents(const std::string& source, const std::string& destination, bool skipExisting);
