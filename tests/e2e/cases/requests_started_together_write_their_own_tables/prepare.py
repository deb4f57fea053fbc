import table_files as t

for copy in range(1, 5):
    t.create("t%d.dbf" % copy, "COPY N(2,0); N N(4,0)")
