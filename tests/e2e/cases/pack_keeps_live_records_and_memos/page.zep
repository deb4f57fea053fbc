<%
SET DECIMALS TO 0
t := ZEPFIELDVALUE("t")
IF t == "three_with_one_deleted"
  USE three EXCLUSIVE INDEX byname
  PACK
  ? RECCOUNT(), INDEXORD(), RECNO()
  SKIP
  ? RECNO()
  SKIP
  ? EOF()
ELSEIF t == "memos_kept_backup"
  USE memos EXCLUSIVE
  PACK BACKUP .T.
  GO BOTTOM
  ? RECCOUNT(), RECNO(), LEN(NOTES)
ELSEIF t == "no_backup"
  USE nobackup EXCLUSIVE
  PACK NOBACKUP
ELSEIF t == "backup_name_taken"
  USE customer EXCLUSIVE
  PACK BACKUP .T.
ELSEIF t == "shared"
  USE common SHARED
  PACK
ELSEIF t == "mode_kept"
  USE private EXCLUSIVE
  PACK
ELSEIF t == "backup_flag_of_another_type"
  USE badflag EXCLUSIVE
  PACK BACKUP "x"
ENDIF
? "end"
%>
