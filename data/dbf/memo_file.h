// Memo files: the texts of a table's memo fields, kept in the DBT file beside it.
#pragma once

struct WorkArea;
struct AreaField;

// Loads the memo of the field in the current record into the value
// register. Until memo files are read this is a stop-gap raising run-time
// error 2 "memo_read".
void memo_read(WorkArea* area, const AreaField& field);
