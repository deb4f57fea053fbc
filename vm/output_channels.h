// The output channels: the printer and device files, the ALTERNATE copy of the page output, and the TRANSLATE rules of the printer.
//
// `?` writes to the page; with SET ALTERNATE ON the same bytes go to the
// ALTERNATE file, with SET PRINT ON to the printer channel. The printer
// channel (SET PRINTER TO) and the device channel (SET DEVICE TO FILE) are
// language files, buffered in 4096-byte blocks when they are files; one row
// and one column counter serve both. Everything is process-wide state of the
// one run; channels open on first use and the end of the run flushes them.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Output routes of print_route.
enum OutputRoute : int {
  kRouteResult = 0,  // the text becomes the routine's result
  kRoutePage = 1,    // the page, the ALTERNATE file and the printer
  kRoutePrinter = 3,
};

inline constexpr int kPrinterChannel = 0;
inline constexpr int kDeviceChannel = 1;
inline constexpr int kChannelBuffer = 4096;
inline constexpr int kTranslateEntries = 70;
inline constexpr int kTranslateBytes = 10;
// The longest file name SET ALTERNATE TO, SET PRINTER TO and SET DEVICE TO
// take; a longer one is refused rather than cut to another file's name.
inline constexpr int kChannelNameMax = 64;

struct TranslateEntry {
  uint8_t character;
  uint8_t length;  // 1..10
  uint8_t bytes[kTranslateBytes];
};

// Every channel closed and unbuffered, counters 0, no ALTERNATE file, no
// TRANSLATE rule (the state at the start of a run).
void out_channels_reset();

void print_route(const char* bytes, uint32_t n, int route);
// The line break of `?` between array elements: the page and the ALTERNATE
// file while CONSOLE is ON, a new printer row while PRINT is ON.
void print_newline();

// The printer channel.
void prn_open();
void prn_close();
void prn_write(const char* bytes, uint32_t n);
void prn_goto(int row, int column);
// True for a name that is not one of the device names.
bool prn_is_file(const char* name);
int prn_row();
int prn_column();
void dev_close();
// The ALTERNATE file.
void alt_write(const char* bytes, uint32_t n);
// Closes the ALTERNATE file (SET ALTERNATE TO with no name, CLOSE ALTERNATE);
// the name stays as SET ALTERNATE TO gave it.
void alt_close();
void alt_goto(bool newline, int column);
void chan_flush(int channel);
bool chan_open(int channel);

const TranslateEntry* translate_entries(int* count);

// Routine-table forms.
VmWord kvn_prn_flushall(const VmWord* words);
VmWord setprc(const VmWord* words);
VmWord prinstatus(const VmWord* words);
VmWord cmd_tran(const VmWord* words);
VmWord cmd_stalt(const VmWord* words);
VmWord cmd_stprn(const VmWord* words);
VmWord cmd_stdev(const VmWord* words);
// (CallFlags, count or NIL): EJECT.
VmWord cmd_ejec(const VmWord* words);
