// QueryFields: the form fields of the one request a process serves.
//
// The request cycle hands over the method and the query text (the
// QUERY_STRING of a GET request or the body of a POST request) and asks for
// the parse; the host table lends the resulting fields to the virtual machine.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vm/host_context.h"

class QueryFields {
 public:
  QueryFields() = default;
  QueryFields(const QueryFields&) = delete;
  QueryFields& operator=(const QueryFields&) = delete;

  // Keeps the method and the query (up to its first NUL). 1 when the method
  // is POST or GET in any case, else 0; the query is kept either way.
  int SetQuery(const char* query, int length, const char* method);
  // Splits the query into "name=value" pairs joined by "&". 0 for a pair
  // without "=" or an empty pair; the fields added before it stay.
  int Parse();

  // `Count()` fields in the order of the query, or null while there are none.
  const QueryField* Fields() const { return fields_.get(); }
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

 private:
  void AddField(const char* name, size_t nameLength, const char* value, size_t valueLength);
  QueryField& NewSlot();
  // A copy of n bytes and a NUL, kept as long as the fields.
  char* Keep(const char* bytes, size_t n);

  // The method, a NUL, the query, a NUL.
  std::string buffer_;
  size_t methodSize_ = 0;
  // The fields in malloc'd storage, so that growing a large array moves its
  // pages instead of copying them.
  struct FreeFields {
    void operator()(QueryField* fields) const { std::free(fields); }
  };
  std::unique_ptr<QueryField, FreeFields> fields_;
  int capacity_ = 0;
  int count_ = 0;
  // The names and values the fields point at: short ones share blocks.
  std::vector<std::unique_ptr<char[]>> texts_;
  char* block_ = nullptr;
  size_t blockLeft_ = 0;
};
