<%
? "before"
RUN touch touched
RUN echo to the page; echo to the error stream >&2
! touch by-bang
cFits := "touch fits" + SPACE(509)
cLong := "touch over" + SPACE(510)
RUN (cFits)
RUN (cLong)
RUN exit 3
RUN /no/such/program
? "after", LEN(cFits) = 519, LEN(cLong) = 520, FILE("touched"), FILE("by-bang"), FILE("fits"), FILE("over")
%>
