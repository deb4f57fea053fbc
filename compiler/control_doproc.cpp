// DO name WITH arguments: the call of a procedure by its name at run time.
#include "compiler/control_flow.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {

bool compile_doproc() {
  msg_sendf(kMsgStatement, 1001, ": %s", tok_current().text);
  return true;
}

}  // namespace compiler
