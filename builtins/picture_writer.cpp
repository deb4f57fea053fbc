// The picture writer of ?, ?? and LPRINT: a value written under its picture or its type's default picture.
#include "builtins/picture_writer.h"

#include "builtins/picture.h"
#include "vm/display_text.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"

namespace {

PictureType picture_type(uint8_t kind) {
  switch (kind) {
    case kItemNumber: return PictureType::kNumber;
    case kItemText: return PictureType::kText;
    case kItemLogical: return PictureType::kLogical;
    case kItemDate: return PictureType::kDate;
    case kItemDateTime: return PictureType::kDateTime;
    default: return PictureType::kOther;
  }
}

double number_of(const StackItem* value) {
  return value->number.form == kFormInteger ? double(value->number.integer) : value->number.real;
}

// The fixed texts of the types that no picture shapes.
const char* other_text(const StackItem* value) {
  switch (value->kind) {
    case kItemPointer: return "<PTR>";
    case kItemNull: return ".NULL.";
    case kItemBinary: return "<BIN>";
    case kItemNil: return "";
    default: return "<ARR>";
  }
}

}  // namespace

namespace {

// The default pictures, where default_pictures() keeps them for the
// process; read by the writer and its hooks, which run only once a run is
// under way.
const DefaultPictures& processPictures = default_pictures();

// No default picture serves values of the item kind: its type has none
// (default_picture_kind) or that picture is empty. Asked for every value
// that ? writes, so it reads the record directly.
bool leaves_kind(uint8_t kind) {
  int picture;
  switch (kind) {
    case kItemNumber: picture = kDefaultPictureNumber; break;
    case kItemText: picture = kDefaultPictureText; break;
    case kItemLogical: picture = kDefaultPictureLogical; break;
    case kItemDate:
    case kItemDateTime: picture = kDefaultPictureDate; break;
    default: return true;
  }
  return processPictures.length[picture - 1] == 0;
}

// Writes the value under the given picture, or under its type's default
// picture when none is given; false (nothing written) when neither applies.
bool write_under_picture(const StackItem* value, const char* picture, uint32_t length, String& out) {
  if (length == 0 && leaves_kind(value->kind)) return false;
  PictureType type = picture_type(value->kind);
  const DefaultPictures& defaults = default_pictures();
  const SetSettings& s = set_settings();
  Picture p;
  picture_for(type, picture, int(length), defaults, s, p);
  out.Clear();
  switch (type) {
    case PictureType::kNumber: picture_number(number_of(value), p, s, out); break;
    case PictureType::kText: picture_text(value->text.chars, int(value->text.length), p, out); break;
    case PictureType::kLogical: picture_logical(value->logical != 0, p, out); break;
    case PictureType::kDate: picture_date(value->date, p, s, out); break;
    case PictureType::kDateTime: picture_datetime(value->dtime[0], value->dtime[1], p, s, out); break;
    default: out.Append(other_text(value)); break;
  }
  return true;
}

// The display hook: a value whose type has a default picture is written
// under it; any other is left to the virtual machine's own writing.
bool display_under_default_picture(const StackItem* value, String& out) {
  return write_under_picture(value, "", 0, out);
}

}  // namespace

void picture_write(const StackItem* value, const char* picture, uint32_t length, String& out) {
  if (!write_under_picture(value, picture, length, out)) val_text(value, out);
}

void picture_writer_install() {
  run_set_picture_writer(picture_write, leaves_kind);
  display_set_hooks({display_under_default_picture}, leaves_kind);
}
