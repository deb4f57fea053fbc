// ? / ?? with their HTML clauses, and LPRINT.
#include "vm/print_command.h"

#include <cstring>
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
// constant that an omitted clause compiles to.
bool clause_given(VmWord word) {
  const uint8_t* argument = word_item(word);
  const char* chars = nullptr;
  uint32_t length = 0;
  return argument != nullptr && !(arg_constant_text(argument, &chars, &length) && length == 0);
}

PrinTags clause_tags(const VmWord* words) {
  PrinTags tags;
  String heading, face, size, link;
  // Most prints give none of the text clauses: no texts are made for them.
  if (clause_given(words[kHeading]) || clause_given(words[kFont]) || clause_given(words[kSize]) ||
      clause_given(words[kLink])) {
    heading = clause_text(words[kHeading], true, kHeadingLimit);
    face = clause_text(words[kFont], false, kFaceLimit);
    size = clause_text(words[kSize], true, kSizeLimit);
    link = clause_text(words[kLink], false, kLinkLimit);
  }
  if (arg_int(words, kBold, 0) != 0) {
    tags.open.Append("<B>");
    tags.close = "</B>";
  }
  if (arg_int(words, kCenter, 0) != 0) {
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

// The value's text under the picture, escaped for the page.
void print_escaped(const uint8_t* argument, const String& picture) {
  String text;
  print_text(arg_load(argument), picture.Text(), uint32_t(picture.Length()), text);
  rpn_pop();
  String escaped;
  html_escape(text.Text(), size_t(text.Length()), escaped);
  print_route(escaped.Text(), uint32_t(escaped.Length()), kRoutePage);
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

void print_value(const uint8_t* argument, const String& picture, int route) {
  String text;
  print_text(arg_load(argument), picture.Text(), uint32_t(picture.Length()), text);
  rpn_pop();
  print_route(text.Text(), uint32_t(text.Length()), route);
}

VmWord cmd_prin(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  uint32_t items = count > kNoLineFeed ? count - kNoLineFeed : 0;
  bool html = arg_int(words, kHtml, 0) != 0;
  String picture = arg_text(words[kPicture]);
  PrinTags tags = clause_tags(words);
  for (uint32_t k = 0; k < items; ++k) {
    out_text(tags.open.Text());
    if (k > 0) print_route(" ", 1, kRoutePage);
    each_value(
        word_item(words[kFirstItem + k]),
        [&](const uint8_t* value) {
          if (html)
            print_value(value, picture, kRoutePage);
          else
            print_escaped(value, picture);
        },
        print_newline);
    out_text(tags.close.Text());
  }
  if (arg_int(words, kNoLineFeed, 0) == 0) out_br();
  return 0;
}

VmWord cmdo_prin(const VmWord*) { return 0; }

VmWord cmd_lpri(const VmWord* words) {
  prn_open();
  bool noLineFeed = arg_int(words, 1, 0) != 0;
  String picture = arg_text(words[3]);
  int column = int(arg_int(words, 4, prn_column()));
  if (column < run_flag(RunFlag::kMargin)) column = run_flag(RunFlag::kMargin);
  prn_goto(prn_row() == 255 ? 0 : prn_row(), column);
  each_value(
      word_item(words[2]), [&](const uint8_t* value) { print_value(value, picture, kRoutePrinter); },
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
    print_value(word_item(words[k]), String(), kRoutePrinter);
  }
  if (!noLineFeed) printer_newline();
  return 0;
}
