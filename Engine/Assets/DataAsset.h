#pragma once
// A data asset: a JSON file {"kind": "data", "type": "<registered type>",
// "values": {field: value, ...}} holding one record of a reflected type.
#include <memory>
#include <string>

#include <rttr/variant.h>
#include <rttr/type>

#include "Engine/Core/Object.h"

namespace engine {

// A data asset: one record of a reflected type read from JSON.
class DataAsset : public Object {
    RTTR_ENABLE(Object)
public:
    DataAsset() = default;
    // Takes a record made by `recordType`'s constructor (object, raw pointer or
    // shared pointer); a raw pointer is destroyed with the asset.
    DataAsset(std::string name, rttr::variant record);
    ~DataAsset() override;

    rttr::type recordType() const;
    const rttr::variant& record() const { return record_; }

    // The record when it is a T (or derives from T), else nullptr.
    template <typename T>
    T* As() {
        if (!record_.is_valid()) return nullptr;
        if (record_.is_type<T*>()) return record_.get_value<T*>();
        if (record_.is_type<std::shared_ptr<T>>()) return record_.get_value<std::shared_ptr<T>>().get();
        if (record_.is_type<T>()) return const_cast<T*>(&record_.get_value<T>());
        if (record_.get_type().is_pointer() && record_.can_convert<T*>()) {
            bool ok = false;
            T* p = record_.convert<T*>(&ok);
            if (ok) return p;
        }
        return nullptr;
    }

    // Parses a data-asset file. Returns nullptr and sets `error` when the JSON is
    // not a data asset, names an unknown type, or a value does not fit its field.
    static std::unique_ptr<DataAsset> FromJson(const std::string& name, const std::string& jsonText,
                                               std::string& error);

private:
    rttr::variant record_;
};

}  // namespace engine
