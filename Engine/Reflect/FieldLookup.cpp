#include "Engine/Reflect/FieldLookup.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::reflect {
namespace {

using detail::FieldMix;
using detail::FieldNameKey;
using detail::g_objectFields;
using detail::KeyOfFieldName;

// One class's fields by name (open addressing, a power of two of slots, at
// most half full).
class FieldsByName {
public:
    // Adds `m` unless a field of its name is in already (the first one found wins).
    void AddFirst(const MemberInfo& m, const FieldReader* reader) { pending_.push_back({&m, reader}); }
    void Build() {
        std::size_t cap = 4;
        while (cap < pending_.size() * 2) cap *= 2;
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
        for (const auto& [m, reader] : pending_) {
            const FieldNameKey key = KeyOfFieldName(m->name);
            for (std::size_t i = key.Hash() & mask_;; i = (i + 1) & mask_) {
                Slot& s = slots_[i];
                if (!s.found.member) {
                    s = {key, {m, reader}};
                    break;
                }
                if (s.key == key && s.found.member->name == m->name) break;
            }
        }
        pending_.clear();
        pending_.shrink_to_fit();
    }
    FoundField Find(std::string_view name) const {
        const std::size_t i = IndexOf(name);
        return i == kNone ? FoundField{} : slots_[i].found;
    }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The slot of the field `name`, or kNone.
    [[gnu::always_inline]] std::size_t IndexOf(std::string_view name) const {
        const FieldNameKey key = KeyOfFieldName(name);
        for (std::size_t i = key.Hash() & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.found.member) return kNone;
            if (s.key == key && (key.Short() || s.found.member->name == name)) return i;
        }
    }
    const FoundField& At(std::size_t i) const { return slots_[i].found; }
    std::size_t SlotCount() const { return slots_.size(); }

private:
    struct Slot {
        FieldNameKey key;
        FoundField found;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::pair<const MemberInfo*, const FieldReader*>> pending_;
};

// The fields of a class as FindInstanceField finds them, without and with the search of the bases.
struct ClassFields {
    FieldsByName own;
    FieldsByName withBases;
};

void AddFieldsOf(const rttr::type& t, FieldsByName& to) {
    const MemberFilter filter = MemberFilter::AllFields();
    rttr::type raw = t.get_raw_type();
    // FindMember's own list: the members passing the filter, in reflection order.
    for (const MemberInfo& m : GetMembers(raw, filter))
        if (const MemberInfo* found = FindMember(raw, m.name, filter))
            to.AddFirst(*found, RecordedFieldReaderOf(found->declaringType, found->name));
}

std::unique_ptr<ClassFields> BuildClassFields(const rttr::type& t) {
    auto c = std::make_unique<ClassFields>();
    AddFieldsOf(t, c->own);
    AddFieldsOf(t, c->withBases);
    for (const rttr::type& base : BaseChain(t)) AddFieldsOf(base, c->withBases);
    c->own.Build();
    c->withBases.Build();
    return c;
}

// Classes by type id (open addressing, a power of two of slots, half full at most).
class ClassFieldTable {
public:
    const ClassFields& Get(const rttr::type& t) {
        const rttr::type::type_id id = t.get_id();
        if (!slots_.empty()) {
            for (std::size_t i = SlotOf(id);; i = (i + 1) & mask_) {
                const Slot& s = slots_[i];
                if (!s.fields) break;
                if (s.id == id) return *s.fields;
            }
        }
        return Add(t);
    }

private:
    struct Slot {
        rttr::type::type_id id = 0;
        ClassFields* fields = nullptr;
    };
    std::size_t SlotOf(rttr::type::type_id id) const {
        return static_cast<std::size_t>(FieldMix(static_cast<std::uint64_t>(id))) & mask_;
    }
    void Place(rttr::type::type_id id, ClassFields* fields) {
        for (std::size_t i = SlotOf(id);; i = (i + 1) & mask_) {
            if (!slots_[i].fields) {
                slots_[i] = {id, fields};
                return;
            }
        }
    }
    const ClassFields& Add(const rttr::type& t) {
        owned_.push_back(BuildClassFields(t));
        ClassFields* fields = owned_.back().get();
        if ((owned_.size()) * 2 > slots_.size()) {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
            mask_ = slots_.size() - 1;
            for (const Slot& s : old)
                if (s.fields) Place(s.id, s.fields);
        }
        Place(t.get_id(), fields);
        return *fields;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::unique_ptr<ClassFields>> owned_;
};

ClassFieldTable& ClassFieldsTable() {
    static ClassFieldTable table;
    return table;
}

}  // namespace

namespace detail {
constinit ObjectFieldTable g_objectFields;
}  // namespace detail

FoundField FindInstanceField(const rttr::type& t, std::string_view name, bool searchBases) {
    const ClassFields& c = ClassFieldsTable().Get(t);
    return (searchBases ? c.withBases : c.own).Find(name);
}

rttr::variant ReadInstanceField(const rttr::instance& obj, std::string_view name, bool searchBases) {
    const FoundField f = FindInstanceField(obj.get_derived_type(), name, searchBases);
    if (!f.member) return {};
    if (f.reader) return f.reader->Read(obj);
    return GetMemberValue(*f.member, obj);
}

// The first read of a field through an object of a C++ class: finds the
// field on the object's dynamic class, reads it through the object's
// rttr::instance and, when it has a typed reader, notes where it lies.
rttr::variant ReadDynamicObjectField(const std::type_info& dynamicClass, const void* object,
                                     const void* given, rttr::instance (*instanceOf)(const void* given),
                                     std::string_view name, bool searchBases) {
    const rttr::instance obj = instanceOf(given);
    const FoundField f = FindInstanceField(obj.get_derived_type(), name, searchBases);
    if (!f.member) return {};
    if (f.reader) {
        if (const void* part = f.reader->ClassPart(obj)) {
            g_objectFields.Add(
                {&dynamicClass, KeyOfFieldName(name), &f.member->name, f.reader, f.reader->ReadAtFunction(),
                 static_cast<const char*>(part) - static_cast<const char*>(object), searchBases});
            return f.reader->ReadAt(part);
        }
    }
    return ReadField(f, obj);
}

rttr::variant ReadField(const FoundField& f, const rttr::instance& obj) {
    if (!f.member) return {};
    if (f.reader) return f.reader->Read(obj);
    return GetMemberValue(*f.member, obj);
}

}  // namespace engine::reflect
