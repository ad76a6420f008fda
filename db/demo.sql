-- A small plant for the demo. Dates are relative to the day the demo is loaded.
insert into accounts_dep.ver (d, t, delim) values (0, 0, '.');
