-- For sites that also write the enterprise tables with other tools: the database itself refuses any
-- write dated in a closed month (journal entries, extra-work records, timesheet rows) and any change
-- to the change history. Applied by the database administrator, after db/steps, as a role that owns
-- the tables:  psql -d <database> -f db/dba/closed_month_guards.sql
-- The message is the program's own.

-- The day of an enterprise row (journal entry, extra-work record, timesheet row), none without one.
create or replace function piecework.day_of(r jsonb) returns date language sql immutable as
$body$
    select coalesce((r->>'data')::date, (r->>'d_date')::date,
                    case when r->>'year' is not null and r->>'month' is not null
                         then make_date((r->>'year')::int, (r->>'month')::int, 1) end)
$body$;

create or replace function piecework.refuse_closed_month() returns trigger language plpgsql as
$body$
declare
    day date;
    closed record;
    months text[] := array['Январь','Февраль','Март','Апрель','Май','Июнь','Июль','Август',
                           'Сентябрь','Октябрь','Ноябрь','Декабрь'];
begin
    foreach day in array array[
        case when tg_op <> 'INSERT' then piecework.day_of(to_jsonb(old)) end,
        case when tg_op <> 'DELETE' then piecework.day_of(to_jsonb(new)) end]
    loop
        continue when day is null;
        select * into closed from piecework.closed_months where month = date_trunc('month', day)::date;
        if found then
            raise exception 'Месяц % % закрыт % (%). Изменения — только после открытия месяца.',
                months[extract(month from day)::int], extract(year from day)::int,
                to_char(closed.closed_at, 'DD.MM.YYYY HH24' || chr(58) || 'MI'), closed.closed_by
                using errcode = 'P0001';
        end if;
    end loop;
    return case when tg_op = 'DELETE' then old else new end;
end
$body$;

create or replace function piecework.refuse_history_change() returns trigger language plpgsql as
$body$
begin
    raise exception 'История изменений не изменяется и не удаляется.' using errcode = 'P0001';
end
$body$;

drop trigger if exists closed_month_guard on accounts_dep.smena;
create trigger closed_month_guard before insert or update or delete on accounts_dep.smena
    for each row execute function piecework.refuse_closed_month();
drop trigger if exists closed_month_guard on accounts_dep.fatigue;
create trigger closed_month_guard before insert or update or delete on accounts_dep.fatigue
    for each row execute function piecework.refuse_closed_month();
drop trigger if exists closed_month_guard on accounts_dep.h_tabel;
create trigger closed_month_guard before insert or update or delete on accounts_dep.h_tabel
    for each row execute function piecework.refuse_closed_month();

drop trigger if exists history_unchanged on piecework.history;
create trigger history_unchanged before update or delete on piecework.history
    for each row execute function piecework.refuse_history_change();
drop trigger if exists history_not_truncated on piecework.history;
create trigger history_not_truncated before truncate on piecework.history
    for each statement execute function piecework.refuse_history_change();
