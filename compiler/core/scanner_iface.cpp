// The scanner interface's token part filled from the token stream.
#include "compiler/core/scanner_iface.h"

ScannerIface scanner_over_tokens() {
  CurrentToken& t = tok_current();
  ScannerIface f;
  f.text = t.text;
  f.cls = &t.cls;
  f.subclass = &t.subclass;
  f.read_raw = tok_rawnext;
  f.next = tok_next;
  f.unget = tok_unget;
  f.save = tok_save;
  f.restore = tok_restore;
  f.classify = tok_classify;
  f.text_size = kTokenTextSize;
  return f;
}
