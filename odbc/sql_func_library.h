// SqlFuncLibrary: the SQL functions the ODBC driver adds to the language
// (SQLCONNECT, SQLEXEC, SQLFORMAT and 14 more), an extension library that
// the runtime registers when it loads the driver. Every function works on
// the current work area and reads its arguments through the ParamApi.
#pragma once
#include <string>

#include "vm/xlib_object.h"

class OdbcConnector;
class ParamApi;

class SqlFuncLibrary final : public XlibObject {
 public:
  explicit SqlFuncLibrary(OdbcConnector& driver) : driver_(driver) {}

  void init() noexcept override {}
  // The end of the session: the driver's clean-up.
  void term() noexcept override;
  int lookup(const char* name) noexcept override;
  void call(int id) noexcept override;

 private:
  OdbcConnector& driver_;
  // The text SQLERRORMESSAGE hands back, kept until the next call.
  std::string message_;
};
