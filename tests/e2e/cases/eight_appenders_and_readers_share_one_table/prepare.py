import table_files as t

t.create("entries.dbf", "ID N(6,0); NOTE M", memo=True)
