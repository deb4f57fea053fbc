// Macro names: "&name" turns the text held in a variable into a variable
// name (or, in an expression, into an expression) at run time.
//
// A macro name is made of parts: "&" and a variable, then further "&"
// parts, and after a "." that ends a variable's name, literal name or digit
// parts, all joined into one text; a part followed by "[" has subscripts.
// The statement form pushes each variable's name and expands it
// (`EXPNDMC_KXRPN`) and ends with `STNAM_KXMAC`, which turns the text into
// the variable reference; the expression form pushes each variable's value
// and ends with `EXEC_KXMAC`, which compiles and runs the text.
#pragma once
#include <cstdint>

#include "compiler/core/expr.h"

// What a macro name may end in (the reference modes).
inline constexpr int kMacPlain = 1;
inline constexpr int kMacElement = 2;
inline constexpr int kMacField = 4;

enum class MacForm : uint8_t { kStatement, kExpression };

struct MacRequest {
  MacForm form = MacForm::kStatement;
  uint8_t kind = 12;       // the reference pushed at the end: 11, 12 or 13
  bool continues = false;  // a name part was pushed as a text just before
  int mode = kMacPlain | kMacElement;
  bool bare = false;  // leave the joined text; push no reference to it
};

// Results.
inline constexpr int kMacDone = 0;
inline constexpr int kMacSyntax = 1;
inline constexpr int kMacTooBig = 2;

// Compiles the macro name whose "&" is the current token; reads on through
// expr_next and returns with the first token after it current. Nothing is
// reported here.
int mac_name(ExprCompiler& ec, const MacRequest& request);

// The macro hook of the expression compiler: a macro used as a value (then
// `EXEC_KXMAC` follows unless "->" does) or as a reference of `kind`.
// Returns an expression error code.
int mac_expr(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues);
