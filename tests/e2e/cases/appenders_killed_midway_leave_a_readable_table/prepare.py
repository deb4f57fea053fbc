import table_files as t

t.create("entries.dbf", "WRITER C(8); N N(6,0); NOTE M", memo=True)
