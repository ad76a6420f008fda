-- Site mode: only the full-access role rebuilds a month's timesheet. The foreman's and the
-- finished-products roles must write timesheet rows for their own saves (a day's hours set, a row added
-- with that one day, a row left without hours removed), so no grant can tell their rebuild of a month
-- apart from those saves. These triggers do: a statement of another site role that deletes a timesheet
-- row still holding hours, or adds a row holding more than one day's hours (what a rebuild writes, and
-- their saves never do), is refused by the database, as an action the role may not take (42501). A
-- rebuild that would change nothing writes nothing, and has nothing to refuse.
-- Applied by the database administrator after db/site-roles.sql and db/steps, as a role that owns the
-- table:  psql -d <database> -f db/dba/site_rebuild_guard.sql

-- How many days of a timesheet row hold hours.
create or replace function piecework.days_with_hours(r accounts_dep.h_tabel) returns integer
language sql immutable as
$body$
    select num_nonnulls(
        nullif(r.d1, 0), nullif(r.d2, 0), nullif(r.d3, 0), nullif(r.d4, 0), nullif(r.d5, 0),
        nullif(r.d6, 0), nullif(r.d7, 0), nullif(r.d8, 0), nullif(r.d9, 0), nullif(r.d10, 0),
        nullif(r.d11, 0), nullif(r.d12, 0), nullif(r.d13, 0), nullif(r.d14, 0), nullif(r.d15, 0),
        nullif(r.d16, 0), nullif(r.d17, 0), nullif(r.d18, 0), nullif(r.d19, 0), nullif(r.d20, 0),
        nullif(r.d21, 0), nullif(r.d22, 0), nullif(r.d23, 0), nullif(r.d24, 0), nullif(r.d25, 0),
        nullif(r.d26, 0), nullif(r.d27, 0), nullif(r.d28, 0), nullif(r.d29, 0), nullif(r.d30, 0),
        nullif(r.d31, 0))
$body$;

create or replace function piecework.refuse_rebuild() returns trigger language plpgsql as
$body$
begin
    raise exception 'Перестраивать табель может только профиль с полным доступом (роль %).', current_user
        using errcode = '42501';
end
$body$;

-- Asked only of the site roles that are not the full-access one; a superuser and every other role
-- (the site's other tools) pass without a call.
drop trigger if exists site_rebuild_guard_delete on accounts_dep.h_tabel;
create trigger site_rebuild_guard_delete before delete on accounts_dep.h_tabel for each row
    when (pg_has_role('piecework_site', 'member') and not pg_has_role('piecework_full', 'member')
          and piecework.days_with_hours(old) > 0)
    execute function piecework.refuse_rebuild();

drop trigger if exists site_rebuild_guard_insert on accounts_dep.h_tabel;
create trigger site_rebuild_guard_insert before insert on accounts_dep.h_tabel for each row
    when (pg_has_role('piecework_site', 'member') and not pg_has_role('piecework_full', 'member')
          and piecework.days_with_hours(new) > 1)
    execute function piecework.refuse_rebuild();
