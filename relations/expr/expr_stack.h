// A growable stack for the iterative walks over expression trees: trees typed or read from documents can be
// tens of thousands of nodes deep, so no walk recurses. Small walks stay in the inline buffer; deeper ones
// double a MemAlloc block, which the destructor frees. Elements must be trivially copyable.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/memory/memory.h"

template <typename T, uint32_t InlineCount = 32>
class ExprStack {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  ExprStack() = default;
  ExprStack(const ExprStack&) = delete;
  ExprStack& operator=(const ExprStack&) = delete;
  ~ExprStack() {
    if (data_ != inline_) MemFree(data_);
  }

  bool Empty() const { return count_ == 0; }
  uint32_t Count() const { return count_; }
  T& Top() { return data_[count_ - 1]; }
  T& At(uint32_t i) { return data_[i]; }
  T Pop() { return data_[--count_]; }
  void PopTo(uint32_t count) { count_ = count; }

  void Push(const T& value) {
    if (count_ == capacity_) Grow();
    data_[count_++] = value;
  }

 private:
  void Grow() {
    uint64_t grown = static_cast<uint64_t>(capacity_) * 2;
    if (grown * sizeof(T) > INT32_MAX) MemOutOfMemory();
    T* block = static_cast<T*>(MemAlloc(static_cast<int32_t>(grown * sizeof(T))));
    std::memcpy(static_cast<void*>(block), data_, count_ * sizeof(T));
    if (data_ != inline_) MemFree(data_);
    data_ = block;
    capacity_ = static_cast<uint32_t>(grown);
  }

  T inline_[InlineCount];
  T* data_ = inline_;
  uint32_t count_ = 0;
  uint32_t capacity_ = InlineCount;
};
