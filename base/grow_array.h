// GrowArray: a growable array whose elements are constructed when they come
// into use and destroyed when they leave it.
//
// When the storage must grow, the elements are moved bit for bit into the new
// storage and the old storage is freed without destroying them. T must
// therefore be relocatable by memcpy: it may not point into itself nor be
// pointed at by anything that would not follow it. String (one pointer to its
// own heap block) and records of Strings are.
//
// Growth: the first storage holds exactly the count asked for; later the
// capacity grows by the grow step or, without one, by an eighth of the count
// (at least 4, at most 1024), or to the count asked for when that is larger.
#pragma once
#include <cstring>
#include <new>

template <typename T>
class GrowArray {
 public:
  GrowArray() = default;
  GrowArray(const GrowArray&) = delete;
  GrowArray& operator=(const GrowArray&) = delete;
  ~GrowArray() { Resize(0); }

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

  // No bound check: the caller keeps the index below the count.
  T& At(int index) { return data_[index]; }
  const T& At(int index) const { return data_[index]; }

  // A grow step other than -1 is kept for later growth (0: automatic).
  void Resize(int n, int growBy = -1);

  // Assigns a copy of `element` at `index`, growing the array when needed.
  void Put(int index, const T& element);
  // Put at the end; returns the new element's index.
  int Add(const T& element) {
    int index = count_;
    Put(index, element);
    return index;
  }
  void Clear() { Resize(0); }

 private:
  static T* Allocate(int n) {
    return static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(n)));
  }
  void Construct(int from, int to) {
    for (int i = from; i < to; ++i) new (data_ + i) T();
  }
  void Destroy(int from, int to) {
    for (int i = from; i < to; ++i) data_[i].~T();
  }

  T* data_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  int growBy_ = 0;
};

template <typename T>
void GrowArray<T>::Resize(int n, int growBy) {
  if (growBy != -1) growBy_ = growBy;
  if (n < 0) n = 0;
  if (n == 0) {
    Destroy(0, count_);
    ::operator delete(data_);
    data_ = nullptr;
    count_ = capacity_ = 0;
    return;
  }
  if (!data_) {
    data_ = Allocate(n);
    capacity_ = n;
    count_ = 0;
  } else if (n > capacity_) {
    int step = growBy_;
    if (step == 0) {
      step = count_ / 8;
      if (step < 4) step = 4;
      if (step > 1024) step = 1024;
    }
    int cap = capacity_ + step;
    if (n > cap) cap = n;
    T* fresh = Allocate(cap);
    // Bit-for-bit move: the old storage is freed without destroying anything.
    if (count_)
      std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_),
                  sizeof(T) * static_cast<size_t>(count_));
    ::operator delete(data_);
    data_ = fresh;
    capacity_ = cap;
  }
  if (n > count_)
    Construct(count_, n);
  else
    Destroy(n, count_);
  count_ = n;
}

template <typename T>
void GrowArray<T>::Put(int index, const T& element) {
  if (index < count_) {
    data_[index] = element;
    return;
  }
  // The element may be one of ours, and growing moves it: keep its index.
  const T* p = &element;
  bool own = data_ && p >= data_ && p < data_ + count_;
  int ownIndex = own ? static_cast<int>(p - data_) : 0;
  Resize(index + 1);
  data_[index] = own ? data_[ownIndex] : element;
}
