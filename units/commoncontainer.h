/*
 * Holds items through unique_ptr in a vector, so clearing or destroying the container destroys
 * them, and copying is deleted to keep a single owner. Add returns the new index (0 for the first
 * item); GetItem and the iterator hand out raw pointers that stay valid only while the container
 * holds the item.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// An ordered sequence that owns its items; iterating it gives the items as plain pointers.
template <typename T>
class CommonContainer
{
public:
    CommonContainer() = default;
    CommonContainer(const CommonContainer &) = delete;
    CommonContainer &operator=(const CommonContainer &) = delete;
    virtual ~CommonContainer() = default;

    int Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return static_cast<int>(FItems.size()) - 1;
    }

    void Clear() { FItems.clear(); }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // vector::at throws std::out_of_range for a bad index; a negative one becomes a huge size_t
    // and is rejected the same way.
    T *GetItem(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }

    class const_iterator
    {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Base base) : FBase(base) {}
        T *operator*() const { return FBase->get(); }
        const_iterator &operator++()
        {
            ++FBase;
            return *this;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        Base FBase;
    };

    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
