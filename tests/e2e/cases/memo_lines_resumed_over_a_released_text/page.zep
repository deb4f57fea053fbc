<%
* Each call gets the text as a temporary that is gone once the call
* returns; the calls without the restart flag go on over the text the last
* restart took, and find the same lines as scans from the start.
n := MLCOUNT(PIECES(300), 17)
DECLARE fresh[n + 2], starts[n + 2]
FOR i := 1 TO n + 2
  fresh[i] := MEMOLINE(PIECES(300), 17, i)
  starts[i] := MLPOS(PIECES(300), 17, i)
NEXT
lines := 0
FOR i := 1 TO n + 2
  IF MEMOLINE(PIECES(300), 17, i, 4, .T., i == 1) == fresh[i]
    lines := lines + 1
  ENDIF
NEXT
places := 0
FOR i := 1 TO n + 2
  IF MLPOS(PIECES(300), 17, i, 4, .T., i == 1) == starts[i]
    places := places + 1
  ENDIF
NEXT
? N(n), N(lines), N(places)
? SHOW(fresh[1]), SHOW(fresh[2]), N(starts[2]), SHOW(fresh[n])
? SHOW(fresh[n + 1]), N(starts[n + 1])

FUNCTION PIECES
PARAMETERS count
RETURN REPLICATE("lorem ipsum-dolor" + CHR(13) + CHR(10) + "sit amet, " + CHR(9) + "elit" + CHR(141) + CHR(10), count)

FUNCTION SHOW
PARAMETERS x
RETURN "[" + STRTRAN(x, " ", "_") + "]"

FUNCTION N
PARAMETERS x
RETURN LTRIM(STR(x, 20))
%>
