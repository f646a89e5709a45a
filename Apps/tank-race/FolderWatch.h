#pragma once
// Tells when anything under a folder was written, renamed or removed since the
// last look: the browser build copies its settings folder to the browser's
// lasting storage after each change. A look lists the folder's entries with
// their inode numbers, sizes and modification times (a settings save writes a
// temporary file and renames it over the old one: a new inode).
#include <string>

class FolderWatch {
public:
    explicit FolderWatch(std::string folder);
    // True when the folder's entries differ from the last look (the first look
    // of a folder that has entries counts as a change from an empty one).
    bool Changed();
    const std::string& folder() const { return folder_; }

private:
    std::string Look() const;
    std::string folder_;
    std::string last_;
};
