// The compile message table and the message classes, as data.
#include "compiler/core/messages.h"

#include <iterator>

namespace {

// In the order the listing has always had; looked up by walking the rows up to
// the end row, whose text is empty.
constexpr MessageRow kMessages[] = {
    {1001, "invalid command"},
    {1002, "syntax error"},
    {1003, "internal error (Overflow PRMCTRL)"},
    {1004, "unknown command ('=' expected)"},
    {1005, "procedure or function too big"},
    {1006, "internal error (Overflow RELPOI)"},
    {1007, "procedure/function redefined"},
    {1008, "expression too big"},
    {1009, "invalid parameters reception"},
    {1010, "too many procs/funcs: Split .PRG file"},
    {2001, "redundant clause"},
    {2002, "character expression expected"},
    {2003, "numeric expression expected"},
    {2004, "variable name expected"},
    {2005, "array expected"},
    {2006, "array name expected"},
    {2007, "function expected"},
    {2008, "parameter passing not expected"},
    {2009, "data type mismatch"},
    {2010, "invalid expression"},
    {2011, "incomplete command"},
    {2012, "extra characters ignored"},
    {2013, "command available only in DOS32/W"},
    {2014, "command available only in UNIX"},
    {2015, "prototype redefinition"},
    {2016, "prototype not provided"},
    {2017, "parameter data types not checked"},
    {3001, "syntax error"},
    {3002, "decimal point expected"},
    {3003, ".AND. expected"},
    {3004, ".OR. expected"},
    {3005, ".NOT. or ! expected"},
    {3006, "unterminated string"},
    {3007, "premature end of file encountered"},
    {3101, "missing \"(\""},
    {3102, "missing \")\""},
    {4001, "EOF not expected"},
    {4002, "DO WHILE: missing ENDDO"},
    {4003, "DO: missing WHILE (DO ... WHILE)"},
    {4004, "DO LOOP not closed"},
    {4005, "DO CASE: missing ENDCASE"},
    {4006, "FOR: missing CASE"},
    {4007, "IF: missing ENDIF"},
    {4008, "IF: invalid ELSE/ELSEIF"},
    {4009, "DO CASE: invalid CASE "},
    {4010, "invalid nesting of control struc"},
    {5001, "could not open file"},
    {5002, "PREPROCESSOR: out of memory"},
    {5003, "PREPROCESSOR: overflow"},
    {5004, "error on open of temporary file"},
    {5005, "error on write to temporary file"},
    {5006, "error on read from temporary file"},
    {5007, "#DEFINE: quantity exceeded"},
    {5008, "#DEFINE: space exceeded"},
    {5009, "invalid directive"},
    {5010, "constant redefined"},
    {5020, "#INCLUDE: file not found (2)"},
    {5030, "#INCLUDE: Too deeply nested"},
    {5031, "#INCLUDE: nesting buffer overflow"},
    {5040, "#ENDIF: missing"},
    {5050, "too many pre-processor modules (MPLT)"},
    {5051, "too many pre-processor modules (MPLB)"},
    {6001, "missing ')'"},
    {6002, "'(' invalid"},
    {6003, "')' invalid"},
    {6004, "missing ']'"},
    {6005, "']' invalid"},
    {6006, "missing '}'"},
    {6007, "'{' invalid"},
    {6008, "incomplete expression"},
    {6009, "invalid expresssion element"},
    {6010, "extra ','"},
    {6011, "invalid alias"},
    {6012, "invalid expression syntax"},
    {6013, "invalid date"},
    {6014, "data type mismatch in expression"},
    {6015, "invalid operator"},
    {6100, "[internal] invalid data type in expression"},
    {6101, "[internal] invalid prefix in expression"},
    {6200, "expression too large"},
    {6150, "function return value discarded"},
    {6151, "function not available in DOS32/W"},
    {6152, "function not available in UNIX"},
    {6153, "function not available for web use"},
    {6154, "function not available for Web/ZEP"},
    {6155, "different expression type expected"},
    {6016, "type mismatch: comparison"},
    {6017, "type mismatch: logical construction"},
    {6020, "too many arguments"},
    {6021, "@ not allowed in argument"},
    {6022, "arguments missing in function"},
    {6023, "argument cannot be omitted"},
    {6024, "incorrect argument type"},
    {9002, "FUNCTION/PROCEDURE definition not allowed"},
    {9003, "invalid value"},
    {9004, "too many prototypes"},
    {9005, "internal library func name not allowed"},
    {kMsgDetailOnly, ""},
};

// Each warning class needs one level more than the one before: class '3' has minimum level 2, so
// it is shown at levels 2 and 3 but hidden at 0 and 1. Classes with minimum level 0 cannot be
// silenced. The fatal row sets only its fatal flag, so a test of fails_file alone does not catch
// it.
constexpr MessageClassRow kClasses[] = {
    // letter, min level, fails file, statement error, fatal, internal
    {kMsgError, 0, true, false, false, false},
    {kMsgWarning1, 1, true, false, false, false},
    {kMsgWarning2, 2, true, false, false, false},
    {kMsgWarning3, 3, true, false, false, false},
    {kMsgStatement, 0, true, true, false, false},
    {kMsgFatal, 0, false, false, true, false},
};

// The letter here is 0, not the one that was looked up, so a caller that needs the unknown letter
// must keep it itself.
constexpr MessageClassRow kInternalClass = {0, 0, false, false, false, true};

}  // namespace

// The result is never null and points to static text, so it can be kept without copying and tested
// for emptiness by its first character.
const char* msg_text(uint32_t number) {
  const MessageRow* row = kMessages;
  // The numbers are not in rising order (6200 stands before 6150, and 6016 after 6155), so a
  // binary search would miss rows. If a number stood twice, the first row would win. A row with
  // empty text anywhere but at the end would hide all rows after it, and a table without one would
  // let the walk run past its end.
  for (; row->text[0] != 0; ++row)
    if (row->number == number) return row->text;
  // The walk has stopped at the end row, so this is its empty text. The number kMsgDetailOnly also
  // arrives here: the loop ends before comparing that row, and the answer is the same.
  return row->text;
}

// The count includes the end row, so a listing of real messages stops one row earlier. The pointer
// is written without a test and must not be null.
const MessageRow* msg_rows(int* count) {
  *count = static_cast<int>(std::size(kMessages));
  return kMessages;
}

const MessageClassRow& msg_class(uint8_t cls) {
  for (const MessageClassRow& row : kClasses)
    if (row.letter == cls) return row;
  // An unknown letter gets a real row too, which lets msg_shown and other callers read the fields
  // without checking for a failed lookup.
  return kInternalClass;
}

// Warning level 1 shows class '2' (1 >= 1) but not class '3' (1 >= 2 fails). An unknown letter has
// minimum level 0 and is therefore shown at every level.
bool msg_shown(uint8_t cls, uint8_t warning_level) { return warning_level >= msg_class(cls).min_level; }
