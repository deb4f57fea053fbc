// Run-time errors raised from base code.
//
// The base library sits below the virtual machine, so it cannot raise the
// language's run-time errors itself. It calls the hook that the running program
// installs: the runtime turns the call into its error page, the compiler into
// an internal error. The hook never returns.
#pragma once

using FaultHook = void (*)(int code, const char* operand);

// Installs the hook; returns the previous one.
FaultHook set_fault_hook(FaultHook hook);

// Raises run-time error `code` with its operand text through the hook.
[[noreturn]] void raise_fault(int code, const char* operand = "");
