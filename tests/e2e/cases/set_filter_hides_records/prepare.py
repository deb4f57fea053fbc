import table_files as t

t.create("nums.dbf", "ID N(3,0); EVEN L", [(n, n % 2 == 0) for n in range(1, 9)])
t.create("other.dbf", "ID N(3,0)", [(n,) for n in range(1, 4)])
