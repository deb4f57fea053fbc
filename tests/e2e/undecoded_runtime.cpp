// Turns decoding off before zepserver's main runs: the runtime of the
// differential run, in which every routine runs in the interpreter's own
// loop. Each page case must give it the same response as the shipped one.
#include "vm/decoded_code.h"

namespace {

[[maybe_unused]] const bool kDecodingOff = (vm_set_decoding(false), true);

}  // namespace
