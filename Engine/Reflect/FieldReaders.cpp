#include "Engine/Reflect/FieldReaders.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::reflect {
namespace {

// The readers the builder recorded, in the order it recorded them (a push at
// registration, which runs at start-up; the index by class and name is made
// when a lookup needs it).
struct RecordedFieldReader {
    rttr::type::type_id owner;
    std::string name;
    std::unique_ptr<const FieldReader> reader;
};
struct RecordedFieldReaderList {
    std::deque<RecordedFieldReader> list;  // does not move its entries: the index points at their names
    std::unordered_map<rttr::type::type_id, std::unordered_map<std::string_view, const FieldReader*>> index;
    std::size_t indexed = 0;  // entries of `list` in `index`
};
RecordedFieldReaderList& RecordedFieldReaders() {
    // Never freed: the readers serve as long as the registrations.
    static auto* readers = new RecordedFieldReaderList();
    return *readers;
}

}  // namespace

void AddFieldReader(const rttr::type& owner, std::string_view name,
                    std::unique_ptr<const FieldReader> reader) {
    RecordedFieldReaders().list.push_back({owner.get_id(), std::string(name), std::move(reader)});
}

const FieldReader* RecordedFieldReaderOf(const rttr::type& owner, const std::string& name) {
    RecordedFieldReaderList& all = RecordedFieldReaders();
    for (; all.indexed < all.list.size(); ++all.indexed) {
        const RecordedFieldReader& r = all.list[all.indexed];
        all.index[r.owner][r.name] = r.reader.get();  // a field registered again: the last one reads it
    }
    auto t = all.index.find(owner.get_id());
    if (t == all.index.end()) return nullptr;
    auto r = t->second.find(name);
    return r == t->second.end() ? nullptr : r->second;
}

}  // namespace engine::reflect
