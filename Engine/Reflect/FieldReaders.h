#pragma once
// Typed readers of registered fields. The registration builder (its Field
// and other field forms) records, for each field it
// registers from a data member pointer, a reader that copies the member into
// a variant directly, without going through RTTR's property. FieldLookup.h
// finds fields by name and reads them through these.
#include <rttr/type>

#include <rttr/instance.h>
#include <rttr/variant.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::reflect {

// Reads one field of an object.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // The part of `obj` that is of the class declaring the field; null when
    // `obj` is not of that class or derived from it.
    virtual const void* ClassPart(const rttr::instance& obj) const = 0;
    // The value of the field in that part.
    virtual rttr::variant ReadAt(const void* classPart) const = 0;
    // ReadAt as a plain function (one indirection less on the hot path).
    using ReadAtFn = rttr::variant (*)(const FieldReader& self, const void* classPart);
    virtual ReadAtFn ReadAtFunction() const = 0;
    // The value of the field in `obj`; invalid when ClassPart is null.
    rttr::variant Read(const rttr::instance& obj) const {
        const void* part = ClassPart(obj);
        return part ? ReadAt(part) : rttr::variant();
    }
};

// The reader of the member `member` of class T (the class the member pointer
// names, as RTTR's property reads it).
template <typename T, typename M>
class TypedFieldReader final : public FieldReader {
public:
    explicit TypedFieldReader(M T::*member) : member_(member) {}
    const void* ClassPart(const rttr::instance& obj) const override { return obj.try_convert<T>(); }
    rttr::variant ReadAt(const void* classPart) const override { return ReadAtOf(*this, classPart); }
    ReadAtFn ReadAtFunction() const override { return &ReadAtOf; }

private:
    static rttr::variant ReadAtOf(const FieldReader& self, const void* classPart) {
        return rttr::variant(
            static_cast<const T*>(classPart)->*static_cast<const TypedFieldReader&>(self).member_);
    }
    M T::*member_;
};

// Whether a field of type M gets a typed reader: the values RTTR's property
// hands out as copies (arrays and the like keep RTTR's own path).
template <typename M>
inline constexpr bool kReadableField = std::is_copy_constructible_v<M> && !std::is_array_v<M>;

// Records the reader of field `name` of `owner` (the registration builder does this).
void AddFieldReader(const rttr::type& owner, std::string_view name,
                    std::unique_ptr<const FieldReader> reader);

// The reader recorded for field `name` of `owner`; null when none.
const FieldReader* RecordedFieldReaderOf(const rttr::type& owner, const std::string& name);

}  // namespace engine::reflect
