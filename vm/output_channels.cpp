// The printer, device and ALTERNATE channels, TRANSLATE, and the SET commands that name their files.
#include "vm/output_channels.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/file_table.h"
#include "base/language_file_search.h"
#include "base/lasting.h"
#include "base/os_file.h"
#include "base/text.h"
#include "vm/argument_load.h"
#include "vm/console_layer.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/stack_results.h"
#include "vm/string_handles.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// Sends program output to the printer, device and ALTERNATE files and tracks the print position.
// Printer text runs from print_route through prn_write, which applies TRANSLATE, to chan_putc,
// which updates row and column and fills the channel's buffer for chan_flush to write. SET PRINTER
// TO just records a name, and the first output opens the file; SET ALTERNATE TO opens its file at
// once, and that file has its own column and no buffer here.
constexpr const char* kDeviceNames[] = {"AUX", "COM", "CON", "NUL", "PRN", "LPT1", "LPT2", "LPT3", "LPT4"};

// The default values mean closed and unbuffered, so chan_close resets a channel by assigning a
// fresh one. An open handle with a null buffer is valid: chan_putc then writes byte by byte.
struct OutputChannel {
  int handle = kNoFile;
  int32_t bufferHandle = -1;
  char* buffer = nullptr;
  int fill = 0;
};

struct Channels {
  OutputChannel channel[2];
  uint8_t row = 0;
  uint8_t column = 0;
  int altHandle = kNoFile;
  uint8_t altColumn = 0;
  TranslateEntry translate[kTranslateEntries] = {};
  // The first translateCount entries are in use, without gaps and with at most one per character;
  // cmd_tran keeps it so.
  int translateCount = 0;
  // The printer files this run has created: one opened again (SET PRINT
  // OFF, then ON) takes more output after what the run wrote before, so a
  // program never loses its own earlier printout.
  std::vector<String> printed;
};

Lasting<Channels> out;

RunText channel_name(int channel) { return channel == kPrinterChannel ? RunText::kPrinterTo : RunText::kDeviceTo; }

void chan_putc(int channel, uint8_t byte) {
  switch (byte) {
    case 8: --out->column; break;
    case 10:
      // On overflow the row skips 0: 254 goes to 255, and the next line feed gives 1, because
      // chan_goto and print_newline read 255 as 0.
      out->row = uint8_t(out->row == 255 ? 1 : out->row + 1);
      out->column = 0;
      break;
    case 12:
      out->row = 0;
      out->column = 0;
      break;
    case 13: out->column = 0; break;
    default: ++out->column;
  }
  OutputChannel& c = out->channel[channel];
  if (c.buffer == nullptr) {
    fh_write(c.handle, 1, &byte);
    return;
  }
  // A full buffer is emptied when another byte arrives, so fill may rest at 4096; without the
  // flush first, the store would land past the end.
  if (c.fill >= kChannelBuffer) chan_flush(channel);
  c.buffer[c.fill++] = char(byte);
}

// Control bytes that move a channel: they bypass TRANSLATE.
void chan_controls(int channel, const char* bytes) {
  for (const char* p = bytes; *p; ++p) chan_putc(channel, uint8_t(*p));
}

// A smaller row can only be reached on a new page: from row 10 to row 3 goes out as a form feed
// and three line breaks. A smaller column on the same row takes backspaces. chan_putc updates the
// counters as the bytes go out, which ends the column loops.
void chan_goto(int channel, int row, int column) {
  if (out->channel[channel].handle == kNoFile) rt_error(kErrPrinterClosed);
  int current = out->row == 255 ? 0 : out->row;
  if (row < current) {
    chan_controls(channel, "\f");
    current = 0;
  }
  for (; current < row; ++current) chan_controls(channel, "\r\n");
  while (out->column > column) chan_controls(channel, "\b");
  while (out->column < column) chan_controls(channel, " ");
}

void chan_buffer(int channel) {
  OutputChannel& c = out->channel[channel];
  // Unless the arena has more than 4096 bytes free, the channel simply stays unbuffered.
  if (c.buffer != nullptr || arena_bigfree() <= uint32_t(kChannelBuffer)) return;
  StrBuffer b = str_alloc(kChannelBuffer);
  c.bufferHandle = b.handle;
  c.buffer = b.buffer;
  c.fill = 0;
}

void chan_close(int channel) {
  OutputChannel& c = out->channel[channel];
  if (c.handle == kNoFile) return;
  chan_flush(channel);
  fh_close(c.handle);
  if (c.bufferHandle >= 0) str_free(c.bufferHandle);
  c = OutputChannel();
}

// The same file under the same or another name (another case, a path
// through another directory).
bool printed_before(const char* name) {
  for (const String& n : out->printed)
    if (std::strcmp(n.Text(), name) == 0 || os::same_file(n.Text(), name)) return true;
  return false;
}

// A printer file the run has written before is opened for writing at its
// end; otherwise it is created or truncated, else opened for writing.
int printer_file_open(const char* name) {
  if (printed_before(name)) {
    int handle = fh_open_plain(name, "rw");
    if (handle > 0) {
      fh_seek(handle, 2, 0);
      return handle;
    }
  }
  int handle = fh_open_plain(name, "c");
  if (handle <= 0) handle = fh_open_plain(name, "w");
  if (handle > 0 && !printed_before(name)) out->printed.push_back(String(name));
  return handle;
}

// Opens a channel's file.
void chan_open_file(int channel, const char* name) {
  OutputChannel& c = out->channel[channel];
  int handle = printer_file_open(name);
  // Raised before c.handle is set, so a failed open leaves the channel closed.
  if (handle <= 0) rt_error(kErrPrinterAccess);
  c.handle = handle;
  out->row = 0;
  out->column = 0;
  if (prn_is_file(name)) chan_buffer(channel);
}

// A channel's file: the default extension, then the SET DEFAULT directory
// for a name without a place of its own. Empty for a name the rules refuse.
String channel_file(const String& name, const char* ext) {
  std::string file;
  if (ext != nullptr && !fname_defext(name.Text(), ext, file)) return String();
  return String(fpath_default(ext != nullptr ? std::string_view(file) : std::string_view(name.Text())).c_str());
}

}  // namespace

void alt_close() {
  if (out->altHandle != kNoFile) fh_close(out->altHandle);
  out->altHandle = kNoFile;
}

// The list of printed files is forgotten too, so a printer file from an earlier run is created
// anew instead of continued.
void out_channels_reset() { *out = Channels(); }

// The comparison is exact and case-sensitive, so callers pass device names in upper case: LPT1 is
// a device, while lpt1 or LPT1.PRN counts as a file.
bool prn_is_file(const char* name) {
  for (const char* device : kDeviceNames)
    if (std::strcmp(name, device) == 0) return false;
  return true;
}

int prn_row() { return out->row; }
int prn_column() { return out->column; }
bool chan_open(int channel) { return out->channel[channel].handle != kNoFile; }

void chan_flush(int channel) {
  OutputChannel& c = out->channel[channel];
  if (c.fill == 0) return;
  uint32_t written = fh_write(c.handle, uint32_t(c.fill), c.buffer);
  if (written != uint32_t(c.fill)) rt_error_text(kErrWrite, run_text(channel_name(channel)));
  c.fill = 0;
}

void prn_open() {
  if (out->channel[kPrinterChannel].handle == kNoFile)
    chan_open_file(kPrinterChannel, run_text(RunText::kPrinterTo));
}

void prn_close() { chan_close(kPrinterChannel); }
void dev_close() { chan_close(kDeviceChannel); }

void prn_write(const char* bytes, uint32_t n) {
  prn_open();
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(bytes[i]);
    const TranslateEntry* rule = nullptr;
    for (int t = 0; t < out->translateCount && rule == nullptr; ++t)
      if (out->translate[t].character == c) rule = &out->translate[t];
    if (rule == nullptr) {
      chan_putc(kPrinterChannel, c);
      continue;
    }
    // Replacement bytes are not looked up again, so a rule may produce its own character. They
    // move the row and column like other output.
    for (int k = 0; k < rule->length; ++k) chan_putc(kPrinterChannel, rule->bytes[k]);
  }
}

void prn_goto(int row, int column) { chan_goto(kPrinterChannel, row, column); }

void alt_write(const char* bytes, uint32_t n) {
  if (out->altHandle == kNoFile) return;
  if (fh_write(out->altHandle, n, bytes) != n) rt_error(kErrWrite);
  out->altColumn = uint8_t(out->altColumn + n);
}

void alt_goto(bool newline, int column) {
  if (out->altHandle == kNoFile) return;
  if (newline) {
    alt_write("\r\n", 2);
    // alt_write has just counted CR and LF as two columns, so the count is set back.
    out->altColumn = 0;
  }
  while (out->altColumn > column) {
    if (fh_write(out->altHandle, 1, "\b") != 1) rt_error(kErrWrite);
    --out->altColumn;
  }
  while (out->altColumn < column) alt_write(" ", 1);
}

// The ALTERNATE copy depends on the console flag: with CONSOLE OFF neither page nor ALTERNATE file
// gets the bytes, but the printer still does if PRINT is ON. kRoutePrinter ignores the flags.
void print_route(const char* bytes, uint32_t n, int route) {
  if (route == kRoutePage) {
    // Writing the bytes changes none of the flags: they are read at once.
    RouteFlags flags = run_route_flags();
    // The page alone, as for almost every print.
    if (flags.console && !flags.alternate && !flags.print) {
      out_bytes(bytes, n);
      return;
    }
    if (flags.console) {
      out_bytes(bytes, n);
      if (flags.alternate) alt_write(bytes, n);
    }
    if (!flags.print) return;
  } else if (route == kRouteResult) {
    stk_pushstrn(bytes, n);
    return;
  }
  prn_write(bytes, n);
}

void print_newline() {
  RouteFlags flags = run_route_flags();
  if (flags.console) {
    out_br();
    if (flags.alternate) alt_goto(true, 0);
  }
  if (flags.print) {
    prn_open();
    // From row 255 a break asks for row 1; chan_goto also starts from 0, sends one line break, and
    // chan_putc stores 1, so all three agree.
    int row = out->row == 255 ? 0 : out->row;
    prn_goto(row + 1, run_flag(RunFlag::kMargin));
  }
}

const TranslateEntry* translate_entries(int* count) {
  *count = out->translateCount;
  return out->translate;
}

VmWord kvn_prn_flushall(const VmWord*) {
  for (int channel : {kPrinterChannel, kDeviceChannel})
    if (out->channel[channel].handle != kNoFile) chan_flush(channel);
  return 0;
}

// Without a true third argument the counters are set and nothing is written. With one, the printer
// itself moves there, which may start a new page.
VmWord setprc(const VmWord* words) {
  int row = int(arg_int(words, 1, 0));
  int column = int(arg_int(words, 2, 0));
  bool printer = false;
  if (callflags_count(words[0]) >= 3) printer = arg_int(words, 3, 0) != 0;
  if (printer) {
    prn_open();
    prn_goto(row, column);
  } else {
    out->row = uint8_t(row);
    out->column = uint8_t(column);
  }
  stk_pushfalse();
  return 0;
}

// EJECT [n]: a form feed (n of them) to the printer channel, opened as for
// any printer output. Like the moves of chan_goto it is a control byte and
// bypasses TRANSLATE. The row and column are 0 afterwards, also for n of 0.
VmWord cmd_ejec(const VmWord* words) {
  int64_t count = arg_int(words, 1, 1);
  prn_open();
  for (int64_t i = 0; i < count; ++i) chan_putc(kPrinterChannel, 12);
  out->row = 0;
  out->column = 0;
  return 0;
}

VmWord prinstatus(const VmWord*) {
  stk_pushlog(1);
  return 0;
}

VmWord cmd_tran(const VmWord* words) {
  const uint8_t* characterArg = word_item(words[0]);
  StackItem* item = arg_load(characterArg);
  double number = 0;
  String text;
  uint8_t character;
  if (item_number(item, &number)) {
    // The low byte is the character code: 65 and 321 both give 65.
    character = uint8_t(number_whole(number));
  } else if (item_text(item, text)) {
    // An empty text as the character removes all rules; the entries keep their bytes, as
    // translateCount alone marks them live.
    if (text.IsEmpty()) {
      rpn_pop();
      out->translateCount = 0;
      return 0;
    }
    character = uint8_t(text.CharAt(0));
  } else {
    rt_error(kErrParamType, characterArg);
  }
  rpn_pop();
  String replacement = arg_text(words[1]);
  int length = replacement.Length() < kTranslateBytes ? replacement.Length() : kTranslateBytes;
  int at = -1;
  for (int t = 0; t < out->translateCount; ++t)
    if (out->translate[t].character == character) at = t;
  if (length == 0) {
    if (at < 0) return 0;
    // Closes the gap so live entries stay contiguous: with 5 rules and index 2 removed, 5 - 2 - 1
    // = 2 entries move down.
    std::memmove(&out->translate[at], &out->translate[at + 1], sizeof(TranslateEntry) * size_t(out->translateCount - at - 1));
    --out->translateCount;
    return 0;
  }
  // An existing rule is overwritten in place, so the limit of 70 concerns new characters alone.
  if (at < 0) {
    if (out->translateCount >= kTranslateEntries) rt_error(kErrTranslates);
    at = out->translateCount++;
  }
  TranslateEntry& e = out->translate[at];
  e.character = character;
  e.length = uint8_t(length);
  std::memcpy(e.bytes, replacement.Text(), size_t(length));
  return 0;
}

VmWord cmd_stalt(const VmWord* words) {
  const uint8_t* nameArg = word_item(words[1]);
  String name = arg_text(words[1]);
  bool additive = arg_int(words, 2, 0) != 0;
  // Closed before the new name is examined, so an empty name just ends the copying, and a refused
  // name leaves no ALTERNATE file open.
  alt_close();
  if (name.IsEmpty()) return 0;
  if (name.Length() > kChannelNameMax) rt_error(kErrOpenFile, nameArg);
  String file = channel_file(name, "txt");
  run_settings().set_text(RunText::kAlternateTo, file.Text());
  bool created = false;
  int handle;
  if (!additive) {
    handle = fh_open_plain(file.Text(), "c");
    if (handle <= 0) rt_error(kErrOpenFile, nameArg);
  } else {
    // If the file cannot be opened for appending, a new one is created and the additive flag is
    // stored as 0.
    handle = fh_open_plain(file.Text(), "rw");
    if (handle > 0) {
      fh_seek(handle, 2, 0);
    } else {
      handle = fh_open_plain(file.Text(), "c");
      if (handle <= 0) rt_error_text(kErrOpenFile, file.Text());
      created = true;
    }
  }
  out->altHandle = handle;
  out->altColumn = 0;
  run_settings().set_flag(RunFlag::kAlternateAdditive, additive && !created ? 1 : 0);
  return 0;
}

VmWord cmd_stprn(const VmWord* words) {
  String name = arg_text(words[1]);
  if (name.IsEmpty()) {
    name = "LPT1";
  } else {
    // The colon goes before the device test, so lpt1: becomes LPT1 and is known as a device.
    if (name.CharAt(name.Length() - 1) == ':') name.SetLength(name.Length() - 1);
    if (name.Length() > kChannelNameMax) rt_error(kErrPrinterAccess);
    name.ToUpper();
    if (prn_is_file(name.Text())) name = channel_file(name, "prn");
  }
  // Closing precedes the name change because a write error in the final flush is reported with
  // kPrinterTo, which must still name the old file. Giving the same name again leaves an open
  // channel alone.
  if (chan_open(kPrinterChannel) && std::strcmp(name.Text(), run_text(RunText::kPrinterTo)) != 0) prn_close();
  run_settings().set_text(RunText::kPrinterTo, name.Text());
  return 0;
}

VmWord cmd_stdev(const VmWord* words) {
  String device = arg_text(words[0]);
  char letter = device.IsEmpty() ? 'S' : char_upper(device.CharAt(0));
  String name = letter == 'F' ? arg_text(words[1]) : String();
  if (name.Length() > kChannelNameMax) rt_error(kErrPrinterAccess);
  // Leaving the file device writes out what is buffered but keeps the channel open, so a return to
  // the same file continues it.
  if (run_flag(RunFlag::kDevice) == 'F' && letter != 'F' && chan_open(kDeviceChannel)) chan_flush(kDeviceChannel);
  run_settings().set_flag(RunFlag::kDevice, letter);
  if (letter == 'P') {
    String printer(run_text(RunText::kPrinterTo));
    run_settings().set_text(RunText::kPrinterTo, printer.Text());
  } else if (letter == 'F') {
    String file = channel_file(name, nullptr);
    if (chan_open(kDeviceChannel)) {
      // A different file closes the old one while kDeviceTo still names it for a write error; the
      // same file is flushed and kept open.
      if (std::strcmp(file.Text(), run_text(RunText::kDeviceTo)) != 0)
        dev_close();
      else
        chan_flush(kDeviceChannel);
    }
    run_settings().set_text(RunText::kDeviceTo, file.Text());
  }
  return 0;
}
