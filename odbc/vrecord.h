// VColumn, the bound row and VRecord: the columns of a result set, the
// buffers ODBC fetches into, and the rows kept as the runtime reads them.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "odbc/sql_type_map.h"

// Column sizes are taken as at most this many bytes.
inline constexpr int kMaxColumnSize = 1048576;
// The runtime's fields are at most this long.
inline constexpr int kMaxFieldLength = 255;
// A GUID is delivered as its registry form, braces included.
inline constexpr int kGuidTextLength = 38;

struct VColumn {
  std::string fieldName;     // the field name the runtime sees
  std::string originalName;  // the name ODBC gave
  const SqlTypeRow* typeRow = nullptr;
  int size = 0;              // the column size, at most kMaxColumnSize
  int decimals = 0;
  int nullable = 0;

  // The field length the runtime sees.
  int FieldLength() const { return size < kMaxFieldLength ? size : kMaxFieldLength; }
};

// The bytes a fetch fills: every column bound once per statement, texts and
// binaries with room for the longest value the column can hold (four bytes
// a character, since the drivers' octet lengths cannot be trusted), variable
// ones and those of unknown size cut at the variable-length limit.
class BoundRow {
 public:
  // Binds every column to `statement`; the failing SQLBindCol's code, else SQL_SUCCESS.
  SQLRETURN Bind(SQLHSTMT statement, const std::vector<VColumn>& columns, int limit);
  // Bound to `statement` for `limit`.
  bool BoundFor(SQLHSTMT statement, int limit) const { return statement_ == statement && limit_ == limit; }
  void Clear();

  const char* Bytes(size_t column) const { return bytes_.data() + offsets_[column]; }
  size_t Size(size_t column) const { return sizes_[column]; }
  SQLLEN Indicator(size_t column) const { return indicators_[column]; }

 private:
  std::vector<char> bytes_;
  std::vector<size_t> offsets_;
  std::vector<size_t> sizes_;
  std::vector<SQLLEN> indicators_;
  SQLHSTMT statement_ = nullptr;
  int limit_ = 0;
};

// One row of a result set: every column's delivered length (-1 for NULL)
// and value, in one block that lives until the row is freed; the runtime
// reads the values in place.
class VRecord {
 public:
  VRecord() = default;
  VRecord(VRecord&&) = default;
  VRecord& operator=(VRecord&&) = default;

  // Fetches the next row of `statement` into `bound` and keeps it: the
  // SQLFetch code (the row is kept only on success).
  SQLRETURN Fetch(SQLHSTMT statement, const std::vector<VColumn>& columns, const BoundRow& bound);
  // The row read at EOF: texts blanks of the field length, binaries zeros of
  // it, numbers 0, logicals false, dates and datetimes empty.
  void InitBlank(const std::vector<VColumn>& columns);
  // The delivered value of column `column` as the runtime reads it. A NULL
  // value is the empty value of its form, with the length -1 when NULLs are
  // reported and the empty value's own length when not. 0 when the row has
  // no such column.
  int MapColumn(size_t column, const VColumn& info, bool nullsReported, char* letter, int* length,
                const char** value) const;
  void Free();
  bool Empty() const { return block_ == nullptr; }

  // The delivered value of one fetched column: its bytes into `out` (which
  // holds at least DeliveredSize), its length the result (-1 for NULL).
  static int64_t Convert(const VColumn& info, const char* bound, size_t boundSize, SQLLEN indicator, char* out);
  // The room Convert needs for one fetched column.
  static size_t DeliveredSize(const VColumn& info, size_t boundSize, SQLLEN indicator);

 private:
  struct Cell {
    int64_t length;  // the delivered length, -1 for NULL
    size_t offset;   // where the value starts in the block
  };
  // A block of `count` cells and `valueBytes` of values after them.
  void Allocate(size_t count, size_t valueBytes);
  Cell* Cells() const { return reinterpret_cast<Cell*>(block_.get()); }

  std::unique_ptr<char[]> block_;
  size_t count_ = 0;
};
