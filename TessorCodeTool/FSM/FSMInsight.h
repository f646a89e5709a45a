#pragma once
// A parameter board: values by integer key; a subclass hears of every change.
#include <any>
#include <cstdint>
#include <map>

namespace Tessor {

// A board of parameters by key whose subclasses hear every change.
class FSMInsight {
public:
    virtual ~FSMInsight() = default;
    std::map<int32_t, std::any> parameterDic;

    void Notify(int32_t id, std::any value) {
        parameterDic[id] = value;
        Insight(id, value);
    }
    virtual void Insight(int32_t id, const std::any& value) { (void)id, (void)value; }
};

}  // namespace Tessor
