// String: counted single-byte text on the heap.
//
// A String is one pointer to a block {length; capacity; characters pointer;
// the characters and a NUL}. Every String without text of its own shares one
// static empty block, which is never written and never freed; any other block
// belongs to exactly one String, and copies are deep. Blocks are sized by one
// rule (64, 128, 256 or 512 below those lengths, else exact) so that a text
// growing one character at a time moves only a few times while it is short.
//
// A String holds nothing but its block pointer and no block points back at
// it, so a String may be moved bit for bit (GrowArray relies on this).
#pragma once
#include <cstdint>

class String {
 public:
  String();
  String(const String& other);
  String(String&& other) noexcept;
  String(const char* bytes, int count);
  String(const char* text);  // null gives the shared empty block
  ~String();

  String& operator=(const String& other) { return Assign(other); }
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text) { return Assign(text); }

  int Length() const { return block_->length; }
  int Capacity() const { return block_->capacity; }
  bool IsEmpty() const { return block_->length == 0; }
  // NUL-terminated; valid until the next change.
  const char* Text() const { return block_->characters; }

  // NUL for an index outside 0 .. length - 1.
  char CharAt(int index) const;
  // Only an index below the length is written.
  void SetCharAt(int index, char c);

  void Clear();
  String& Assign(const char* text);
  String& Assign(const String& other);

  String& Append(const char* bytes, int count);
  String& Append(const char* text);
  String& Append(char c);
  String& Append(const String& other);

  // Room for n characters, to be written directly; the length is kept.
  char* Reserve(int n);
  // After a direct write: the length becomes n, or for -1 the count of
  // characters before the first NUL. Returns the new length.
  int Commit(int n = -1);
  // Reserve(n), then length n with a NUL at n.
  char* SetLength(int n);
  // A block sized by the rule for the current length.
  void Shrink();

  String Mid(int start, int count) const;
  String Left(int count) const;
  String Right(int count) const;

  // Removes trailing spaces (only spaces: tabs and line ends stay).
  void TrimRight();
  // ASCII letters only; accented letters are left as they are.
  void ToUpper();
  void ToLower();

  // Index of the first occurrence at or after start, or -1.
  int Find(char c, int start = 0) const;
  int Find(const char* text, int start = 0) const;

 private:
  struct Block {
    int32_t length;
    int32_t capacity;
    char* characters;
  };

  // The shared empty block: never written, never freed.
  static Block empty_;

  static Block* Alloc(int n);
  bool Shared() const;
  void Release();

  Block* block_;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
