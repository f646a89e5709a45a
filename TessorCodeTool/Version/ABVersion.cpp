/*
 * Lists the bundle folder's files with their MD5 and saves the listing as UTF-16 text.
 * BuildVersion stores the name filter and starts CreateUpdateTXT, which walks the folder, loads
 * the old lines through ReadVersionTXT when there is a filter, hashes the chosen files and hands
 * the text to WriteTXT. The filter and the lines are static and unlocked, so two runs must not
 * overlap. What WriteTXT encodes, DecodeText turns back into UTF-8 on the next partial run.
 */
#include "TessorCodeTool/Version/ABVersion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <md5.h>  // libmd: the browser build has no OpenSSL
#else
#include <openssl/evp.h>
#endif
#include <utf8.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/TextSplit.h"
#include "TessorCodeTool/Version/ABPath.h"

namespace Tessor {

namespace fs = std::filesystem;

namespace {

// Taking each character as unsigned char keeps bytes above 127 from reaching std::tolower as
// negative values, for which it is undefined.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// UTF-16 units to UTF-8, checked: a lone surrogate or a byte left over at the
// end (a file cut mid-character) becomes U+FFFD.
std::string FromUtf16(const std::string& bytes, size_t start, bool little) {
    // Reads the two bytes at i as one unit; with `little` the first is the low byte, so 41 00
    // gives 0x0041. The caller must make sure that i + 1 is inside the string.
    auto unit = [&](size_t i) {
        auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
        auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
        return static_cast<uint32_t>(lo | (hi << 8));
    };
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    size_t i = start;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        uint32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The second half of a pair needs bytes i + 2 and i + 3. Near the end 0 stands in for
            // it, which is no low surrogate, so the first half counts as lone.
            uint32_t next = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // step of 2 skips the second half.
                cp = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            } else {
                // Only this unit is replaced; the next one is still decoded on its own, so a
                // normal character after a lone surrogate survives.
                cp = kReplacement;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            cp = kReplacement;
        }
        utf8::append(static_cast<uint32_t>(cp), std::back_inserter(out));
    }
    // The loop stops with i below the size only when an odd number of bytes followed `start`.
    if (i < bytes.size()) utf8::append(static_cast<uint32_t>(kReplacement), std::back_inserter(out));
    return out;
}

// Text of a file, decoded by its byte-order mark (UTF-16LE/BE, UTF-8; none: UTF-8).
std::string DecodeText(const std::string& bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return FromUtf16(bytes, 2, true);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return FromUtf16(bytes, 2, false);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    return bytes;
}

// The lines are copied because the views point into `text`, which in ReadVersionTXT is a temporary
// that is gone after the call.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view line : engine::text::SplitLines(text)) lines.emplace_back(line);
    return lines;
}

bool EnsureFolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // An error counts only if no folder stands at the path afterwards.
    if (ec && !fs::is_directory(parent)) {
        engine::Log::Error("ABVersion: cannot create the folder " + parent.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

// The name stays in the target's folder, so the rename in WriteTXT does not cross file systems.
// CreateUpdateTXT uses the same name to skip a leftover.
std::string ABVersion::TempPathOf(const std::string& path) { return path + ".tmp"; }

// Calls the function instead of reading windowsPath, so the result does not depend on that static
// being initialised first. A later change of windowsPath does not move the version file.
std::string ABVersion::DefaultVersionFilePath() { return ABPath::DefaultWindowsPath() + "Version.txt"; }

// An empty list differs from an absent one: it makes a partial run that hashes nothing and writes
// the old lines back. The names are kept until the next call.
void ABVersion::BuildVersion(std::optional<std::vector<std::string>> names) {
    // The engine loads bundles from files only and keeps no download cache of
    // bundles, so there is no cache to clear before the listing.
    abNameList = std::move(names);
    CreateUpdateTXT();
}

void ABVersion::ReadVersionTXT(const std::string& path) {
    EnsureFolderOf(path);
    // Cleared before the checks, so a missing or unreadable file leaves no lines of an earlier
    // read behind.
    versionLines.clear();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("ABVersion: cannot read " + path);
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    versionLines = SplitLines(DecodeText(bytes));
}

std::string ABVersion::BuildFileMd5(const std::string& filePath, int& size) {
    size = 0;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        engine::Log::Error("Could not find file '" + filePath + "': " + std::strerror(errno));
        return "";
    }
#ifdef __EMSCRIPTEN__
    MD5_CTX md5;
    MD5Init(&md5);
#else
    // The smart pointer frees the context on every return path below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        engine::Log::Error("MD5 is not available for " + filePath);
        return "";
    }
#endif
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually falls short and sets the fail state, yet its bytes still count: a
        // file of 70000 bytes arrives as 65536 and then 4464. An empty file adds nothing and gets
        // the MD5 of no data.
        if (in.gcount() <= 0) continue;
#ifdef __EMSCRIPTEN__
        MD5Update(&md5, reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(in.gcount()));
#else
        EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(in.gcount()));
#endif
    }
    // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
    if (in.bad()) {
        engine::Log::Error("Could not read file '" + filePath + "'");
        return "";
    }
#ifdef __EMSCRIPTEN__
    unsigned char digest[MD5_DIGEST_LENGTH];
    const unsigned int len = MD5_DIGEST_LENGTH;
    MD5Final(digest, &md5);
#else
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
#endif
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    // Derived from the digest and not from the file's length: MD5's 16 bytes give 128 * 16 = 2048.
    size = static_cast<int>(128 * len);
    return out;
}

bool ABVersion::WriteTXT(const std::string& path, const std::string& content) {
    if (!EnsureFolderOf(path)) return false;
    // Invalid UTF-8 becomes U+FFFD rather than failing the whole file.
    std::string clean;
    // The unchecked conversion below relies on this step, because it does not validate its input.
    utf8::replace_invalid(content.begin(), content.end(), std::back_inserter(clean));
    std::u16string units;
    utf8::unchecked::utf8to16(clean.begin(), clean.end(), std::back_inserter(units));
    // The mark announces little-endian, so the loop must push the low byte first: 'A' becomes 41
    // 00.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    // Written beside the target and renamed over it: a failed write keeps the old file.
    std::string tmp = TempPathOf(path);
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            engine::Log::Error("ABVersion: cannot write " + path + ": " + std::strerror(errno));
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered data may fail only when it is flushed, so the state is tested after this.
        out.flush();
        if (!out) {
            engine::Log::Error("ABVersion: cannot write " + path + ": " + std::strerror(errno));
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        engine::Log::Error("ABVersion: cannot write " + path + ": " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

void ABVersion::CreateUpdateTXT() {
    std::string folder = ABPath::GetPath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Error("ABVersion: the bundle folder " + folder + " does not exist");
        return;
    }
    // Every file under the folder, subfolders included, as paths relative to it;
    // a temporary version file left by an interrupted write is no bundle.
    const fs::path leftover = fs::absolute(TempPathOf(versionFilePath)).lexically_normal();
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Both sides are absolute and normalised, so a "/../" in the folder's path does not hide
        // the match.
        if (fs::absolute(it->path()).lexically_normal() == leftover) continue;
        // The generic form has forward slashes on each platform, as in "ui/main".
        files.push_back(it->path().lexically_relative(folder).generic_string());
    }
    // Directory iteration has no defined order; sorting gives the same listing for the same files.
    std::sort(files.begin(), files.end());

    bool full = !abNameList.has_value();
    std::vector<std::string> wanted;
    if (full) {
        versionLines.clear();
    } else {
        // "UI/Main" asks for "ui/main" and "ui/main.manifest". Only the requested names are
        // lowered; paths from the disk are compared as they are.
        for (const std::string& n : *abNameList) {
            wanted.push_back(Lower(n));
            wanted.push_back(Lower(n) + ".manifest");
        }
        ReadVersionTXT(versionFilePath);
    }
    std::vector<std::string> output;
    for (const std::string& rel : files) {
        if (!full && std::find(wanted.begin(), wanted.end(), rel) == wanted.end()) continue;
        int size = 0;
        std::string md5 = BuildFileMd5((fs::path(folder) / rel).string(), size);
        std::string line = rel + ":" + md5 + ":" + std::to_string(size);
        if (full) {
            output.push_back(line);
            continue;
        }
        // The path is the text before the first colon, so "ui/main:<md5>:2048" matches "ui/main".
        // A match is replaced in place, and a new path goes to the end.
        auto match = std::find_if(versionLines.begin(), versionLines.end(),
                                  [&](const std::string& l) { return l.substr(0, l.find(':')) == rel; });
        if (match != versionLines.end()) {
            *match = line;
        } else {
            versionLines.push_back(line);
        }
    }
    // Lines of files that were not named, or were named but not found, are carried over unchanged.
    if (!full) output = versionLines;
    std::string content;
    for (const std::string& l : output) content += l + "\n";
    WriteTXT(versionFilePath, content);
}

}  // namespace Tessor
