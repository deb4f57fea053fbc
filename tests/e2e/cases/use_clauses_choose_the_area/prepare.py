import table_files as t

t.create("people.dbf", "NAME C(10); AGE N(3,0)", [("Ann", 30), ("Bob", 41), ("Cy", 7)])
t.create("cities.dbf", "CITY C(12)", [("Lisboa",), ("Porto",)])
t.create("rivers.dbf", "RIVER C(12)", [("Tejo",)])
t.create("lakes.dbf", "LAKE C(12)", [("Alqueva",), ("Montargil",), ("Maranhao",), ("Castelo",)])
