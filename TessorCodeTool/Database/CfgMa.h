#pragma once
// Loads a configuration table into a dictionary of records keyed by an integer
// id: a binary file (records back to back), or a comma-separated text in one of
// two header layouts. Record classes derive from BaseOrm, are registered with
// reflection (engine::reflect::Class, Constructible) and list their columns as
// public fields of the types the cell converters know (see docs/tables.md).
//
// The caller owns the dictionary. A parse fills it only when it succeeds: a
// header that does not fit, or binary data that ends inside a record, leaves
// what the dictionary held.
#include <rttr/type>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Reflect/Members.h"
#include "TessorCodeTool/Database/BaseOrm.h"
#include "TessorCodeTool/Database/IExcelTool.h"

namespace Database {

// The configuration table loader: binary or comma-separated tables into records keyed by id.
class CfgMa {
public:
    enum class ExcelReadMode : int32_t { OneRow = 0, TwoRow = 1 };

    // What one column of a text table feeds.
    struct ColumnInfo {
        std::string mColumnName;
        engine::reflect::MemberInfo mFieldInfo;
        int32_t mArrayIndex = 0;
    };

    // How a cell's text becomes a field value of one type (and of an array of it).
    struct Converter {
        rttr::type type = rttr::type::get<void>();
        rttr::type arrayType = rttr::type::get<void>();
        void (*set)(void* field, std::string_view cell) = nullptr;
        void (*setArray)(void* field, const std::string_view* cells, size_t count) = nullptr;
        rttr::variant (*toVariant)(std::string_view cell) = nullptr;
    };

    template <typename T>
    using Dic = std::map<int32_t, std::shared_ptr<T>>;

    static inline bool isReadExcel = false;
    static inline std::string excelPath = "..\\..\\..\\CSV\\{0}.xlsx";
    static inline std::shared_ptr<IExcelTool> excelTool;
    static inline bool isReadByte = true;
    static inline bool isReadByteRef = false;
    static inline ExcelReadMode mode = ExcelReadMode::TwoRow;
    static inline int32_t fieldRow = 0;
    static inline std::string readTxtPath = "Assets/zemAsset/CSV/";

    template <typename T>
    static void LoadResource(const std::string& name, Dic<T>& configDic) {
        Run<T>(configDic, [&](Sink& sink) { LoadResourceAny(name, Factory<T>(), sink); });
    }
    template <typename T>
    static void ParseOne(const std::string& fileName, std::string_view content, Dic<T>& configDic) {
        Run<T>(configDic,
               [&](Sink& sink) { ParseText(ExcelReadMode::OneRow, fileName, content, Factory<T>(), sink); });
    }
    template <typename T>
    static void ParseTwo(const std::string& aAssetName, std::string_view aTxtContent, Dic<T>& aConfigDic) {
        Run<T>(aConfigDic, [&](Sink& sink) {
            ParseText(ExcelReadMode::TwoRow, aAssetName, aTxtContent, Factory<T>(), sink);
        });
    }
    template <typename T>
    static void ParseBinary(const std::string& fileName, std::span<const uint8_t> dataAry,
                            Dic<T>& configDic) {
        Run<T>(configDic, [&](Sink& sink) { ParseBinaryAny(fileName, dataAry, Factory<T>(), sink); });
    }

    // The converter for a field type, or null (strings and unknown types).
    static const Converter* FindConverter(const rttr::type& t);
    // Line indexes never read as data.
    static const std::vector<int32_t>& IgnoreRows() { return ignoreRow; }

    // Internal: a record factory and the receiver of parsed records.
    struct RecordFactory {
        rttr::type type = rttr::type::get<void>();
        std::function<std::shared_ptr<BaseOrm>()> make;
    };
    struct Sink {
        // Starts the table (the header was fine): the records so far are dropped.
        std::function<void()> begin;
        // Text tables: replaces (true when the key was already there).
        std::function<bool(int32_t, std::shared_ptr<BaseOrm>)> replace;
        // Binary tables: adds unless there (true when the key was already there).
        std::function<bool(int32_t, std::shared_ptr<BaseOrm>)> addFirst;
        // The parse finished: the records go to the caller's dictionary.
        std::function<void()> commit;
        // Excel reader: records of the outside tool.
        std::map<int32_t, std::shared_ptr<BaseOrm>>* excel = nullptr;
    };

private:
    static inline std::vector<int32_t> ignoreRow{-1, 0};

    template <typename T>
    static RecordFactory Factory() {
        static_assert(std::is_base_of_v<BaseOrm, T>, "records derive from BaseOrm");
        return {rttr::type::get<T>(),
                [] { return std::static_pointer_cast<BaseOrm>(std::make_shared<T>()); }};
    }

    template <typename T, typename Work>
    static void Run(Dic<T>& target, Work&& work) {
        Dic<T> staged;
        bool started = false;
        std::map<int32_t, std::shared_ptr<BaseOrm>> excel;
        Sink sink;
        sink.begin = [&] {
            staged.clear();
            started = true;
        };
        sink.replace = [&](int32_t key, std::shared_ptr<BaseOrm> r) {
            auto [it, added] = staged.try_emplace(key);
            it->second = std::static_pointer_cast<T>(std::move(r));
            return !added;
        };
        sink.addFirst = [&](int32_t key, std::shared_ptr<BaseOrm> r) {
            return !staged.try_emplace(key, std::static_pointer_cast<T>(std::move(r))).second;
        };
        sink.commit = [&] {
            if (started) target = std::move(staged);
        };
        sink.excel = &excel;
        work(sink);
        for (auto& [key, r] : excel)
            if (auto t = std::dynamic_pointer_cast<T>(r)) target[key] = std::move(t);
    }

    static void LoadResourceAny(const std::string& name, const RecordFactory& factory, Sink& sink);
    static void ParseText(ExcelReadMode layout, const std::string& fileName, std::string_view content,
                          const RecordFactory& factory, Sink& sink);
    static void ParseBinaryAny(const std::string& fileName, std::span<const uint8_t> data,
                               const RecordFactory& factory, Sink& sink);
    // A compiled table with its schema header (TableSchema.h), read by column name.
    static void ParseSchemaTable(const std::string& fileName, std::span<const uint8_t> data,
                                 const RecordFactory& factory, Sink& sink);
    // Records back to back: read by the record, or in reflection order.
    static void ParseHeaderless(const std::string& fileName, std::span<const uint8_t> data,
                                const RecordFactory& factory, Sink& sink);
};

}  // namespace Database
