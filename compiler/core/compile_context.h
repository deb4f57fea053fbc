// The record of one compiler run: its paths, option bytes, the message state
// and the callbacks through which the stages reach the driver.
//
// One record exists per run; the driver installs it and every stage reaches it
// through `compile_context()`. The file list and the per-file flags live with
// the driver.
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/lexer.h"
#include "compiler/core/messages.h"

using EchoCallback = void (*)(const char* text);

// What the statement compiler tells the driver through the event callback.
enum CompileEventCode : uint8_t {
  kEventProcedure = 1,      // a PROCEDURE header: name, flags
  kEventFunction = 2,       // a FUNCTION header: name, flags
  kEventDoCall = 3,         // DO calls a routine by name: constant = the name
  kEventEndOfSource = 4,    // the converted source has ended
  kEventMainProcedure = 5,  // the implicit main procedure begins: name
  kEventTemplateItem = 6,   // a TPT EXCEPT item: item_kind, constant
  kEventLineInfo = 7,       // a statement's line instruction: name = source name
  kEventProcedureInfo = 8,  // a code object is started
  kEventDoRoutine = 9,      // DO asks for its routine: name_buffer receives it
};

struct CompileEvent {
  uint8_t code = 0;
  const char* name = nullptr;
  uint8_t flags = 0;
  // A name as a text constant: kind 4 (NUL-ended) or kind 5 (length byte),
  // the kind byte first.
  const uint8_t* constant = nullptr;
  uint32_t item_kind = 0;
  uint32_t* line = nullptr;            // events 1, 2, 5, 7, 8 and 4
  std::string* name_buffer = nullptr;  // events 4 and 9
};

// True: for events 1 and 2 the definition is refused; for event 4 the file
// is done (false: another source was opened, its procedure's name in the
// name buffer).
using EventCallback = bool (*)(CompileEvent& event);

struct CompileContext {
  // Paths: the file being compiled, the object path (derived, never
  // written), where the module goes, and the main module's name for pragmas.
  std::string source_path;
  std::string object_path;
  std::string module_path;
  std::string main_path;
  int64_t source_time_ns = 0;  // the source's time when it was read, which its module takes
  bool module_named = false;  // the module path is fixed for the rest of the run
  bool main_named = false;
  std::string output_directory;  // "" or the text of -O
  bool fatal_seen = false;  // a class 'F' message was sent; later messages of the file are dropped
  uint8_t default_procedure_flags = 0;  // bit 0 SWAP, bit 1 native code
  uint8_t procedure_flags = 0;
  uint8_t warning_level = 2;  // 0-3: which warning classes are shown
  std::string message_source_name;
  bool line_information = true;
  bool extended_names = true;
  bool make_mode = false;
  bool module_output = true;
  bool link = false;
  bool module_only = true;
  bool web_dialect = true;
  uint32_t variables = 1024;
  uint32_t variables_lower = 1000;
  uint32_t variables_upper = 10000;
  uint8_t* work_buffer = nullptr;
  uint32_t work_buffer_size = 307200;
  LexReadFn read = nullptr;
  MessageCallback message = nullptr;
  EventCallback event = nullptr;
  EchoCallback echo = nullptr;
};

// Installs the run's record (nullptr: none); returns the previous one.
CompileContext* set_compile_context(CompileContext* context);
CompileContext* compile_context();
