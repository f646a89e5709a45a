/*
 * Flattens the folder tree into one string, a record per entry, and reports a change when it
 * differs from the string kept by the previous look.
 */
#include "Apps/tank-race/FolderWatch.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

FolderWatch::FolderWatch(std::string folder) : folder_(std::move(folder)) {}

std::string FolderWatch::Look() const {
    std::string out;
    std::error_code ec;
    // A missing folder sets ec, so the loop is skipped and the result stays empty, which equals
    // the initial last_.
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat st {};
        // lstat describes a symbolic link itself; an entry that cannot be read is left out.
        if (::lstat(path.c_str(), &st) != 0) continue;
        const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        out += path;
        out += '\0';
        out += std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(ns) + ' ' +
               std::to_string(st.st_mode);
        out += '\n';
    }
    return out;
}

bool FolderWatch::Changed() {
    std::string now = Look();
    if (now == last_) return false;
    last_ = std::move(now);
    return true;
}
