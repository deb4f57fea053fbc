// An object of the whole process that is built at start and never destroyed.
//
// A global with a destructor costs a registration at every start and a call
// at every end. Where that destructor only gives memory back, which the
// system takes back with the process anyway, the object is built in storage
// of its own instead, and nothing is registered to run at exit.
#pragma once
#include <new>
#include <utility>

template <class T>
class Lasting {
 public:
  template <class... Args>
  explicit Lasting(Args&&... args) {
    ::new (static_cast<void*>(bytes_)) T(std::forward<Args>(args)...);
  }
  Lasting(const Lasting&) = delete;
  Lasting& operator=(const Lasting&) = delete;

  T& operator*() { return *std::launder(reinterpret_cast<T*>(bytes_)); }
  T* operator->() { return std::launder(reinterpret_cast<T*>(bytes_)); }

 private:
  alignas(T) unsigned char bytes_[sizeof(T)];
};
