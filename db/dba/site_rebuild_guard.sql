-- Site mode: only the full-access role rebuilds a month's timesheet. The foreman's and the
-- finished-products roles must write timesheet rows for their own saves (a day's hours set, a row added
-- with that one day, a row left without hours removed), so no grant can tell their rebuild of a month
-- apart from those saves. These triggers do: a statement of another site role that deletes a timesheet
-- row still holding hours, or adds a row holding more than one day's hours (what a rebuild writes, and
-- their saves never do), is refused by the database, as an action the role may not take (42501). A
-- rebuild that would change nothing writes nothing, and has nothing to refuse.
-- Applied by the database administrator after db/site-roles.sql and db/steps, as a role that owns the
-- table:  psql -d <database> -f db/dba/site_rebuild_guard.sql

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
          and num_nonnulls(
              nullif(old.d1, 0), nullif(old.d2, 0), nullif(old.d3, 0), nullif(old.d4, 0),
              nullif(old.d5, 0), nullif(old.d6, 0), nullif(old.d7, 0), nullif(old.d8, 0),
              nullif(old.d9, 0), nullif(old.d10, 0), nullif(old.d11, 0), nullif(old.d12, 0),
              nullif(old.d13, 0), nullif(old.d14, 0), nullif(old.d15, 0), nullif(old.d16, 0),
              nullif(old.d17, 0), nullif(old.d18, 0), nullif(old.d19, 0), nullif(old.d20, 0),
              nullif(old.d21, 0), nullif(old.d22, 0), nullif(old.d23, 0), nullif(old.d24, 0),
              nullif(old.d25, 0), nullif(old.d26, 0), nullif(old.d27, 0), nullif(old.d28, 0),
              nullif(old.d29, 0), nullif(old.d30, 0), nullif(old.d31, 0)) > 0)
    execute function piecework.refuse_rebuild();

drop trigger if exists site_rebuild_guard_insert on accounts_dep.h_tabel;
create trigger site_rebuild_guard_insert before insert on accounts_dep.h_tabel for each row
    when (pg_has_role('piecework_site', 'member') and not pg_has_role('piecework_full', 'member')
          and num_nonnulls(
              nullif(new.d1, 0), nullif(new.d2, 0), nullif(new.d3, 0), nullif(new.d4, 0),
              nullif(new.d5, 0), nullif(new.d6, 0), nullif(new.d7, 0), nullif(new.d8, 0),
              nullif(new.d9, 0), nullif(new.d10, 0), nullif(new.d11, 0), nullif(new.d12, 0),
              nullif(new.d13, 0), nullif(new.d14, 0), nullif(new.d15, 0), nullif(new.d16, 0),
              nullif(new.d17, 0), nullif(new.d18, 0), nullif(new.d19, 0), nullif(new.d20, 0),
              nullif(new.d21, 0), nullif(new.d22, 0), nullif(new.d23, 0), nullif(new.d24, 0),
              nullif(new.d25, 0), nullif(new.d26, 0), nullif(new.d27, 0), nullif(new.d28, 0),
              nullif(new.d29, 0), nullif(new.d30, 0), nullif(new.d31, 0)) > 1)
    execute function piecework.refuse_rebuild();
