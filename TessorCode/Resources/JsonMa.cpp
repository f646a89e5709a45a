/*
 * Moves record text between memory and disk for the JsonMa templates. Loading runs ReadFile, then
 * ReadInto, and KeepBadFile when the text was rejected; saving goes through WriteFileAtomic.
 * Failures are logged and returned as false, so callers can fall back to a default record.
 */
#include "TessorCode/Resources/JsonMa.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Engine/Core/Application.h"
#include "Engine/Core/JsonNesting.h"
#include "Engine/Core/Log.h"

namespace Tessor {

namespace fs = std::filesystem;

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

// write() may take fewer bytes than asked, so the loop advances past what was taken until nothing
// is left; a call interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string JsonMa::FilePath(const std::string& typeName) {
    return engine::Application::persistentDataPath() + "/" + typeName + ".json";
}

bool JsonMa::ReadFile(const std::string& file, std::string& text) {
    std::error_code ec;
    // A missing file is the normal first run and gives false without a log line, unlike a file
    // that exists but cannot be opened.
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("JsonMa: cannot read " + file);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    if (text.rfind(kBom, 0) == 0) text.erase(0, 3);
    return true;
}

bool JsonMa::ReadInto(const std::string& json, const rttr::instance& obj, const std::string& file) {
    // Reading a record walks the document once per level: deep nesting is corrupt.
    const std::string deep = engine::JsonNestingError(json);
    // Parsing runs with exceptions off, so bad text yields a discarded value. Text nested too
    // deeply is never parsed and gets the same discarded value. Valid JSON that is not an object,
    // such as [1], is rejected below as well.
    auto value = deep.empty() ? nlohmann::ordered_json::parse(json, nullptr, false)
                              : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    if (value.is_discarded() || !value.is_object()) {
        const std::string why = deep.empty() ? std::string() : " (" + deep + ")";
        engine::Log::Error(file.empty() ? "JsonMa: the text is not a JSON object" + why
                                        : "JsonMa: corrupt JSON file " + file + why + " (kept as " + file +
                                              ".bad; a new record is used)");
        return false;
    }
    return engine::JsonSerializer::FromJsonValue(value, obj);
}

void JsonMa::KeepBadFile(const std::string& file) {
    std::error_code ec;
    // Copies rather than moves, so the original stays in place until the next save; an earlier
    // ".bad" copy is replaced.
    fs::copy_file(file, file + ".bad", fs::copy_options::overwrite_existing, ec);
    if (ec) engine::Log::Error("JsonMa: cannot keep a copy of " + file + ": " + ec.message());
}

bool JsonMa::WriteFileAtomic(const std::string& file, const std::string& text) {
    std::error_code ec;
    fs::path target(file);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = file + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::Error("JsonMa: cannot write " + file + ": " + std::strerror(errno));
        return false;
    }
    // fsync comes before the rename, so the new content is on disk before it takes over the real
    // name.
    bool ok = WriteAll(fd, kBom, 3) && WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // Saved now because close() may change errno.
    int writeErrno = errno;
    // close() stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), file.c_str()) == 0) return true;
    if (ok) writeErrno = errno;
    engine::Log::Error("JsonMa: cannot write " + file + ": " + std::strerror(writeErrno));
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace Tessor
