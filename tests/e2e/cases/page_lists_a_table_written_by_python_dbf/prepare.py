import datetime

import dbf

import table_files as t

t.create("books.dbf", "TITLE C(20); PRICE N(7,2); ISSUED D; STOCKED L; ABOUT M", [
    ("Os Lusíadas", 12.5, datetime.date(1572, 3, 12), True, "Camões, em dez cantos."),
    ("Memorial", 0, None, False, ""),
    ("Ensaio", -3.25, datetime.date(1995, 1, 1), True, "Saramago"),
    ("A Cidade", 1234.99, datetime.date(2000, 2, 29), False, "Eça de Queirós"),
])
books = dbf.Table("books.dbf")
books.open(dbf.READ_WRITE)
dbf.delete(books[1])
books.close()
