// ? / ?? with their HTML clauses, and LPRINT.
#include "vm/print_command.h"

#include <cstring>
#include <optional>
#include <vector>

#include "base/html_markup.h"
#include "base/html_text.h"
#include "vm/argument_load.h"
#include "vm/array_values.h"
#include "vm/console_layer.h"
#include "vm/display_text.h"
#include "vm/fixed_point.h"
#include "vm/output_channels.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// The argument words of ? and ??.
enum PrinWord : uint32_t {
  kHtml = 1,
  kPicture = 2,
  kFont = 3,
  kSize = 4,
  kHeading = 5,
  kLink = 6,
  kBold = 7,
  kCenter = 8,
  kNoLineFeed = 9,
  kFirstItem = 10,
};

constexpr int kHeadingLimit = 49;
constexpr int kFaceLimit = 499;
constexpr int kSizeLimit = 49;
constexpr int kLinkLimit = 249;

// The clause's text, or the digits of its number when numbers are allowed;
// error 28 for another type (4 for a non-text clause that only takes texts),
// error 4 for a text longer than the limit. Absent: empty.
String clause_text(VmWord word, bool numberAllowed, int limit) {
  const uint8_t* argument = word_item(word);
  if (argument == nullptr) return String();
  const char* chars = nullptr;
  uint32_t length = 0;
  if (arg_constant_text(argument, &chars, &length)) {
    if (int64_t(length) > limit) rt_error(kErrParamType, argument);
    return constant_string(chars, length);
  }
  StackItem* item = arg_load(argument);
  String text;
  double number = 0;
  if (numberAllowed && item_number(item, &number)) {
    char digits[24];
    int_digits(uint32_t(uint64_t(number_whole(number))), digits);
    text = digits;
  } else if (!item_text(item, text)) {
    rt_error(numberAllowed ? kErrArgType : kErrParamType, argument);
  } else if (text.Length() > limit) {
    rt_error(kErrParamType, argument);
  }
  rpn_pop();
  return text;
}

struct PrinTags {
  String open;
  String close;
};

// Whether a text clause holds text: it is neither absent nor the empty
// constant that an omitted clause compiles to (a text constant whose first
// byte after the tag, its NUL or its length, is 0).
bool clause_given(VmWord word) {
  const uint8_t* argument = word_item(word);
  if (argument == nullptr) return false;
  uint8_t tag = vi_tag(argument);
  return !((tag == kTagText || tag == kTagCounted) && argument[1] == 0);
}

// arg_int with 0 for an absent argument, the immediate read in place.
int64_t switch_arg(const VmWord* words, uint32_t i) {
  if (callflags_immediate(words[0], i - 1)) return int64_t(int32_t(words[i]));
  return arg_int(words, i, 0);
}

PrinTags make_tags(bool bold, bool center, const String& heading, const String& face, const String& size,
                   const String& link) {
  PrinTags tags;
  if (bold) {
    tags.open.Append("<B>");
    tags.close = "</B>";
  }
  if (center) {
    tags.open.Append("<CENTER>");
    tags.close = "</CENTER>" + tags.close;
  }
  if (!heading.IsEmpty()) {
    String h = html_escape_markup(heading.Text());
    tags.open.Append("<H");
    tags.open.Append(h);
    tags.open.Append(">");
    tags.close = "</H" + h + ">" + tags.close;
  }
  if (!face.IsEmpty() || !size.IsEmpty()) {
    tags.open.Append("<FONT");
    if (!face.IsEmpty()) {
      tags.open.Append(" FACE=\"");
      tags.open.Append(html_escape_markup(face.Text()));
      tags.open.Append("\"");
    }
    if (!size.IsEmpty()) {
      tags.open.Append(" SIZE=");
      tags.open.Append(html_escape_markup(size.Text()));
    }
    tags.open.Append(">");
    tags.close = "</FONT>" + tags.close;
  }
  if (!link.IsEmpty()) {
    tags.open.Append("<A HREF=\"");
    tags.open.Append(html_escape_markup(link.Text()));
    tags.open.Append("\">");
    tags.close = "</A>" + tags.close;
  }
  return tags;
}

// The tags of the clauses, the text clauses read before BOLD and CENTER;
// none at all (nothing made) for a print without any clause, as most are.
std::optional<PrinTags> clause_tags(const VmWord* words) {
  if (clause_given(words[kHeading]) || clause_given(words[kFont]) || clause_given(words[kSize]) ||
      clause_given(words[kLink])) {
    String heading = clause_text(words[kHeading], true, kHeadingLimit);
    String face = clause_text(words[kFont], false, kFaceLimit);
    String size = clause_text(words[kSize], true, kSizeLimit);
    String link = clause_text(words[kLink], false, kLinkLimit);
    bool bold = switch_arg(words, kBold) != 0;
    bool center = switch_arg(words, kCenter) != 0;
    return make_tags(bold, center, heading, face, size, link);
  }
  bool bold = switch_arg(words, kBold) != 0;
  bool center = switch_arg(words, kCenter) != 0;
  if (!bold && !center) return std::nullopt;
  return make_tags(bold, center, String(), String(), String(), String());
}

// arg_constant_text read in place: the characters of a text constant.
bool constant_text(const uint8_t* argument, const char** chars, uint32_t* length) {
  if (argument == nullptr) return false;
  uint8_t tag = vi_tag(argument);
  if (tag == kTagCounted) {
    *chars = reinterpret_cast<const char*>(argument + 2);
    *length = argument[1];
    return true;
  }
  if (tag != kTagText) return false;
  *chars = reinterpret_cast<const char*>(argument + 1);
  *length = argument[1] == 0 ? 0 : uint32_t(std::strlen(*chars));
  return true;
}

// A picture argument: a text constant read where it lies, any other text
// held as arg_text gives it.
struct PictureText {
  const char* chars = "";
  uint32_t length = 0;
  std::optional<String> held;

  explicit PictureText(VmWord word) {
    if (constant_text(word_item(word), &chars, &length)) return;
    held = arg_text(word);
    chars = held->Text();
    length = uint32_t(held->Length());
  }
};

// Bytes up to this many of one print are made on the stack: enough for the
// escaped display text of any usual value, and small enough that a print
// reaches no stack page below those the start of the program has touched.
constexpr uint32_t kPrintRoom = 2048;

// The bytes of one print on their way to the route: the text where it
// lies, or its escaped form or its copy in the room when they fit there,
// else on the heap.
class PrintBytes {
 public:
  // `copy`: the text goes away before the bytes are written.
  void take(const char* chars, uint32_t n, bool escape, bool copy) {
    if (escape) {
      if (n <= kPrintRoom / kHtmlMaxExpansion) {
        bytes_ = room_;
        n_ = uint32_t(html_translate(chars, n, false, room_));
        return;
      }
      html_escape(chars, n, heap_.emplace());
    } else if (!copy) {
      bytes_ = chars;
      n_ = n;
      return;
    } else if (n <= kPrintRoom) {
      std::memcpy(room_, chars, n);
      bytes_ = room_;
      n_ = n;
      return;
    } else {
      heap_.emplace(chars, int(n));
    }
    bytes_ = heap_->Text();
    n_ = uint32_t(heap_->Length());
  }
  void write(int route) const { print_route(bytes_, n_, route); }

 private:
  const char* bytes_ = "";
  uint32_t n_ = 0;
  std::optional<String> heap_;
  char room_[kPrintRoom];
};

// Whether the text of a value of the kind under the picture is its display
// text as display_own_text writes it: print_text's writer (if any) applies
// no picture to the kind, and the display text asks no hook.
bool own_text_serves(uint8_t kind, uint32_t pictureLength) {
  PictureLeaves leaves = nullptr;
  if (run_picture_writer() != nullptr) {
    leaves = run_picture_leaves();
    if (pictureLength != 0 || leaves == nullptr || !leaves(kind)) return false;
  }
  return display_own_kind(kind, leaves);
}

void printer_newline() {
  int row = prn_row() == 255 ? 0 : prn_row();
  prn_goto(row + 1, 0);
}

// The array a loaded item stays a reference to, or null.
const ArrayDesc* item_array(const StackItem* item) {
  if (item == nullptr || item->kind != kItemReference) return nullptr;
  const ItemReference& r = item->ref;
  if (r.state != kRefVariable || r.cell == nullptr || r.cell->type != kTypeArray) return nullptr;
  return r.cell->array;
}

// An argument that refers to an array (a variable or an element reference
// whose value is one) is written element by element: the reference with one
// more subscript, from the first element to the last at that level. Returns
// the element count, with `element` the reference whose last subscript the
// walk sets; -1 for any other argument, which is written once. A value handed
// over on the value stack is looked at, not loaded: loading takes it.
int64_t array_walk(const uint8_t* argument, std::vector<uint8_t>& element) {
  const StackItem* handed = as_stack_item(argument);
  bool named = handed == nullptr && argument != nullptr && tag_is_reference(vi_tag(argument));
  if (handed == nullptr && !named) return -1;
  const StackItem* item = named ? arg_load(argument) : handed;
  const ArrayDesc* a = item_array(item);
  const uint8_t* d = a != nullptr ? item->ref.descriptor : nullptr;
  uint8_t tag = d != nullptr ? vi_tag(d) : 0;
  uint32_t have = tag == kTagElement ? d[5] : 0;
  int64_t count = -1;
  if ((tag == kTagVariable || tag == kTagMemvar || tag == kTagByRef || tag == kTagElement) && have < a->dims) {
    element.assign(6 + 4 * (have + 1), 0);
    element[0] = kTagElement;
    std::memcpy(element.data() + 1, d + 1, 4);
    element[5] = uint8_t(have + 1);
    if (have > 0) std::memcpy(element.data() + 6, d + 6, 4 * size_t(have));
    count = a->dim[have].size;
  }
  if (named) rpn_pop();
  return count;
}

// Writes each value of the argument, `between` taken between two elements.
template <typename Each, typename Between>
void each_value(const uint8_t* argument, Each each, Between between) {
  // Neither a handed value nor a reference: no array to walk (array_walk's -1).
  if (argument != nullptr && vi_tag(argument) != kTagStackItem && !tag_is_reference(vi_tag(argument))) {
    each(argument);
    return;
  }
  std::vector<uint8_t> element;
  int64_t count = array_walk(argument, element);
  if (count < 0) {
    each(argument);
    return;
  }
  for (int64_t k = 0; k < count; ++k) {
    if (k > 0) between();
    le_put32(element.data() + element.size() - 4, uint32_t(k));
    each(element.data());
  }
}

}  // namespace

void print_text(const StackItem* item, const char* picture, uint32_t length, String& out) {
  PictureWriter writer = run_picture_writer();
  if (writer != nullptr)
    writer(item, picture, length, out);
  else
    val_text(item, out);
}

void print_value(const uint8_t* argument, const char* picture, uint32_t length, int route, bool escape) {
  PrintBytes bytes;
  // A text constant whose text is its display text is read where it lies:
  // loading it would copy it onto the stack, and val_text into a String.
  const char* chars = nullptr;
  uint32_t n = 0;
  if (constant_text(argument, &chars, &n) && own_text_serves(kItemText, length)) {
    bytes.take(chars, n, escape, false);
    bytes.write(route);
    return;
  }
  const StackItem* item = arg_load(argument);
  if (own_text_serves(item->kind, length)) {
    // Written into the room, or a text's characters, which the pop below
    // may give back: they are copied when they are not escaped.
    char room[kDisplayTextRoom];
    const char* text = nullptr;
    int count = display_own_text(item, room, &text);
    bytes.take(text, uint32_t(count), escape, item->kind == kItemText);
    rpn_pop();
    bytes.write(route);
    return;
  }
  String text;
  print_text(item, picture, length, text);
  rpn_pop();
  if (!escape) {
    print_route(text.Text(), uint32_t(text.Length()), route);
    return;
  }
  String escaped;
  html_escape(text.Text(), size_t(text.Length()), escaped);
  print_route(escaped.Text(), uint32_t(escaped.Length()), route);
}

VmWord cmd_prin(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  uint32_t items = count > kNoLineFeed ? count - kNoLineFeed : 0;
  bool html = switch_arg(words, kHtml) != 0;
  PictureText picture(words[kPicture]);
  std::optional<PrinTags> tags = clause_tags(words);
  for (uint32_t k = 0; k < items; ++k) {
    if (tags) out_text(tags->open.Text());
    if (k > 0) print_route(" ", 1, kRoutePage);
    each_value(
        word_item(words[kFirstItem + k]),
        [&](const uint8_t* value) {
          // Most prints are the text constants of a page's markup, HTML:
          // written where they lie, as print_value would write them.
          const char* chars = nullptr;
          uint32_t n = 0;
          if (html && constant_text(value, &chars, &n) && own_text_serves(kItemText, picture.length))
            print_route(chars, n, kRoutePage);
          else
            print_value(value, picture.chars, picture.length, kRoutePage, !html);
        },
        print_newline);
    if (tags) out_text(tags->close.Text());
  }
  if (switch_arg(words, kNoLineFeed) == 0) out_br();
  return 0;
}

VmWord cmdo_prin(const VmWord*) { return 0; }

VmWord cmd_lpri(const VmWord* words) {
  prn_open();
  bool noLineFeed = arg_int(words, 1, 0) != 0;
  PictureText picture(words[3]);
  int column = int(arg_int(words, 4, prn_column()));
  if (column < run_flag(RunFlag::kMargin)) column = run_flag(RunFlag::kMargin);
  prn_goto(prn_row() == 255 ? 0 : prn_row(), column);
  // An integer constant comes as an immediate: it prints as the number it is.
  uint8_t room[kImmediateItemSize];
  each_value(
      arg_item(words, 2, room),
      [&](const uint8_t* value) { print_value(value, picture.chars, picture.length, kRoutePrinter, false); },
      printer_newline);
  if (!noLineFeed) printer_newline();
  return 0;
}

VmWord cmdo_lpri(const VmWord* words) {
  prn_open();
  uint32_t count = callflags_count(words[0]);
  bool noLineFeed = arg_int(words, 1, 0) != 0;
  for (uint32_t k = 2; k <= count; ++k) {
    if (k > 2) print_route(" ", 1, kRoutePrinter);
    uint8_t room[kImmediateItemSize];
    print_value(arg_item(words, k, room), "", 0, kRoutePrinter, false);
  }
  if (!noLineFeed) printer_newline();
  return 0;
}
