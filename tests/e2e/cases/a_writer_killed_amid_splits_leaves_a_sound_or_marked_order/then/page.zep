<%
* The order as the next request meets it: sound, or refused with 84 until
* it is rebuilt (the library's error routine notes that quietly); what it
* met is written down for the oracle.
? "checked"
USE entries SHARED INDEX bycode
SEEK "K00100"
MEMOWRIT("next.request", "sound " + IIF(FOUND() .AND. RECNO() == 11, "found", "not found"))
%>