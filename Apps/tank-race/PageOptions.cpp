/*
 * Reads a query string into PageOptions, one parameter at a time, and collects a line for each one
 * it refuses instead of stopping. A part is cut at '&', then at its first '=', and only then
 * decoded. The key selects a strict check, and a field is written only when its value passes, so a
 * refused value leaves the field as it was. A repeated parameter overwrites the earlier one. What
 * bench implies is applied after the loop, when all parameters are known.
 */
#include "Apps/tank-race/PageOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

int PageHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of one query component; false on a broken escape.
bool PageDecode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A missing digit counts as a bad one, so "%4" at the end of the text is refused.
            // "%2F" gives 2 * 16 + 15 = 47, the slash.
            int hi = i + 1 < in.size() ? PageHexDigit(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? PageHexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// A whole decimal number in [low, high]; false otherwise.
bool PageWholeNumber(const std::string& text, unsigned long long low, unsigned long long high,
                     unsigned long long& value) {
    if (text.empty() || text.size() > 20) return false;
    // strtoull would accept leading spaces and signs and turn "-1" into a huge number, so only
    // digits get through.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Twenty digits can still exceed 64 bits; strtoull reports that through errno, which must be
    // zero beforehand.
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool PageSceneName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

// A flag's value: none, "1", "true", "on" switch it on; "0", "false", "off" off.
bool PageFlag(const std::string& value, bool given, bool& flag) {
    // A bare "bench" switches the flag on, but "bench=" has an empty value and is refused.
    if (!given || value == "1" || value == "true" || value == "on") {
        flag = true;
        return true;
    }
    if (value == "0" || value == "false" || value == "off") {
        flag = false;
        return true;
    }
    return false;
}

}  // namespace

PageOptions ParsePageQuery(const std::string& query) {
    PageOptions o;
    std::string q = !query.empty() && query[0] == '?' ? query.substr(1) : query;
    size_t start = 0;
    // The last part sets start to q.size() + 1, which ends the loop. For "a&b" start goes 0, 2, 4.
    while (start <= q.size()) {
        size_t amp = q.find('&', start);
        if (amp == std::string::npos) amp = q.size();
        std::string part = q.substr(start, amp - start);
        start = amp + 1;
        if (part.empty()) continue;
        size_t eq = part.find('=');
        const bool hasValue = eq != std::string::npos;
        std::string key, value;
        // Decoding after the split keeps an escaped "%26" or "%3D" as part of the text rather than
        // a separator. Without '=', substr(0, npos) takes the whole part as the key.
        if (!PageDecode(part.substr(0, eq), key) || (hasValue && !PageDecode(part.substr(eq + 1), value))) {
            o.problems.push_back("a broken %-escape in '" + part + "'");
            continue;
        }
        auto refuse = [&](const std::string& why) { o.problems.push_back(key + ": '" + value + "' " + why); };
        unsigned long long n = 0;
        if (key == "scene") {
            if (PageSceneName(value)) {
                o.scene = value;
                o.sceneGiven = true;
            } else {
                refuse("is not a scene name (letters, digits, '_' and '-')");
            }
        } else if (key == "seed") {
            if (PageWholeNumber(value, 0, 0xFFFFFFFFull, n)) {
                o.seed = static_cast<uint32_t>(n);
                o.seedGiven = true;
            } else {
                refuse("is not a seed (a whole number from 0 to 4294967295)");
            }
        } else if (key == "seconds") {
            // Whole or with a fraction: digits, at most one point.
            bool ok = !value.empty() && value.size() <= 12 &&
                      value.find_first_not_of("0123456789.") == std::string::npos &&
                      value.find('.') == value.rfind('.') && value != ".";
            double v = ok ? std::strtod(value.c_str(), nullptr) : -1.0;
            // An explicit 0 is refused, although the field's default of 0 stands for no end.
            if (ok && v > 0.0 && v <= 1e6)
                o.seconds = v;
            else
                refuse("is not a number of seconds (more than 0, at most 1000000)");
        } else if (key == "frames") {
            if (PageWholeNumber(value, 1, 100000, n))
                o.benchFrames = static_cast<int>(n);
            else
                refuse("is not a number of frames (1 to 100000)");
        } else if (key == "autoplay" || key == "bench" || key == "verbose" || key == "debug-draw") {
            // The reference picks the field to write; PageFlag leaves it alone when it returns
            // false.
            bool& flag = key == "autoplay"  ? o.autoplay
                         : key == "bench"   ? o.bench
                         : key == "verbose" ? o.verbose
                                            : o.debugDraw;
            if (!PageFlag(value, hasValue, flag)) refuse("is not on or off");
        } else {
            o.problems.push_back("unknown parameter '" + key + "'");
        }
    }
    // The benchmark measures a race the pilot drives.
    if (o.bench) {
        // Being after the loop, this wins whatever the order: "?bench&autoplay=0" still has the
        // pilot.
        o.autoplay = true;
        if (!o.sceneGiven) o.scene = "Race";
    }
    return o;
}
