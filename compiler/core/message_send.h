// Sending compile messages: the routines through which the lexer, the
// expression compiler and the statement compiler report.
//
// Every message goes to the message callback of the installed compile context
// with the context's message source name and the token stream's line. After a
// class 'F' message every later message of the file is dropped; a class 'I'
// message skips the rest of the statement.
#pragma once
#include <cstdint>

// A message whose detail is a fixed text.
void msg_send(uint8_t cls, uint32_t number, const char* detail);
// A message whose detail is `format` with its one "%s" or "%u" replaced by the
// argument.
void msg_sendf(uint8_t cls, uint32_t number, const char* format, const char* argument);
void msg_sendf(uint8_t cls, uint32_t number, const char* format, uint32_t argument);

// Expression compiler error n: message 6000 + n, its class by n, the current
// token as the detail.
void expr_error(int n);
// The message class of expression error n and whether its detail names the
// current token; the runtime's macro compiler judges its errors by the same
// rows.
uint8_t expr_error_class(int n, bool* token_detail);

// Message 1002 "syntax error" (class 'I') at the current token; returns x.
int syntax_error(int x);

// The lexer's error callback: message 3000 + n (class 'I').
void lex_error(int n);
