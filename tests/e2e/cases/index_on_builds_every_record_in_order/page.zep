<%
SET DECIMALS TO 0
h := FCREATE("seen.txt")
tables := {"random", "sorted", "reversed", "equal", "big"}
FOR i := 1 TO LEN(tables)
  USE (tables[i]) EXCLUSIVE
  INDEX ON NAME TO (tables[i])
  WALK(h, tables[i])
NEXT
USE shape EXCLUSIVE
INDEX ON K2 TO shape
WALK(h, "shape")
USE empty EXCLUSIVE
INDEX ON NAME TO empty
FWRITE(h, "empty:" + IIF(EOF(), "T", "F") + IIF(BOF(), "T", "F") + CHR(10))
* Deleted records and those a filter hides are indexed too, and a FOR
* condition chooses what the order holds.
USE marked EXCLUSIVE
SET DELETED ON
SET FILTER TO ID > 100
INDEX ON NAME TO marked
INDEX ON NAME TO markedfor FOR MOD(ID, 2) = 0
SET DELETED OFF
SET FILTER TO
WALK(h, "markedfor")
USE values EXCLUSIVE
INDEX ON AGE TO byage
INDEX ON BORN TO byborn
* An index file that is not there yet is built from its KEY clause.
USE missing EXCLUSIVE INDEX built KEY NAME
FWRITE(h, "built:" + INDEXKEY() + ":" + LTRIM(STR(INDEXORD())) + CHR(10))
FCLOSE(h)
? "done"
%>
