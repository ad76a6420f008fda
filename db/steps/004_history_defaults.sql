-- Who writes, read straight from the transaction's settings: a column default that calls a SQL function
-- is planned anew with every insert, and every write inserts its history records.
alter table piecework.history
    alter column workstation set default nullif(current_setting('piecework.workstation', true), ''),
    alter column os_user set default nullif(current_setting('piecework.os_user', true), ''),
    alter column profile set default nullif(current_setting('piecework.profile', true), ''),
    alter column batch set default nullif(current_setting('piecework.batch', true), '')::bigint;

insert into piecework.schema_steps(version, name) values (4, 'history defaults');
