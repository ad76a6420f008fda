-- One row's history ("История записи") and the records of one table, paged by id along an index.
create index if not exists history_row on piecework.history (table_name, row_id, id);

insert into piecework.schema_steps(version, name) values (5, 'history rows');
