#pragma once
// A small settings text of "key<sep>value" lines into an object of a
// registered class (keys match its public fields, ignoring case), and the
// object back to such a text. A value cannot hold the separator.
#include <rttr/type>

#include <string>

namespace Tessor {

// Reads and writes "key<sep>value" settings texts into objects of registered classes.
class RefLineToObjectTool {
public:
    // A new T filled from `text`; the last line of a key wins. A number that does
    // not convert throws FormatException.
    template <typename T>
    static T AnalyzeTxt(const std::string& text, char fuhao) {
        T t{};
        Fill(rttr::instance(t), rttr::type::get<T>(), text, fuhao);
        return t;
    }

    // One line per public field of `t`'s class. The text goes to a temporary file
    // next to `path` that is then renamed over it, so a failed write keeps the
    // old file; an existing file is rewritten as UTF-8 with a byte-order mark, a
    // new one (its folder made when missing) without. Numbers are written so
    // they read back to the same value. False (and an error line
    // naming the file) when it could not be written.
    template <typename T>
    static bool WriteAnalyzeTxt(const std::string& path, const T& t, char fuhao) {
        return Write(path, rttr::instance(t), fuhao);
    }

    static void Fill(rttr::instance target, const rttr::type& type, const std::string& text, char fuhao);
    static bool Write(const std::string& path, rttr::instance source, char fuhao);
    // The text form of a value: numbers in the general format, strings as they are.
    static std::string TextOf(const rttr::variant& v);
    // The text a saved file holds: as TextOf, but Single and Double values as the
    // shortest text that reads back to the same value.
    static std::string SavedText(const rttr::variant& v);
};

}  // namespace Tessor
