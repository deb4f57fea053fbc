// A virtual machine for the tests of macros and code blocks: its services wired, the block registry open, the macro compiler's extern table given back after.
#pragma once
#include "compiler/core/extern_table.h"
#include "tests/vm/vm_fixture.h"
#include "vm/code_blocks.h"
#include "vm/run_wiring.h"

namespace vmtest {

class MacroTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    run_wire_services();
    cob_open();
  }
  void TearDown() override {
    ext_init(nullptr, 0, nullptr, 0);
    VmTest::TearDown();
  }
};

}  // namespace vmtest
