#pragma once
// Where a fuzz target writes the file it reads back: memory-backed /dev/shm when
// there is one, so that the readers' fsync of each saved file costs nothing and
// a slow shared disk is not taken for a hang; /tmp otherwise.
#include <unistd.h>

#include <string>

inline std::string FuzzScratchPath(const std::string& name) {
    const std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    return dir + name + "-" + std::to_string(::getpid());
}
