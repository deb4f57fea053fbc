// The host record: what the web host lends the virtual machine for one run.
//
// The virtual machine never touches standard output or the request itself.
// The host hands over a table of nine operations when the session starts, and
// every byte of the page, the form fields and the request error page pass
// through it. Beside the table the record keeps the arena size, the page
// module's path and the entry procedure's name.
#pragma once
#include <cstdint>

// One form field of the request: the upper-cased name as it stood in the
// query, and the decoded value. The host owns both texts.
struct QueryField {
  const char* name;
  const char* value;
};

// The host's operations. The order of the slots is the interface.
struct HostTable {
  void (*header)();                              // 0: sends the HTTP header once
  void (*nop)();                                 // 1: does nothing
  int (*write)(const char* bytes, int64_t n);    // 2: 1 when all n bytes went out
  const QueryField* (*fields)();                 // 3: the form fields, in query order
  int (*field_count)();                          // 4
  const char* (*empty_text)();                   // 5: an emptied static text
  const char* (*spare_text)();                   // 6: a static text nothing writes
  void (*flush)();                               // 7: header if not yet sent, then flush
  int (*error_page)(const char* text);           // 8: the request error page
};

// Keeps the table, clears the record, stores the arena size and makes
// `logPath` the log file's path.
void host_init(const HostTable* table, int32_t memoryKB, const char* logPath);

// vector[1] is the page module's path; the entry name is its last component
// up to the first ".", upper-cased. A count other than 2 is logged as
// "invalid command line" and gives 0.
int host_setmodule(int count, const char* const* vector);

const char* host_entry();
int32_t host_memkb();
const HostTable* host_table();

// Through slot 2; the page output routines and the error page write here.
int host_write(const char* bytes, int64_t n);
// Through slot 7: before EXEC replaces the process and at the end of the session.
void host_flush();
void host_header();
void host_call1();

// A run that ends in error tells the host so before it writes anything about
// the error, so that the host can answer with a failure (the HTTP status, while
// the header has not gone out). Nothing happens until the host installs a
// handler; host_init keeps it installed.
void host_set_failure(void (*failed)());
void host_failed();

// The session's trace lines ("End of Session."): the host decides whether and
// where they are written. Nothing is traced until the host installs a writer;
// host_init keeps the writer installed.
void host_set_trace(void (*trace)(const char* text));
void host_trace(const char* text);

// A module file that the loader refused as damaged (unreadable, or contents
// that no compiler of ours wrote): the host may drop it, so that the next run
// builds it afresh. Called just before the error is raised; nothing happens
// until the host installs a handler, which host_init keeps.
void host_set_damaged_module(void (*damaged)(const char* modulePath));
void host_damaged_module(const char* modulePath);
