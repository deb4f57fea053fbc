// Run-time errors decided while objects that own memory are alive.
//
// A run-time error never returns and nothing unwinds, so what a C++ object
// on the way owns would stay behind. Work that builds such objects records
// its error here and returns; its caller raises it once they are gone.
#pragma once
#include <cstdint>
#include <string_view>

// Records the error with a text operand, or with an item operand (which
// must outlive the raise). Always false, for `return error_defer(...)`.
bool error_defer(int code, std::string_view operand);
bool error_defer_item(int code, const uint8_t* operand);
// Raises the recorded error, when there is one.
void error_raise_deferred();

// Between these two, a raise keeps the first error instead, so work over
// many objects goes on past one that failed; the release raises it, unless
// the run is already ending on an error of its own, which stands.
void error_hold();
void error_release();
