/*
 * Turns JSON text into an asset that holds one reflected record. FromJson checks the nesting, the
 * kind and the type name in that order, has RTTR construct the record, lets the serializer fill
 * its fields and moves the result into a new DataAsset. Asset names met among the values go
 * through DataAssetContext to Resources, and the problems it is told of become log warnings
 * instead of a failed load.
 */
#include "Engine/Assets/DataAsset.h"

#include <nlohmann/json.hpp>
#include "Engine/Core/JsonNesting.h"
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Serialize/JsonSerializer.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine {

namespace {

// Data assets may name other assets ({"asset": "Audio/1"}): they are loaded
// from the resources folder. Scene references have no meaning here.
class DataAssetContext : public serialize::ValueContext {
public:
    explicit DataAssetContext(std::string name) : name_(std::move(name)) {}
    Object* ResolveRef(const serialize::Json&, const rttr::type&, const std::string&) override {
        return nullptr;
    }
    Object* ResolveAsset(const std::string& assetPath, const rttr::type& wanted,
                         const std::string& path) override {
        Object* o = Resources::LoadObject(assetPath, wanted);
        if (!o) Problem(path, "asset '" + assetPath + "' not found", true);
        return o;
    }
    void Problem(const std::string& path, const std::string& message, bool) override {
        Log::Warning(serialize::ProblemText(name_, path, message));
    }

private:
    std::string name_;
};

}  // namespace

DataAsset::DataAsset(std::string name, rttr::variant record)
    : Object(std::move(name)), record_(std::move(record)) {}

DataAsset::~DataAsset() {
    // The variant itself releases a record held by value or through a shared pointer, so only a
    // raw pointer is destroyed here.
    if (record_.is_valid() && record_.get_type().is_pointer() && !record_.get_type().is_wrapper())
        record_.get_type().get_raw_type().destroy(record_);
}

rttr::type DataAsset::recordType() const {
    if (!record_.is_valid()) return rttr::type::get<void>();
    rttr::type t = record_.get_type();
    // A wrapper is opened first and pointers are stripped after it, so a T, a T* and a
    // shared_ptr<T> all report T.
    if (t.is_wrapper()) t = t.get_wrapped_type();
    return t.get_raw_type();
}

std::unique_ptr<DataAsset> DataAsset::FromJson(const std::string& name, const std::string& jsonText,
                                               std::string& error) {
    if (std::string deep = JsonNestingError(jsonText); !deep.empty()) {
        error = deep;
        return nullptr;
    }
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // is no object and is refused below. is_object() must be tested first, because value() throws
    // on anything else.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (!j.is_object() || j.value("kind", std::string()) != "data") {
        error = "not a data asset (expected an object with \"kind\": \"data\")";
        return nullptr;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        error = "a data asset needs \"type\": the registered name of its record type";
        return nullptr;
    }
    std::string typeName = typeIt->get<std::string>();
    rttr::type t = reflect::TypeByName(typeName);
    if (!t.is_valid() || !t.is_class()) {
        error = "unknown record type '" + typeName + "'";
        return nullptr;
    }
    rttr::variant record = t.create();
    if (!record.is_valid()) {
        error = "record type '" + typeName + "' has no registered default constructor";
        return nullptr;
    }
    // Without "values" the record stays as its default constructor left it, and the load still
    // succeeds.
    auto values = j.find("values");
    if (values != j.end()) {
        if (!values->is_object()) {
            error = "\"values\" must be an object of field values";
            // No DataAsset owns the record yet, so a raw pointer has to be destroyed here or it
            // would leak.
            if (record.get_type().is_pointer()) t.destroy(record);
            return nullptr;
        }
        DataAssetContext ctx(name);
        serialize::ReadMembers(*values, rttr::instance(record), &ctx, "", nullptr, false);
    }
    return std::make_unique<DataAsset>(name, std::move(record));
}

}  // namespace engine

RTTR_REGISTRATION { engine::reflect::RttrClass<engine::DataAsset>("DataAsset"); }
