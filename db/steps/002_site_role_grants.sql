-- Where the site roles exist (one database role per profile, members of piecework_site; the
-- full-access ones also of piecework_full): every role may add to the history and read it, never
-- change it; every role reads the closed months; only the full-access roles close and reopen.
do $body$
begin
    if exists (select 1 from pg_roles where rolname = 'piecework_site') then
        grant usage on schema piecework to piecework_site;
        grant execute on function piecework.writer(text) to piecework_site;
        grant select, insert on piecework.history to piecework_site;
        grant usage on sequence piecework.history_id_seq to piecework_site;
        grant select on piecework.closed_months, piecework.reopenings, piecework.schema_steps
            to piecework_site;
    end if;
    if exists (select 1 from pg_roles where rolname = 'piecework_full') then
        grant insert, update, delete on piecework.closed_months to piecework_full;
        grant insert on piecework.reopenings to piecework_full;
        grant usage on sequence piecework.reopenings_id_seq to piecework_full;
    end if;
end
$body$;

insert into piecework.schema_steps(version, name) values (2, 'site role grants');
