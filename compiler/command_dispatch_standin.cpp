// Stand-in for the command templates until they exist: the command words are
// known, and every command statement is reported as an invalid command and
// compiles to nothing.
#include "compiler/command_dispatch.h"

#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {
namespace {

constexpr KeywordEntry kCommandWords[] = {
    {"??", 2},      {"APPEND", 6},   {"AVERAGE", 7},    {"CANCEL", 6},  {"CLEAR", 5},
    {"CLOSE", 5},   {"COMMIT", 6},   {"CONTINUE", 8},   {"COPY", 4},    {"COUNT", 5},
    {"CREATE", 6},  {"DECLARE", 7},  {"DEFINE", 6},     {"DELETE", 6},  {"DIR", 3},
    {"EJECT", 5},   {"ERASE", 5},    {"EXECUTE", 7},    {"FIND", 4},    {"GO", 2},
    {"GOTO", 4},    {"INDEX", 5},    {"JOIN", 4},       {"LIST", 4},    {"LOCAL", 5},
    {"LOCATE", 6},  {"LPRINT", 6},   {"PACK", 4},       {"PARAMETERS", 10}, {"PRINT", 5},
    {"PRIVATE", 7}, {"PUBLIC", 6},   {"QUIT", 4},       {"RECALL", 6},  {"REINDEX", 7},
    {"RELEASE", 7}, {"RENAME", 6},   {"REPLACE", 7},    {"RESTORE", 7}, {"RETURN", 6},
    {"RUN", 3},     {"SAVE", 4},     {"SEEK", 4},       {"SELECT", 6},  {"SET", 3},
    {"SKIP", 4},    {"SORT", 4},     {"STATIC", 6},     {"STORE", 5},   {"SUM", 3},
    {"TOTAL", 5},   {"TYPE", 4},     {"UNLOCK", 6},     {"UPDATE", 6},  {"USE", 3},
    {"ZAP", 3},     {nullptr, 0},
};

constexpr uint32_t kInvalidCommand = 1001;

}  // namespace

uint8_t cmd_word(const char* name) { return kw_match(kCommandWords, name); }

bool cmd_compile(int, const CommandSite&) {
  msg_sendf(kMsgStatement, kInvalidCommand, ": %s", tok_current().text);
  return true;
}

}  // namespace compiler
