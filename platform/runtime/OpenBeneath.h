#pragma once
// Opening beneath a folder without following symbolic links: the writes of
// Files.cpp go through here, so that a link inside a writable root, or a
// folder swapped for one while a write runs, cannot lead them out of it.
// relative is "/" separated and may hold neither ".." nor a leading "/".
// Answers -1 (errno set, ELOOP or EXDEV for a link or an escape) on failure.
#include <sys/types.h>

#include <string>

// openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has
// it, else OpenBeneathByComponents.
int OpenBeneath(int rootFd, const std::string& relative, int flags, mode_t mode = 0);
// The same for kernels without openat2: one component after the other, every
// folder with O_NOFOLLOW | O_DIRECTORY and the last one with O_NOFOLLOW.
int OpenBeneathByComponents(int rootFd, const std::string& relative, int flags, mode_t mode = 0);
// The folder holding relative's last component, opened beneath rootFd;
// leaf gets that component's name (the root itself for a single name).
int OpenParentBeneath(int rootFd, const std::string& relative, std::string& leaf);
// Makes the missing folders of relative one after the other, never through
// a link; true when all of them are folders afterwards.
bool MakeFoldersBeneath(int rootFd, const std::string& relative);
