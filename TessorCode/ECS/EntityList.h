#pragma once
// The live entities of a world, in the order they were added. Removing one
// takes constant time: it empties the entity's slot (each entity remembers
// its slot), walks skip empty slots, and the slots are squeezed together in
// one pass only once at least half of them are empty, or when an entry is
// read by position. Removing during a walk is safe unless it squeezes the list
// (the walk may then skip entries, as with a vector's erase).
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Tessor::ECS {

class UEntity;

class EntityList {
public:
    using value_type = std::shared_ptr<UEntity>;
    using Slots = std::vector<value_type>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EntityList::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        const_iterator(const Slots* slots, size_t i) : slots_(slots), i_(i) { Skip(); }
        reference operator*() const { return (*slots_)[i_]; }
        pointer operator->() const { return &(*slots_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const {
            const bool atEnd = AtEnd(), otherAtEnd = o.AtEnd();
            return atEnd || otherAtEnd ? atEnd == otherAtEnd : i_ == o.i_;
        }

    private:
        bool AtEnd() const { return !slots_ || i_ >= slots_->size(); }
        // The end is read each time: an entity added during a walk is walked too.
        void Skip() {
            while (slots_ && i_ < slots_->size() && !(*slots_)[i_]) ++i_;
        }
        const Slots* slots_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    // The end position follows additions made during a walk.
    const_iterator end() const { return const_iterator(&slots_, static_cast<size_t>(-1)); }

    size_t size() const { return slots_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // By position among the live entities (squeezes the slots first).
    const value_type& operator[](size_t i) const {
        Squeeze();
        return slots_[i];
    }
    const value_type& front() const { return (*this)[0]; }
    const value_type& back() const { return (*this)[size() - 1]; }

    // Adds an entity at the end; a null one is not kept.
    void push_back(value_type e);
    // Removes the entity; false when it is not in the list.
    bool Remove(const UEntity* e);
    void clear() {
        slots_.clear();
        holes_ = 0;
    }

private:
    void Squeeze() const;

    // Mutable: reading by position squeezes the list, which changes no entry's order.
    mutable Slots slots_;
    mutable size_t holes_ = 0;
};

}  // namespace Tessor::ECS
