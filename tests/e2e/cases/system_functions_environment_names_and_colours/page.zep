<%
$WARNING 1
* The environment: upper case first, then the name as given.
? "getenv", GETENV("path"), GETE("path") == GETENV("PATH")
? "lower", GETENV("zep_lower_only"), "[" + GETENV("zep_not_set") + "]"
? "os", OS(), "[" + NETNAME() + "]", "[" + PROGNAME() + "]"
? "terminal", "[" + TERMLOG() + "]", "[" + TERMNAME() + "]", TERMWRITE("x")
* The memory arena of the Memory key, in kilobytes.
? "memory", MEMORY() > 0, MEMORY() <= 3000, MEMORY(1) == MEMORY()
* Function names.
? "isfunc", ISFUNC("substr"), ISFUNC("at"), ISFUNC("date"), ISFUNC("LEFT"), ISFUNC("subs")
? "isfunc routines", ISFUNC("fromlibrary"), ISFUNC("where"), ISFUNC("nosuch"), ISFUNC("")
* STORE into variables by name.
l1 := STORE("five", "stored")
l2 := STORE(.T., "M->other")
? "store", l1, stored, l2, other
? "store refused", STORE(1, "alias->x"), STORE(1, "x+y"), STORE(1, "a->b->c"), STORE(1, ""), TYPE("x")
* Where the program is.
WHERE()
* READEXIT gives the switch before the call.
r1 := READEXIT()
r2 := READEXIT(.T.)
r3 := READEXIT()
r4 := READEXIT(.F.)
r5 := READEXIT()
r6 := READEXIT("yes")
? "readexit", r1, r2, r3, r4, r5, r6, READEXIT()
* Colours.
? "colours", ISCOLOR(), ISCOLOUR(), SETCOLOR()
SET COLOR TO GR+/B, W/R
c1 := SETCOLOR()
c2 := SETCOLOR("B/W,,R/G")
? "set color", c1, c2, SETCOLOR()
? "asciicor", N(ASCIICOR("W+/B")), N(ASCIICOR("r/g*")), N(ASCIICOR("5/6")), N(ASCIICOR(""))
? "decodcor", DECODCOR(31), DECODCOR(240), DECODCOR(0), DECODCOR(256 + 78)
DIR *.none COLOR R/W
? "no match", N(ASCIICOR(""))
l := MEMOWRIT("colour.mem", "x")
DIR ("*.mem") COLOR GR+/B
? "after dir", N(ASCIICOR("")), DECODCOR(ASCIICOR(""))

PROCEDURE WHERE
? "where", PROCNAME(), N(PROCLINE())
RETURN

FUNCTION N
PARAMETERS x
RETURN LTRIM(STR(x, 20))
%>
