#pragma once
// A fast lookup of a class's instance fields by name, and reads through the
// typed readers the registration builder recorded (FieldReaders.h).
//
// FindInstanceField finds a field by name in a per-class hash table built on
// first use. An object of a class with RTTR_ENABLE handed over as itself (not
// as an rttr::instance) is read without RTTR's instance at all: its dynamic
// class comes from its virtual table, and where the field lies in objects of
// that class is learnt at the first read.
//
// Like the rest of the member tables, these are built lazily and are for the
// main thread.
#include <rttr/type>

#include <rttr/instance.h>
#include <rttr/variant.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "Engine/Reflect/FieldReaders.h"
#include "Engine/Reflect/Members.h"

namespace engine::reflect {

namespace detail {

[[gnu::always_inline]] inline std::uint64_t FieldMix(std::uint64_t x) {
    x ^= x >> 32;
    x *= 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}

// A field name as two words and its length. Up to 16 bytes the words hold
// every byte of the name (overlapping loads of its ends), so equal keys are
// equal names; a longer name's words are a hash of all of it, and its text is
// compared as well.
struct FieldNameKey {
    std::uint64_t a = 0, b = 0;
    std::size_t n = 0;
    bool operator==(const FieldNameKey&) const = default;
    std::uint64_t Hash() const { return FieldMix(a + b * 0xC2B2AE3D27D4EB4Full + n); }
    bool Short() const { return n <= 16; }
};

[[gnu::always_inline]] inline std::uint64_t FieldLoad64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
[[gnu::always_inline]] inline std::uint64_t FieldLoad32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

[[gnu::always_inline]] inline FieldNameKey KeyOfFieldName(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    FieldNameKey k;
    k.n = n;
    if (n >= 8) {
        if (n <= 16) {
            k.a = FieldLoad64(p);
            k.b = FieldLoad64(p + n - 8);
            return k;
        }
        std::uint64_t h = 0xA0761D6478BD642Full;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) h = FieldMix(h ^ FieldLoad64(p + i));
        k.a = h;
        k.b = FieldLoad64(p + n - 8);
    } else if (n >= 4) {
        k.a = FieldLoad32(p);
        k.b = FieldLoad32(p + n - 4);
    } else if (n > 0) {
        k.a = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
              static_cast<std::uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8 |
              static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return k;
}

// The fields read from objects given as themselves, by C++ class (which fixes
// where a field lies in the object: the distance from the object's address to
// the part of the field's declaring class), field name and search: one flat
// table, filled at the first read of each. A class whose type_info is
// duplicated across libraries gets entries for each, all alike. Plain storage
// that is never freed, so that the table needs no guard and outlives every
// other static.
class ObjectFieldTable {
public:
    struct Entry {
        const std::type_info* type;
        FieldNameKey key;
        const std::string* name;  // checked as well for a name of more than 16 bytes
        const FieldReader* reader;
        FieldReader::ReadAtFn read;
        std::ptrdiff_t at;
        bool searchBases;
    };
    [[gnu::always_inline]] const Entry* Find(const std::type_info* t, const FieldNameKey& key,
                                             std::string_view name, bool searchBases) const {
        if (!slots_) return nullptr;
        for (std::size_t i = SlotOf(t, key, searchBases);; i = (i + 1) & mask_) {
            const Entry& e = slots_[i];
            if (!e.type) return nullptr;
            if (e.type == t && e.key == key && e.searchBases == searchBases &&
                (key.Short() || *e.name == name))
                return &e;
        }
    }
    void Add(const Entry& e) {
        if ((count_ + 1) * 2 > capacity_) {
            const Entry* old = slots_;
            const std::size_t oldCapacity = capacity_;
            capacity_ = std::max<std::size_t>(64, capacity_ * 2);
            slots_ = new Entry[capacity_]();
            mask_ = capacity_ - 1;
            for (std::size_t k = 0; k < oldCapacity; ++k)
                if (old[k].type) Place(old[k]);
            delete[] old;
        }
        Place(e);
        ++count_;
    }

private:
    [[gnu::always_inline]] std::size_t SlotOf(const std::type_info* t, const FieldNameKey& key,
                                              bool searchBases) const {
        return static_cast<std::size_t>(
                   FieldMix(key.Hash() ^ (reinterpret_cast<std::uintptr_t>(t) + (searchBases ? 1 : 0)))) &
               mask_;
    }
    void Place(const Entry& e) {
        for (std::size_t i = SlotOf(e.type, e.key, e.searchBases);; i = (i + 1) & mask_) {
            if (!slots_[i].type) {
                slots_[i] = e;
                return;
            }
        }
    }
    Entry* slots_ = nullptr;
    std::size_t mask_ = 0, capacity_ = 0, count_ = 0;
};
static_assert(std::is_trivially_destructible_v<ObjectFieldTable>);

// The fields read so far from objects given as themselves.
extern ObjectFieldTable g_objectFields;

}  // namespace detail

// A field found by name: its description and its reader (null when it has
// none: RTTR's property reads it).
struct FoundField {
    const MemberInfo* member = nullptr;
    const FieldReader* reader = nullptr;
    explicit operator bool() const { return member != nullptr; }
};

// The instance field `name` of `t` as FindMember finds it with
// MemberFilter::AllFields() (own fields first, then inherited ones that are
// not private to a base); with `searchBases`, when `t` has none, the same
// search on each base class in turn, nearest first (which finds a base's
// private fields too). Empty when there is none.
FoundField FindInstanceField(const rttr::type& t, std::string_view name, bool searchBases);

// FindInstanceField on the dynamic class of `obj`, then ReadField: invalid
// when there is no such field.
rttr::variant ReadInstanceField(const rttr::instance& obj, std::string_view name, bool searchBases);

// The field's value in `obj`, through its reader when it has one.
rttr::variant ReadField(const FoundField& f, const rttr::instance& obj);

// A class with RTTR_ENABLE: its objects know their dynamic class.
template <typename T>
concept DynamicReflectedClass = std::is_class_v<T> && std::is_polymorphic_v<T> && requires {
    typename T::base_class_list;
};

// ReadInstanceField for an object given as itself, the first time a field is
// read from an object of its C++ class: `dynamicClass` and `object` are its
// most derived class and address; `instanceOf(given)` makes the
// rttr::instance of it. Notes where the field lies for the next reads.
rttr::variant ReadDynamicObjectField(const std::type_info& dynamicClass, const void* object,
                                     const void* given, rttr::instance (*instanceOf)(const void* given),
                                     std::string_view name, bool searchBases);

// The same as ReadInstanceField(rttr::instance(obj), name, searchBases).
template <DynamicReflectedClass T>
rttr::variant ReadObjectField(T& obj, std::string_view name, bool searchBases) {
    using Plain = std::remove_const_t<T>;
    const std::type_info& type = typeid(obj);
    const void* whole = dynamic_cast<const void*>(&obj);
    if (const auto* e = detail::g_objectFields.Find(&type, detail::KeyOfFieldName(name), name, searchBases))
        return e->read(*e->reader, static_cast<const char*>(whole) + e->at);
    return ReadDynamicObjectField(
        type, whole, static_cast<const void*>(&obj),
        [](const void* given) { return rttr::instance(*static_cast<Plain*>(const_cast<void*>(given))); },
        name, searchBases);
}

}  // namespace engine::reflect
