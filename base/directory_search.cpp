// The directory search over the platform's sorted, case-blind listing.
#include "base/directory_search.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_name_rules.h"
#include "base/lasting.h"
#include "base/os_file.h"

namespace {

// Holds one directory listing and hands out its names one at a time. dir_first stores the listing
// and the caller's buffer, then lets dir_next write the first name; dir_first_name stores a
// listing alone and reads through dir_next_name. Both pairs share the same state, and a null
// buffer marks the search that gives names alone. Reaching the end resets the state, so further
// calls find nothing until a new start.
struct Search {
  std::vector<os::DirEntry> entries;
  size_t next = 0;
  char* buffer = nullptr;
  size_t size = 0;
  size_t nameAt = 0;  // where the last component starts in the buffer
};

Lasting<Search> search;

char* end_search() {
  *search = Search();
  return nullptr;
}

}  // namespace

char* dir_first(const char* pattern, char* buffer, size_t size) {
  end_search();
  if (!pattern || !buffer || size == 0) return nullptr;
  size_t length = std::strlen(pattern);
  if (length > size - 1) return nullptr;
  std::memcpy(buffer, pattern, length + 1);
  std::vector<os::DirEntry> entries = os::list_directory(std::string_view(pattern, length));
  if (entries.empty()) return nullptr;
  search->entries = std::move(entries);
  search->buffer = buffer;
  search->size = size;
  search->nameAt = name_last_component(std::string_view(pattern, length));
  return dir_next();
}

char* dir_next() {
  if (search->next >= search->entries.size()) return end_search();
  const std::string& name = search->entries[search->next++].name;
  if (name.size() + 1 > search->size - search->nameAt) return end_search();
  char* at = search->buffer + search->nameAt;
  std::memcpy(at, name.c_str(), name.size() + 1);
  return at;
}

std::string dir_first_name(std::string_view mask) {
  end_search();
  if (!name_fits(mask, mask.size())) return std::string();
  search->entries = os::list_directory(mask);
  return dir_next_name();
}

std::string dir_next_name() {
  if (search->buffer != nullptr || search->next >= search->entries.size()) {
    end_search();
    return std::string();
  }
  return search->entries[search->next++].name;
}
