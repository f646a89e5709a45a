#pragma once
// Something that can be hurt; the attack arrives as decimal text.
#include <string>

namespace Tessor {

// The interface of anything a bullet can hurt.
class IAttackItem {
public:
    virtual ~IAttackItem() = default;
    virtual void OnAttackSelf(const std::string& args) = 0;
};

}  // namespace Tessor
