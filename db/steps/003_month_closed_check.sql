-- Whether any of the months is closed, read when called: a write asks it in the statement that takes
-- its last month-wide lock, so it must see a close committed after that statement began (a volatile
-- function reads with a snapshot of its own; plpgsql is never inlined into the caller).
create function piecework.month_closed(months date[]) returns boolean language plpgsql volatile as
$body$
begin
    return exists (select 1 from piecework.closed_months where month = any (months));
end
$body$;

do $body$
begin
    if exists (select 1 from pg_roles where rolname = 'piecework_site') then
        grant execute on function piecework.month_closed(date[]) to piecework_site;
    end if;
end
$body$;

insert into piecework.schema_steps(version, name) values (3, 'month closed check');
