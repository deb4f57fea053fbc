// The virtual machine's instruction set: one table of every code, shared by the
// code emitters, the module reader's disassembler and the interpreter.
//
// An instruction is one code byte followed by its operands. Multi-byte operands
// are unaligned 32-bit little-endian words; `BLOCK` carries a length word and
// then that many bytes. Codes that the table does not hold are invalid.
#pragma once
#include <array>
#include <cstdint>

enum class VmOpcode : uint8_t {
  PUSHW = 0,
  PUSHIMM = 1,
  PUSHDA = 2,
  CALLEXT = 3,
  DROP = 4,
  PUSHRTN = 5,
  PUSHDESC = 6,
  PUSHDESCI = 7,
  BLOCK = 8,
  RET = 9,
  CALLV = 10,
  CALLMOD = 11,
  LDI_KXRPN = 15,
  LDF_KXRPN = 16,
  LDL_KXRPN = 17,
  LDC_KXRPN = 18,
  LDCX_KXRPN = 19,
  LDD_KXRPN = 20,
  LDV_KXRPN = 21,
  LDP_KXRPN = 22,
  LDN_KXRPN = 23,
  LDNL_KXRPN = 24,
  LDCB_KXRPN = 25,
  TOSTK_KXRPN = 26,
  TOSTKA_KXRPN = 27,
  TOSTKX_KXRPN = 28,
  POPSTK_KXRPN = 29,
  STNDX_KXRPN = 30,
  EXPNDMC_KXRPN = 32,
  ADD_KXRPN = 33,
  SUB_KXRPN = 34,
  MUL_KXRPN = 35,
  DIV_KXRPN = 36,
  EXP_KXRPN = 37,
  REM_KXRPN = 38,
  UNV_KXRPN = 39,
  NEG_KXRPN = 40,
  PRINCL_KXRPN = 41,
  PRINCR_KXRPN = 42,
  PRDECL_KXRPN = 43,
  PRDECR_KXRPN = 44,
  PSINCL_KXRPN = 45,
  PSINCR_KXRPN = 46,
  PSDECL_KXRPN = 47,
  PSDECR_KXRPN = 48,
  CPADD_KXRPN = 49,
  CPSUB_KXRPN = 50,
  CPMUL_KXRPN = 51,
  CPDIV_KXRPN = 52,
  CPEXP_KXRPN = 53,
  CPREM_KXRPN = 54,
  CPUNV_KXRPN = 55,
  ASSGNL_KXRPN = 56,
  ASSGNR_KXRPN = 57,
  CMP_KXRPN = 58,
  CMPT_KXRPN = 59,
  CMPTX_KXRPN = 60,
  CMPDOL_KXRPN = 61,
  CMPID_KXRPN = 62,
  CMPZR_KXRPN = 63,
  JMP = 64,
  JEQ = 65,
  JNE = 66,
  JGT = 67,
  JGE = 68,
  JLT = 69,
  JLE = 70,
  LINE8 = 71,
  LINE32 = 72,
  LINESRC8 = 73,
  LINESRC32 = 74,
  DEFCALL = 78,
  DEFPUSHRTN = 79,
  DEFPUSHDESC = 80,
  XCALL = 81,
  XPUSHDESC = 82,  // linked, never run: raises its error
  DRVCALL = 83,
  DRVPUSHDESC = 84,  // linked, never run: raises its error
};

// What an operand holds.
enum class OperandKind : uint8_t {
  kNone,
  kImm32,  // a 32-bit word used as it stands
  kDoff,   // a 32-bit offset into the code object's data area
  kExt,    // a 32-bit index into the module's external routine names
  kRel,    // a signed 32-bit jump distance from the byte after the operand
  kU8,     // one unsigned byte
  kBlock,  // a 32-bit length n, then n bytes
};

// The texts are held in the row, so the table holds no address for the
// loader to rewrite at every start of a program.
struct VmOpcodeInfo {
  uint8_t code;
  char name[16];  // "reserved" for codes that trap when run
  OperandKind operand1;
  OperandKind operand2;
  bool emitted;          // written by the compiler or the run-time macro compiler
  uint16_t trap_error;   // run-time error raised when a reserved code runs (0: none)
  char trap_operand[32];  // empty for none
  char effect[64];
};

// The run-time error of a code that is reserved or invalid.
struct VmTrap {
  uint16_t error;
  const char* operand;
};

// The row of `code`, or nullptr when the code is invalid.
const VmOpcodeInfo* op_info(uint8_t code);
inline const VmOpcodeInfo* op_info(VmOpcode code) { return op_info(static_cast<uint8_t>(code)); }

// Bytes of the operands that follow the code byte; for `BLOCK` the length
// word only (the n bytes after it come on top).
int op_operand_bytes(uint8_t code);

// What the loader's check and the decoder ask of every instruction they
// step over, drawn from the table, one row per code byte: a single look-up
// answers them all.
struct VmOpShape {
  bool runs;       // a valid code that executes; one that traps is one byte long
  uint8_t length;  // 1 + op_operand_bytes for a code that runs, else 1
  OperandKind operand1;
  OperandKind operand2;
};
extern const std::array<VmOpShape, 256> kOpShapes;
inline const VmOpShape& op_shape(uint8_t code) { return kOpShapes[code]; }

// The error a code raises instead of executing (reserved or invalid codes);
// error 0 for a code that executes.
VmTrap op_trap(uint8_t code);

// The condition byte written by the compare instructions.
constexpr uint8_t kCondEqual = 0x40;
constexpr uint8_t kCondLess = 0x01;

// The conditional jump chosen by a condition character ('=' '#' '>' ';' '<' ','),
// or false when the character names none.
bool op_jump_for(char condition, VmOpcode* jump);

// The conditional jump taken exactly when `jump` is not; `JMP` and any other
// code come back unchanged.
VmOpcode op_negate_jump(VmOpcode jump);

// Whether a jump code jumps under the condition byte `cond` (`JMP` always).
bool op_jump_taken(VmOpcode jump, uint8_t cond);
