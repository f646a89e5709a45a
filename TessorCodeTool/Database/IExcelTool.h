#pragma once
// The outside spreadsheet reader CfgMa calls when isReadExcel is set. No
// implementation is part of the framework; a game supplies one.
#include <rttr/type>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Database {

class BaseOrm;

// The spreadsheet reader a game may supply to the table loader.
class IExcelTool {
public:
    virtual ~IExcelTool() = default;
    // Fills `configDic` with records of `recordType` (a class derived from
    // BaseOrm) from the spreadsheet at `assetName`.
    virtual void ParseExcel(const std::string& assetName, rttr::type recordType,
                            std::map<int32_t, std::shared_ptr<BaseOrm>>& configDic) = 0;
};

}  // namespace Database
