#include "TessorCode/ECS/EntityList.h"

#include <algorithm>

#include "TessorCode/ECS/UEntity.h"

namespace Tessor::ECS {

void EntityList::push_back(value_type e) {
    if (!e) return;
    if (holes_ > 0 && holes_ * 2 >= slots_.size()) Squeeze();
    e->worldSlot = slots_.size();
    slots_.push_back(std::move(e));
}

bool EntityList::Remove(const UEntity* e) {
    if (!e) return false;
    size_t i = e->worldSlot;
    if (i >= slots_.size() || slots_[i].get() != e) {
        // Not where it says (it is in another list as well): look for it.
        auto it =
            std::find_if(slots_.begin(), slots_.end(), [e](const value_type& s) { return s.get() == e; });
        if (it == slots_.end()) return false;
        i = static_cast<size_t>(it - slots_.begin());
    }
    value_type gone = std::move(slots_[i]);  // released after the list is consistent
    slots_[i] = nullptr;
    ++holes_;
    if (i + 1 == slots_.size()) {
        while (!slots_.empty() && !slots_.back()) {
            slots_.pop_back();
            --holes_;
        }
    } else if (holes_ * 2 > slots_.size()) {
        Squeeze();
    }
    return true;
}

void EntityList::Squeeze() const {
    if (holes_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i]) continue;
        if (out != i) slots_[out] = std::move(slots_[i]);
        slots_[out]->worldSlot = out;
        ++out;
    }
    slots_.resize(out);
    holes_ = 0;
}

}  // namespace Tessor::ECS
