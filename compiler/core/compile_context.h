// The record of one compiler run that the language core reads: option bytes,
// the message state and the callbacks into the driver.
//
// One record exists per run; the driver installs it and every stage reaches it
// through `compile_context()`. The driver's own fields (paths, file list,
// output names) live with the driver.
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/lexer.h"
#include "compiler/core/messages.h"

using EchoCallback = void (*)(const char* text);

struct CompileContext {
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
  EchoCallback echo = nullptr;
};

// Installs the run's record (nullptr: none); returns the previous one.
CompileContext* set_compile_context(CompileContext* context);
CompileContext* compile_context();
