/*
 * Compiles a regular expression with PCRE2 and searches lines for it under a match limit and a
 * heap limit. Compile replaces the stored pattern only on success, so after a failure the earlier
 * one stays in use. Search reads the shared code and context without changing them and makes its
 * own match data for each call.
 */
#include "Apps/gm-client/GmPattern.h"

// Must stand before pcre2.h, which takes from it the 8-bit functions behind the unsuffixed names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

struct GmPatternCode {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~GmPatternCode() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

namespace {

// Enough for any reasonable pattern on a line; a pathological one gives up.
constexpr uint32_t kGmPatternMatchLimit = 10'000'000;
constexpr uint32_t kGmPatternHeapLimitKb = 64 * 1024;

std::string GmPatternErrorText(int code) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(code, buf, sizeof buf);
    return reinterpret_cast<const char*>(buf);
}

}  // namespace

bool GmPattern::Compile(const std::string& pattern, std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    auto c = std::make_shared<GmPatternCode>();
    c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &code, &offset,
                            nullptr);
    if (!c->code) {
        error = GmPatternErrorText(code) + " at offset " + std::to_string(offset);
        return false;
    }
    c->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c->context, kGmPatternMatchLimit);
    pcre2_set_heap_limit(c->context, kGmPatternHeapLimitKb);
    code_ = std::move(c);
    return true;
}

bool GmPattern::Search(const std::string& line, std::string& error) const {
    if (!code_) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0,
                               data, code_->context);
    pcre2_match_data_free(data);
    if (rc >= 0) return true;
    // No match is a plain false; a reached limit is reported, and the caller's first reason is
    // kept over many lines.
    if (rc != PCRE2_ERROR_NOMATCH && error.empty()) error = GmPatternErrorText(rc);
    return false;
}
