-- The worker's number and name that a row's worker reference names, as the history records them with
-- every write: the person is found by the program's one rule (a person's own id first, else the lowest id
-- among those whose worker number it is; the tests hold this text to the program's). A function, so that
-- its plan is made once per session instead of with each write.
create function piecework.worker_named_by(reference bigint, out number text, out name text)
language plpgsql stable as
$body$
begin
    select p.s_code, p.s_caption into number, name from cmn_contractor.person p
    where p.id = coalesce((select wp.id from cmn_contractor.person wp where wp.id=(reference)), (select wc.id from cmn_contractor.person wc where (case when length(wc.s_code)<=15 and wc.s_code ~ '^[0-9]+$' then wc.s_code::bigint end)=(reference) order by wc.id limit 1));
end
$body$;

do $body$
begin
    if exists (select 1 from pg_roles where rolname = 'piecework_site') then
        grant execute on function piecework.worker_named_by(bigint) to piecework_site;
    end if;
end
$body$;

insert into piecework.schema_steps(version, name) values (6, 'history worker lookup');
