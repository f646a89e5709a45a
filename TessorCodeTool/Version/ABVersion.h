#pragma once
// Writes the bundle folder's version file "Version.txt": one line per file,
// "path:md5:size", in UTF-16 little-endian with a byte-order mark. A full run
// lists every file of the folder; a partial run updates the lines of the named
// bundles (and their ".manifest" files) in the existing file.
#include <optional>
#include <string>
#include <vector>

namespace Tessor {

// Writes and updates the bundle folder's version file.
class ABVersion {
public:
    static std::string DefaultVersionFilePath();
    // Where the version file is read and written.
    static inline std::string versionFilePath = DefaultVersionFilePath();

    // Writes the version file; `abNameList` absent means all files.
    static void BuildVersion(std::optional<std::vector<std::string>> abNameList);
    // Reads the lines of the file at `path` into versionLines (empty when there is none).
    static void ReadVersionTXT(const std::string& path);
    // 32 lower-case hex digits of the file's MD5 and size 2048; "" and 0 when it cannot be read.
    static std::string BuildFileMd5(const std::string& filePath, int& size);
    // Replaces the file at `path` with `content` in UTF-16LE with a byte-order mark.
    // False (with an error line) when the file cannot be written; the old file then stays.
    static bool WriteTXT(const std::string& path, const std::string& content);

    // The lines read by the last ReadVersionTXT (tests).
    static const std::vector<std::string>& lines() { return versionLines; }

private:
    static void CreateUpdateTXT();
    // The file a write goes to before it is renamed over `path`.
    static std::string TempPathOf(const std::string& path);

    static inline const std::string versionTxT = "Version.txt";
    static inline std::vector<std::string> versionLines;
    static inline std::optional<std::vector<std::string>> abNameList;
};

}  // namespace Tessor
