// Binding, fetching and converting the rows of a result set, and the blank row.
#include "odbc/vrecord.h"

#include <cstdio>
#include <cstring>

#include "odbc/calendar.h"

namespace {

// Values are read in place in the row's block, so each starts at a multiple of 8, as a double
// needs.
constexpr size_t kAlign = 8;

// Rounds up: 0 stays 0, 1 and 8 give 8, 9 gives 16. A NULL therefore takes no room in a row.
size_t aligned(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

bool is_text(const SqlTypeRow& row) { return row.form == ValueForm::kText; }
// Text counts as bytes as well; is_text then separates out what only text needs, the terminator
// and the four bytes a character.
bool is_bytes(const SqlTypeRow& row) { return row.form == ValueForm::kText || row.form == ValueForm::kBinary; }

// The bytes bound for one column under the variable-length limit.
size_t bound_size(const VColumn& column, int limit) {
  const SqlTypeRow& row = *column.typeRow;
  if (!is_bytes(row)) return static_cast<size_t>(row.boundSize);
  size_t cap = static_cast<size_t>(limit);
  // A size the driver does not know: as much as the limit allows.
  if (column.size <= 0) return cap;
  // A text of size 20 wants 20 * 4 + 1 = 81 bytes, a binary of size 20 wants 20.
  size_t want = static_cast<size_t>(column.size) * (is_text(row) ? 4 : 1) + (is_text(row) ? 1 : 0);
  // Under a limit of 256, a variable text of size 100 wants 401 bytes and gets 256, while a fixed
  // one keeps its 401.
  return row.variable && want > cap ? cap : want;
}

// The bytes of a text or binary value that its buffer holds.
size_t held_bytes(const SqlTypeRow& row, size_t boundSize, SQLLEN indicator) {
  // A text buffer gives its last byte to the terminator; a binary one is used in full.
  size_t room = is_text(row) ? (boundSize > 0 ? boundSize - 1 : 0) : boundSize;
  // The driver could not tell the length, so the buffer is taken as full.
  if (indicator == SQL_NO_TOTAL) return room;
  if (indicator < 0) return 0;
  // The indicator is the length before cutting: 200 with a text buffer of 81 bytes means that 80
  // are held.
  return static_cast<size_t>(indicator) < room ? static_cast<size_t>(indicator) : room;
}

// The day comes first, then the seconds, each as a 4-byte integer in the machine's byte order;
// memcpy needs no alignment of `out`.
void put_datetime(char* out, int32_t day, int32_t seconds) {
  std::memcpy(out, &day, 4);
  std::memcpy(out + 4, &seconds, 4);
}

// `value` as `width` decimal digits.
void put_digits(char* out, int value, int width) {
  // Filled from the right, so short numbers get leading zeros: 7 in width 2 is "07". No terminator
  // is written.
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// 13:05:09 gives 46800 + 300 + 9 = 47109.
int32_t seconds_of(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

// The value a NULL delivers: the empty value of its form.
alignas(kAlign) constexpr char kZeros[16] = {};
// Zero digits, not zero bytes. The array has 9 bytes, and copies take the terminator along.
constexpr char kEmptyDate[] = "00000000";

// Zero bytes serve as 0.0, false, day 0 with 0 seconds, and the empty text. The arrays are static,
// so a pointer to them outlives any row.
const char* empty_value(ValueForm form) { return form == ValueForm::kDate ? kEmptyDate : kZeros; }

int empty_length(ValueForm form) {
  switch (form) {
    case ValueForm::kDouble:
    case ValueForm::kDate:
    case ValueForm::kTime:
    case ValueForm::kTimestamp:
      return 8;
    case ValueForm::kBit:
      return 1;
    case ValueForm::kText:
    case ValueForm::kBinary:
    case ValueForm::kGuid:
      break;
  }
  return 0;
}

}  // namespace

SQLRETURN BoundRow::Bind(SQLHSTMT statement, const std::vector<VColumn>& columns, int limit) {
  Clear();
  size_t total = 0;
  for (const VColumn& column : columns) {
    // Slots are laid out one after another: bound sizes 81 and 8 give offsets 0 and 88 and a total
    // of 96.
    offsets_.push_back(total);
    sizes_.push_back(bound_size(column, limit));
    total += aligned(sizes_.back());
  }
  // Both vectors get their final size before the first SQLBindCol. The driver keeps the addresses
  // and SQLFetch writes to them later, so neither vector may be resized while the binding is in
  // use.
  bytes_.resize(total);
  indicators_.assign(columns.size(), 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    SQLRETURN code = SQLBindCol(statement, static_cast<SQLUSMALLINT>(i + 1), columns[i].typeRow->cType,
                                bytes_.data() + offsets_[i], static_cast<SQLLEN>(sizes_[i]), &indicators_[i]);
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) {
      Clear();
      return code;
    }
  }
  // Set only after every column is bound, so BoundFor never accepts a partial binding.
  statement_ = statement;
  limit_ = limit;
  return SQL_SUCCESS;
}

// Forgets the buffers on this side only. The driver is not told, so the statement must be bound
// again or freed before another fetch.
void BoundRow::Clear() {
  bytes_.clear();
  offsets_.clear();
  sizes_.clear();
  indicators_.clear();
  statement_ = nullptr;
  limit_ = 0;
}

// Must ask for at least as much as Convert writes for the same arguments, since Fetch sizes the
// block by it. A NULL needs nothing because MapColumn delivers a static empty value.
size_t VRecord::DeliveredSize(const VColumn& info, size_t boundSize, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA) return 0;
  const SqlTypeRow& row = *info.typeRow;
  switch (row.form) {
    case ValueForm::kText:
    case ValueForm::kBinary:
      // The extra byte is for the terminator, which Convert writes after binaries too.
      return held_bytes(row, boundSize, indicator) + 1;
    case ValueForm::kDate:
      return 9;
    case ValueForm::kGuid:
      return kGuidTextLength + 1;
    case ValueForm::kDouble:
    case ValueForm::kBit:
    case ValueForm::kTime:
    case ValueForm::kTimestamp:
      break;
  }
  // Convert writes 8 bytes for doubles, times and timestamps and 1 for a bit, so deliveredLength
  // in the type table must not be smaller.
  return static_cast<size_t>(row.deliveredLength);
}

int64_t VRecord::Convert(const VColumn& info, const char* bound, size_t boundSize, SQLLEN indicator, char* out) {
  if (indicator == SQL_NULL_DATA) return -1;
  const SqlTypeRow& row = *info.typeRow;
  switch (row.form) {
    case ValueForm::kText:
    case ValueForm::kBinary: {
      size_t held = held_bytes(row, boundSize, indicator);
      std::memcpy(out, bound, held);
      out[held] = '\0';
      // The terminator is not counted. A binary may hold zero bytes itself, so the length decides
      // where it ends.
      return static_cast<int64_t>(held);
    }
    case ValueForm::kDouble:
      std::memcpy(out, bound, 8);
      return 8;
    case ValueForm::kBit:
      // Any nonzero byte becomes 1.
      out[0] = bound[0] != 0 ? 1 : 0;
      return 1;
    case ValueForm::kDate: {
      SQL_DATE_STRUCT date;
      // Copied into a real struct instead of reading the char buffer through a struct pointer.
      std::memcpy(&date, bound, sizeof date);
      if (valid_calendar_date(date.year, date.month, date.day)) {
        put_digits(out, date.year, 4);
        put_digits(out + 4, date.month, 2);
        put_digits(out + 6, date.day, 2);
        out[8] = '\0';
      } else {
        // An impossible date is delivered as the empty date with length 8, so it does not read as
        // NULL.
        std::memcpy(out, kEmptyDate, 9);
      }
      return 8;
    }
    case ValueForm::kTime: {
      SQL_TIME_STRUCT time;
      std::memcpy(&time, bound, sizeof time);
      // A time alone has day 0.
      put_datetime(out, 0, seconds_of(time.hour, time.minute, time.second));
      return 8;
    }
    case ValueForm::kTimestamp: {
      SQL_TIMESTAMP_STRUCT stamp;
      std::memcpy(&stamp, bound, sizeof stamp);
      if (valid_calendar_date(stamp.year, stamp.month, stamp.day)) {
        put_datetime(out, day_code(stamp.year, stamp.month, stamp.day),
                     seconds_of(stamp.hour, stamp.minute, stamp.second));
      } else {
        // With an invalid date the time of day is dropped too.
        put_datetime(out, 0, 0);
      }
      return 8;
    }
    case ValueForm::kGuid: {
      SQLGUID guid;
      std::memcpy(&guid, bound, sizeof guid);
      const unsigned char* d = guid.Data4;
      // Data4 is split into 2 and 6 bytes. Braces, hyphens and 32 hex digits make 38 characters,
      // and the size passed adds the terminator.
      std::snprintf(out, kGuidTextLength + 1, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                    static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                    static_cast<unsigned>(guid.Data3), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
      return kGuidTextLength;
    }
  }
  return -1;
}

void VRecord::Allocate(size_t count, size_t valueBytes) {
  // The cells lie at the start of the block and the values follow. Even with no columns the block
  // is not null, so such a row is not Empty.
  block_.reset(new char[count * sizeof(Cell) + valueBytes]);
  count_ = count;
}

SQLRETURN VRecord::Fetch(SQLHSTMT statement, const std::vector<VColumn>& columns, const BoundRow& bound) {
  SQLRETURN code = SQLFetch(statement);
  // At the end or on an error the row's former content stays untouched.
  if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) return code;
  size_t valueBytes = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    valueBytes += aligned(DeliveredSize(columns[i], bound.Size(i), bound.Indicator(i)));
  }
  Allocate(columns.size(), valueBytes);
  size_t offset = columns.size() * sizeof(Cell);
  for (size_t i = 0; i < columns.size(); ++i) {
    Cell& cell = Cells()[i];
    // Offsets count from the start of the block, so they stay right when the row is moved.
    cell.offset = offset;
    cell.length = Convert(columns[i], bound.Bytes(i), bound.Size(i), bound.Indicator(i), block_.get() + offset);
    // The same rounded size as in the sum above; a difference between the two would push later
    // values past the block.
    offset += aligned(DeliveredSize(columns[i], bound.Size(i), bound.Indicator(i)));
  }
  // A success with info is passed on as such, so the caller can record warnings like a cut value.
  return code;
}

void VRecord::InitBlank(const std::vector<VColumn>& columns) {
  size_t valueBytes = 0;
  for (const VColumn& column : columns) {
    // A text of size 300 gets a field of 255 blanks and a terminator, 256 bytes. The other forms
    // need at most 9 bytes and take 16.
    valueBytes += aligned(is_bytes(*column.typeRow) || column.typeRow->form == ValueForm::kGuid
                              ? static_cast<size_t>(column.FieldLength()) + 1
                              : 16);
  }
  Allocate(columns.size(), valueBytes);
  size_t offset = columns.size() * sizeof(Cell);
  for (size_t i = 0; i < columns.size(); ++i) {
    const VColumn& column = columns[i];
    Cell& cell = Cells()[i];
    char* out = block_.get() + offset;
    cell.offset = offset;
    ValueForm form = column.typeRow->form;
    if (is_bytes(*column.typeRow) || form == ValueForm::kGuid) {
      size_t length = static_cast<size_t>(column.FieldLength());
      std::memset(out, form == ValueForm::kBinary ? 0 : ' ', length);
      out[length] = '\0';
      cell.length = static_cast<int64_t>(length);
      offset += aligned(length + 1);
    } else {
      // Nine bytes take in the terminator of the empty date; for the other forms they are all
      // zero.
      std::memcpy(out, empty_value(form), 9);
      cell.length = empty_length(form);
      offset += 16;
    }
  }
}

int VRecord::MapColumn(size_t column, const VColumn& info, bool nullsReported, char* letter, int* length,
                       const char** value) const {
  // A freed row has no block. The outputs are not written in this case.
  if (!block_ || column >= count_) return 0;
  *letter = info.typeRow->letter;
  const Cell& cell = Cells()[column];
  if (cell.length >= 0) {
    *length = static_cast<int>(cell.length);
    *value = block_.get() + cell.offset;
  } else {
    *length = nullsReported ? -1 : empty_length(info.typeRow->form);
    *value = empty_value(info.typeRow->form);
  }
  return 1;
}

// Pointers that MapColumn gave into this row's block end here.
void VRecord::Free() {
  block_.reset();
  count_ = 0;
}
