// Stand-in for the control structures until they exist: DO, FOR and IF are
// reported as invalid commands and compile to nothing.
#include "compiler/control_dispatch.h"

#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {

bool ctl_compile(uint8_t, int, int32_t) {
  msg_sendf(kMsgStatement, 1001, ": %s", tok_current().text);
  return true;
}

}  // namespace compiler
