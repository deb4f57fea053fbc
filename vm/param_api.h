// ParamApi: the operations through which an extension function reads its arguments and leaves its result.
//
// The runtime lends one ParamApi object to every extension library (through
// XlibObject::paramApi) and to the function library of every driver. While
// the runtime runs one of the library's functions (XlibObject::call), the
// reading operations see that call's arguments: i is the 1-based argument
// number and e an element number, 0 for the argument itself and 1.. for
// element e of an array argument (one-dimensional addressing). An argument
// number out of range is run-time error 4 without operand; an argument (or
// element) of a type the operation does not read is run-time error 4 with
// the argument. Texts handed out are NUL-terminated and stay valid until the
// next operation.
//
// A function leaves exactly one result through one of the return operations
// (15 to 25); one that leaves none gives the program .F.. The stores (26 to
// 28) assign to the variable a by-reference argument names and push nothing.
// `error` raises run-time error 221 with the text and does not return: the
// run ends from inside the library's call, so the library must keep nothing
// it needs to undo on the stack.
//
// This header is shared by the runtime and the libraries and holds nothing
// of the runtime: the operations are virtual, in slot order, and neither
// side lets an exception cross them.
#pragma once
#include <cstddef>
#include <cstdint>

// Type bits of typeBits (slot 8) and elementInfo (slot 7).
inline constexpr int kParamText = 1;
inline constexpr int kParamNumber = 2;
inline constexpr int kParamLogical = 4;
inline constexpr int kParamDate = 8;
inline constexpr int kParamDateTime = 16;
inline constexpr int kParamBinary = 32;
inline constexpr int kParamPointer = 64;
inline constexpr int kParamNull = 128;
inline constexpr int kParamMemo = 256;
inline constexpr int kParamByReference = 512;
inline constexpr int kParamArray = 1024;

// The form of a routine whose address returnPointer hands to the program:
// the program calls it through CALL with the same words a built-in gets.
// words[0] is the call's CallFlags word (the low byte the argument count),
// words[1].. the arguments, last pushed first. It leaves exactly one result
// through the ParamApi's return operations; what it returns is not read.
using ParamRoutine = intptr_t (*)(const intptr_t* words);

class ParamApi {
 public:
  virtual const char* text(int i, int e) noexcept = 0;                          // 0
  virtual int textLength(int i, int e) noexcept = 0;                            // 1
  // The length, but 0 when the argument is a NUL-terminated text constant.
  virtual int textLength2(int i, int e) noexcept = 0;                           // 2
  // Eight characters YYYYMMDD and a NUL, in a static copy.
  virtual const char* date(int i, int e) noexcept = 0;                          // 3
  // Eight bytes, day code and seconds (32 bits each), in a static copy.
  virtual const uint8_t* datetime(int i, int e) noexcept = 0;                   // 4
  virtual const uint8_t* binary(int i, int e) noexcept = 0;                     // 5
  virtual int binaryLength(int i, int e) noexcept = 0;                          // 6
  // The type bits of argument i; of an array argument its element count
  // when e is 0, else the type bits of element e.
  virtual int elementInfo(int i, int e) noexcept = 0;                           // 7
  // The type bits of argument i; i = 0 gives the argument count.
  virtual int typeBits(int i) noexcept = 0;                                     // 8
  virtual uint8_t logical(int i, int e) noexcept = 0;                           // 9
  virtual double number(int i, int e) noexcept = 0;                             // 10
  // The number through single precision, truncated toward zero.
  virtual int32_t integer(int i, int e) noexcept = 0;                           // 11
  virtual int32_t longInteger(int i, int e) noexcept = 0;                       // 12
  // The five-byte call descriptor of a pointer value.
  virtual const uint8_t* pointer(int i, int e) noexcept = 0;                    // 13
  virtual int count() noexcept = 0;                                             // 14
  virtual void returnFalse() noexcept = 0;                                      // 15
  virtual void returnText(const char* text) noexcept = 0;                       // 16
  virtual void returnTextN(const char* text, int length) noexcept = 0;          // 17
  virtual void returnDate(const char* yyyymmdd) noexcept = 0;                   // 18
  virtual void returnLogical(uint8_t value) noexcept = 0;                       // 19
  virtual void returnDouble(double value) noexcept = 0;                         // 20
  virtual void returnInt(int32_t value) noexcept = 0;                           // 21
  virtual void returnLong(int32_t value) noexcept = 0;                          // 22
  virtual void returnPointer(ParamRoutine routine) noexcept = 0;                // 23
  virtual void returnDatetime(const uint8_t* dayAndSeconds) noexcept = 0;       // 24
  virtual void returnBinary(const uint8_t* bytes, int length) noexcept = 0;     // 25
  virtual void storeInt(int32_t value, int i, int e) noexcept = 0;              // 26
  virtual void storeDouble(double value, int i, int e) noexcept = 0;            // 27
  virtual void storeText(const char* text, int i, int e) noexcept = 0;          // 28
  [[noreturn]] virtual void error(const char* text) noexcept = 0;               // 29

 protected:
  ~ParamApi() = default;
};

static_assert(sizeof(ParamApi) == sizeof(void*), "a ParamApi holds its operations table only");
