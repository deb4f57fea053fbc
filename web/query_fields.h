// QueryFields: the form fields of the one request a process serves.
//
// The request cycle hands over the method and the query text (the
// QUERY_STRING of a GET request or the body of a POST request) and asks for
// the parse; the host table lends the resulting fields to the virtual machine.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/memory_block.h"
#include "vm/host_context.h"

class QueryFields {
 public:
  QueryFields() = default;
  QueryFields(const QueryFields&) = delete;
  QueryFields& operator=(const QueryFields&) = delete;

  // Keeps the method and the query (up to its first NUL). 1 when the method
  // is POST or GET in any case, else 0; the query is kept either way.
  int SetQuery(const char* query, int length, const char* method);
  // The same, taking over `query` (length bytes and at least one more)
  // instead of copying it.
  int SetQuery(MemoryBlock query, int length, const char* method);
  // Splits the query into "name=value" pairs joined by "&". 0 for a pair
  // without "=" or an empty pair; the fields added before it stay. The
  // query's text becomes the store of the fields, so it is parsed once.
  int Parse();

  // `Count()` fields in the order of the query, or null while there are none.
  const QueryField* Fields() const { return reinterpret_cast<const QueryField*>(fields_.Data()); }
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

 private:
  // The field of the pair from `name` to `pairEnd` (its "&" or the query's
  // end), whose first "=" is at `equals`.
  void AddField(char* name, char* equals, char* pairEnd);
  // The n bytes at `text` in code page 860 with a NUL after them: in place
  // when they fit there (the byte after them is free), else a kept copy.
  char* InCodePage(char* text, size_t n);
  void Grow(int capacity);
  QueryField& NewSlot();
  // A copy of n bytes and a NUL, kept as long as the fields.
  char* Keep(const char* bytes, size_t n);

  // The query and a NUL.
  MemoryBlock buffer_;
  size_t queryLength_ = 0;
  // The work space of the code page conversion.
  std::string converted_;
  MemoryBlock fields_;
  int capacity_ = 0;
  int count_ = 0;
  // The texts of the queries before this one, while their fields are kept.
  std::vector<MemoryBlock> queries_;
  // The names and values that do not fit where they stand in the query:
  // short ones share blocks.
  std::vector<std::unique_ptr<char[]>> texts_;
  char* block_ = nullptr;
  size_t blockLeft_ = 0;
};
