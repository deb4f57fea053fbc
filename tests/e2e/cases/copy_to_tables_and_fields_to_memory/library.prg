<%
PROCEDURE USEREXIT
RETURN

* The fields as LOCAL variables the procedure declared.
PROCEDURE AS_LOCALS
LOCAL l_NAME, l_QTY
l_NAME := "before"
COPY FIELDS TO MEMORY ALIAS l_ LOCAL
? "local:", l_NAME, l_QTY, TYPE("l_BORN")
RETURN

* The fields as PRIVATE variables of the procedure, gone when it returns.
PROCEDURE AS_PRIVATES
COPY FIELDS TO MEMORY ALIAS p_ PRIVATE
? "private:", p_NAME, p_OK
RETURN
%>
