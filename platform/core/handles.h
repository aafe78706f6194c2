// Handle tables of the real kit. Handles carry their kind in the top bits and are never
// reused, so a stale handle can never reach an object loaded later.
#pragma once

#include <memory>
#include <unordered_map>

namespace kit {

enum class HandleKind : int { Image = 1, Sound = 2, Font = 3 };

constexpr int kHandleKindShift = 24;
constexpr int kHandleIndexMask = (1 << kHandleKindShift) - 1;

inline HandleKind KindOf(int handle) { return static_cast<HandleKind>(handle >> kHandleKindShift); }

template <class T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    // Returns the new handle, or -1 when the table has run out of numbers.
    int Add(std::unique_ptr<T> item) {
        if (next_ > kHandleIndexMask) return -1;
        int handle = (static_cast<int>(kind_) << kHandleKindShift) | next_++;
        items_[handle] = std::move(item);
        return handle;
    }
    T* Get(int handle) const {
        if (handle < 0 || KindOf(handle) != kind_) return nullptr;
        auto it = items_.find(handle);
        return it == items_.end() ? nullptr : it->second.get();
    }
    bool Remove(int handle) { return handle >= 0 && items_.erase(handle) > 0; }
    void Clear() { items_.clear(); }
    std::size_t Size() const { return items_.size(); }
    template <class F>
    void ForEach(F&& f) {
        for (auto& [h, item] : items_) f(h, *item);
    }

private:
    HandleKind kind_;
    int next_ = 0;
    std::unordered_map<int, std::unique_ptr<T>> items_;
};

}  // namespace kit
